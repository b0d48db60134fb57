// The question and player windows with the real modal layer over the shipped data: a window whose layout throws
// while it is built leaves the layer no entry, and the next window of its kind takes the screen.
#include "engine/Ui/YesNo/cYesNo.h"
#include "engine/Ui/cModalLayer.h"
#include "engine/Ui/cNewProfile.h"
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
};

// Builds one kind of window into the given storage and gives its view.
using fBuildWindow = std::function<cView*(void* storage)>;

} // namespace

TEST_F(ModalWindowBuild, AWindowWhoseLayoutThrowsLeavesTheLayerNoEntryAndTheNextWindowWorks)
{
    struct sCase
    {
        const char* name;
        const char* layout;
        std::size_t size;
        fBuildWindow build;
    };
    const sCase cases[] = {
        {"the question", "UI/YesNo.xml", sizeof(cYesNo),
         [](void* storage) -> cView* { return new (storage) cYesNo(nullptr, nullptr); }},
        {"the new-player dialog", "UI/NewUser.xml", sizeof(cNewProfile),
         [](void* storage) -> cView* { return new (storage) cNewProfile(); }},
        {"the player selection", "UI/SelectUser.xml", sizeof(cScrollableSelectProfile),
         [](void* storage) -> cView* { return new (storage) cScrollableSelectProfile(); }},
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
            storage.reset();
            rewrite(c.layout, shipped);

            // The next window of its kind takes the screen.
            auto next = std::make_unique<std::byte[]>(c.size);
            cView* window = c.build(next.get());
            window->hide();
            window->enable();
            window->showTransparently();
            frames(4);
            EXPECT_EQ(layer.getTop(), window);
            window->~cView();
            frames(1);
            EXPECT_EQ(layer.getTop(), nullptr);
        }
}
