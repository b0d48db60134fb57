/*
 * Tests for cState, which loads a control state's pictures, animation frame settings and mesh from
 * an XML node. A picture name resolves to one texture, to a run of numbered "#n" files, to an
 * atlas frame or to nothing, with a syslog line for a missing one. Frame counts are read and held
 * within the column-by-row grid. Copies and assignments take their own references on pictures and
 * the mesh, and != compares pictures in order. Every reference is given back when a state is
 * destroyed or reloaded.
 */
#include "engine/Ui/cState.h"

#include "engine/resources/cResource.h"
#include "engine/resources/cTexture.h"
#include "tests/engine/Ui/uiFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

// A counted resource standing for a mesh or an animation.
class cModel : public cResource
{
public:
    // Reports itself as a mesh so it can be handed to setMesh, and counts its references like any
    // cached resource.
    cModel() : cResource("model") {}
    eResourceType getType() const override { return RT_MESH; }
};

class StateTest : public cUiFixture
{
protected:
    void SetUp() override
    {
        cUiFixture::SetUp();
        // Two 2 x 2 opaque white frames named "#0" and "#1", so that "ui/coin.png" resolves as a
        // numbered sequence of two pictures.
        writeFile("ui/coin#0.png", Fixtures::makePng(Fixtures::Bytes(2 * 2 * 4, 0xFF), 2, 2, ePngPixels::rgba));
        writeFile("ui/coin#1.png", Fixtures::makePng(Fixtures::Bytes(2 * 2 * 4, 0xFF), 2, 2, ePngPixels::rgba));
        start(false);
    }
};

} // namespace

TEST_F(StateTest, PicturesArePlainNumberedAtlasFramesOrNone)
{
    // Names are folded to lower case, including the atlas frame name after the colon. A missing
    // frame, a missing file or a name without an extension gives no pictures and logs the picture
    // as not found.
    struct sCase
    {
        const char* picture;
        std::vector<String> names; // the cache paths of the pictures, in order
        bool logged;               // a missing picture is reported
    } cases[] = {
        {"ui/white.png", {"ui/white.png"}, false},
        {"UI/White.png", {"ui/white.png"}, false},
        {"ui/coin.png", {"ui/coin#0.png", "ui/coin#1.png"}, false},
        {"ui/sheet.atlas:Play", {"ui/sheet.atlas:play"}, false},
        {"ui/sheet.atlas:gone", {}, true},
        {"ui/missing.png", {}, true},
        {"ui/nodot", {}, true},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.picture);
        cState state;
        state.loadXML(node(String("<s Picture=\"") + c.picture + "\"/>"));
        std::vector<String> names;
        for (cTexture* picture : state.getPictures())
            names.push_back(picture->getName());
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(syslog().find(String("picture \"") + c.picture + "\" not found") != String::npos, c.logged);
    }
    // Every reference went back with the states.
    cache->freeReleasedResources();
    EXPECT_EQ(cache->getLoadedResource("ui/white.png"), nullptr);
}

