#include "engine/Ui/MultilineTextBox/cMultilineText.h"

#include "engine/text/cTextLine.h"
#include "tests/engine/text/textFixture.h"

#include <gtest/gtest.h>

namespace
{

class MultilineTextTest : public cTextFixture
{
protected:
    void SetUp() override
    {
        cTextFixture::SetUp();
        startText();
    }

    // A shown, enabled box under the root with the test font, left-aligned lines and the given attributes.
    cMultilineText* box(const String& attributes, const String& children = "")
    {
        auto* made = new cMultilineText(root.get());
        made->loadXML(node("<Text Visible=\"1\" Enable=\"1\" Font=\"fonts/test.fnt\" Texture=\"fonts/test.png\" "
                           "Align=\"1\" " +
                           attributes + ">" + children + "</Text>"));
        return made;
    }

    static std::vector<WString> texts(const cMultilineText& made)
    {
        std::vector<WString> result;
        for (cTextLine* line : made.getLines())
            result.push_back(line->getText());
        return result;
    }

    static std::vector<Float> ys(const cMultilineText& made)
    {
        std::vector<Float> result;
        for (cTextLine* line : made.getLines())
            result.push_back(line->getPosition().y);
        return result;
    }
};

} // namespace

TEST_F(MultilineTextTest, SplittingAndVerticalAlignment)
{
    struct sCase
    {
        const char* attributes;
        std::vector<WString> lines;
        std::vector<Float> ys;
    };
    const sCase cases[] = {
        {R"(String="One/nTwo")", {u"One", u"Two"}, {100, 140}},
        {R"(String="A/nB/nC" VerticalAlign="0")", {u"A", u"B", u"C"}, {60, 100, 140}},
        {R"(String="A/nB/nC" VerticalAlign="0" Interlinear="10")", {u"A", u"B", u"C"}, {90, 100, 110}},
        // Top edge: the first line half an interline below the box's top (box height 200).
        {R"(String="A/nB" VerticalAlign="1" size="300,200")", {u"A", u"B"}, {20, 60}},
        // Bottom edge: the last line half an interline above the box's bottom.
        {R"(String="A/nB" VerticalAlign="2" size="300,200")", {u"A", u"B"}, {140, 180}},
        {R"(String="A/nB" VerticalAlign="9")", {u"A", u"B"}, {100, 140}},
        // A trailing line feed adds no line; two line feeds make an empty one.
        {R"(String="A/n")", {u"A"}, {100}},
        {R"(String="A/n/nB")", {u"A", u"", u"B"}, {100, 140, 180}},
        {R"(String="")", {}, {}},
        // The translation may carry its own breaks.
        {R"(String="TWO_LINES")", {u"One", u"Two"}, {100, 140}},
        {R"(String="TWO_LINES" Localized="0")", {u"TWO_LINES"}, {100}},
    };
    for (const sCase& c : cases)
    {
        cMultilineText* made = box(String("position=\"50,100\" ") + c.attributes);
        EXPECT_EQ(texts(*made), c.lines) << c.attributes;
        EXPECT_EQ(ys(*made), c.ys) << c.attributes;
        for (cTextLine* line : made->getLines())
        {
            EXPECT_FLOAT_EQ(line->getPosition().x, 50);
            EXPECT_TRUE(line->isVisible());
            EXPECT_TRUE(line->isInDrawList());
            EXPECT_FALSE(line->getLocalized());
        }
        EXPECT_EQ(made->getPosition(), Vector2(50, 100));
        EXPECT_FALSE(made->isInDrawList());
        EXPECT_FALSE(made->getPrototype()->isOwnVisible());
        EXPECT_TRUE(made->getPrototype()->getText().empty());
        delete made;
    }
}

TEST_F(MultilineTextTest, TheTextElementWinsOverTheAttribute)
{
    cMultilineText* made = box(R"(String="Attribute")", "<Text>Element/nSecond</Text>");
    EXPECT_EQ(texts(*made), (std::vector<WString>{u"Element", u"Second"}));
    EXPECT_EQ(made->getText(), u"Element\nSecond");
}

