/*
 * Tests cLetter, a view that draws one glyph as a single sprite record. They cover its texture
 * rectangle, corners, colour and alpha, and when its setters mark the record for a rebuild. The
 * fixture starts the UI world before each test, and getSprite returns the record brought up to
 * date.
 */
#include "engine/text/cLetter.h"

#include "tests/engine/Ui/uiFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

class LetterTest : public cUiFixture
{
protected:
    void SetUp() override
    {
        cUiFixture::SetUp();
        start(false);
    }
};

} // namespace

TEST_F(LetterTest, RecordFromRectanglePositionAndColour)
{
    cView parent(nullptr);
    parent.show();
    cLetter letter(&parent);
    // The position is the centre, so a 20 x 30 letter at (100, 50) spans x 90 to 110 and y 35 to
    // 65.
    letter.setPosition(Vector2(100, 50));
    letter.setSize(Vector2(20, 30));
    // The angle does not turn a letter.
    letter.setAngle(45);
    // Taken as left, top, right, bottom, as the uv checks below show.
    letter.setTextureRect(0.25f, 0.5f, 0.75f, 1);
    // The colour's alpha byte is not used: opaque red.
    letter.setLetterColor(0x80FF0000u);
    letter.show();
    const auto& sprite = letter.getSprite();
    EXPECT_FLOAT_EQ(sprite.uv.left, 0.25f);
    EXPECT_FLOAT_EQ(sprite.uv.top, 0.5f);
    EXPECT_FLOAT_EQ(sprite.uv.right, 0.75f);
    EXPECT_FLOAT_EQ(sprite.uv.bottom, 1);
    // The corners run top-left, top-right, bottom-left, bottom-right.
    const Float xs[] = {90, 110, 90, 110}, ys[] = {35, 35, 65, 65};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(sprite.corner[i].x, xs[i]);
        EXPECT_FLOAT_EQ(sprite.corner[i].y, ys[i]);
        EXPECT_EQ(sprite.corner[i].color, 0xFFFF0000u);
    }
    EXPECT_TRUE(letter.isInDrawList());

    // Its own alpha and the fade of the parent give the alpha.
    letter.setAlpha(0.5f);
    // An alpha of 0.5 gives the byte 0x80.
    EXPECT_EQ(letter.getSprite().corner[0].color, 0x80FF0000u);
    // An alpha that is not a number draws as transparent.
    letter.setAlpha(std::numeric_limits<Float>::quiet_NaN());
    EXPECT_EQ(letter.getSprite().corner[0].color, 0x00FF0000u);
}

TEST_F(LetterTest, SettersMarkTheRecordOnlyOnAChange)
{
    cLetter letter(nullptr);
    letter.show();
    // A new letter is opaque white and uses the whole texture.
    EXPECT_EQ(letter.getLetterColor(), 0xFFFFFFFFu);
    EXPECT_EQ(letter.getTextureRect(), (Rect{0, 0, 1, 1}));
    // getSprite clears the dirty mark. Setting the values it already has keeps it clear, while a
    // real change sets it again.
    letter.getSprite();
    EXPECT_FALSE(letter.isTransformDirty());
    letter.setLetterColor(0xFFFFFFFFu);
    letter.setTextureRect(0, 0, 1, 1);
    EXPECT_FALSE(letter.isTransformDirty());
    letter.setTextureRect(0, 0, 1, 0.5f);
    EXPECT_TRUE(letter.isTransformDirty());
    letter.getSprite();
    letter.setLetterColor(0xFF00FF00u);
    EXPECT_TRUE(letter.isTransformDirty());
    EXPECT_EQ(letter.getSprite().corner[3].color, 0xFF00FF00u);
}
