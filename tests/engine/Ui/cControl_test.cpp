/*
 * Tests the base UI control. It covers reading layout keys, logging bad layouts, and passing
 * position, depth, render flags and alpha from parent to children. It also covers grid frame
 * animation, hits in a turned rectangle, sprite geometry, UVs and colours, atlas frames, copies,
 * and 3D mesh units with skeletal animation and cross-fades. The fixture writes generated mesh and
 * animation files before start and keeps fetched resources in m_held until teardown. It draws
 * whole frames through UI::drawControls between beginRender and endRender. Results are read from
 * built sprites and units, from the vertex buffer, or from recorded device draws and transforms.
 */
#include "engine/Ui/cControl.h"

#include "engine/Ui/cPicture.h"
#include "engine/Ui/cProgressFloat.h"
#include "engine/Ui/cProgressRadial.h"
#include "engine/graphics/MatrixUtils.h"
#include "engine/graphics/iMesh.h"
#include "engine/resources/cAnimation.h"
#include "engine/resources/cTexture.h"
#include "tests/engine/Ui/uiFixture.h"
#include "tools/meshgen/meshFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{

// Mirrors one vertex as it lies in the vertex buffer: position, packed colour, then texture
// coordinates. vertex() copies raw bytes into it, so its layout has to match the buffer's for the
// reads to mean anything.
struct sVertexOut
{
    Float x, y, z;
    UInt color;
    Float u, v;
};

// Counts onAnimationEnd calls so a test can see how often the end is announced.
struct cCountingControl : cControl
{
    using cControl::cControl;
    void onAnimationEnd() override { ++ends; }
    Int ends = 0;
};

class ControlTest : public cUiFixture
{
protected:
    void SetUp() override
    {
        cUiFixture::SetUp();
        writeModel("units/cube.mesh", meshgen::cube());
        writeModel("units/strip.mesh", meshgen::strip());
        writeModel("units/bend.anim", meshgen::bend());
        // The strip held straight: the tip bone stays at its rest place.
        const meshgen::sTrack root{-1, {{meshgen::identity(), 0}, {meshgen::identity(), 1}}};
        // Both key frames of each track hold the same matrix, so the pose is the same at every
        // time.
        const meshgen::sTrack tip{0, {{meshgen::translation(1, 0, 0), 0}, {meshgen::translation(1, 0, 0), 1}}};
        writeModel("units/still.anim", meshgen::animationFile(1, {root, tip}));
        start();
    }

    void TearDown() override
    {
        // Releases the held resources before the fixture's own teardown runs.
        m_held.clear();
        cUiFixture::TearDown();
    }

    void writeModel(const String& path, const std::vector<std::uint8_t>& bytes)
    {
        world.writeData(path, String(bytes.begin(), bytes.end()));
    }

    // Registers the release before the cast, so the resource is released at teardown even when the
    // cast gives null.
    template <class T> T* resource(iResource* held)
    {
        m_held.emplace_back(held, [](iResource* r) { r->release(); });
        return dynamic_cast<T*>(held);
    }

    void drawFrame()
    {
        graphics->beginRender();
        UI::drawControls();
        graphics->endRender();
    }

    // Each entry calls release rather than delete when it is cleared.
    std::vector<std::unique_ptr<iResource, void (*)(iResource*)>> m_held;

    sVertexOut vertex(UInt index) const
    {
        sVertexOut out;
        // The byte offset is index times sizeof(sVertexOut). Sprites take four vertices each, so
        // corner 0 of sprite i is vertex 4 * i.
        std::memcpy(&out, vertexBuffer().bytes.data() + index * sizeof(sVertexOut), sizeof(out));
        return out;
    }

    static void expectCorners(const iGraphics::sSprite& sprite, std::initializer_list<Vector2> corners)
    {
        // Expected corners are matched in the order given, against corner[0], corner[1] and so on,
        // within 1e-3.
        int i = 0;
        for (const Vector2& corner : corners)
        {
            EXPECT_NEAR(sprite.corner[i].x, corner.x, 1e-3) << "corner " << i;
            EXPECT_NEAR(sprite.corner[i].y, corner.y, 1e-3) << "corner " << i;
            ++i;
        }
    }

    static void expectColour(const DXColor& got, const DXColor& want)
    {
        EXPECT_NEAR(got.r, want.r, 1e-6);
        EXPECT_NEAR(got.g, want.g, 1e-6);
        EXPECT_NEAR(got.b, want.b, 1e-6);
        EXPECT_NEAR(got.a, want.a, 1e-6);
    }

    static void expectUV(const iGraphics::sSprite& sprite, Float left, Float top, Float right, Float bottom)
    {
        EXPECT_FLOAT_EQ(sprite.uv.left, left);
        EXPECT_FLOAT_EQ(sprite.uv.top, top);
        EXPECT_FLOAT_EQ(sprite.uv.right, right);
        EXPECT_FLOAT_EQ(sprite.uv.bottom, bottom);
    }
};

} // namespace