TEST_F(MultilineTextTest, WrappingAtSpaces)
{
    // Glyphs and spaces advance 10 each.
    struct sCase
    {
        const char* text;
        Float width;
        std::vector<WString> lines;
    };
    const sCase cases[] = {
        {"AAA BBB CCC", 200, {u"AAA BBB CCC"}},
        {"AAA BBB CCC", 75, {u"AAA BBB", u"CCC"}},
        {"AAA BBB CCC", 35, {u"AAA", u"BBB", u"CCC"}},
        // A word wider than the box overflows on its own line.
        {"AAAAAAAAAA", 50, {u"AAAAAAAAAA"}},
        {"AAAAAAAAAA BB", 50, {u"AAAAAAAAAA", u"BB"}},
        // One space is taken by each break; further ones start the next line.
        {"AAA  BBB", 35, {u"AAA", u" BBB"}},
        {"AAA  BBB", 45, {u"AAA ", u"BBB"}},
        // When the only space left is the paragraph's first character, the rest goes to one unwrapped line.
        {" AAAA BBBBBB CC", 45, {u" AAAA", u"BBBBBB CC"}},
        // ... and a paragraph whose only space is its first character stays one line.
        {" AAAAAA", 30, {u" AAAAAA"}},
        {"LONG", 75, {u"AAA BBB", u"CCC"}},
    };
    for (const sCase& c : cases)
    {
        cMultilineText* made = box(String("WrapText=\"1\" position=\"0,0\" size=\"") + std::to_string(c.width) +
                                   ",100\" String=\"" + c.text + "\"");
        EXPECT_EQ(texts(*made), c.lines) << c.text << " in " << c.width;
        std::vector<Float> expected;
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            expected.push_back(40.0f * static_cast<Float>(i));
        EXPECT_EQ(ys(*made), expected) << c.text;
        delete made;
    }
}

TEST_F(MultilineTextTest, WrappingInsideWords)
{
    struct sCase
    {
        const char* text;
        Float width;
        std::vector<WString> lines;
    };
    const sCase cases[] = {
        {"AAAAAAAAAA", 45, {u"AAAA", u"AAAA", u"AA"}},
        {"ABCDEFGHIJ", 100, {u"ABCDEFGHIJ"}},
        // The halving steps of ten characters reach eight at most.
        {"ABCDEFGHIJ", 99, {u"ABCDEFGH", u"IJ"}},
        // The next line never starts with a blank.
        {"AAA BBB", 35, {u"AAA", u"BBB"}},
        {"AAA \t BBB", 35, {u"AAA", u"BBB"}},
        {"AAA BBBBBBB", 45, {u"AAA", u"BBBB", u"BBB"}},
        // A box narrower than one glyph keeps one character a line and ends.
        {"ABC", 1, {u"A", u"B", u"C"}},
        {"A   ", 5, {u"A", u" ", u" ", u" "}},
        {" AAAA BBBB", 45, {u" ", u"AAAA", u"BBBB"}},
        {"AB", -5, {u"A", u"B"}},
    };
    for (const sCase& c : cases)
    {
        cMultilineText* made = box(String("WrapText=\"1\" WrapStyle=\"1\" size=\"") + std::to_string(c.width) +
                                   ",100\" String=\"" + c.text + "\"");
        EXPECT_EQ(texts(*made), c.lines) << c.text << " in " << c.width;
        delete made;
    }
}

