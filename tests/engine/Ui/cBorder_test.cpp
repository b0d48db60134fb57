/*
 * Tests cBorder, which loads its slice, outset, tiling and mirror keys and builds sprites that cut
 * a picture into corners, edges and a middle. SetUp writes a 17 x 17 opaque picture and a 1 x 1
 * one. border() loads a border centred at (100, 50) from the given attributes. spriteRect and
 * spriteUV turn a sprite's corners and texture coordinates into Rects that expectRect compares
 * within 1e-4. A 40 x 30 border at that centre covers (80, 35) to (120, 65), and the expected
 * rectangles below are derived from that.
 */
#include "engine/Ui/cBorder.h"

#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/text/cTextLine.h"
#include "tests/engine/Ui/uiFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// The corners of a sprite as a rectangle (an unturned sprite).
Rect spriteRect(const iGraphics::sSprite& sprite)
{
    // Corner 0 is taken as the top-left and corner 3 as the bottom-right, which only holds while
    // the sprite is not turned.
    return Rect{sprite.corner[0].x, sprite.corner[0].y, sprite.corner[3].x, sprite.corner[3].y};
}

Rect spriteUV(const iGraphics::sSprite& sprite)
{
    return Rect{sprite.uv.left, sprite.uv.top, sprite.uv.right, sprite.uv.bottom};
}

void expectRect(const Rect& actual, const Rect& expected, const char* what)
{
    EXPECT_NEAR(actual.left, expected.left, 1e-4) << what;
    EXPECT_NEAR(actual.top, expected.top, 1e-4) << what;
    EXPECT_NEAR(actual.right, expected.right, 1e-4) << what;
    EXPECT_NEAR(actual.bottom, expected.bottom, 1e-4) << what;
}

class BorderTest : public cUiFixture
{
protected:
    void SetUp() override
    {
        cUiFixture::SetUp();
        // A 17 x 17 picture: its frame is (0, 0, 16, 16), so pixel coordinates divide by 16.
        writeFile("ui/panel.png", Fixtures::makePng(Fixtures::Bytes(17 * 17 * 4, 0xFF), 17, 17, ePngPixels::rgba));
        writeFile("ui/dot.png", Fixtures::makePng(Fixtures::Bytes(4, 0xFF), 1, 1, ePngPixels::rgba));
        start(false);
    }

    // A border loaded from the attributes, at (100, 50).
    std::unique_ptr<cBorder> border(const String& attributes)
    {
        auto made = std::make_unique<cBorder>(nullptr);
        made->loadXML(node("<Border position=\"100,50\" " + attributes + "/>"));
        return made;
    }
};

} // namespace

TEST_F(BorderTest, LoadingReadsTheKeysAndTakesTheTextureSizeFromItsFrame)
{
    auto plain = std::make_unique<cBorder>(nullptr);
    EXPECT_FALSE(plain->getMultiSprites());

    // The XML's textureSize of 5 x 5 gives way to 17 x 17, which is read from the picture.
    auto b = border(R"(size="40,30" Picture="ui/panel.png" textureSize="5,5" sliceTopLeft="3,4" )"
                    R"(sliceBottomRight="5,6" outset="1,2" tileTop="1" tileMiddle="1")");
    EXPECT_TRUE(b->getMultiSprites());
    EXPECT_FLOAT_EQ(b->textureSize.x, 17);
    EXPECT_FLOAT_EQ(b->textureSize.y, 17);
    EXPECT_EQ(b->sliceTopLeft, Vector2(3, 4));
    EXPECT_EQ(b->sliceBottomRight, Vector2(5, 6));
    EXPECT_EQ(b->outset, Vector2(1, 2));
    EXPECT_TRUE(b->tileTop);
    EXPECT_TRUE(b->tileMiddle);
    EXPECT_FALSE(b->tileLeft);
    // Every key given here is a known key, so the log must have no "unknown key" line.
    EXPECT_EQ(syslog().find("unknown key"), String::npos) << syslog();

    // Without a texture the XML size stays.
    auto bare = border(R"(textureSize="5,7")");
    EXPECT_EQ(bare->textureSize, Vector2(5, 7));
}

