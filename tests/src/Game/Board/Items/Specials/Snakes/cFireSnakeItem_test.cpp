/*
 * Tests cFireSnakeItem, a dragon piece that eats its way across the pieces the player points at,
 * on boards built from the fixture's strings. pressAt() clicks the dragon at a cell centre and
 * runs one 0.01 s frame. pointAt() and frames() then drive each step, which moves the dragon over
 * its eat time, and releasing hands a cDragonMatch to the matcher. Other tests cover the turn for
 * each direction and the start effect and tail pieces laid per step and removed when walking back.
 * The rest cover going home when no match prototype exists, the smokes of an upgraded dragon,
 * reading InitEatDirection and the times, and the dragon's tip.
 */
#include "src/Game/Board/Items/Specials/Snakes/cFireSnakeItem.h"

#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "src/Game/Board/Effects/cEatenItemEffect.h"
#include "src/Game/Board/Matches/cSnakeMatch.h"
#include "src/Tutorial/cBlockingTip.h"
#include "src/Tutorial/cTutorials.h"
#include "tests/src/Game/Board/boardWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

class FireSnakeItemTest : public cSnakeFixture
{
protected:
    cFireSnakeItem* pressAt(UInt column, UInt row)
    {
        auto* dragon = at<cFireSnakeItem>(column, row);
        EXPECT_NE(dragon, nullptr);
        cursor(centre(column, row).x, centre(column, row).y);
        dragon->clicked();
        frames(1, 0.01f);
        return dragon;
    }
};

