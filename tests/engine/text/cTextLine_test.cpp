#include "engine/text/cTextLine.h"

#include "engine/core/Guard.h"
#include "engine/resources/cTexture.h"
#include "engine/text/cLetter.h"
#include "tests/engine/text/textFixture.h"

#include <gtest/gtest.h>

namespace
{

class TextLineTest : public cTextFixture
{
protected:
    void SetUp() override
    {
        cTextFixture::SetUp();
        startText();
    }
};

// Text lines over constants or data that differ from test to test.
class TextLineModesTest : public cTextFixture
{
};

} // namespace

TEST_F(TextLineTest, LayoutWidthsCentresAndAlignment)
{
    // Glyphs advance 10 pixels (0.1 of the 100-pixel image).
    struct sCase
    {
        const char* attributes;
        Float width;
        std::vector<Float> centres;
    };
    const sCase cases[] = {
        {R"(String="ABCD" LetterDistance="2" Align="1")", 46, {5, 17, 29, 41}},
        {R"(String="ABCD" LetterDistance="2")", 46, {5 - 23, 17 - 23, 29 - 23, 41 - 23}},
        {R"(String="ABCD" LetterDistance="2" Align="2")", 46, {5 - 46, 17 - 46, 29 - 46, 41 - 46}},
        {R"(String="ABCD" LetterDistance="2" Align="7")", 46, {5, 17, 29, 41}},
        {R"(String="ABCD" LetterDistance="2" Align="1" Multiplier="2")", 92, {10, 34, 58, 82}},
        // The width counts a space with Intersymbol, the pen does not: B sits at 20 + 10 + 10.
        {R"(String="A B" Intersymbol="2" Align="1")", 60, {10, 40}},
        {R"(String="A B" SpaceWidth="4" Align="1")", 24, {5, 19}},
        // A character without a glyph takes the letter distance but no advance.
        {"String=\"A\xC3\xA9"
         "B\" LetterDistance=\"3\" Align=\"1\"",
         26,
         {5, 21}},
        // Line feeds do not advance: the words touch.
        {R"(String="AB/nCD" Align="1")", 40, {5, 15, 25, 35}},
        {R"(String="" Align="1")", 0, {}},
    };
    for (const sCase& c : cases)
    {
        cTextLine* made = line(String("position=\"100,50\" ") + c.attributes);
        EXPECT_FLOAT_EQ(made->getWidth(), c.width) << c.attributes;
        const std::vector<Float> xs = centres(*made);
        ASSERT_EQ(xs.size(), c.centres.size()) << c.attributes;
        for (std::size_t i = 0; i < xs.size(); ++i)
            EXPECT_NEAR(xs[i], c.centres[i], 1e-4) << c.attributes << " glyph " << i;
        delete made;
    }
}

TEST_F(TextLineTest, SpriteRecordsOfAGlyph)
{
    cTextLine* made = line(R"(String="A." position="100,50" BaseOffset="3,4" color="FF8000" alpha="0.5" Align="1")");
    EXPECT_EQ(made->getText(), u"A.");
    EXPECT_TRUE(made->getMultiSprites());
    EXPECT_TRUE(made->isInDrawList());
    const auto& sprites = made->getSprites();
    ASSERT_EQ(sprites.size(), 2u);
    // "A" is record 32: texture columns 0.032 to 0.112, rows 0.25 to 0.5 top-down; 8 x 25 pixels.
    const auto& a = sprites[0];
    EXPECT_FLOAT_EQ(a.uv.left, 0.032f);
    EXPECT_FLOAT_EQ(a.uv.right, 0.112f);
    EXPECT_FLOAT_EQ(a.uv.top, 0.25f);
    EXPECT_FLOAT_EQ(a.uv.bottom, 0.5f);
    // 25 pixels high about 54 would start half a pixel off: the glyph lies on whole pixels, from 42 to 67.
    EXPECT_FLOAT_EQ(a.corner[0].x, 103 + 5 - 4);
    EXPECT_FLOAT_EQ(a.corner[0].y, 42);
    EXPECT_FLOAT_EQ(a.corner[3].x, 103 + 5 + 4);
    EXPECT_FLOAT_EQ(a.corner[3].y, 67);
    EXPECT_EQ(a.corner[2].color, 0x80FF8000u);
    // "." is 10 pixels high; the height is the largest glyph's.
    EXPECT_NEAR(sprites[1].corner[3].y - sprites[1].corner[0].y, 10, 1e-4);
    EXPECT_FLOAT_EQ(made->getHeight(), 25);
    EXPECT_EQ(made->getCurrentTexture()->getAtlas()->getImageWidth(), 100u);
}

