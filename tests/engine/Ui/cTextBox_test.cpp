#include "engine/Ui/cTextBox.h"

#include "engine/core/sContext.h"
#include "engine/input/cInput.h"
#include "engine/text/cLetter.h"
#include "platform/null/cNullInputDevices.h"
#include "tests/engine/text/textFixture.h"

#include <gtest/gtest.h>

namespace
{

// Glyphs and the caret of the test font are 10 pixels wide in pen advance; the underscore is 8 x 25 pixels.
class TextBoxTest : public cTextFixture
{
protected:
    void SetUp() override
    {
        cTextFixture::SetUp();
        changes = 0;
    }

    void startBox(const String& extraGame = "")
    {
        startText(extraGame);
        Platform::installInputDevices(std::make_unique<Platform::cNullInputDevices>());
        sContext context;
        context.hWnd = 7;
        input = std::make_unique<cInput>(context);
        input->acquireDevices();
    }

    void TearDown() override
    {
        root.reset();
        input.reset();
        Platform::installInputDevices(nullptr);
        cTextFixture::TearDown();
    }

    cTextBox* box(const String& attributes, cView* parent = nullptr)
    {
        auto* made = new cTextBox(parent != nullptr ? parent : root.get());
        made->loadXML(node(R"(<Box Visible="1" Enable="1" Font="fonts/test.fnt" Texture="fonts/test.png"
                                   position="100,50" deep="3" )" +
                           attributes + "/>"));
        made->setOnChange([](cTextBox*) { ++changes; });
        return made;
    }

    // Characters as the window delivers them between frames, then the frame's input.
    void type(const std::u16string& characters)
    {
        for (char16_t c : characters)
            input->insertChar(c);
        input->process();
    }

    std::unique_ptr<cInput> input;
    static inline int changes = 0;
};

Bool capitalise(char16_t& c)
{
    if (c == u'x')
        return false;
    if (c == u'a')
        c = u'A';
    return true;
}

} // namespace

TEST_F(TextBoxTest, TakesCharactersWhileCaretTextAndAdvanceStayBelowTheLimit)
{
    startBox();
    cTextBox* b = box(R"(MaxLength="100" Align="1")");
    EXPECT_FLOAT_EQ(b->getCaretWidth(), 10);
    // Caret 10 + text 70 + advance 10 = 90 takes the eighth; 10 + 80 + 10 = 100 is not below 100.
    type(u"ABCDEFGHIJ");
    EXPECT_EQ(b->getText(), u"ABCDEFGH");
    EXPECT_EQ(changes, 10);

    // Enter and line feed never change the text; a space counts its space width; backspace takes the last one.
    type(u"\r\n");
    EXPECT_EQ(b->getText(), u"ABCDEFGH");
    type(u"\b\b ");
    EXPECT_EQ(b->getText(), u"ABCDEF ");
    EXPECT_EQ(changes, 15);

    // Backspace on an empty text leaves it empty and still reports.
    b->setText(u"");
    changes = 0;
    type(u"\b");
    EXPECT_EQ(b->getText(), u"");
    EXPECT_EQ(changes, 1);

    // A character the font has no glyph for is dropped, and still reported.
    type(u"\u0416");
    EXPECT_EQ(b->getText(), u"");
    EXPECT_EQ(changes, 2);
}

TEST_F(TextBoxTest, TheFilterRefusesOrReplacesCharactersAndTypedTextIsNotTranslated)
{
    startBox();
    cTextBox* b = box(R"(MaxLength="1000")");
    b->setOnConfirmChar(&capitalise);
    type(u"axb");
    EXPECT_EQ(b->getText(), u"Ab");
    // The refused character is not reported.
    EXPECT_EQ(changes, 2);

    b->setOnConfirmChar(nullptr);
    b->setText(u"");
    type(u"HELLO");
    EXPECT_EQ(b->getText(), u"HELLO");
    EXPECT_EQ(shown(*b), u"HELLO");
}

TEST_F(TextBoxTest, EveryEnabledBoxReceivesTheCharactersAndADisabledOneNone)
{
    startBox();
    cTextBox* first = box(R"(MaxLength="1000")");
    cTextBox* second = box(R"(MaxLength="1000")");
    cTextBox* off = box(R"(MaxLength="1000")");
    off->disable();
    type(u"ok");
    EXPECT_EQ(first->getText(), u"ok");
    EXPECT_EQ(second->getText(), u"ok");
    EXPECT_EQ(off->getText(), u"");

    second->disable();
    type(u"!");
    EXPECT_EQ(first->getText(), u"ok!");
    EXPECT_EQ(second->getText(), u"ok");

    // A deleted box is no longer called.
    delete first;
    second->enable();
    type(u"?");
    EXPECT_EQ(second->getText(), u"ok?");
}