TEST_F(ControlTest, EveryLayoutKeyReachesItsMember)
{
    // Each case loads a fresh control from a node with these attributes and then runs its check.
    struct sCase
    {
        const char* attributes;
        std::function<void(cControl&)> check;
    } cases[] = {
        {R"(deep="4.5")", [](cControl& c) { EXPECT_FLOAT_EQ(c.getDeep(), 4.5f); }},
        {R"(position="10,20" size="30,40")",
         [](cControl& c) {
             EXPECT_EQ(c.getPosition(), Vector2(10, 20));
             EXPECT_EQ(c.getSize(), Vector2(30, 40));
         }},
        {R"(angle="45" anim_position="0.25")",
         [](cControl& c) {
             EXPECT_FLOAT_EQ(c.getAngle(), 45);
             EXPECT_FLOAT_EQ(c.getAnimPos(), 0.25f);
         }},
        // The tile turns texture wrapping on, next to the RenderType read as hexadecimal.
        {R"(tile="32,32" RenderType="0x21")",
         [](cControl& c) {
             EXPECT_EQ(c.getTile(), Vector2(32, 32));
             // 0x21 read as hexadecimal, plus the 0x200 that tile adds, gives 0x221.
             EXPECT_EQ(c.getRenderType(), 0x221u);
         }},
        {R"(RenderType="2")", [](cControl& c) { EXPECT_EQ(c.getRenderType(), 2u); }},
        // "alpha" wins over the alpha of "color".
        {R"(color="80FF8000" alpha="0.25")",
         [](cControl& c) {
             EXPECT_FLOAT_EQ(c.getColor().r, 1);
             // Green is 0x80, which is 128/255 or about 0.502, hence the tolerance.
             EXPECT_NEAR(c.getColor().g, 0.5, 0.01);
             EXPECT_FLOAT_EQ(c.getAlpha(), 0.25f);
             // The colour's own alpha byte 0x80 is replaced: both getAlpha and the colour's a read
             // 0.25.
             EXPECT_FLOAT_EQ(c.getColor().a, 0.25f);
         }},
        // Without "AlphaRef" a loaded control has 0, though one made in code has 255.
        {"", [](cControl& c) { EXPECT_EQ(c.getAlphaRef(), 0); }},
        {R"(AlphaRef="300")", [](cControl& c) { EXPECT_EQ(c.getAlphaRef(), 300 & 0xFF); }},
        {R"(InverceX="1" InverceY="1" DoubleAnimRender="1" MultiSprites="1")",
         [](cControl& c) {
             EXPECT_TRUE(c.getInverceX());
             EXPECT_TRUE(c.getInverceY());
             EXPECT_TRUE(c.getDoubleAnimRender());
             EXPECT_TRUE(c.getMultiSprites());
         }},
        {R"(pitch="90" yaw="-45")",
         [](cControl& c) {
             // Degrees in the layout become radians: 90 is about 1.5708 and -45 about -0.7854.
             EXPECT_NEAR(c.getPitch(), 1.5708, 1e-4);
             EXPECT_NEAR(c.getYaw(), -0.7854, 1e-4);
         }},
        {R"(scale="1,2,3" LightingEnable="1" LightTable="2" Power="8")",
         [](cControl& c) {
             EXPECT_EQ(c.getScale(), Vector3(1, 2, 3));
             EXPECT_TRUE(c.getLightingEnable());
             EXPECT_EQ(c.getLightTable(), 2u);
             EXPECT_FLOAT_EQ(c.getPower(), 8);
         }},
        {R"(AmbientColor="FF0000" SpecularColor="00FF00" EmissiveColor="400000FF")",
         [](cControl& c) {
             // Six-digit colours are read as opaque. An eight-digit one takes its alpha from the
             // first pair, so 0x40 is about 0.25.
             EXPECT_EQ(c.getAmbientColor(), DXColor(1, 0, 0, 1));
             EXPECT_EQ(c.getSpecularColor(), DXColor(0, 1, 0, 1));
             EXPECT_NEAR(c.getEmissiveColor().a, 0.25, 0.01);
             EXPECT_FLOAT_EQ(c.getEmissiveColor().b, 1);
         }},
        {R"(AnimBlendTime="0.5" IsAniblend="1")",
         [](cControl& c) {
             EXPECT_FLOAT_EQ(c.getAnimBlendTime(), 0.5f);
             EXPECT_TRUE(c.getIsAniblend());
         }},
        {R"(Picture="ui/white.png" frames_count="4" anim_columns="2" anim_rows="2")",
         [](cControl& c) {
             ASSERT_NE(c.getCurrentTexture(), nullptr);
             EXPECT_EQ(c.getCurrentTexture()->getName(), "ui/white.png");
             EXPECT_EQ(c.frames_count, 4u);
         }},
        {R"(Visible="1" Enable="1")",
         [](cControl& c) {
             EXPECT_TRUE(c.isVisible());
             EXPECT_TRUE(c.isInDrawList());
             // Visible and Enable together put the control in the draw list and once into the
             // process set.
             EXPECT_EQ(UI::getProcess().count(&c), 1u);
         }},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        cControl control(nullptr);
        // A control made in code starts with AlphaRef 255, before loadXML changes it.
        EXPECT_EQ(control.getAlphaRef(), 255);
        // Pitch and yaw are set to 0.5 first, so the cases without them can show that loadXML
        // leaves them alone.
        control.setPitch(0.5f);
        control.setYaw(0.5f);
        control.loadXML(node(String("<c ") + c.attributes + "/>"));
        // Every load marks the transform dirty, whatever the attributes.
        EXPECT_TRUE(control.isTransformDirty());
        c.check(control);
        if (String(c.attributes).find("pitch") == String::npos)
        {
            // An absent angle stays as it was.
            EXPECT_FLOAT_EQ(control.getPitch(), 0.5f);
            EXPECT_FLOAT_EQ(control.getYaw(), 0.5f);
        }
    }
    // "tile" given in code leaves the render flags alone.
    cControl coded(nullptr);
    coded.setTile(Vector2(32, 32));
    // Only the layout key adds the wrapping flag. setTile alone leaves the render type at 0.
    EXPECT_EQ(coded.getRenderType(), 0u);
}

