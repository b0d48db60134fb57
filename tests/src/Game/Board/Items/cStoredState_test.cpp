/*
 * Checks cStoredState, a look read from an XML node: which attributes loadXML reads into its state
 * and fields, how a later node changes only the values it names with content, and that a copy or
 * an assignment keeps its pictures after the source is destroyed. The fixture writes test pictures
 * and starts a world with a renderer so that picture paths resolve. It parses each text into an
 * owned cXML document.
 */
#include "src/Game/Board/Items/cStoredState.h"

#include "engine/xml/cXML.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

class StoredStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.writeTestPictures();
        world.withRenderer().start();
    }

    // Parses the text into a new document kept in documents, so the returned node stays valid for
    // the whole test; a failed parse is reported with the parser's error, but the node is still
    // returned.
    iXML* node(const String& text)
    {
        documents.push_back(std::make_unique<cXML>());
        String error;
        EXPECT_TRUE(cXML::readFromMemory(error, documents.back().get(), text.data(), static_cast<UInt>(text.size())))
            << error;
        return documents.back().get();
    }

    cTestWorld world;
    std::vector<std::unique_ptr<cXML>> documents;
};

} // namespace

TEST_F(StoredStateTest, ReadsEveryValueOfALookAndKeepsWhatTheNodeLeavesOutOrLeavesEmpty)
{
    // A default look, so every value checked below comes from the node.
    cStoredState look;
    look.loadXML(node(R"(<Look Picture="ui/white.png" anim_length="0.6" anim_columns="4" frames_count="4" )"
                      R"(anim_loop="0" )"
                      R"(PlayAnimation="1" offset="3.5" size="160,120" position="680,140" visible="0" )"
                      R"(scale="2,3,4" anim_position="0.25"/>)"));
    ASSERT_EQ(look.state.getPictures().size(), 1u);
    EXPECT_FLOAT_EQ(look.state.anim_length, 0.6f);
    EXPECT_EQ(look.state.frames_count, 4u);
    EXPECT_FALSE(look.state.anim_loop);
    EXPECT_TRUE(look.state.PlayAnimation);
    EXPECT_FLOAT_EQ(look.offset, 3.5f);
    EXPECT_EQ(look.size, Vector2(160, 120));
    EXPECT_EQ(look.position, Vector2(680, 140));
    EXPECT_FALSE(look.visible);
    EXPECT_FLOAT_EQ(look.scale.x, 2);
    EXPECT_FLOAT_EQ(look.scale.y, 3);
    EXPECT_FLOAT_EQ(look.scale.z, 4);
    EXPECT_FLOAT_EQ(look.anim_position, 0.25f);

    // A second node that names only some values, or names them empty, changes only those it names with a value;
    // the look's own keys replace the pictures as a look always does.
    look.loadXML(node(R"(<Look size="" position="10,20" visible="1" scale=""/>)"));
    EXPECT_TRUE(look.state.getPictures().empty());
    // offset is not named, so it keeps 3.5.
    EXPECT_FLOAT_EQ(look.offset, 3.5f);
    // size="" leaves 160,120 in place: an empty value counts as absent.
    EXPECT_EQ(look.size, Vector2(160, 120));
    EXPECT_EQ(look.position, Vector2(10, 20));
    EXPECT_TRUE(look.visible);
    // scale="" keeps every component, as shown by y staying at 3.
    EXPECT_FLOAT_EQ(look.scale.y, 3);
    EXPECT_FLOAT_EQ(look.anim_position, 0.25f);

    // Nothing to read: nothing changes.
    look.loadXML(nullptr);
    EXPECT_EQ(look.position, Vector2(10, 20));
}

TEST_F(StoredStateTest, ACopyHoldsItsOwnReferencesToThePictures)
{
    auto original = std::make_unique<cStoredState>();
    original->loadXML(node(R"(<Look Picture="ui/white.png" size="8,8" position="1,2"/>)"));
    ASSERT_EQ(original->state.getPictures().size(), 1u);
    // The copy constructor and copy assignment are both exercised from the same source.
    cStoredState copy(*original);
    cStoredState assigned;
    assigned = *original;
    // Destroying the source before the checks shows each copy holds its own reference to the
    // picture.
    original.reset();
    // The copies keep the picture after the look they came from is gone.
    for (const cStoredState* look : {&copy, &assigned})
    {
        ASSERT_EQ(look->state.getPictures().size(), 1u);
        EXPECT_NE(look->state.getPictures()[0], nullptr);
        EXPECT_EQ(look->size, Vector2(8, 8));
        EXPECT_EQ(look->position, Vector2(1, 2));
    }
    // state is compared with operator!=, so its negation asserts that the two copies' states are
    // equal.
    EXPECT_FALSE(copy.state != assigned.state);
}
