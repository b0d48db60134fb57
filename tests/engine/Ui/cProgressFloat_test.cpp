#include "engine/Ui/cProgressFloat.h"

#include "tests/engine/Ui/uiFixture.h"

#include <gtest/gtest.h>

namespace
{

class ProgressFloatTest : public cUiFixture
{
protected:
    void SetUp() override
    {
        cUiFixture::SetUp();
        start();
    }

    static void expectNear(const Vector2& actual, const Vector2& expected, const String& what)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    }

    // Corners 0 (left, top) and 3 (right, bottom) of the bar's sprite.
    static void expectRect(const iGraphics::sSprite& sprite, Float left, Float top, Float right, Float bottom,
                           const String& what)
    {
        expectNear(Vector2(sprite.corner[0].x, sprite.corner[0].y), Vector2(left, top), what + " corner 0");
        expectNear(Vector2(sprite.corner[3].x, sprite.corner[3].y), Vector2(right, bottom), what + " corner 3");
    }

    static void expectUV(const iGraphics::sSprite& sprite, Float left, Float top, Float right, Float bottom,
                         const String& what)
    {
        EXPECT_NEAR(sprite.uv.left, left, 1e-5) << what;
        EXPECT_NEAR(sprite.uv.top, top, 1e-5) << what;
        EXPECT_NEAR(sprite.uv.right, right, 1e-5) << what;
        EXPECT_NEAR(sprite.uv.bottom, bottom, 1e-5) << what;
    }
};

// A bar from (0, 40) to (200, 60) with a lid.
const char* bar = R"(<p Visible="1" Enable="1" Picture="ui/white.png" position="100,50" size="200,20" Side="1"
                        ProgressMaxValue="100" ProgressCurrentValue="25">
                        <Lid Visible="1" Picture="ui/other.png" size="8,24" deep="1"/>
                     </p>)";

} // namespace

TEST_F(ProgressFloatTest, TheBarIsCutFromItsSideInProportionToTheValue)
{
    cProgressFloat progress(nullptr);
    EXPECT_EQ(progress.getSide(), 2u);
    progress.loadXML(node(bar));
    EXPECT_EQ(progress.getSide(), 1u);
    ASSERT_NE(progress.getLid(), nullptr);
    EXPECT_EQ(progress.getLid()->getParent(), &progress);

    // A quarter: the right edge a quarter of the width from the left one, and the lid on the moving edge.
    expectRect(progress.getSprite(), 0, 40, 50, 60, "25 of 100");
    expectUV(progress.getSprite(), 0, 0, 0.25f, 1, "25 of 100");
    expectNear(progress.getFixedEdgePoint(), Vector2(0, 50), "fixed edge");
    expectNear(progress.getProgressPoint(), Vector2(50, 50), "progress point");
    expectNear(progress.getLid()->getPosition(), Vector2(50, 50), "lid");

    struct sCase
    {
        Float value;
        Float stored;
        Float right;
    } cases[] = {{150, 100, 200}, {-5, 0, 0}, {100, 100, 200}, {50, 50, 100}};
    for (const sCase& c : cases)
    {
        progress.setCurrentValue(c.value);
        EXPECT_FLOAT_EQ(progress.getCurrentValue(), c.stored) << c.value;
        expectRect(progress.getSprite(), 0, 40, c.right, 60, std::to_string(c.value));
        expectNear(progress.getLid()->getPosition(), Vector2(c.right, 50), "lid at " + std::to_string(c.value));
    }

    // Each side at a quarter, as (left, top, right, bottom) of the quad and of the texture, and the two edges.
    struct sSide
    {
        UInt side;
        Rect quad, uv;
        Vector2 fixed, moving;
    } sides[] = {
        {0, {150, 40, 200, 60}, {0.75f, 0, 1, 1}, {200, 50}, {150, 50}},
        {1, {0, 40, 50, 60}, {0, 0, 0.25f, 1}, {0, 50}, {50, 50}},
        {2, {0, 55, 200, 60}, {0, 0.75f, 1, 1}, {100, 60}, {100, 55}},
        {3, {0, 40, 200, 45}, {0, 0, 1, 0.25f}, {100, 40}, {100, 45}},
    };
    for (const sSide& s : sides)
    {
        progress.setSide(s.side);
        progress.setCurrentValue(25);
        const String what = "side " + std::to_string(s.side);
        expectRect(progress.getSprite(), s.quad.left, s.quad.top, s.quad.right, s.quad.bottom, what);
        expectUV(progress.getSprite(), s.uv.left, s.uv.top, s.uv.right, s.uv.bottom, what);
        expectNear(progress.getFixedEdgePoint(), s.fixed, what);
        expectNear(progress.getProgressPoint(), s.moving, what);
    }
    // Any other side shows the whole picture and leaves the edge points as they were.
    progress.setSide(4);
    progress.setCurrentValue(10);
    expectRect(progress.getSprite(), 0, 40, 200, 60, "side 4");
    expectUV(progress.getSprite(), 0, 0, 1, 1, "side 4");
    expectNear(progress.getProgressPoint(), Vector2(100, 45), "side 4");

    // A maximum that is not positive shows nothing of the value.
    progress.setSide(1);
    progress.setMaxValue(0);
    expectRect(progress.getSprite(), 0, 40, 0, 60, "no maximum");
    EXPECT_EQ(syslog().find("unknown key"), String::npos);
}