TEST_F(TextLineTest, UnscaledGlyphsLieOnWholePixelsAndShareOneTop)
{
    // The test font's glyphs are 8 x 25 pixels (10 for "."), so about a whole-pixel place they start half a pixel
    // off. Each glyph would then sample its own texel rows; on whole pixels they keep one baseline.
    struct sCase
    {
        const char* place;
        bool letters;
        Float multiplier;
        bool whole;
    };
    const sCase cases[] = {
        {"100,50", false, 1, true},      {"100,50", true, 1, true},      {"100.5,50.5", false, 1, true},
        {"100.25,50.75", true, 1, true}, {"101,51", false, 1.3f, false},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.place) + (c.letters ? " letters" : " sprites"));
        cTextLine* made = line(std::string("String=\"\" Align=\"0\" position=\"") + c.place + "\"");
        made->hide();
        made->setMultiSprites(!c.letters);
        made->setMultiplier(c.multiplier);
        made->setText(u"ABAC");
        made->show();
        std::vector<iGraphics::sSprite> sprites;
        if (c.letters)
            for (cLetter* letter : made->getLetters())
                sprites.push_back(letter->getSprite());
        else
            sprites = made->getSprites();
        ASSERT_EQ(sprites.size(), 4u);
        for (const auto& sprite : sprites)
        {
            const Float left = sprite.corner[0].x, top = sprite.corner[0].y;
            EXPECT_EQ(left == std::floor(left) && top == std::floor(top), c.whole) << left << ", " << top;
            EXPECT_FLOAT_EQ(top, sprites.front().corner[0].y);
            // Moved, never resized.
            EXPECT_NEAR(sprite.corner[3].y - top, 25 * c.multiplier, 1e-3);
        }
    }
}

TEST_F(TextLineTest, HeightIsNeverLoweredAndTheBuildRunsWhenAsked)
{
    cTextLine* made = line(R"(String="A" Align="1")");
    EXPECT_FLOAT_EQ(made->getHeight(), 25);
    made->setText(u"..");
    EXPECT_TRUE(made->isTransformDirty());
    EXPECT_FLOAT_EQ(made->getWidth(), 20);
    EXPECT_FALSE(made->isTransformDirty());
    EXPECT_FLOAT_EQ(made->getHeight(), 25);

    // Multiplier and alignment rebuild only on a change.
    made->setMultiplier(1);
    made->setAlign(1);
    EXPECT_FALSE(made->isTransformDirty());
    made->setMultiplier(3);
    EXPECT_FLOAT_EQ(made->getWidth(), 60);
    made->setAlign(0);
    EXPECT_TRUE(made->isTransformDirty());
}

TEST_F(TextLineTest, ColourAndAlpha)
{
    cTextLine* made = line(R"(String="AB" Color="102030")");
    made->getSprites();
    EXPECT_EQ(made->getSprites()[0].corner[0].color, 0xFF102030u);
    // A change below the 8-bit resolution does not rebuild.
    DXColor near = made->getColor();
    near.r += 0.001f;
    made->setColor(near);
    EXPECT_FALSE(made->isTransformDirty());
    made->setColor(DXColor(1, 0, 0, 1));
    EXPECT_TRUE(made->isTransformDirty());
    made->setAlpha(0.5f);
    EXPECT_EQ(made->getSprites()[1].corner[3].color, 0x80FF0000u);

    // The fade of the parent reaches the glyphs.
    root->hideTransparently();
    timer->step = 0.5f / root->getTransparencySpeed();
    root->changeTransparency();
    const UInt alpha = made->getSprites()[0].corner[0].color >> 24;
    EXPECT_NEAR(static_cast<Float>(alpha), 0.5f * 0.5f * 255, 1.0f);
}

