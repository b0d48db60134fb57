#include "engine/Ui/cProgressRadial.h"

#include "tests/engine/Ui/uiFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

class ProgressRadialTest : public cUiFixture
{
protected:
    void SetUp() override
    {
        cUiFixture::SetUp();
        start();
    }

    // The rim vertices (all but the centre) as points.
    static std::vector<Vector2> rim(const iGraphics::sElement& element)
    {
        std::vector<Vector2> points;
        for (std::size_t i = 1; i < element.vertices.size(); ++i)
            points.emplace_back(element.vertices[i].x, element.vertices[i].y);
        return points;
    }

    static void expectNear(const Vector2& actual, const Vector2& expected, const String& what)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    }
};

// A pie of radius 50 around (100, 100).
const char* pie = R"(<r Visible="1" Picture="ui/white.png" position="100,100" size="100,100" sides="16"
                        clockwise="1" increase="1"/>)";

} // namespace

TEST_F(ProgressRadialTest, ThePieOpensFromTheStartAngle)
{
    cProgressRadial radial(nullptr);
    EXPECT_TRUE(radial.getDrawElement());
    EXPECT_EQ(radial.getElementDrawType(), 6u);
    radial.loadXML(node(pie));

    // Nothing done, growing: the centre and one rim vertex, straight up.
    const iGraphics::sElement& empty = radial.getElement();
    ASSERT_EQ(empty.vertices.size(), 2u);
    expectNear(Vector2(empty.vertices[0].x, empty.vertices[0].y), Vector2(100, 100), "centre");
    EXPECT_NEAR(empty.vertices[0].u, 0.5f, 1e-6);
    EXPECT_NEAR(empty.vertices[0].v, 0.5f, 1e-6);
    expectNear(rim(empty)[0], Vector2(100, 50), "start");
    EXPECT_NEAR(empty.vertices[1].u, 0.5f, 1e-6);
    EXPECT_NEAR(empty.vertices[1].v, 0, 1e-6);

    // Full: 17 rim vertices, the last at the start direction again.
    radial.setValue(1);
    std::vector<Vector2> full = rim(radial.getElement());
    ASSERT_EQ(full.size(), 17u);
    expectNear(full.front(), Vector2(100, 50), "full, first");
    expectNear(full[4], Vector2(150, 100), "full, a quarter");
    expectNear(full.back(), Vector2(100, 50), "full, last");

    // Half, clockwise from straight up: through the right-hand side to straight down.
    radial.setValue(0.5f);
    std::vector<Vector2> half = rim(radial.getElement());
    ASSERT_EQ(half.size(), 9u);
    expectNear(half.front(), Vector2(100, 50), "half, first");
    expectNear(half[4], Vector2(150, 100), "half, middle");
    expectNear(half.back(), Vector2(100, 150), "half, last");
    // Counter-clockwise it ends at the start angle and runs through the left-hand side.
    radial.setClockwise(false);
    half = rim(radial.getElement());
    expectNear(half.front(), Vector2(100, 150), "counter-clockwise, first");
    expectNear(half[4], Vector2(50, 100), "counter-clockwise, middle");
    expectNear(half.back(), Vector2(100, 50), "counter-clockwise, last");
    // Without increase the pie shows what is left: three quarters, ending at the start angle.
    radial.setIncrease(false);
    radial.setValue(0.25f);
    half = rim(radial.getElement());
    expectNear(half.front(), Vector2(150, 100), "what is left, first");
    expectNear(half.back(), Vector2(100, 50), "what is left, last");

    // The value is clamped into [0, max] and stored; too few sides become 3.
    radial.setValue(3);
    radial.setSides(2);
    EXPECT_EQ(rim(radial.getElement()).size(), 1u);
    EXPECT_FLOAT_EQ(radial.getValue(), 1);
    EXPECT_EQ(radial.getSides(), 3u);
    EXPECT_EQ(syslog().find("unknown key"), String::npos);
}

TEST_F(ProgressRadialTest, SettersRebuildOnlyOnChangeAndBadValuesStayBounded)
{
    cProgressRadial radial(nullptr);
    radial.loadXML(node(pie));
    radial.getElement();
    radial.setValue(0);
    radial.setMaxValue(1);
    radial.setClockwise(true);
    radial.setIncrease(true);
    radial.setSides(16);
    EXPECT_FALSE(radial.isTransformDirty());
    radial.setValue(0.5f);
    EXPECT_TRUE(radial.isTransformDirty());

    // Values that are not numbers draw nothing done; a huge segment count is bounded.
    radial.setValue(std::numeric_limits<Float>::quiet_NaN());
    EXPECT_EQ(radial.getElement().vertices.size(), 2u);
    radial.setSides(4000000000u);
    radial.setValue(1);
    EXPECT_EQ(radial.getElement().vertices.size(), 362u);
    radial.angle_offset = std::numeric_limits<Float>::infinity();
    radial.setValue(0.5f);
    EXPECT_LE(radial.getElement().vertices.size(), 362u);
    // No maximum: nothing done.
    radial.setMaxValue(0);
    radial.setIncrease(true);
    EXPECT_EQ(radial.getElement().vertices.size(), 2u);
}

TEST_F(ProgressRadialTest, EdgePicturesFollowThePieAndTheDepth)
{
    cProgressRadial radial(nullptr);
    radial.loadXML(node(R"(<r Visible="1" Picture="ui/white.png" position="100,100" size="100,100" clockwise="1"
                              increase="1" deep="5">
                              <ShadowBegin Visible="1" size="4,4" deep="2"/><CornerEnd Visible="1" size="4,4"/>
                           </r>)"));
    cPicture* shadow = radial.getShadowBegin();
    cPicture* corner = radial.getCornerEnd();
    ASSERT_NE(shadow, nullptr);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(radial.getShadowEnd(), nullptr);
    EXPECT_EQ(shadow->getParent(), &radial);
    // Until the next setDeep each keeps the depth of its own element.
    EXPECT_EQ(shadow->getDeep(), 2);
    EXPECT_EQ(corner->getDeep(), 0);
    radial.setDeep(10);
    EXPECT_EQ(shadow->getDeep(), 9);
    EXPECT_EQ(corner->getDeep(), 11);

    // A quarter, clockwise from up: the first edge points up, the last to the right, each at half the radius.
    radial.setValue(0.25f);
    radial.getElement();
    expectNear(shadow->getPosition(), Vector2(100, 75), "shadow");
    EXPECT_NEAR(shadow->getAngle(), 90, 1e-3);
    expectNear(corner->getPosition(), Vector2(125, 100), "corner");
    EXPECT_NEAR(corner->getAngle(), 0, 1e-3);

    // Drawn as one fan: the shadow below it, the corner above.
    graphics->beginRender();
    UI::drawControls();
    graphics->endRender();
    ASSERT_EQ(device->draws.size(), 3u);
    EXPECT_EQ(device->draws[1].type, Platform::ePrimitive::triangleFan);
    EXPECT_EQ(device->draws[1].primitiveCount, 4u);
}