TEST_F(TextBoxTest, TheCaretFollowsTheTextByAlignmentAndBlinks)
{
    startBox();
    struct sCase
    {
        const char* align;
        Float x;
    } cases[] = {{"0", 100 + 10 + 5}, {"1", 100 + 20 + 5}, {"2", 100 + 5}, {"7", 0}};
    for (const sCase& c : cases)
    {
        cTextBox* b = box(String("MaxLength=\"1000\" String=\"AB\" Align=\"") + c.align + "\"");
        cLetter* caret = b->getCaret();
        ASSERT_NE(caret, nullptr);
        EXPECT_FLOAT_EQ(caret->getPosition().x, c.x) << c.align;
        EXPECT_FLOAT_EQ(caret->getPosition().y, c.align == String("7") ? 0 : 50) << c.align;
        EXPECT_NEAR(caret->getSize().x, 8, 1e-4);
        EXPECT_NEAR(caret->getSize().y, 25, 1e-4);
        EXPECT_FLOAT_EQ(caret->getDeep(), 23);
        EXPECT_EQ(glyphOf(caret->getTextureRect().left), u'_');
        delete b;
    }

    cTextBox* b = box(R"(MaxLength="1000" Align="1" BlinkingPeriod="0.11")");
    type(u"ABC");
    b->process();
    EXPECT_FLOAT_EQ(b->getCaret()->getPosition().x, 100 + 30 + 5);
    // 1/60 s a frame: the seventh frame passes 0.11 s and hides the caret, seven more show it again.
    for (int i = 1; i < 6; ++i)
        b->process();
    EXPECT_TRUE(b->getCaret()->isOwnVisible());
    b->process();
    EXPECT_FALSE(b->getCaret()->isOwnVisible());
    EXPECT_FALSE(b->getCaretPhase());
    for (int i = 0; i < 7; ++i)
        b->process();
    EXPECT_TRUE(b->getCaret()->isOwnVisible());

    // A box never loaded has no caret: the blink only turns its phase.
    cTextBox bare(root.get());
    for (int i = 0; i < 50; ++i)
        bare.process();
    EXPECT_EQ(bare.getCaret(), nullptr);
}

TEST_F(TextBoxTest, WithoutAnUnderscoreTheCaretHasNoWidthAndStillBlinks)
{
    // Only the capitals A to Z.
    Fixtures::Bytes bytes;
    auto f32 = [&bytes](Float value) {
        UInt bits = 0;
        std::memcpy(&bits, &value, 4);
        Fixtures::putU32(bytes, bits);
    };
    Fixtures::putU32(bytes, 0x666F6E74);
    Fixtures::putU32(bytes, 1);
    for (UInt value : {0x41u, 0x5Au, 0u})
        Fixtures::putU16(bytes, value);
    Fixtures::putU32(bytes, 26);
    for (UInt i = 0; i < 26; ++i)
        for (Float value : {static_cast<Float>(i) / 1000, 0.75f, static_cast<Float>(i) / 1000 + 0.08f, 0.5f, 0.1f})
            f32(value);
    writeFile("fonts/caps.fnt", bytes);
    startBox();

    auto* b = new cTextBox(root.get());
    b->loadXML(node(R"(<Box Visible="1" Enable="1" Font="fonts/caps.fnt" Texture="fonts/test.png" MaxLength="25"
                          BlinkingPeriod="0.11" Align="1"/>)"));
    ASSERT_NE(b->getCaret(), nullptr);
    EXPECT_FLOAT_EQ(b->getCaretWidth(), 0);
    EXPECT_FALSE(b->getCaret()->isOwnVisible());
    type(u"ABC");
    EXPECT_EQ(b->getText(), u"AB");
    for (int i = 0; i < 7; ++i)
        b->process();
    EXPECT_FALSE(b->getCaretPhase());
    for (int i = 0; i < 7; ++i)
        b->process();
    EXPECT_TRUE(b->getCaret()->isOwnVisible());
}

TEST_F(TextBoxTest, RightToLeftTextTypedInHebrewPutsTheCaretOnTheLeft)
{
    startBox("RightToLeftEnable=\"1\"");
    cTextBox* b = box(R"(MaxLength="1000" Align="0")");
    ASSERT_TRUE(b->isRightToLeft());
    struct sStep
    {
        std::u16string typed;
        Bool left;
    } steps[] = {
        {u"\u05D0", true},  // a Hebrew letter: the layout is Hebrew, the caret goes left
        {u"1", false},      // a digit on the same layout: back to the right
        {u"\u05D1", true},  //
        {u"\b", true},      // backspace keeps the side of the character before it
        {u"A", false},      // a Latin letter: another layout
        {u"\u05D2\b", true} //
    };
    for (const sStep& step : steps)
    {
        type(step.typed);
        EXPECT_EQ(b->rtlCaretLeft, step.left) << static_cast<int>(step.typed[0]);
        b->process();
        const Float w = b->getWidth(), c = b->getCaretWidth();
        EXPECT_FLOAT_EQ(b->getCaret()->getPosition().x, step.left ? 100 - w / 2 - c / 2 : 100 + w / 2 + c / 2);
    }
    EXPECT_EQ(cTextBox::keyboardLanguage(), 0x040Du);
}