TEST_F(TextLineTest, LinesAreTranslatedAndCollectedTwice)
{
    cTextLine* translated = line(R"(String="HELLO")");
    EXPECT_EQ(translated->getText(), u"Hello");
    EXPECT_EQ(shown(*translated), u"Hello");
    cTextLine* plain = line(R"(String="HELLO" Localized="0")");
    EXPECT_EQ(plain->getText(), u"HELLO");

    // While collecting, a line looks its text up when it is set and again when it is built.
    strings->setDumpStrings(true);
    cTextLine* collected = line(R"(String="HELLO")");
    EXPECT_EQ(shown(*collected), u"!!!!!!!Hello");
    cTextLine* missing = line(R"(String="Zz")");
    EXPECT_EQ(missing->getText(), u"!!!!!!!Zz");
    EXPECT_EQ(shown(*missing), u"!!!!!!!!!!!!!!Zz");
}

TEST_F(TextLineTest, RightToLeftKeepsRunsOfLatinLettersAndDigits)
{
    const std::pair<WString, WString> cases[] = {
        {u"abc 12", u"12 abc"}, {u"", u""},
        {u"a-b", u"b-a"},       {u"\u05E9\u05DC\u05D5\u05DD 2013", u"2013 \u05DD\u05D5\u05DC\u05E9"},
        {u"x1y2", u"x1y2"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(cTextLine::rotateString(text), expected);
    // The argument may be the previous result.
    const WString& previous = cTextLine::rotateString(u"ab cd");
    EXPECT_EQ(cTextLine::rotateString(previous), u"ab cd");
}

TEST_F(TextLineTest, ArcFollowsACircleFromTheSecondBuild)
{
    cTextLine* made = line(R"(String="ABC" position="200,100" ArcDistance="100")");
    // The first build is straight and unaligned; it records the width.
    std::vector<Float> straight = centres(*made);
    EXPECT_EQ(straight, (std::vector<Float>{5, 15, 25}));
    made->setText(u"ABD");
    const auto& sprites = made->getSprites();
    ASSERT_EQ(sprites.size(), 3u);
    const Float theta = 0.1f, shift = 100 * std::sin(theta), drop = 100 - 100 * std::cos(theta);
    EXPECT_NEAR(centre(sprites[0]).x, 200 - shift, 1e-3);
    EXPECT_NEAR(centre(sprites[0]).y, 100 + drop, 1e-3);
    EXPECT_NEAR(centre(sprites[1]).x, 200, 1e-4);
    EXPECT_NEAR(centre(sprites[1]).y, 100, 1e-4);
    EXPECT_NEAR(centre(sprites[2]).x, 200 + shift, 1e-3);
    EXPECT_NEAR(centre(sprites[2]).y, 100 + drop, 1e-3);
    // The outer glyphs lean away from the middle: the top edge of the first goes up to the right.
    EXPECT_LT(sprites[0].corner[1].y, sprites[0].corner[0].y);
    EXPECT_GT(sprites[2].corner[1].y, sprites[2].corner[0].y);
}

TEST_F(TextLineTest, TheLineAngleTurnsTheGlyphsAboutThePosition)
{
    cTextLine* made = line(R"(String="A" position="100,100" angle="90" Align="1")");
    const auto& sprite = made->getSprites().at(0);
    EXPECT_NEAR(centre(sprite).x, 100, 1e-3);
    EXPECT_NEAR(centre(sprite).y, 95, 1e-3);
}

TEST_F(TextLineTest, LetterModeMakesOneLetterPerGlyph)
{
    cTextLine* made = line(R"(String="" position="100,50" deep="10" Color="FF0000" alpha="0.5")");
    made->hide();
    made->setMultiSprites(false);
    // Three glyph characters, a space and a character without a glyph.
    made->setText(u"AB C\u00E9");
    ASSERT_EQ(made->getLetters().size(), 3u);
    made->show();
    std::vector<cLetter*> letters(made->getLetters().begin(), made->getLetters().end());
    // Centred on the position: A at 5, B at 15, C at 35 (after a space of 10), the glyphless one adds nothing.
    const Float shift = -40.0f / 2;
    const Float xs[] = {5, 15, 35};
    const Float depths[] = {10, 10.01f, 10.03f};
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(letters[i]->getPosition().x, 100 + xs[i] + shift);
        EXPECT_FLOAT_EQ(letters[i]->getPosition().y, 50);
        EXPECT_FLOAT_EQ(letters[i]->getDeep(), depths[i]);
        EXPECT_NEAR(letters[i]->getSize().x, 8, 1e-4);
        EXPECT_NEAR(letters[i]->getSize().y, 25, 1e-4);
        EXPECT_FLOAT_EQ(letters[i]->getAlpha(), 0.5f);
        EXPECT_EQ(letters[i]->getLetterColor(), 0x80FF0000u);
        EXPECT_TRUE(letters[i]->isVisible());
        EXPECT_TRUE(letters[i]->isInDrawList());
        EXPECT_EQ(letters[i]->getCurrentTexture(), made->getCurrentTexture());
    }
    EXPECT_EQ(glyphOf(letters[2]->getTextureRect().left), u'C');
    EXPECT_FLOAT_EQ(letters[2]->getTextureRect().top, 0.25f);

    // The fifth character of a line at depth 10 is drawn at 10.04.
    made->setText(u"ABCDE");
    made->getWidth();
    EXPECT_FLOAT_EQ(made->getLetters().back()->getDeep(), 10.04f);
    EXPECT_EQ(made->getLetters().size(), 5u);

    // The same text does nothing; a shorter one drops letters from the front.
    cLetter* last = made->getLetters().back();
    made->setText(u"ABCDE");
    EXPECT_FALSE(made->isTransformDirty());
    made->setText(u"XY");
    EXPECT_EQ(made->getLetters().size(), 2u);
    EXPECT_EQ(made->getLetters().back(), last);
    EXPECT_EQ(made->getChildren().size(), 2u);

    // Alpha reaches the letters at once.
    made->setAlpha(0.25f);
    EXPECT_FLOAT_EQ(made->getLetters().front()->getAlpha(), 0.25f);
}

TEST_F(TextLineTest, ALineShownButDisabledBuildsWhenItsTextChanges)
{
    cTextLine* made = line(R"(String="A")");
    made->disable();
    EXPECT_FALSE(made->isEnabled());
    made->setText(u"AB");
    EXPECT_FALSE(made->isTransformDirty());
    EXPECT_EQ(made->getSprites().size(), 2u);

    // An enabled line builds at its process.
    made->enable();
    made->setText(u"ABC");
    EXPECT_TRUE(made->isTransformDirty());
    made->process();
    EXPECT_FALSE(made->isTransformDirty());
}

TEST_F(TextLineTest, CopyTakesTheStyleTextAndResources)
{
    cTextLine* made = line(R"(String="AB" LetterDistance="2" Multiplier="2" Align="1" position="10,20")");
    cTextLine copy(*made);
    EXPECT_EQ(copy.getText(), u"AB");
    EXPECT_EQ(copy.getFont(), made->getFont());
    EXPECT_EQ(copy.getTexture(), "fonts/test.png");
    EXPECT_EQ(copy.getCurrentTexture(), made->getCurrentTexture());
    EXPECT_FLOAT_EQ(copy.getWidth(), made->getWidth());
    EXPECT_TRUE(copy.getMultiSprites());
    EXPECT_EQ(copy.getParent(), root.get());
    EXPECT_TRUE(copy.isCharAvail(u'A'));
    EXPECT_FALSE(copy.isCharAvail(u'\u00E9'));
}

TEST_F(TextLineTest, EmptyNamesDrawNothingAndTexturesCanChange)
{
    auto* made = new cTextLine(root.get());
    made->loadXML(node(R"(<Line Visible="1" Enable="1" String="AB"/>)"));
    EXPECT_TRUE(made->getSprites().empty());
    EXPECT_FLOAT_EQ(made->getWidth(), 0);

    cTextLine* styled = line(R"(String="AB")");
    styled->setTexture("ui/white.png");
    EXPECT_TRUE(styled->isTransformDirty());
    EXPECT_EQ(styled->getTexture(), "ui/white.png");
    // Glyph sizes follow the new image (8 pixels wide).
    EXPECT_FLOAT_EQ(styled->getWidth(), 1.6f);
}

TEST_F(TextLineModesTest, RightToLeftLineShowsDigitsInOrderAtTheLeftEnd)
{
    startText(R"(RightToLeftEnable="1")");
    cTextLine* made = line("String=\"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 2013\" Align=\"1\"");
    EXPECT_TRUE(made->isRightToLeft());
    EXPECT_EQ(shown(*made), u"2013\u05DD\u05D5\u05DC\u05E9");
    const auto xs = centres(*made);
    ASSERT_EQ(xs.size(), 8u);
    EXPECT_FLOAT_EQ(xs[0], 5);
    EXPECT_FLOAT_EQ(xs[4], 55);

    // A line may opt out.
    cTextLine* ignoring = line("String=\"ab 12\" IgnoreRightToLeft=\"1\"");
    EXPECT_FALSE(ignoring->isRightToLeft());
    EXPECT_EQ(shown(*ignoring), u"ab12");
    cTextLine copy(*ignoring);
    EXPECT_FALSE(copy.isRightToLeft());
}

TEST_F(TextLineModesTest, AFontFileThatIsNoFontFailsWithAClearError)
{
    world.writeData("fonts/bad.fnt", "tnof\x05");
    startText();
    auto* made = new cTextLine(root.get());
    try
    {
        made->loadXML(node(R"(<Line Visible="1" Font="fonts/bad.fnt" Texture="fonts/test.png" String="A"/>)"));
        FAIL() << "no error";
    }
    catch (const Engine::cTrace&)
    {
        EXPECT_NE(Engine::getCallStack().find("Specified resourse (fonts/bad.fnt) is not font."), String::npos);
        EXPECT_NE(Engine::getCallStack().find("cTextLine::loadXML"), String::npos);
    }
}

TEST_F(TextLineModesTest, SystemFontModeLoadsNoGlyphsAndDrawsItsRectangle)
{
    startText(R"(TTFUsage="1")");
    auto* made = new cTextLine(root.get());
    made->loadXML(node(R"(<Line Visible="1" Enable="1" Font="fonts/test.fnt" Texture="fonts/test.png" String="HELLO"
                              position="100.7,50.2" size="40,10" Align="1" color="00FF00"/>)"));
    EXPECT_TRUE(made->isTTF());
    EXPECT_EQ(made->getFont(), nullptr);
    EXPECT_EQ(made->getText(), u"Hello");
    EXPECT_TRUE(made->isCharAvail(u'\u4E00'));
    EXPECT_FALSE(made->getMultiSprites());
    made->setTexture("ui/white.png");
    EXPECT_EQ(made->getTexture(), "fonts/test.png");
    const auto& sprite = made->getSprite();
    // Anchored at the left edge, truncated to whole pixels.
    EXPECT_FLOAT_EQ(sprite.corner[0].x, 100);
    EXPECT_FLOAT_EQ(sprite.corner[0].y, 45);
    EXPECT_FLOAT_EQ(sprite.corner[3].x, 140);
    EXPECT_FLOAT_EQ(sprite.corner[3].y, 55);
    EXPECT_EQ(sprite.corner[0].color, 0xFF00FF00u);
}

TEST_F(TextLineModesTest, LinesDrawThroughTheRendererWithTheFontImage)
{
    startText("", true);
    cTextLine* made = line(R"(String="ABC" position="400,300")");
    ASSERT_EQ(UI::getControls().size(), 1u);
    EXPECT_EQ(UI::getControls().front(), made);
    graphics->beginRender();
    UI::drawControls();
    graphics->endRender();
    // One chunk of the font image with two triangles a glyph.
    ASSERT_EQ(device->draws.size(), 1u);
    EXPECT_EQ(device->draws[0].texture, made->getCurrentTexture()->getDeviceTexture());
    EXPECT_EQ(device->draws[0].primitiveCount, 6u);
}

TEST_F(TextLineModesTest, TheFontImageIsMadeWhenALineFirstDraws)
{
    startText("", true);
    const UInt before = graphics->getTextureMemory();
    cTextLine* made = line(R"(String="ABC" position="400,300")");
    cTexture* sheet = made->getCurrentTexture();
    ASSERT_NE(sheet, nullptr);
    // Made and laid out, not yet drawn: the image's size is known, nothing is decoded or on the device.
    EXPECT_TRUE(sheet->getAtlas()->waitsForFirstUse());
    EXPECT_EQ(graphics->getTextureMemory(), before);
    EXPECT_GT(made->getWidth(), 0.0f);
    const Float width = made->getWidth();

    graphics->beginRender();
    UI::drawControls();
    graphics->endRender();
    EXPECT_FALSE(sheet->getAtlas()->waitsForFirstUse());
    EXPECT_GT(graphics->getTextureMemory(), before);
    ASSERT_EQ(device->draws.size(), 1u);
    EXPECT_NE(device->draws[0].texture, nullptr);
    EXPECT_EQ(device->draws[0].texture, sheet->getDeviceTexture());
    EXPECT_FLOAT_EQ(made->getWidth(), width);
}