TEST_F(ProgressFloatTest, AtlasFramesGridsMirroringAndTurning)
{
    // The frame of rect 10,20,41,51 (source 40 x 40, offset 2,3, trims 6,5) on a 64-pixel sheet: coordinates over
    // 63, the quad inset by the doubled margins on an 80 x 80 bar.
    cProgressFloat framed(nullptr);
    framed.loadXML(node(R"(<p Visible="1" Picture="ui/sheet.atlas:Play" size="80,80" Side="1"
                              ProgressCurrentValue="50"/>)"));
    expectRect(framed.getSprite(), -36, -34, -4, 30, "atlas frame");
    expectUV(framed.getSprite(), 10 / 63.0f, 20 / 63.0f, 26 / 63.0f, 52 / 63.0f, "atlas frame");

    // A grid cell: frame 5 of 4 x 2.
    cProgressFloat grid(nullptr);
    grid.loadXML(node(R"(<p Visible="1" Picture="ui/white.png" size="100,10" Side="0" ProgressCurrentValue="50"
                            anim_columns="4" anim_rows="2" frames_count="8" anim_position="0.7"/>)"));
    expectUV(grid.getSprite(), 0.375f, 0.5f, 0.5f, 1, "grid");

    // Mirrored, the visible part shows the texture that lies under it.
    cProgressFloat mirrored(nullptr);
    mirrored.loadXML(node(R"(<p Visible="1" Picture="ui/white.png" size="200,20" Side="1" InverceX="1"
                                ProgressCurrentValue="25"/>)"));
    expectUV(mirrored.getSprite(), 1, 0, 0.75f, 1, "mirrored");

    // Turned by 90 degrees, the bar and its edge points turn about the centre.
    cProgressFloat turned(nullptr);
    turned.loadXML(node(R"(<p Visible="1" Picture="ui/white.png" position="100,50" size="200,20" Side="1" angle="90"
                              ProgressCurrentValue="25"/>)"));
    expectNear(turned.getFixedEdgePoint(), Vector2(100, 150), "turned fixed edge");
    expectNear(turned.getProgressPoint(), Vector2(100, 100), "turned progress point");

    // The colour carries the alpha and the fade.
    turned.setColor(DXColor(1, 0.5f, 0, 0.5f));
    EXPECT_EQ(turned.getSprite().corner[2].color, 0x80FF8000u);
    EXPECT_EQ(turned.getSprite().corner[1].color, 0x80FF8000u);
}

TEST_F(ProgressFloatTest, TheBarIsDrawnAsOneSprite)
{
    cProgressFloat progress(nullptr);
    progress.loadXML(node(bar));
    graphics->beginRender();
    UI::drawControls();
    graphics->endRender();
    // The bar and its lid.
    ASSERT_EQ(device->draws.size(), 2u);
    EXPECT_EQ(device->draws[0].primitiveCount, 2u);
}