TEST_F(BorderTest, WithoutSlicesOnlyTheMiddleIsDrawnOverTheGrownRectangle)
{
    // The outset grows each side: 80 - 2 = 78, 35 - 3 = 32, 120 + 2 = 122, 65 + 3 = 68. An alpha
    // of 0.5 becomes 128 in the top byte of the colour.
    auto b = border(R"(size="40,30" Picture="ui/panel.png" outset="2,3" alpha="0.5" Visible="1")");
    const auto& sprites = b->getSprites();
    ASSERT_EQ(sprites.size(), 1u);
    expectRect(spriteRect(sprites[0]), Rect{78, 32, 122, 68}, "middle");
    expectRect(spriteUV(sprites[0]), Rect{0, 0, 1, 1}, "whole texture");
    EXPECT_EQ(sprites[0].corner[0].color >> 24, 128u);
}

TEST_F(BorderTest, OnlyTheSlicesWithASizeAreEmittedInTheirOrder)
{
    // Left column 8 wide, no top row, no right column, no bottom row.
    auto b = border(R"(size="40,30" Picture="ui/panel.png" sliceTopLeft="8,0")");
    const auto& sprites = b->getSprites();
    ASSERT_EQ(sprites.size(), 4u);
    expectRect(spriteRect(sprites[0]), Rect{80, 35, 88, 35}, "top-left corner, no height");
    expectRect(spriteRect(sprites[1]), Rect{80, 65, 88, 65}, "bottom-left corner, no height");
    expectRect(spriteRect(sprites[2]), Rect{80, 35, 88, 65}, "left edge");
    expectRect(spriteRect(sprites[3]), Rect{88, 35, 120, 65}, "middle");
    expectRect(spriteUV(sprites[2]), Rect{0, 0, 0.5f, 1}, "left edge source");
    expectRect(spriteUV(sprites[3]), Rect{0.5f, 0, 1, 1}, "middle source");

    // All slices: the fixed order of corners and edges.
    auto full = border(R"(size="40,30" Picture="ui/panel.png" sliceTopLeft="4,4" sliceBottomRight="4,4")");
    const auto& nine = full->getSprites();
    ASSERT_EQ(nine.size(), 9u);
    expectRect(spriteRect(nine[0]), Rect{80, 35, 84, 39}, "top-left");
    expectRect(spriteRect(nine[1]), Rect{116, 35, 120, 39}, "top-right");
    expectRect(spriteRect(nine[2]), Rect{84, 35, 116, 39}, "top edge");
    expectRect(spriteRect(nine[3]), Rect{80, 61, 84, 65}, "bottom-left");
    expectRect(spriteRect(nine[4]), Rect{80, 39, 84, 61}, "left edge");
    expectRect(spriteRect(nine[5]), Rect{116, 61, 120, 65}, "bottom-right");
    expectRect(spriteRect(nine[6]), Rect{116, 39, 120, 61}, "right edge");
    expectRect(spriteRect(nine[7]), Rect{84, 61, 116, 65}, "bottom edge");
    expectRect(spriteRect(nine[8]), Rect{84, 39, 116, 61}, "middle");
    expectRect(spriteUV(nine[5]), Rect{0.75f, 0.75f, 1, 1}, "bottom-right source");
}

TEST_F(BorderTest, ATiledEdgeRepeatsItsSourceAndCutsTheLastPiece)
{
    // Top edge source (4, 0, 11, 4): tiles of 8 x 5. The destination is 20 x 4: 2.5 tiles across, one row cut
    // to 4.
    auto b = border(R"(size="28,20" Picture="ui/panel.png" sliceTopLeft="4,4" sliceBottomRight="5,4" tileTop="1")");
    // Left 86, top 40: the top edge runs from 90 to 109.
    const auto& sprites = b->getSprites();
    // This keeps only the sprites that start on row 40 between x 90 and 109, which are the pieces
    // of the top edge. The other eight slices are drawn once each.
    std::vector<iGraphics::sSprite> top;
    for (const auto& sprite : sprites)
        if (sprite.corner[0].y == 40 && sprite.corner[0].x >= 90 && sprite.corner[1].x <= 109)
            top.push_back(sprite);
    ASSERT_EQ(top.size(), 3u);
    ASSERT_EQ(sprites.size(), 8u + 3u);
    expectRect(spriteRect(top[0]), Rect{90, 40, 98, 44}, "first tile");
    expectRect(spriteRect(top[1]), Rect{98, 40, 106, 44}, "second tile");
    expectRect(spriteRect(top[2]), Rect{106, 40, 109, 44}, "the cut tile");
    expectRect(spriteUV(top[0]), Rect{4 / 16.0f, 0, 12 / 16.0f, 4 / 16.0f}, "a whole tile's source");
    expectRect(spriteUV(top[2]), Rect{4 / 16.0f, 0, 7 / 16.0f, 4 / 16.0f}, "cut from the start of the source");
}