Bool endsWith(const String& text, const String& end)
{
    // True when text ends with end. The size check comes first so the unsigned subtraction never
    // goes below zero for a shorter text.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

TEST_F(FireSnakeItemTest, FromTheDefaultStartEveryTurnEndsAtItsOwnAngleAndMirror)
{
    startBoard("4^1 2 / 1 0");
    struct sCase
    {
        const char* name;
        eCellDirection direction;
        Float angle;
        Bool mirrored;
    };
    const sCase cases[] = {
        {"right: no turn", Direction_NextColumn, 0, false},
        {"down", Direction_NextRow, -90, false},
        {"left", Direction_PreviousColumn, 0, true},
        {"up", Direction_PreviousRow, -90, true},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case turns a fresh clone, so it starts from the default direction 3, right.
        std::unique_ptr<cFireSnakeItem> dragon(at<cFireSnakeItem>(0, 0)->clone());
        ASSERT_EQ(dragon->getEatDirection(), 3);
        // Right and left keep angle 0 while down and up use -90; left and up are drawn mirrored,
        // with the picture flipped in x.
        dragon->rotatingPrepare(c.direction);
        EXPECT_EQ(dragon->getEatDirection(), Int(c.direction));
        EXPECT_EQ(dragon->getAngle(), c.angle);
        EXPECT_EQ(dragon->isMirrored(), c.mirrored);
        EXPECT_EQ(dragon->getInverceX(), c.mirrored);
    }
}

TEST_F(FireSnakeItemTest, AStepMovesLinearlyOverTheEatTimeWithTheMouthOpenWhileMoreStepsArePlanned)
{
    startBoard("4^1 2 4 / 1 0 1");
    cFireSnakeItem* dragon = pressAt(0, 0);
    const Float eatTime = dragon->getEatTime();
    // A step takes 0.35 s, so the frames of 0.175 s and 0.2 s below fall at half the step and past
    // its end.
    ASSERT_EQ(eatTime, 0.35f);
    const Vector2 from = centre(0, 0), to = centre(1, 0);
    pointAt(2, 0);
    frames(1, 0.01f); // the dragon steps onto itself
    frames(1, 0.01f); // the first step starts
    ASSERT_EQ(places(dragon->getWalkedItems()), "0,0 1,0");
    EXPECT_TRUE(dragon->isEating());
    // The debug string ends with the eating flag, here 1.
    EXPECT_TRUE(endsWith(dragon->_toString(), ", Eat: 1"));
    frames(1, 0.175f); // half the eat time
    // Linear motion puts the dragon at the midpoint after 0.175 s, within half a unit.
    EXPECT_NEAR(dragon->getPosition().x, (from.x + to.x) / 2, 0.5f);
    // Another step is planned, with the cursor on (2,0), so the mouth stays open.
    EXPECT_FALSE(dragon->isMouthClosing());
    // 0.175 + 0.2 = 0.375 s passes 0.35 s, so the dragon stands exactly on (1,0).
    frames(1, 0.2f);
    EXPECT_EQ(dragon->getPosition(), to);
    // The last step, with the button up: the mouth closes once half the step is over.
    dragon->unclicked();
    frames(2, 0.01f);
    ASSERT_EQ(places(dragon->getWalkedItems()), "0,0 1,0 2,0");
    // 0.2 s is past half of 0.35 s, and with the button up this is the last step, so the mouth is
    // closing.
    frames(1, 0.2f);
    EXPECT_TRUE(dragon->isMouthClosing());
}

TEST_F(FireSnakeItemTest, TheFirstStepLightsTheStartAndEachLaterStepLaysThreeTailPieces)
{
    startBoard("4^1 2 4 2 / 1 0 1 0");
    cFireSnakeItem* dragon = pressAt(0, 0);
    pointAt(1, 0);
    // 0.6 s covers one step. A first step lays no tail pieces, only the start effect midway
    // between the two cells.
    frames(60, 0.01f);
    ASSERT_NE(dragon->getStartEffect(), nullptr);
    EXPECT_TRUE(dragon->getTailPieces().empty());
    EXPECT_EQ(dragon->getStartEffect()->getPosition(), Vector2((centre(0, 0).x + centre(1, 0).x) / 2, centre(0, 0).y));
    pointAt(2, 0);
    frames(60, 0.01f);
    ASSERT_EQ(dragon->getTailPieces().size(), 3u);
    // A step's three pieces hang on the piece stepped from and on the first piece, and the third
    // sits midway between the two cells.
    EXPECT_EQ(dragon->getTailPieces()[0]->getParent(), at(1, 0));
    EXPECT_EQ(dragon->getTailPieces()[1]->getParent(), dragon->getTailPieces()[0]);
    EXPECT_EQ(dragon->getTailPieces()[2]->getParent(), dragon->getTailPieces()[0]);
    EXPECT_EQ(dragon->getTailPieces()[2]->getPosition(),
              Vector2((centre(1, 0).x + centre(2, 0).x) / 2, centre(1, 0).y));
    pointAt(3, 0);
    frames(60, 0.01f);
    // A third step adds three more pieces, six in all.
    EXPECT_EQ(dragon->getTailPieces().size(), 6u);
    // Back to B: the pieces laid on B go, C stops matching at its ordinary depth, the dragon faces C.
    cItem* c = at(3, 0);
    pointAt(2, 0);
    frames(60, 0.01f);
    EXPECT_EQ(places(dragon->getWalkedItems()), "0,0 1,0 2,0");
    EXPECT_EQ(dragon->getTailPieces().size(), 3u);
    EXPECT_FALSE(c->isMatching());
    EXPECT_EQ(c->getDeep(), 45.0f + 6 * 2);
    EXPECT_EQ(dragon->getPosition(), centre(2, 0));
    // After walking back, the dragon faces the way of its last kept step, the next column.
    EXPECT_EQ(dragon->getEatDirection(), Int(Direction_NextColumn));
    // Back onto its own cell: the start effect goes; letting go there settles without a match.
    pointAt(0, 0);
    // Two seconds are enough to walk back two cells.
    frames(200, 0.01f);
    EXPECT_EQ(places(dragon->getWalkedItems()), "0,0");
    EXPECT_TRUE(dragon->getTailPieces().empty());
    EXPECT_EQ(dragon->getStartEffect(), nullptr);
    // Releasing on its own cell settles with no move counted.
    dragon->unclicked();
    frames(10, 0.01f);
    EXPECT_FALSE(dragon->isSnakeBusy());
    EXPECT_EQ(game->steps, 0);
}

TEST_F(FireSnakeItemTest, APressAndReleaseSettlesFacingRightAtTheOrdinaryDepth)
{
    startBoard("4^1 2 / 1 0");
    cFireSnakeItem* dragon = pressAt(0, 0);
    // A press and release with no step counts no move and leaves direction, animation position and
    // eyes as at rest.
    dragon->unclicked();
    frames(5, 0.01f);
    EXPECT_EQ(game->steps, 0);
    EXPECT_EQ(dragon->getEatDirection(), 3);
    EXPECT_FALSE(dragon->isMatching());
    EXPECT_FALSE(dragon->isBusy());
    EXPECT_EQ(dragon->getDeep(), 45.0f + 6 * 4 + 1);
    EXPECT_EQ(dragon->getAnimPos(), 0.0f);
    EXPECT_TRUE(dragon->getEyesOpened());
    EXPECT_TRUE(dragon->isIdle());
}

TEST_F(FireSnakeItemTest, EatingOnePieceAndLettingGoHandsATwoNodeMatchOver)
{
    startBoard("4^1 2 0 / 1 0 1");
    cFireSnakeItem* dragon = pressAt(0, 0);
    pointAt(1, 0);
    dragon->unclicked();
    // 0.6 s lets the step finish and the match be handed over.
    frames(60, 0.01f);
    EXPECT_EQ(game->steps, 1);
    const cMatcher::MATCHES& matches = cMatcher::getInstance()->getMatches();
    ASSERT_EQ(matches.size(), 1u);
    auto* match = dynamic_cast<cDragonMatch*>(*matches.begin());
    ASSERT_NE(match, nullptr);
    ASSERT_EQ(match->getNodes().size(), 2u);
    EXPECT_EQ(match->getMainNode(), static_cast<cBasicItem*>(dragon));
    ASSERT_EQ(match->getAllArcs().size(), 1u);
    EXPECT_EQ(match->getAllArcs()[0]->direction, Direction_NextColumn);
    EXPECT_EQ(match->getDragon(), static_cast<iBoardItem*>(dragon));
    EXPECT_TRUE(dragon->isBusy());
    EXPECT_TRUE(dragon->isMatched());
    EXPECT_FALSE(dragon->isMatching());
    // Handing the match over removes the start effect and empties the tail list.
    EXPECT_EQ(dragon->getStartEffect(), nullptr);
    EXPECT_TRUE(dragon->getTailPieces().empty());
}

TEST_F(FireSnakeItemTest, WithoutAMatchPrototypeTheDragonGoesHomeAndSettlesWithoutAMove)
{
    // The matches document holds only TypicalMatch0, so no DragonMatch prototype exists.
    startBoard("4^1 2 4 / 1 0 1", false, snakeEffects, "<Matches><TypicalMatch0/></Matches>");
    cFireSnakeItem* dragon = pressAt(0, 0);
    pointAt(2, 0);
    dragon->unclicked();
    frames(120, 0.01f);
    EXPECT_EQ(game->steps, 0);
    EXPECT_TRUE(cMatcher::getInstance()->getMatches().empty());
    EXPECT_FALSE(dragon->isSnakeBusy());
    EXPECT_FALSE(dragon->isBusy());
    EXPECT_TRUE(dragon->isIdle());
    // The dragon walks back to its own cell centre before settling.
    EXPECT_EQ(dragon->getPosition(), centre(0, 0));
    EXPECT_EQ(dragon->getDeep(), 45.0f + 6 * 4 + 1);
    EXPECT_TRUE(dragon->getTailPieces().empty());
    EXPECT_EQ(dragon->getStartEffect(), nullptr);
    EXPECT_FALSE(at(1, 0)->isMatching());
    EXPECT_FALSE(at(2, 0)->isMatching());
    EXPECT_NE(syslog().find("\"DragonMatch\" is missing"), String::npos);
}

TEST_F(FireSnakeItemTest, MissingTailEffectsKeepThreeEntriesAStepAndTheWalk)
{
    // The effects document holds only DragonTail, so the start effect and some tail pieces cannot
    // be made.
    startBoard("4^1 2 4 2 / 1 0 1 0", false, "<Effects><DragonTail/></Effects>");
    cFireSnakeItem* dragon = pressAt(0, 0);
    pointAt(3, 0);
    frames(200, 0.01f);
    ASSERT_EQ(places(dragon->getWalkedItems()), "0,0 1,0 2,0 3,0");
    EXPECT_EQ(dragon->getStartEffect(), nullptr);
    // The two later steps keep three entries each even where a piece is missing, with null in its
    // place; entry 1 still hangs on (1,0).
    ASSERT_EQ(dragon->getTailPieces().size(), 6u);
    EXPECT_EQ(dragon->getTailPieces()[0], nullptr);
    ASSERT_NE(dragon->getTailPieces()[1], nullptr);
    EXPECT_EQ(dragon->getTailPieces()[1]->getParent(), at(1, 0));
    pointAt(1, 0);
    frames(200, 0.01f);
    EXPECT_EQ(places(dragon->getWalkedItems()), "0,0 1,0");
    // Walking back two steps drops all six entries, the null ones included.
    EXPECT_TRUE(dragon->getTailPieces().empty());
}

TEST_F(FireSnakeItemTest, OnlyAnUpgradedDragonSmokesAndItsSmokesFollowEveryPose)
{
    // The second dragon is the upgraded one and carries the smokes.
    startBoard("4^1 4^1u1 / 1 0");
    auto* plain = at<cFireSnakeItem>(0, 0);
    EXPECT_EQ(plain->getLeftSmoke(), nullptr);
    EXPECT_EQ(plain->getRightSmoke(), nullptr);
    // Pose changes are called on a dragon that has no smokes to update.
    plain->makeVertical();
    plain->makeEating();
    // Every dragon carries its own copy of the eaten-piece effect, hidden until something starts it.
    ASSERT_NE(plain->getEatenEffect(), nullptr);
    EXPECT_FALSE(plain->getEatenEffect()->isOwnVisible());

    auto* smoking = at<cFireSnakeItem>(1, 0);
    ASSERT_NE(smoking->getLeftSmoke(), nullptr);
    ASSERT_NE(smoking->getRightSmoke(), nullptr);
    EXPECT_EQ(smoking->getLeftSmoke()->getParent(), smoking);
    EXPECT_TRUE(smoking->getLeftSmoke()->wasPlayed());
    struct sPose
    {
        const char* name;
        void (*apply)(cFireSnakeItem&);
        UInt group;
    };
    const sPose poses[] = {
        {"vertical", [](cFireSnakeItem& d) { d.makeVertical(); }, 0},
        {"horizontal", [](cFireSnakeItem& d) { d.makeHorizontal(); }, 1},
        {"face", [](cFireSnakeItem& d) { d.makeFace(); }, 2},
        {"eating", [](cFireSnakeItem& d) { d.makeEating(); }, 3},
    };
    // Each pose puts both smokes in the same group: vertical 0, horizontal 1, face 2, eating 3.
    for (const sPose& pose : poses)
    {
        SCOPED_TRACE(pose.name);
        pose.apply(*smoking);
        EXPECT_EQ(smoking->getLeftSmoke()->getGroup(), pose.group);
        EXPECT_EQ(smoking->getRightSmoke()->getGroup(), pose.group);
    }
    smoking->makeFace();
    smoking->setAnimFrame(2);
    // The smokes follow the dragon's animation frame, sit one depth above it and move with
    // setPositionBase.
    EXPECT_EQ(smoking->getLeftSmoke()->getEffectFrame(), smoking->getAnimFrame());
    smoking->setDeep(60);
    EXPECT_EQ(smoking->getLeftSmoke()->getDeep(), smoking->getDeep() + 1);
    smoking->setPositionBase(Vector2(100, 200));
    // The shipped smokes sit on the nostrils: five units left and right, nine down, on the face.
    EXPECT_EQ(smoking->getLeftSmoke()->getPosition(), Vector2(95, 209));
    EXPECT_EQ(smoking->getRightSmoke()->getPosition(), Vector2(105, 209));
}

TEST_F(FireSnakeItemTest, InitEatDirectionOutsideTheFourWaysReadsAsRight)
{
    startBoard("4^1 2");
    struct sCase
    {
        const char* xml;
        Int direction;
    };
    // Only 0 to 3 are kept; 4, 77, -1 and a missing value all read as 3, right.
    const sCase cases[] = {
        {"<Item/>", 3},
        {"<Item InitEatDirection=\"0\"/>", 0},
        {"<Item InitEatDirection=\"2\"/>", 2},
        {"<Item InitEatDirection=\"4\"/>", 3},
        {"<Item InitEatDirection=\"77\"/>", 3},
        {"<Item InitEatDirection=\"-1\"/>", 3},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.xml);
        cFireSnakeItem item(parent.get());
        item.loadXML(node(c.xml));
        EXPECT_EQ(item.getEatDirection(), c.direction);
    }
    // The times no behaviour uses are read all the same.
    cFireSnakeItem item(parent.get());
    item.loadXML(node("<Item RotateOnTime=\"0.7\" EatTime=\"0.5\"/>"));
    // Both times come back exactly as given in the XML.
    EXPECT_EQ(item.getRotateOnTime(), 0.7f);
    EXPECT_EQ(item.getEatTime(), 0.5f);
}