TEST_F(MultilineTextTest, NewTextRebuildsNowOrAtTheNextProcess)
{
    cMultilineText* made = box(R"(String="A/nB")");
    const std::vector<cTextLine*> before(made->getLines().begin(), made->getLines().end());
    // The same text with now set keeps the lines.
    made->setText(made->getText(), true);
    EXPECT_EQ(std::vector<cTextLine*>(made->getLines().begin(), made->getLines().end()), before);

    made->setText(u"C", false);
    EXPECT_EQ(made->getLines().size(), 2u);
    made->process();
    EXPECT_EQ(texts(*made), (std::vector<WString>{u"C"}));
    // The old lines stop drawing at once and are deleted at the end of the frame.
    for (cTextLine* old : before)
    {
        EXPECT_TRUE(cView::isValid(old));
        EXPECT_FALSE(old->isVisible());
        EXPECT_FALSE(old->isInDrawList());
    }
    cScavenger::freeAll();
    for (cTextLine* old : before)
        EXPECT_FALSE(cView::isValid(old));

    made->setText(u"D/nE", true);
    EXPECT_EQ(texts(*made), (std::vector<WString>{u"D", u"E"}));

    // Style setters wait for the next rebuild.
    made->setVerticalAlign(0);
    EXPECT_EQ(ys(*made), (std::vector<Float>{0, 40}));
    made->makeLines();
    EXPECT_EQ(ys(*made), (std::vector<Float>{-20, 20}));
}

TEST_F(MultilineTextTest, LinesTakeTheStyleOfThePrototype)
{
    cMultilineText* made =
        box(R"(String="AB/nCD" position="100,100" Color="FF0000" alpha="0.5" deep="3" LetterDistance="2")");
    ASSERT_EQ(made->getLines().size(), 2u);
    cTextLine* first = made->getLines().front();
    EXPECT_EQ(first->getSprites().front().corner[0].color, 0x80FF0000u);
    EXPECT_FLOAT_EQ(first->getWidth(), 22);
    EXPECT_FLOAT_EQ(first->getDeep(), 3);
    EXPECT_EQ(first->getParent(), made);

    made->setAlpha(0.25f);
    EXPECT_FLOAT_EQ(made->getAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(made->getPrototype()->getAlpha(), 0.25f);
    for (cTextLine* line : made->getLines())
        EXPECT_FLOAT_EQ(line->getAlpha(), 0.25f);
}

TEST_F(MultilineTextTest, TheColumnTurnsWithTheLines)
{
    cMultilineText* made = box(R"(String="A/nB/nC" position="100,100" angle="90")");
    ASSERT_EQ(made->getLines().size(), 3u);
    std::vector<Vector2> positions;
    for (cTextLine* line : made->getLines())
        positions.push_back(line->getPosition());
    // Down the column is to the right when the lines are turned by 90 degrees.
    EXPECT_NEAR(positions[1].x, 140, 1e-3);
    EXPECT_NEAR(positions[1].y, 100, 1e-3);
    EXPECT_NEAR(positions[2].x, 180, 1e-3);
    EXPECT_NEAR(positions[2].y, 100, 1e-3);
}

TEST_F(MultilineTextTest, CopyHasItsLinesAtOnce)
{
    cMultilineText* made = box(R"(String="A B C" WrapText="1" size="35,10" Interlinear="30")");
    EXPECT_EQ(texts(*made), (std::vector<WString>{u"A B", u"C"}));
    cMultilineText copy(*made);
    EXPECT_EQ(texts(copy), texts(*made));
    EXPECT_EQ(copy.getPrototype()->getParent(), &copy);
    EXPECT_NE(copy.getPrototype(), made->getPrototype());
    EXPECT_EQ(ys(copy), (std::vector<Float>{0, 30}));
    EXPECT_EQ(made->getPrototype()->getParent(), made);
    EXPECT_EQ(made->getChildren().size(), 3u);
}

TEST_F(MultilineTextTest, ABoxMadeInCodeShowsLetters)
{
    cMultilineText made(root.get());
    made.show();
    made.enable();
    made.setText(u"HELLO/nAB", false);
    EXPECT_TRUE(made.getLines().empty());
    made.process();
    // Without a font the prototype's copies have a letter per character other than a space.
    ASSERT_EQ(made.getLines().size(), 2u);
    EXPECT_EQ(made.getLines().front()->getText(), u"Hello");
    EXPECT_EQ(made.getLines().front()->getLetters().size(), 5u);
}