TEST_F(BorderTest, ATiledSliceWithoutLengthHasNoPieceWhileAStretchedOneStillHasOne)
{
    const String base = R"(size="8,20" Picture="ui/panel.png" sliceTopLeft="4,4" sliceBottomRight="4,4")";
    // With a width of 8 and columns of 4 + 4, the top, middle and bottom have zero width. Tiling
    // the top drops its piece, giving 8. Stretched, it stays, giving 9. Tiling all three drops
    // three, giving 6.
    EXPECT_EQ(border(base + R"( tileTop="1")")->getSprites().size(), 8u);
    EXPECT_EQ(border(base)->getSprites().size(), 9u);
    EXPECT_EQ(border(base + R"( tileTop="1" tileBottom="1" tileMiddle="1")")->getSprites().size(), 6u);
}

TEST_F(BorderTest, SlicesLargerThanTheTextureAreStretchedInsteadOfTiled)
{
    // The middle's source has no positive size: one stretched sprite rather than an endless tiling.
    auto b = border(R"(size="100,100" Picture="ui/panel.png" sliceTopLeft="20,20" sliceBottomRight="20,20" )"
                    R"(tileMiddle="1" tileTop="1")");
    EXPECT_EQ(b->getSprites().size(), 9u);

    // Without a texture a tile is one pixel: a large tiled middle would be hundreds of thousands of pieces and is
    // stretched instead; a small one is still tiled.
    EXPECT_EQ(border(R"(size="800,600" tileMiddle="1")")->getSprites().size(), 1u);
    // With 1-pixel tiles, a 20 x 10 middle becomes 20 * 10 = 200 pieces.
    EXPECT_EQ(border(R"(size="20,10" tileMiddle="1")")->getSprites().size(), 200u);

    // A one-pixel picture divides by one, not by zero.
    auto dot = border(R"(size="10,10" Picture="ui/dot.png")");
    ASSERT_EQ(dot->getSprites().size(), 1u);
    expectRect(spriteUV(dot->getSprites()[0]), Rect{0, 0, 0, 0}, "one pixel");
}

TEST_F(BorderTest, MirroringDrawsTheCornersFlippedAtTheOtherSide)
{
    // Left column 4, right column 6: with InverceX the top-left source lands in the 6-wide top-right corner.
    auto b = border(R"(size="40,30" Picture="ui/panel.png" sliceTopLeft="4,4" sliceBottomRight="6,4" InverceX="1")");
    const auto& sprites = b->getSprites();
    ASSERT_EQ(sprites.size(), 9u);
    expectRect(spriteRect(sprites[0]), Rect{114, 35, 120, 39}, "top-left source at the top-right");
    expectRect(spriteUV(sprites[0]), Rect{4 / 16.0f, 0, 0, 4 / 16.0f}, "u swapped");
    expectRect(spriteRect(sprites[4]), Rect{114, 39, 120, 61}, "left edge at the right");

    // The bottom row is 2 tall, so the corner mirrored on both axes spans 65 - 2 = 63 to 65.
    auto both = border(R"(size="40,30" Picture="ui/panel.png" sliceTopLeft="4,4" sliceBottomRight="6,2" )"
                       R"(InverceX="1" InverceY="1")");
    expectRect(spriteRect(both->getSprites()[0]), Rect{114, 63, 120, 65}, "top-left source at the bottom-right");
    expectRect(spriteUV(both->getSprites()[0]), Rect{4 / 16.0f, 4 / 16.0f, 0, 0}, "both swapped");
}

