/*
 * Checks cFramedEffect, which wraps a view type and places it from a table of groups, each a list
 * of frame entries read from XML. The chosen group and frame pick one entry. Its Offset is added
 * to the base position, its DeepOffset to the base depth, and its Visible flag shows or hides the
 * effect. A group or frame past the end of its list falls back to 0. The first test walks a table
 * of cases over one layout; the second covers loading, missing or empty groups, copying and the
 * particle-effect type.
 */
#include "src/Game/Board/Items/cFramedEffect.h"

#include "engine/Ui/cPicture.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "tests/support/WorldFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

class FramedEffectTest : public cWorldFixture
{
protected:
    void SetUp() override
    {
        cWorldFixture::SetUp();
        start(false);
        // A parentless view that every effect in these tests is built on.
        owner = std::make_unique<cView>(nullptr);
    }
    void TearDown() override
    {
        // Released first, while the world the base fixture set up still exists.
        owner.reset();
        cWorldFixture::TearDown();
    }
    std::unique_ptr<cView> owner;
};

// Three groups as a prize lists them (vertical, horizontal, face); the face group has one hidden entry.
const char* threeGroups = R"(<Prize position="300,300" deep="5">
  <Group0><F/><F Offset="4,-2" DeepOffset="3"/><F Offset="8,0" Visible="0"/></Group0>
  <Group1><F Offset="-6,1"/></Group1>
  <Group2><F Visible="0" Offset="1,1"/><F Offset="2,2" DeepOffset="0"/></Group2>
</Prize>)";

} // namespace

TEST_F(FramedEffectTest, EntriesPlaceShowAndDepthTheDecorationByGroupAndFrame)
{
    // Worked row: entry (0, 1) has Offset 4,-2 and DeepOffset 3, so (100, 50) at 10 becomes (104,
    // 48) at 13. An entry without DeepOffset adds 1, giving 11, while group 2's DeepOffset="0"
    // leaves 10.
    struct sCase
    {
        const char* name;
        // The requested group and frame; group2 and frame2 below are what the effect reports after
        // the fallbacks.
        UInt group, frame;
        // The group and frame in effect, where it stands and whether it shows.
        UInt group2, frame2;
        Vector2 position;
        Float deep;
        Bool visible;
    };
    // The owner stands at (100, 50) at depth 10.
    const sCase cases[] = {
        {"an entry without attributes", 0, 0, 0, 0, Vector2(100, 50), 11, true},
        {"an offset and a depth offset", 0, 1, 0, 1, Vector2(104, 48), 13, true},
        {"a hidden entry", 0, 2, 0, 2, Vector2(108, 50), 11, false},
        {"a frame equal to the entry count", 0, 3, 0, 0, Vector2(100, 50), 11, true},
        {"a shorter group falls back to entry 0", 1, 2, 1, 0, Vector2(94, 51), 11, true},
        {"the face group keeps the frame it has", 2, 1, 2, 1, Vector2(102, 52), 10, true},
        {"a group equal to the group count keeps the frame", 3, 1, 0, 1, Vector2(104, 48), 13, true},
        {"a group past the end and a frame past group 0", 7, 5, 0, 0, Vector2(100, 50), 11, true},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cFramedEffect<cPicture> effect(owner.get());
        effect.loadXML(node(threeGroups));
        effect.setPosition(Vector2(100, 50));
        effect.setDeep(10);
        // After both calls, frame 2 in one-entry group 1 reads back as 0, while frame 1 survives a
        // move from group 3 to group 0.
        effect.setEffectFrame(c.frame);
        effect.setGroup(c.group);
        EXPECT_EQ(effect.getGroup(), c.group2);
        EXPECT_EQ(effect.getEffectFrame(), c.frame2);
        EXPECT_EQ(effect.getPosition(), c.position);
        EXPECT_FLOAT_EQ(effect.getDeep(), c.deep);
        // A hidden entry still moves the effect to its offset; only visibility changes.
        EXPECT_EQ(effect.isOwnVisible(), c.visible);
    }
}