TEST_F(StateTest, FrameSettingsAreReadAndKeptWithinTheGrid)
{
    // The frame count is cut to columns times rows: 10 on a 3 x 3 grid gives 9, 5 on the default 1
    // x 1 gives 1. A zero column count becomes 1 and is logged, so 4 frames on 1 x 2 give 2. A
    // zero frame count or length is logged and replaced by 1.
    struct sCase
    {
        const char* attributes;
        UInt frames, columns, rows;
        Float length;
        const char* logged;
    } cases[] = {
        {R"(frames_count="10" anim_columns="3" anim_rows="3")", 9, 3, 3, 1, nullptr},
        {R"(frames_count="5")", 1, 1, 1, 1, nullptr},
        {R"(frames_count="4" anim_columns="4" anim_length="2.5")", 4, 4, 1, 2.5f, nullptr},
        {R"(frames_count="4" anim_columns="0" anim_rows="2")", 2, 1, 2, 1, "\"anim_columns\" 0"},
        {R"(frames_count="0" anim_columns="2")", 1, 2, 1, 1, "\"frames_count\" 0"},
        {R"(anim_length="0")", 1, 1, 1, 1, "\"anim_length\" not positive"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        cState state;
        state.loadXML(node(String("<s ") + c.attributes + "/>"));
        EXPECT_EQ(state.frames_count, c.frames);
        EXPECT_EQ(state.anim_columns, c.columns);
        EXPECT_EQ(state.anim_rows, c.rows);
        EXPECT_FLOAT_EQ(state.anim_length, c.length);
        if (c.logged != nullptr)
        {
            EXPECT_NE(syslog().find(c.logged), String::npos);
        }
    }

    cState state;
    state.loadXML(node(R"(<s frames_offset="2" PlayAnimation="1" anim_loop="0" anim_inverce="1"/>)"));
    EXPECT_EQ(state.frames_offset, 2u);
    EXPECT_TRUE(state.PlayAnimation);
    EXPECT_FALSE(state.anim_loop);
    EXPECT_TRUE(state.anim_inverce);
}

// Without pictures both lookups give null; an index past the last frame falls back to frame 0.
TEST_F(StateTest, FrameTexturesFallBackToTheFirst)
{
    cState empty;
    EXPECT_EQ(empty.getFrameTexture(0), nullptr);
    EXPECT_EQ(empty.getCurrentTexture(), nullptr);

    cState coins;
    coins.setPicture("ui/coin.png");
    ASSERT_EQ(coins.getPictures().size(), 2u);
    EXPECT_EQ(coins.getFrameTexture(1), coins.getPictures()[1]);
    EXPECT_EQ(coins.getFrameTexture(5), coins.getPictures()[0]);
    EXPECT_EQ(coins.getCurrentTexture(), coins.getPictures()[0]);
}

TEST_F(StateTest, CopiesHoldTheirOwnReferencesAndCompareInOrder)
{
    auto* mesh = new cModel();
    cState first;
    first.setPicture("ui/coin.png");
    first.setMesh(mesh);
    cTexture* coin0 = first.getPictures()[0];
    const Int before = static_cast<cResource*>(coin0)->getRefCount();
    {
        cState copy(first);
        EXPECT_EQ(static_cast<cResource*>(coin0)->getRefCount(), before + 1);
        // The mesh count is 3: one from creation, one taken by the state and one by the copy.
        EXPECT_EQ(mesh->getRefCount(), 3); // made (1), the state, the copy
        EXPECT_FALSE(copy != first);
        copy.anim_length = 2;
        EXPECT_TRUE(copy != first);
    }
    EXPECT_EQ(static_cast<cResource*>(coin0)->getRefCount(), before);

    // The same pictures in another order differ; assignment makes the states equal again.
    cState reversed;
    reversed.setPicture("ui/coin#1.png");
    cState second;
    second.setPicture("ui/coin#0.png");
    EXPECT_TRUE(first != reversed);
    // Assignment takes over the pictures and the mesh; the self-assignment below must keep both
    // pictures.
    reversed = first;
    EXPECT_FALSE(reversed != first);
    EXPECT_EQ(reversed.getMesh(), mesh);
    reversed = reversed;
    EXPECT_EQ(reversed.getPictures().size(), 2u);

    Float nan = std::numeric_limits<Float>::quiet_NaN();
    reversed.anim_length = nan;
    first.anim_length = nan;
    // NaN never equals itself, so two states that both hold a NaN length still compare as
    // different.
    EXPECT_TRUE(reversed != first);

    // Loading a node without a mesh lets the mesh go.
    first.loadXML(node("<s/>"));
    reversed.loadXML(node("<s/>"));
    EXPECT_EQ(first.getMesh(), nullptr);
    EXPECT_EQ(first.getPictures().size(), 0u);
    // Once both states have reloaded without a mesh, only the creating reference is left, which
    // the test releases itself.
    EXPECT_EQ(mesh->getRefCount(), 1);
    mesh->release();
    cache->freeReleasedResources();
}
