// The question and player windows with the real modal layer over the shipped data: a window whose layout throws
// while it is built leaves nothing behind (no entry in the layer, no key bound to it), and the next window of its
// kind takes the screen and answers its key once.
#include "engine/Ui/YesNo/cYesNo.h"
#include "engine/Ui/cModalLayer.h"
#include "engine/Ui/cNewProfile.h"
#include "engine/Ui/cTextBox.h"
#include "src/Common/cScrollableSelectProfile.h"
#include "tests/src/Common/shellFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>

namespace
{

class ModalWindowBuild : public cShellFixture
{
protected:
    void press(eControl key)
    {
        world.inputDevices().key(key, true);
        world.inputDevices().key(key, false);
        frames(1);
    }

    static inline Int answered = 0;
};

// Builds a window into the storage given, or on the heap without one.
template <class T, class... Arguments> cView* buildWindow(void* storage, Arguments... arguments)
{
    return storage != nullptr ? new (storage) T(arguments...) : new T(arguments...);
}

} // namespace

TEST_F(ModalWindowBuild, AWindowWhoseLayoutThrowsLeavesNothingBehindAndTheNextWindowWorks)
{
    struct sCase
    {
        const char* name;
        const char* layout;
        std::size_t size;
        std::function<cView*(void* storage)> build;
        // Answers the open window once by its key; the answers are counted.
        std::function<void(cView* window)> answer;
    };
    const sCase cases[] = {
        {"the question", "UI/YesNo.xml", sizeof(cYesNo),
         [](void* storage) { return buildWindow<cYesNo>(storage, nullptr, nullptr); },
         [this](cView* window) {
             dynamic_cast<cYesNo*>(window)->setOnNo([](cView* question) {
                 ++answered;
                 discard(question);
             });
             press(Control::key::escape);
         }},
        {"the new-player dialog", "UI/NewUser.xml", sizeof(cNewProfile),
         [](void* storage) { return buildWindow<cNewProfile>(storage); },
         [this](cView* window) {
             auto* dialog = dynamic_cast<cNewProfile*>(window);
             dialog->setUserOk([]() -> Int { return ++answered; });
             dialog->getNameEdit()->setText(u"Ann");
             press(Control::key::enter);
         }},
        {"the player selection", "UI/SelectUser.xml", sizeof(cScrollableSelectProfile),
         [](void* storage) { return buildWindow<cScrollableSelectProfile>(storage); },
         [this](cView* window) {
             auto* dialog = dynamic_cast<cScrollableSelectProfile*>(window);
             dialog->onOkCallback = [](cScrollableSelectProfile*) { ++answered; };
             dialog->getNameEdit()->setText(u"Ann");
             press(Control::key::enter);
         }},
    };
    // A file that does not parse, and a shown and enabled window whose part names a font that is not there.
    const struct
    {
        const char* name;
        const char* text;
    } faults[] = {
        {"unreadable", "<Window Visible=\"1\""},
        {"a part that cannot load", R"(<Window Visible="1" Enable="1">
            <Text Visible="1" Font="fonts/missing.fnt" Texture="fonts/fonts.atlas:sans24"/>
            <NameEdit Visible="1" Enable="1" Font="fonts/missing.fnt" Texture="fonts/fonts.atlas:sans24"/>
          </Window>)"},
    };
    begin();
    cModalLayer layer;
    for (const sCase& c : cases)
        for (const auto& fault : faults)
        {
            SCOPED_TRACE(std::string(c.name) + ", " + fault.name);
            // Built once over the shipped layout to learn where its view lies in the storage.
            auto storage = std::make_unique<std::byte[]>(c.size);
            cView* built = c.build(storage.get());
            const cView* at = built;
            EXPECT_TRUE(cModalLayer::isRegistered(at));
            built->~cView();
            ASSERT_FALSE(cModalLayer::isRegistered(at));

            const String shipped = cTestWorld::readFile(world.data() / c.layout);
            rewrite(c.layout, fault.text);
            EXPECT_ANY_THROW(c.build(storage.get()));
            EXPECT_FALSE(cModalLayer::isRegistered(at));
            // The layer must not keep this storage past the test.
            cModalLayer::remove(const_cast<cView*>(at));
            rewrite(c.layout, shipped);

            // The next window of its kind, at another address while the failed one's storage is held, takes the
            // screen and answers its key once.
            cView* window = c.build(nullptr);
            window->hide();
            window->enable();
            window->showTransparently();
            frames(4);
            EXPECT_EQ(layer.getTop(), window);
            answered = 0;
            c.answer(window);
            EXPECT_EQ(answered, 1);
            frames(4);
            EXPECT_EQ(layer.getTop(), nullptr);
            delete cPlayer::getInstance();
            delete cProfile::getInstance();
        }
}