TEST_F(FramedEffectTest, LoadingCopyingAndMissingGroups)
{
    {
        SCOPED_TRACE("a loaded position gives way to the first entry's offset");
        cFramedEffect<cPicture> effect(owner.get());
        effect.loadXML(node(R"(<P position="300,300" deep="5"><Group0><F Offset="4,-2"/></Group0></P>)"));
        // The loaded deep 5 stays as the base and the entry without DeepOffset adds 1, giving 6.
        // The loaded position 300,300 is not kept, so the position is just the offset (4, -2).
        EXPECT_EQ(effect.getPosition(), Vector2(4, -2));
        EXPECT_FLOAT_EQ(effect.getDeep(), 6);
        effect.setPosition(Vector2(10, 10));
        // Base (10, 10) plus the offset (4, -2).
        EXPECT_EQ(effect.getPosition(), Vector2(14, 8));
    }
    {
        SCOPED_TRACE("groups 0 and 2 without 1 load only group 0");
        cFramedEffect<cPicture> effect(owner.get());
        // With Group1 absent, Group2 is not loaded, and the one-group table sends a request for
        // group 2 back to 0.
        effect.loadXML(node(R"(<P><Group0><F/></Group0><Group2><F/><F/></Group2></P>)"));
        ASSERT_EQ(effect.getGroups().size(), 1u);
        effect.setGroup(2);
        EXPECT_EQ(effect.getGroup(), 0u);
    }
    {
        SCOPED_TRACE("no group 0: hidden at the base values");
        cFramedEffect<cPicture> effect(owner.get());
        // Visible="1" in the layout does not count when the table is empty: the effect hides, and
        // position and depth stay at the base with no offset added.
        effect.loadXML(node(R"(<P Visible="1" deep="3"><Group1><F/></Group1></P>)"));
        EXPECT_TRUE(effect.getGroups().empty());
        effect.setPosition(Vector2(7, 7));
        effect.setDeep(2);
        EXPECT_FALSE(effect.isOwnVisible());
        EXPECT_EQ(effect.getPosition(), Vector2(7, 7));
        EXPECT_FLOAT_EQ(effect.getDeep(), 2);
    }
    {
        SCOPED_TRACE("an empty group hides every frame");
        cFramedEffect<cPicture> effect(owner.get());
        // Group0 exists but has no entries, so every frame is out of range and the effect hides.
        effect.loadXML(node(R"(<P Visible="1"><Group0/></P>)"));
        effect.setEffectFrame(0);
        EXPECT_FALSE(effect.isOwnVisible());
    }
    {
        SCOPED_TRACE("a copy starts at base (0, 0) and depth 0 with its own table");
        cFramedEffect<cPicture> proto(owner.get());
        proto.loadXML(node(threeGroups));
        proto.setPosition(Vector2(50, 50));
        proto.setDeep(40);
        proto.setGroup(2);
        proto.setEffectFrame(1);
        // The copy keeps the group, the frame and a three-group table of its own, but its base
        // restarts at zero. So setPosition(1, 1) plus group 2 frame 1's offset (2, 2) gives (3,
        // 3).
        cFramedEffect<cPicture> copy(proto);
        EXPECT_EQ(copy.getBasePosition(), Vector2());
        EXPECT_FLOAT_EQ(copy.getBaseDeep(), 0);
        EXPECT_EQ(copy.getGroup(), 2u);
        EXPECT_EQ(copy.getEffectFrame(), 1u);
        EXPECT_EQ(copy.getGroups().size(), 3u);
        copy.setPosition(Vector2(1, 1));
        EXPECT_EQ(copy.getPosition(), Vector2(3, 3));
    }
    {
        SCOPED_TRACE("the particle instance behaves the same");
        cFramedEffect<Engine::cNovaEffect> effect(owner.get());
        // Group 1's only entry moves (20, 20) by (0, -9) to (20, 11) and raises depth 4 by 2 to 6.
        effect.loadXML(node(R"(<N><Group0><F/></Group0><Group1><F Offset="0,-9" DeepOffset="2"/></Group1></N>)"));
        effect.setPosition(Vector2(20, 20));
        effect.setDeep(4);
        effect.setGroup(1);
        EXPECT_EQ(effect.getPosition(), Vector2(20, 11));
        EXPECT_FLOAT_EQ(effect.getDeep(), 6);
        EXPECT_TRUE(effect.isOwnVisible());
    }
}