TEST_F(BorderTest, WithoutATextureEverySpriteHasZeroTextureCoordinates)
{
    auto b = border(R"(size="40,30" sliceTopLeft="4,4" sliceBottomRight="4,4")");
    const auto& sprites = b->getSprites();
    ASSERT_EQ(sprites.size(), 9u);
    for (const auto& sprite : sprites)
        expectRect(spriteUV(sprite), Rect{0, 0, 0, 0}, "no texture");
}

TEST_F(BorderTest, ATurnedBorderTurnsAboutItsCentre)
{
    auto b = border(R"(size="40,30" angle="90")");
    const auto& sprite = b->getSprites().at(0);
    // (80, 35), 20 left and 15 above the centre, turns to 15 left and 20 below it.
    EXPECT_NEAR(sprite.corner[0].x, 85, 1e-3);
    EXPECT_NEAR(sprite.corner[0].y, 70, 1e-3);
}

TEST_F(BorderTest, DecorationGroupsBecomeChildrenOfTheirKind)
{
    // Grid, Half and Frame sit inside one Background group. The counts below expect two pictures
    // and one border from them.
    auto b = std::make_unique<cBorder>(nullptr);
    b->loadXML(node(R"(<Border size="40,30">
        <Background>
            <Grid anim_columns="4" anim_rows="2" sliceTopLeft="8,8"/>
            <Half sliceTopLeft="0.5,0.5"/>
            <Frame sliceBottomRight="12,0"/>
        </Background>
        <BackText><Caption String="Hello"/></BackText>
        <BackMultitext><Body/></BackMultitext>
        <BackNova><Sparkle nova_file="fx/sparkle.nova"/></BackNova>
    </Border>)"));
    Int pictures = 0, borders = 0, lines = 0, texts = 0, effects = 0;
    for (cView* child : b->getChildren())
    {
        // The cBorder cast is tried before the cPicture cast, so a child that would match both is
        // counted only once, as a border.
        if (dynamic_cast<cBorder*>(child) != nullptr)
            ++borders;
        else if (dynamic_cast<cPicture*>(child) != nullptr)
            ++pictures;
        else if (dynamic_cast<cTextLine*>(child) != nullptr)
            ++lines;
        else if (dynamic_cast<cMultilineText*>(child) != nullptr)
            ++texts;
        else if (auto* effect = dynamic_cast<Engine::cNovaEffect*>(child))
        {
            ++effects;
            EXPECT_TRUE(effect->wasPlayed());
            EXPECT_EQ(effect->getNovaFile(), "fx/sparkle.nova");
            EXPECT_EQ(effect->getViewType(), 5);
        }
    }
    EXPECT_EQ(pictures, 2);
    EXPECT_EQ(borders, 1);
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(texts, 1);
    EXPECT_EQ(effects, 1);
}

TEST_F(BorderTest, RectanglesComeFromCentreAndSizeAndTouchingOnesIntersect)
{
    cPicture picture(nullptr);
    picture.setPosition(Vector2(10, 20));
    picture.setSize(Vector2(4, 6));
    // The position is the centre: 10 ± 4 / 2 gives 8 to 12, and 20 ± 6 / 2 gives 17 to 23.
    EXPECT_EQ(getRect(&picture), (Rect{8, 17, 12, 23}));

    struct sCase
    {
        Rect a, b;
        Bool intersect;
    };
    // Shared edges count as an intersection, as at x = 10 and at the corner (0, 0). A gap of 0.5
    // or 1 does not. A rectangle inside another intersects it.
    const sCase cases[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, true}, {{0, 0, 10, 10}, {10.5f, 0, 20, 10}, false},
        {{0, 0, 10, 10}, {2, 2, 4, 4}, true},    {{0, 0, 10, 10}, {0, 11, 10, 20}, false},
        {{0, 0, 10, 10}, {-5, -5, 0, 0}, true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(isRectsIntersect(c.a, c.b), c.intersect) << c.b.left << "," << c.b.top;
        // Each case is checked both ways round, so the answer must not depend on the order of the
        // arguments.
        EXPECT_EQ(isRectsIntersect(c.b, c.a), c.intersect);
    }
}