TEST_F(ControlTest, BadLayoutsAreReportedAndDrawnWithDefaults)
{
    cPicture picture(nullptr);
    // The misspelled key, the absent picture file and the column count of 0 are each logged while
    // loading carries on.
    picture.loadXML(node(R"(<p Visible="1" Pictur="ui/white.png" Picture="ui/missing.png" frames_count="3"
                             anim_columns="0" anim_rows="3" size="10,10"/>)"));
    const String log = syslog();
    EXPECT_NE(log.find("unknown key \"Pictur\" ignored"), String::npos);
    EXPECT_NE(log.find("picture \"ui/missing.png\" not found"), String::npos);
    EXPECT_NE(log.find("\"anim_columns\" 0 in \"ui/missing.png\" taken as 1"), String::npos);
    // size is a known key and must not be logged.
    EXPECT_EQ(log.find("unknown key \"size\""), String::npos);

    // Values set in code past the loading checks draw as a one-cell grid without an animation.
    picture.anim_columns = 0;
    picture.anim_rows = 0;
    picture.frames_count = 0;
    picture.anim_length = 0;
    picture.setAnimPos(0.5f);
    picture.setDoubleAnimRender(true);
    const iGraphics::sSprite& sprite = picture.getSprite();
    // A one-cell grid covers the whole texture, 0 to 1 on both axes.
    expectUV(sprite, 0, 0, 1, 1);
    // With no frames, the position is held at 0 and the frame at 0.
    EXPECT_FLOAT_EQ(picture.getAnimPos(), 0);
    EXPECT_EQ(picture.getAnimFrame(), 0u);
    picture.setAnimFrame(3);
    // Turning a frame into a position with a frame count of 0 is expected to give a number, not
    // NaN.
    EXPECT_FALSE(std::isnan(picture.getAnimPos()));
}

TEST_F(ControlTest, SubtreesMoveAndKeepTheirDepths)
{
    cControl parent(nullptr);
    auto* child = new cControl(&parent);
    auto* plain = new cView(&parent);
    auto* hidden = new cControl(plain);
    child->setPosition(Vector2(10, 0));
    parent.setDeep(2);
    // A child with no depth of its own follows the parent's 2.
    EXPECT_FLOAT_EQ(child->getDeep(), 2);
    child->setDeep(3);
    parent.setDeep(5);
    // The child set to 3 under a parent at 2 keeps an offset of 1, so a parent at 5 puts it at 6.
    EXPECT_FLOAT_EQ(child->getDeep(), 6);

    parent.setPosition(Vector2(100, 50));
    // The parent's (100, 50) is added to the child's (10, 0).
    EXPECT_EQ(child->getPosition(), Vector2(110, 50));
    // A plain view is passed over with its subtree.
    EXPECT_EQ(hidden->getPosition(), Vector2(0, 0));

    // Loading "position" moves the control alone; a node without "deep" sets the depth 0 and moves the children.
    parent.loadXML(node(R"(<c position="0,0"/>)"));
    EXPECT_EQ(child->getPosition(), Vector2(110, 50));
    EXPECT_FLOAT_EQ(parent.getDeep(), 0);
    // The child keeps its offset of 1 when the parent's depth goes to 0.
    EXPECT_FLOAT_EQ(child->getDeep(), 1);

    parent.addRenderFlags(0x22);
    child->removeRenderFlags(0x2);
    EXPECT_EQ(parent.getRenderType(), 0x22u);
    // The parent's flags reach the child, which then removes 0x2 from its own set only: 0x22
    // without 0x2 is 0x20.
    EXPECT_EQ(child->getRenderType(), 0x20u);
    // hidden sits under a plain cView and receives none of the flags.
    EXPECT_EQ(hidden->getRenderType(), 0u);

    parent.setAlphaTree(0.5f);
    EXPECT_FLOAT_EQ(child->getAlpha(), 0.5f);
    // The alpha tree skips the plain view's subtree too, leaving hidden at 1.
    EXPECT_FLOAT_EQ(hidden->getAlpha(), 1);
}

TEST_F(ControlTest, AnimationFramesAndWrapping)
{
    cControl control(nullptr);
    // With 8 frames in 8 columns, the frame is position times 8, floored and held to 0..7. So 0.5
    // gives 4, 0.99 gives 7.92 and so 7, 1.0 and 1.5 are held at 7, and -0.3 is held at 0.
    control.frames_count = 8;
    control.anim_columns = 8;
    struct sFrame
    {
        Float position;
        UInt frame;
    } frames[] = {{0, 0}, {0.5f, 4}, {0.99f, 7}, {1.0f, 7}, {1.5f, 7}, {-0.3f, 0}};
    for (const sFrame& f : frames)
    {
        control.setAnimPos(f.position);
        EXPECT_EQ(control.getAnimFrame(), f.frame) << f.position;
    }
    control.setAnimFrame(3);
    // Frame 3 of 8 is position 3/8, or 0.375. Frame 20 is held at position 1.
    EXPECT_FLOAT_EQ(control.getAnimPos(), 0.375f);
    control.setAnimFrame(20);
    EXPECT_FLOAT_EQ(control.getAnimPos(), 1.0f);

    struct sWrap
    {
        Float time;
        Bool loop;
        Float wrapped;
    } wraps[] = {{2.5f, true, 0.5f}, {2.5f, false, 1}, {-0.25f, true, 0.75f}, {-0.25f, false, 0},
                 {-1, true, 1},      {1, true, 1},     {0.4f, false, 0.4f}};
    for (const sWrap& w : wraps)
    {
        control.anim_loop = w.loop;
        // Looping keeps the fraction: 2.5 gives 0.5 and -0.25 gives 0.75, yet -1 and 1 give 1
        // rather than 0. Without looping the time is held to 0..1.
        EXPECT_FLOAT_EQ(control.wrapAnimTime(w.time), w.wrapped) << w.time << (w.loop ? " looping" : "");
    }
}

TEST_F(ControlTest, TheEndOfAnAnimationIsAnnouncedEveryFrame)
{
    cCountingControl control(nullptr);
    control.anim_loop = false;
    control.setAnimPos(1.5f);
    // A non-looping control past its end announces the end on each process call, not once.
    control.process();
    control.process();
    EXPECT_EQ(control.ends, 2);
    control.anim_loop = true;
    // While looping, the same position announces no end.
    control.process();
    control.anim_loop = false;
    control.setAnimPos(-0.1f);
    control.process();
    EXPECT_EQ(control.ends, 2); // backward only when running backward
    // With anim_inverce set, the same position below 0 now counts as an end, taking the count to
    // 3.
    control.anim_inverce = true;
    control.process();
    EXPECT_EQ(control.ends, 3);
}

TEST_F(ControlTest, PointsAreTestedInTheTurnedRectangle)
{
    cControl control(nullptr);
    control.setSize(Vector2(100, 50));
    // The rectangle is centred on the position. At 100 by 50 it spans ±50 by ±25 with its edges
    // included, so (50, 25) hits and (50.5, 0) misses.
    EXPECT_TRUE(control.pointInRect(Vector2(50, 25)));
    EXPECT_FALSE(control.pointInRect(Vector2(50.5f, 0)));
    control.setAngle(90);
    // Turned 90 degrees, the rectangle spans ±25 in x and ±50 in y, so (0, 40) hits and (40, 0)
    // misses.
    EXPECT_TRUE(control.pointInRect(Vector2(0, 40)));
    EXPECT_FALSE(control.pointInRect(Vector2(40, 0)));
    control.setPosition(Vector2(200, 100));
    // Points are taken relative to the position: (200, 140) is (0, 40) from (200, 100).
    EXPECT_TRUE(control.pointInRect(Vector2(200, 140)));
}

TEST_F(ControlTest, SettersRebuildOnlyOnRealChanges)
{
    cControl control(nullptr);
    control.getSprite();
    EXPECT_FALSE(control.isTransformDirty());
    control.setSize(Vector2(1, 1));
    control.setColor(DXColor(1, 1, 1, 1));
    control.setRenderType(0x20);
    control.setIsAniblend(true);
    EXPECT_FALSE(control.isTransformDirty());
    // NaN compares unequal to every value, so each setAngle(NaN) counts as a change, even against
    // an earlier NaN.
    control.setAngle(std::numeric_limits<Float>::quiet_NaN());
    EXPECT_TRUE(control.isTransformDirty());
    control.getSprite();
    control.setAngle(std::numeric_limits<Float>::quiet_NaN());
    EXPECT_TRUE(control.isTransformDirty()) << "not a number differs from itself";
    control.setAngle(0);
    control.getSprite();
    // Only the alpha differs from the earlier white, and that alone is a real change.
    control.setColor(DXColor(1, 1, 1, 0.5f));
    EXPECT_TRUE(control.isTransformDirty());
}

TEST_F(ControlTest, SpritesFromPlainPicturesAndGrids)
{
    cControl control(nullptr);
    control.show();
    control.setPosition(Vector2(100, 50));
    control.setSize(Vector2(64, 32));
    // Corners run top-left, top-right, bottom-left, bottom-right around the centre: 100 ± 32 and
    // 50 ± 16.
    expectCorners(control.getSprite(), {{68, 34}, {132, 34}, {68, 66}, {132, 66}});
    expectUV(control.getSprite(), 0, 0, 1, 1);
    EXPECT_EQ(control.getSprite().corner[0].color, 0xFFFFFFFFu);

    control.setAngle(90);
    // At 90 degrees corner 0 moves to (100 - 16, 50 + 32), which is (84, 82).
    EXPECT_NEAR(control.getSprite().corner[0].x, 84, 1e-3);
    EXPECT_NEAR(control.getSprite().corner[0].y, 82, 1e-3);
    control.setAngle(0);

    control.setPicture("ui/white.png");
    control.anim_columns = 4;
    control.anim_rows = 2;
    control.frames_count = 8;
    control.setAnimFrame(5);
    // Frame 5 in a 4 by 2 grid is column 1, row 1, so u runs 0.25..0.5 and v runs 0.5..1.
    expectUV(control.getSprite(), 0.25f, 0.5f, 0.5f, 1);
    control.setInverceX(true);
    // InverceX swaps the cell's left and right, and InverceY then swaps its top and bottom.
    expectUV(control.getSprite(), 0.5f, 0.5f, 0.25f, 1);
    control.setInverceY(true);
    expectUV(control.getSprite(), 0.5f, 1, 0.25f, 0.5f);

    cControl tiled(nullptr);
    tiled.setPicture("ui/white.png");
    tiled.setSize(Vector2(96, 64));
    tiled.setTile(Vector2(32, 32));
    // With a tile, the UVs count tiles: 96/32 gives 3 across and 64/32 gives 2 down.
    expectUV(tiled.getSprite(), 0, 0, 3, 2);
}

TEST_F(ControlTest, SpritesFromAtlasFramesKeepTheTrimsAsMargins)
{
    cControl control(nullptr);
    control.setPicture("ui/sheet.atlas:Play");
    control.setSize(Vector2(80, 80));
    // Source 40 x 40, offset (2, 3), trims (6, 5), all doubled on a control of 80 x 80.
    expectCorners(control.getSprite(), {{-36, -34}, {28, -34}, {-36, 30}, {28, 30}});
    // The margins are doubled. Left is -40 + 2*2 = -36, right is 40 - 6*2 = 28, top is -40 + 3*2 =
    // -34 and bottom is 40 - 5*2 = 30. The UVs are a 32 by 32 area given in 64ths.
    expectUV(control.getSprite(), 10 / 64.0f, 20 / 64.0f, 42 / 64.0f, 52 / 64.0f);
    // Flipped in x, the margins trade sides: left is -40 + 6*2 = -28 and right is 40 - 2*2 = 36.
    control.setInverceX(true);
    expectCorners(control.getSprite(), {{-28, -34}, {36, -34}, {-28, 30}, {36, 30}});
    expectUV(control.getSprite(), 42 / 64.0f, 20 / 64.0f, 10 / 64.0f, 52 / 64.0f);
    // The grid and the tile play no part in an atlas frame.
    control.setTile(Vector2(8, 8));
    control.anim_columns = 4;
    expectUV(control.getSprite(), 42 / 64.0f, 20 / 64.0f, 10 / 64.0f, 52 / 64.0f);

    // A frame without a source size is its own, untrimmed source.
    cControl plain(nullptr);
    // A 64 by 32 control is drawn centred with no margins: ±32 by ±16.
    plain.setPicture("ui/sheet.atlas:plain");
    plain.setSize(Vector2(64, 32));
    expectCorners(plain.getSprite(), {{-32, -16}, {32, -16}, {-32, 16}, {32, 16}});
}

TEST_F(ControlTest, ColoursCarryTheAlphaAndTheFade)
{
    // A control that was never shown has the fade value 0.
    cControl control(nullptr);
    // A fade of 0 zeroes the alpha byte while the RGB stays white.
    EXPECT_EQ(control.getSprite().corner[3].color, 0x00FFFFFFu);
    control.show();
    control.setColor(DXColor(1, 0.5f, 0, 1));
    control.setAlpha(0.5f);
    // Alpha 0.5 rounds to 0x80, and red 1, green 0.5 and blue 0 give FF, 80 and 00.
    EXPECT_EQ(control.getSprite().corner[3].color, 0x80FF8000u);

    // A fading parent halves the alpha after its next fade step.
    cView parent(nullptr);
    parent.show();
    auto* child = new cControl(&parent);
    // Building the sprite first clears the flag, so the dirty check below comes from the parent's
    // fade.
    child->getSprite();
    parent.setTransparencySpeed(0.5f);
    timer->step = 1;
    parent.hideTransparently();
    // With speed 0.5 and a time step of 1, one fade step takes the parent to half, so the child's
    // alpha byte is 0x80.
    parent.changeTransparency();
    EXPECT_TRUE(child->isTransformDirty());
    EXPECT_EQ(child->getSprite().corner[0].color >> 24, 0x80u);
}

TEST_F(ControlTest, ColourChannelsThatAreNotNumbersDrawAsZero)
{
    const Float nan = std::numeric_limits<Float>::quiet_NaN();
    cControl plain(nullptr);
    cProgressFloat bar(nullptr);
    cProgressRadial pie(nullptr);
    // The same NaN check runs on a plain control, a progress bar's sprite and the last vertex of a
    // radial progress element.
    struct sCase
    {
        const char* name;
        cControl* control;
        std::function<UInt()> drawnColour;
    } cases[] = {
        {"a control's sprite", &plain, [&] { return plain.getSprite().corner[3].color; }},
        {"a bar's sprite", &bar, [&] { return bar.getSprite().corner[3].color; }},
        {"a pie's element", &pie, [&] { return pie.getElement().vertices.back().color; }},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.control->show();
        c.control->setSize(Vector2(10, 10));
        c.control->setColor(DXColor(nan, 0.5f, 1, 1));
        // The NaN red is drawn as 00, while green 0.5, blue 1 and alpha 1 give 80, FF and FF.
        EXPECT_EQ(c.drawnColour(), 0xFF0080FFu);
        c.control->setAlpha(nan);
        // A NaN alpha likewise becomes 00 in the top byte.
        EXPECT_EQ(c.drawnColour(), 0x000080FFu);
    }
}

TEST_F(ControlTest, DoubleFramesCrossFade)
{
    cControl control(nullptr);
    control.show();
    control.frames_count = 4;
    control.anim_columns = 4;
    control.setDoubleAnimRender(true);
    control.setAnimPos(0.3f);
    // Frame 1, 0.2 into it: the frame is opaque, the next one at 0.4.
    const iGraphics::sSprite& first = control.getSprite();
    EXPECT_FLOAT_EQ(first.uv.left, 0.25f);
    EXPECT_EQ(first.corner[0].color >> 24, 0xFFu);
    const iGraphics::sSprite& second = control.getSecondSprite();
    EXPECT_FLOAT_EQ(second.uv.left, 0.5f);
    // The second sprite's alpha is 0.4 of 255, which is 102.
    EXPECT_EQ(second.corner[0].color >> 24, 102u);

    // The next frame after the last wraps when looping, and stays otherwise.
    control.setAnimPos(0.9f);
    // 0.9 is frame 3, the last one. While looping, the next frame is frame 0 at u 0.
    EXPECT_FLOAT_EQ(control.getSecondSprite().uv.left, 0);
    control.anim_loop = false;
    control.setAnimPos(0.95f);
    // Without looping, the frame after frame 3 is frame 3 itself, at u 0.75.
    EXPECT_FLOAT_EQ(control.getSecondSprite().uv.left, 0.75f);
}

TEST_F(ControlTest, CopiesAndCopiedProperties)
{
    cView parent(nullptr);
    parent.show();
    parent.enable();
    cControl source(&parent);
    source.loadXML(node(R"(<c Visible="1" Enable="1" position="5,6" size="7,8" deep="2" AlphaRef="9" tile="4,4"
                           color="FF0000" alpha="0.5" Picture="ui/white.png"/>)"));
    source.setTag(42);
    // The copy constructor gives the new control the source's parent, position, tag, alpha ref and
    // texture.
    auto* copy = new cControl(source);
    EXPECT_EQ(copy->getParent(), &parent);
    EXPECT_EQ(copy->getPosition(), Vector2(5, 6));
    EXPECT_EQ(copy->getTag(), 42);
    EXPECT_EQ(copy->getAlphaRef(), 9);
    EXPECT_EQ(copy->getCurrentTexture(), source.getCurrentTexture());
    EXPECT_FALSE(copy->isInDrawList()) << "a copy joins the draw list when it is next shown";
    EXPECT_EQ(UI::getProcess().count(copy), 1u) << "a copy enabled along its chain is processed";
    copy->setAlpha(0.25f);
    EXPECT_FLOAT_EQ(source.getAlpha(), 0.5f) << "each control has its own alpha";

    cControl target(nullptr);
    target.setColor(DXColor(0, 0, 1, 1));
    // copyProperties carries position, depth, alpha and texture, but not the colour, the alpha ref
    // or the tile.
    target.copyProperties(source);
    EXPECT_EQ(target.getPosition(), Vector2(5, 6));
    EXPECT_FLOAT_EQ(target.getDeep(), 2);
    EXPECT_FLOAT_EQ(target.getAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(target.getColor().b, 1) << "the colour itself is not copied";
    EXPECT_EQ(target.getAlphaRef(), 255);
    EXPECT_EQ(target.getTile(), Vector2(0, 0));
    EXPECT_EQ(target.getCurrentTexture(), source.getCurrentTexture());
}

TEST_F(ControlTest, AMeshControlBuildsTheWholeUnit)
{
    cView parent(nullptr);
    parent.show();
    auto* control = new cControl(&parent);
    control->loadXML(node(R"(<c Visible="1" Mesh="units/cube.mesh" Animation="units/bend.anim" Picture="ui/white.png"
        position="100,50" deep="3" scale="2,3,4" yaw="90" pitch="90" anim_length="2" anim_position="0.5"
        LightingEnable="1" LightTable="1" color="CCFF8040" AmbientColor="80336699" SpecularColor="40FFFFFF"
        EmissiveColor="00102030" Power="5"/>)"));
    const iGraphics::sUnit& unit = control->getUnit();
    EXPECT_EQ(unit.mesh, control->getMesh());
    EXPECT_EQ(unit.animation, control->getAnimation());
    EXPECT_EQ(unit.texture, control->getCurrentTexture());
    ASSERT_NE(unit.texture, nullptr);
    // Half-way through a frame animation of length 2 is a quarter of the way through the skeletal one (length 1).
    EXPECT_FLOAT_EQ(unit.time, 0.25f);
    // There is one key cursor per animation track, each starting at 0.
    EXPECT_EQ(unit.key_cursors, (std::vector<UInt>{0, 0}));
    EXPECT_TRUE(unit.lighting);
    EXPECT_EQ(unit.light_table, 1u);

    // Worked by hand: the model turned over (y and depth negated), scaled (2, 3, 4), then turned by -90 degrees
    // about y (x into depth) and by -90 degrees about x, then moved to (100, 50) at depth 3.
    const Float worked[4][4] = {{0, 2, 0, 0}, {0, 0, 3, 0}, {4, 0, 0, 0}, {100, 50, 3, 1}};
    // The matrices use the row-vector layout with the translation in row 3. So model x ends up
    // along screen y scaled by 2, y along depth by 3, and depth along x by 4.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(unit.world.m[i][j], worked[i][j], 1e-5) << "row " << i << " column " << j;

    // Without turns only the flip and the scale remain.
    control->setYaw(0);
    control->setPitch(0);
    // The flip negates y and depth, giving -3 and -4 on the diagonal.
    const Float flipped[4][4] = {{2, 0, 0, 0}, {0, -3, 0, 0}, {0, 0, -4, 0}, {100, 50, 3, 1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(control->getUnit().world.m[i][j], flipped[i][j], 1e-6) << "row " << i << " column " << j;

    // The material's colours keep their own alphas, the diffuse one the control's colour.
    const Platform::sMaterial& material = control->getUnit().material;
    // In CCFF8040 the alpha CC is 0.8, red is FF, and green 0x80 and blue 0x40 are 128 and 64 over
    // 255.
    expectColour(material.diffuse, DXColor(1, 128 / 255.0f, 64 / 255.0f, 0.8f));
    expectColour(material.ambient, DXColor(0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 128 / 255.0f));
    expectColour(material.specular, DXColor(1, 1, 1, 64 / 255.0f));
    expectColour(material.emissive, DXColor(0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 0));
    EXPECT_FLOAT_EQ(material.power, 5);
    // The unit colour keeps the packed value as loaded.
    EXPECT_EQ(control->getUnit().color, 0xCCFF8040u);

    // A fading parent fades every alpha of the material and of the colour.
    parent.setTransparencySpeed(0.5f);
    timer->step = 1;
    parent.hideTransparently();
    parent.changeTransparency();
    const iGraphics::sUnit& faded = control->getUnit();
    // After one fade step to half, diffuse alpha 0.8 becomes 0.4, ambient 128/255 becomes 64/255,
    // and the packed alpha CC becomes 66.
    EXPECT_FLOAT_EQ(faded.material.diffuse.a, 0.4f);
    EXPECT_FLOAT_EQ(faded.material.ambient.a, 64 / 255.0f);
    EXPECT_FLOAT_EQ(faded.material.diffuse.r, 1);
    EXPECT_EQ(faded.color, 0x66FF8040u);

    // Changing the mesh or the animation rebuilds the unit.
    control->setMesh(nullptr);
    // After the mesh is cleared, the strip comes from the cache and is held in m_held until
    // teardown.
    control->setMesh(resource<iMesh>(cache->getMesh("units/strip.mesh")));
    EXPECT_EQ(control->getUnit().mesh, control->getMesh());
    control->setAnimation(nullptr);
    EXPECT_EQ(control->getUnit().animation, nullptr);
    // With no animation there are no tracks, so there are no key cursors.
    EXPECT_TRUE(control->getUnit().key_cursors.empty());
}

TEST_F(ControlTest, AChangeOfAnimationCrossFadesFromTheLastPose)
{
    auto* still = resource<cAnimation>(cache->getAnimation("units/still.anim"));
    auto* bend = resource<cAnimation>(cache->getAnimation("units/bend.anim"));
    auto* strip = resource<iMesh>(cache->getMesh("units/strip.mesh"));
    cControl control(nullptr);
    control.loadXML(node(R"(<c Visible="1" Mesh="units/strip.mesh" Animation="units/bend.anim" position="300,200"
        scale="100,100,100" anim_position="0.5" IsAniblend="1" AnimBlendTime="0.5"/>)"));
    // A frame is drawn first so there is a last pose to fade from. The next test shows that a
    // control never drawn as a unit switches at once.
    drawFrame();
    const iGraphics::sUnit& unit = control.getUnit();
    EXPECT_FLOAT_EQ(unit.blend, 0);

    control.setAnimation(still);
    // Switching with IsAniblend set puts the blend at 1 and the countdown at AnimBlendTime, 0.5.
    EXPECT_FLOAT_EQ(unit.blend, 1);
    EXPECT_FLOAT_EQ(control.getBlendCountdown(), 0.5f);
    // The old pose is the bent one a step past the time last drawn.
    std::vector<Platform::sMatrix> bones = *strip->getBoneMatrices();
    // Evaluating the bend at 0.51 on a copy of the strip's bone matrices gives the expected old
    // pose.
    bend->setTime(0.51f, &bones, nullptr);
    const std::vector<Platform::sMatrix> bent = bend->getPoses();
    // The strip has two bones, so there are two poses to fade from.
    ASSERT_EQ(unit.blend_from.size(), 2u);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(unit.blend_from[1].m[i][j], bent[1].m[i][j], 1e-6);

    // A quarter of a second into a half-second fade, the device poses the tip half old, half new.
    timer->step = 0.25f;
    control.process();
    // With 0.25 of 0.5 seconds gone, the blend is at 0.5.
    EXPECT_FLOAT_EQ(unit.blend, 0.5f);
    drawFrame();
    EXPECT_EQ(control.getUnit().animation, still);
    still->setTime(0.5f, &bones, nullptr);
    const std::vector<Platform::sMatrix> straight = still->getPoses();
    // The tip bone's matrix stays on the device after the frame (bone 0's is the world matrix that the sprites
    // after the unit reset).
    Platform::sMatrix half, want;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            half.m[i][j] = (straight[1].m[i][j] + bent[1].m[i][j]) / 2;
    multiplyMatrix(want, half, unit.world);
    const Platform::sMatrix& tipBone = device->state.transforms.at(Platform::transform::worldMatrix(1));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(tipBone.m[i][j], want.m[i][j], 1e-3) << "row " << i << " column " << j;
    // The tip of the strip (2, 0) lies half-way between its straight and its bent place.
    Platform::sMatrix straightTip, bentTip;
    multiplyMatrix(straightTip, straight[1], unit.world);
    multiplyMatrix(bentTip, bent[1], unit.world);
    // The tip (2, 0) under a row-vector matrix has x equal to 2 times m[0][0] plus the translation
    // m[3][0].
    auto x = [](const Platform::sMatrix& m) { return 2 * m.m[0][0] + m.m[3][0]; };
    EXPECT_NEAR(x(tipBone), (x(straightTip) + x(bentTip)) / 2, 1e-3);
    EXPECT_GT(std::fabs(x(straightTip) - x(bentTip)), 10) << "the two poses differ";

    // The fade ends and stays ended.
    control.process();
    // Two more steps of 0.25 run the countdown out, and it is expected to stay at 0 rather than go
    // below.
    control.process();
    EXPECT_FLOAT_EQ(unit.blend, 0);
    EXPECT_FLOAT_EQ(control.getBlendCountdown(), 0);

    // A new mesh ends a running fade.
    control.setAnimation(bend);
    EXPECT_FLOAT_EQ(unit.blend, 1);
    // Dropping the mesh cancels the fade started just before it.
    control.setMesh(nullptr);
    EXPECT_FLOAT_EQ(unit.blend, 0);
    EXPECT_FLOAT_EQ(control.getBlendCountdown(), 0);
}

TEST_F(ControlTest, AnimationsChangeAtOnceWhereThereIsNoPoseToFadeFrom)
{
    auto* still = resource<cAnimation>(cache->getAnimation("units/still.anim"));
    // Each case leaves one condition for a fade unmet, so setAnimation switches at once with a
    // blend of 0.
    struct sCase
    {
        const char* name;
        const char* layout;
        Bool drawnFirst;
    } cases[] = {
        {"without IsAniblend", R"(<c Visible="1" Mesh="units/strip.mesh" Animation="units/bend.anim"/>)", true},
        {"without an animation before", R"(<c Visible="1" Mesh="units/strip.mesh" IsAniblend="1"/>)", true},
        {"never drawn as a unit", R"(<c Visible="1" Mesh="units/strip.mesh" Animation="units/bend.anim"
            IsAniblend="1"/>)",
         false},
        {"hidden", R"(<c Visible="0" Mesh="units/strip.mesh" Animation="units/bend.anim" IsAniblend="1"/>)", true},
        {"a mesh without bones", R"(<c Visible="1" Mesh="units/cube.mesh" Animation="units/bend.anim"
            IsAniblend="1"/>)",
         true},
        {"a fade without length", R"(<c Visible="1" Mesh="units/strip.mesh" Animation="units/bend.anim"
            IsAniblend="1" AnimBlendTime="0"/>)",
         true},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cControl control(nullptr);
        control.loadXML(node(c.layout));
        if (c.drawnFirst)
            control.getUnit();
        control.setAnimation(still);
        EXPECT_FLOAT_EQ(control.getUnit().blend, 0);
        EXPECT_FLOAT_EQ(control.getBlendCountdown(), 0);
        control.process();
        EXPECT_FLOAT_EQ(control.getUnit().blend, 0);
        EXPECT_EQ(control.getUnit().animation, still);
        // The still animation's two tracks get their cursors at once.
        EXPECT_EQ(control.getUnit().key_cursors.size(), 2u);
    }
}

TEST_F(ControlTest, ShownControlsAreDrawnByDepthThenTextureThenCreation)
{
    // The white texture is made first, so it orders before the other one.
    cTexture* white = cache->getTexture("ui/white.png");
    cTexture* other = cache->getTexture("ui/other.png");
    // Five shown controls differ in depth, texture and x, and each one's x identifies it in the
    // vertex buffer.
    cControl top(nullptr), withOther(nullptr), withWhite(nullptr), plain(nullptr), doubled(nullptr);
    struct sSetup
    {
        cControl* control;
        const char* picture;
        Float deep;
        Float x;
    } setups[] = {{&top, "ui/white.png", 3, 10},
                  {&withOther, "ui/other.png", 1, 20},
                  {&withWhite, "ui/white.png", 1, 30},
                  {&plain, "", 1, 40},
                  {&doubled, "", 0, 50}};
    for (const sSetup& s : setups)
    {
        s.control->setPicture(s.picture);
        s.control->setDeep(s.deep);
        s.control->setPosition(Vector2(s.x, 0));
        s.control->setSize(Vector2(2, 2));
        s.control->show();
    }
    // With double anim render, this control is drawn as two sprites.
    doubled.setDoubleAnimRender(true);
    // This control is never shown, so it is neither drawn nor listed.
    cControl hidden(nullptr);
    hidden.setPosition(Vector2(60, 0));

    graphics->beginRender();
    UI::drawControls();
    graphics->endRender();

    // Corner 0 of each drawn sprite, in buffer order: the double sprite twice, then depth 1 without texture,
    // white, other, then the top.
    std::vector<Float> order;
    for (UInt i = 0; i < 6; ++i)
        order.push_back(vertex(4 * i).x + 0.5f + 1);
    EXPECT_EQ(order, (std::vector<Float>{50, 50, 40, 30, 20, 10}));
    // The list holds only the five shown controls, in draw order from the depth 0 one to the depth
    // 3 one.
    ASSERT_EQ(UI::getControls().size(), 5u);
    EXPECT_EQ(UI::getControls()[0], &doubled);
    EXPECT_EQ(UI::getControls()[4], &top);
    std::vector<Platform::iDeviceTexture*> textures;
    for (const auto& draw : device->draws)
        textures.push_back(draw.texture);
    // The untextured sprites (the double one and plain) share one draw, then come white, other,
    // and white again for the top control at a greater depth.
    EXPECT_EQ(textures, (std::vector<Platform::iDeviceTexture*>{nullptr, white->getDeviceTexture(),
                                                                other->getDeviceTexture(), white->getDeviceTexture()}));
    // These textures came straight from the cache, outside m_held, so they are released by hand.
    white->release();
    other->release();
}