TEST_F(FireSnakeItemTest, ItsTipGoesThroughTheTipsManagerPointingAtItAndComesBackOnRequest)
{
    startBoard("4^1 2");
    auto* dragon = at<cFireSnakeItem>(0, 0);
    ASSERT_NE(dragon, nullptr);
    // Without the tips manager the hooks do nothing.
    ASSERT_EQ(cTutorials::getInstance(), nullptr);
    dragon->checkTutorialShow();
    // Both calls return without a tips manager; the test only runs them.
    dragon->reshowTutorial();

    auto tips = std::make_unique<cTutorials>();
    // reshowTutorial shows Tip_SHAKE_ELEMENT at once, aimed at the dragon's position.
    dragon->reshowTutorial();
    EXPECT_EQ(tips->getCurrentTip(), Tip_SHAKE_ELEMENT);
    ASSERT_NE(tips->getCurrentView(), nullptr);
    EXPECT_EQ(tips->getCurrentView()->getTargetPosition(), dragon->getPosition());
    // A completed tip is not offered again, but shown again on request.
    tips->clear();
    tips->complete(Tip_SHAKE_ELEMENT);
    dragon->checkTutorialShow();
    EXPECT_EQ(tips->getCurrentTip(), Tip_NONE);
    dragon->reshowTutorial();
    EXPECT_EQ(tips->getCurrentTip(), Tip_SHAKE_ELEMENT);
    // Clearing leaves no tip showing before tips is destroyed.
    tips->clear();
}
