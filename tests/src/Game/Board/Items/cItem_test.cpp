#include "src/Game/Board/Items/Prizes/makePrize.h"
#include "src/Game/Board/Items/cItem.h"

#include "engine/core/Random.h"
#include "engine/core/cScavenger.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/stores/cProfile.h"
#include "src/Common/cBalance.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/cPlayer.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/Items/Specials/specialPrototypes.h"
#include "src/Game/Board/Items/cDraggingItem.h"
#include "src/Game/Board/Items/cRollingItem.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/cGame.h"
#include "src/Game/cProgressBar.h"
#include "tests/support/WorldFixture.h"
#include "tests/support/buildPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace
{

// The level screen, counting the moves the pieces use.
class cCountingGame : public cGame
{
public:
    using cGame::cGame;
    void decStep() override { ++steps; }
    Int steps = 0;
};

// Real pieces on the shipped board, without a tuning table (the pieces' own defaults) unless a test makes one,
// stepped frame by frame with a settable frame time.
class ItemTest : public cWorldFixture
{
protected:
    void SetUp() override
    {
        cWorldFixture::SetUp();
        Engine::srand(1);
        cBoard::itemFactory = &cItem::makePrototype;
        cBoard::prizeFactory = &makePrize;
        // The level screen lays out its texts with the build's fonts.
        world.writeGeneratedData();
        start(false);
        parent = std::make_unique<cView>(nullptr);
        // Read before the board makes its prototypes, which take their speeds and times from it.
        if (tuned)
            balance = std::make_unique<cBalance>();
        if (everyLevelOwned)
        {
            // A player owning every colour at every level: the board makes all eighteen prototypes.
            auto* player = new cPlayer(u"Tester");
            for (UInt c = 0; c < 6; ++c)
                for (UInt l = 0; l < 3; ++l)
                    player->setItemAvailable(c, l, true);
        }
        board = new cBoard(parent.get());
        // The pieces build matches as while a level plays.
        matchingAllowed = true;
        game = new cCountingGame(parent.get());
        // No level started: an aim out of reach, so every score counts and none ends the level.
        game->getProgressBar()->setAim(1.0e9f);
        // The shipped cue table, no sound layer: the record hears what the pieces ask for.
        world.trace().clear(Engine::traceChannel::sound);
        new cGameSounds();
    }
    void TearDown() override
    {
        matchingAllowed = false;
        delete cGameSounds::getInstance();
        board = nullptr;
        parent.reset();
        delete cPlayer::getInstance();
        cScavenger::freeAll();
        boardItems.clear();
        balance.reset();
        cWorldFixture::TearDown();
    }

    UInt bottom() const { return board->getRows() - 1; }
    cCell* cell(UInt column, UInt row) const { return dynamic_cast<cCell*>(board->getCell(column, row)); }
    cItem* at(UInt column, UInt row) const { return dynamic_cast<cItem*>(board->getCell(column, row)->getItem()); }

    // A plain piece of the colour put into the cell.
    cItem* put(UInt column, UInt row, Int colour)
    {
        iBoardItem* made = board->createItem(eItemColor(colour), eItemLevel(0), Prize_None, Block_Free);
        board->fillCell(cell(column, row), made);
        return dynamic_cast<cItem*>(made);
    }

    // The bottom row from column 0, one piece per colour digit ('.' leaves the cell empty).
    std::vector<cItem*> bottomRow(const String& colours)
    {
        std::vector<cItem*> items;
        for (UInt c = 0; c < colours.size(); ++c)
            items.push_back(colours[c] == '.' ? nullptr : put(c, bottom(), colours[c] - '0'));
        return items;
    }

    // Frames of dt: every piece's step, the board's fall pass and the end of frame.
    void frames(Int count, Float dt)
    {
        timer->step = dt;
        for (Int i = 0; i < count; ++i)
        {
            for (iBoardItem* item : std::vector<iBoardItem*>(boardItems.begin(), boardItems.end()))
                if (boardItems.count(item) != 0)
                    item->control().process();
            board->fall();
            cScavenger::freeAll();
        }
    }

    std::unique_ptr<cView> parent;
    cBoard* board = nullptr;
    cCountingGame* game = nullptr;
    std::unique_ptr<cBalance> balance;
    Bool everyLevelOwned = false;
    Bool tuned = false;

    // How many cues heard so far start with the name (variants carry a number after it).
    Int heard(const String& name) const
    {
        Int count = 0;
        for (const String& cue : world.trace().lines(Engine::traceChannel::sound))
            count += cue.rfind(name, 0) == 0 ? 1 : 0;
        return count;
    }
};

TEST_F(ItemTest, ClonesTakeTheirDepthTermAndAttachedViewsOfTheirOwn)
{
    struct sCase
    {
        Int colour, level;
        Float depth;
    };
    const sCase cases[] = {{2, 1, 58}, {0, 0, 45}, {5, 2, 77}};
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.depth);
        cDraggingItem proto(parent.get());
        proto.loadXML(
            node("<Item ItemColor=\"" + std::to_string(c.colour) + "\" ItemLevel=\"" + std::to_string(c.level) +
                 R"(" Automachable="0"><Shadow size="60,20"/><ItemLeap Amplitude="0.2" Time="0.3"/></Item>)"));
        auto* prize = new cPicture(&proto);
        proto.setPrizeView(prize);
        std::unique_ptr<cItem> copy(proto.clone());
        EXPECT_EQ(copy->getDeep(), c.depth);
        EXPECT_EQ(copy->getShadow()->getDeep(), c.depth - 1);
        ASSERT_NE(copy->getPrizeView(), nullptr);
        EXPECT_NE(copy->getPrizeView(), prize);
        EXPECT_EQ(copy->getPrizeView()->getDeep(), c.depth);
        EXPECT_NE(copy->getShadow(), proto.getShadow());
        EXPECT_EQ(copy->getShadow()->getSize().x, 60);
        ASSERT_NE(copy->getLeapTask(), nullptr);
        EXPECT_NE(copy->getLeapTask(), proto.getLeapTask());
        EXPECT_EQ(copy->getHighlight(), nullptr);
        EXPECT_EQ(copy->getOverlayEffect(), nullptr);
        EXPECT_FALSE(copy->isAutomatchable());
        EXPECT_FALSE(dynamic_cast<cDraggingItem*>(copy.get())->isDragging());
    }
}

TEST_F(ItemTest, DataAtOrBelowZeroKeepsTheDefaultsAndAZeroInterchangeTimeIsInstant)
{
    balance = std::make_unique<cBalance>();
    balance->m_movingSpeed = 0;
    balance->m_accelerationSpeed = -5;
    balance->m_destroyDelay = 0;
    balance->m_interchangeTime = -1;
    balance->m_interchangeBackTime = 0;
    balance->m_incorrectMoveTime = 0;
    balance->m_restoreFrontTime = 0;
    cRollingItem item(parent.get());
    item.loadXML(node(R"(<Item diameter="0" RestoreFrontTime="-2"/>)"));
    EXPECT_EQ(item.getMovingSpeed(), 600);
    EXPECT_EQ(item.getAccelerationSpeed(), 5000);
    EXPECT_FLOAT_EQ(item.getDestroyDelay(), 0.3f);
    EXPECT_FLOAT_EQ(item.getInterchangeTime(), 0.2f);
    EXPECT_FLOAT_EQ(item.getInterchangeBackTime(), 0.2f);
    EXPECT_FLOAT_EQ(item.getIncorrectMoveTime(), 0.3f);
    EXPECT_FLOAT_EQ(item.getRestoreFrontTime(), 0.2f);
    EXPECT_EQ(item.getDiameter(), 1);
    EXPECT_FLOAT_EQ(item.getHorizontalState().state.anim_length, 3.1415927f);

    // A zero time on a piece (data that bypassed the guard) still ends the interchange on its first step.
    std::vector<cItem*> row = bottomRow("01");
    ASSERT_TRUE(row[0]->interchange(*row[1]));
    const_cast<Float&>(row[0]->getInterchangeTime()) = 0;
    frames(1, 1.0f / 60);
    EXPECT_FALSE(row[0]->isInterchanging());
    EXPECT_EQ(row[0]->getPosition().x, cell(1, bottom())->getPosition().x);
}

TEST_F(ItemTest, DeferredDestroyFiresAfterItsDelayOnceAndLeavesTheCell)
{
    cItem* item = put(3, bottom(), 2);
    item->deferredDestroy(0.5f);
    item->deferredDestroy(2.0f);
    EXPECT_TRUE(item->isDestroyDeferred());
    EXPECT_FALSE(item->isValid());
    frames(12, 0.0625f); // 0.75 s
    EXPECT_EQ(at(3, bottom()), item);
    frames(1, 0.0625f); // 0.8125 s
    EXPECT_EQ(board->getCell(3, bottom())->getItem(), nullptr);
    EXPECT_EQ(boardItems.size(), 0u);
}

TEST_F(ItemTest, DestroyingAPieceDelaysTheFallAboveByItsColumn)
{
    for (UInt column : {0u, 4u})
    {
        SCOPED_TRACE(column);
        cItem* below = put(column, bottom(), 1);
        cItem* above = put(column, bottom() - 1, 2);
        below->destroy();
        EXPECT_FLOAT_EQ(above->getFallDelay(), Float(column) * board->getCalFallDelay());
    }
}

TEST_F(ItemTest, AFreePieceNoMatchTookScoresTimesItsMultiplier)
{
    balance = std::make_unique<cBalance>();
    const Long base = Long(balance->getMatchScore(0, 0));
    ASSERT_GT(base, 0);
    struct sCase
    {
        Int multiplier;
        Bool matched;
        eItemBlock block;
        Long score;
    };
    const sCase cases[] = {{2, false, Block_Free, 3 * base}, {0, false, Block_Free, base}, {2, true, Block_Free, 0}};
    UInt column = 0;
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(column);
        // The level's score is its progress bar's, which only grows: the piece's part is the rise.
        const Long before = game->getScore();
        cItem* item = put(column++, bottom(), 1);
        item->setScoreMultiplier(c.multiplier);
        item->setMatched(c.matched);
        item->setBlock(c.block);
        item->destroy();
        EXPECT_EQ(game->getScore() - before, c.score);
    }
}

class ItemLevelsTest : public ItemTest
{
protected:
    void SetUp() override
    {
        everyLevelOwned = true;
        ItemTest::SetUp();
    }
};

TEST_F(ItemLevelsTest, LevelUpWithAPrototypeReplacesThePieceByTheNextLevelOfItsColour)
{
    struct sCase
    {
        Int level;
        Int levelUp;
        Int expected; // the level in the cell afterwards, -1 for an empty cell
    };
    // Level 2 is the top: a third level up finds no prototype and the piece goes.
    const sCase cases[] = {{0, 1, 1}, {0, 2, 2}, {1, 1, 2}, {2, 1, -1}};
    for (UInt column = 0; column < std::size(cases); ++column)
    {
        const sCase& c = cases[column];
        SCOPED_TRACE(column);
        ASSERT_TRUE(board->isItemAvailable(eItemColor(3), eItemLevel(c.expected < 0 ? 0 : c.expected)));
        iBoardItem* made = board->createItem(eItemColor(3), eItemLevel(c.level), Prize_None, Block_Free);
        board->fillCell(cell(column, bottom()), made);
        auto* item = dynamic_cast<cItem*>(made);
        item->setLevelUp(c.levelUp);
        item->destroy();
        frames(1, 1.0f / 60);
        cItem* now = at(column, bottom());
        if (c.expected < 0)
        {
            EXPECT_EQ(now, nullptr);
            continue;
        }
        ASSERT_NE(now, nullptr);
        EXPECT_NE(now, item);
        EXPECT_EQ(now->getColor(), 3);
        EXPECT_EQ(Int(now->getLevel()), c.expected);
    }
}

TEST_F(ItemTest, LevelUpWithoutAPrototypeReleasesThePiece)
{
    cItem* item = put(2, bottom(), 3);
    cItem* above = put(2, bottom() - 1, 4);
    item->setLevelUp(1);
    item->destroy();
    EXPECT_EQ(board->getCell(2, bottom())->getItem(), nullptr);
    EXPECT_FLOAT_EQ(above->getFallDelay(), 2 * board->getCalFallDelay());
}

TEST_F(ItemTest, DeferredReplaceActsOnTheNextFrameAndOnlyOnce)
{
    cItem* item = put(1, bottom(), 0);
    item->deferredReplaceBy(eItemColor(5), eItemLevel(0), Prize_None, Block_Free, 0);
    item->deferredReplaceBy(eItemColor(3), eItemLevel(0), Prize_None, Block_Free, 0);
    EXPECT_FALSE(item->isValid());
    frames(1, 1.0f / 60);
    cItem* now = at(1, bottom());
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, item);
    EXPECT_EQ(now->getColor(), 5);
}

TEST_F(ItemTest, AFallThroughThreeCellsChainsWithoutOvershootAndOvershootsOnceAtTheEnd)
{
    put(0, bottom(), 1);
    cItem* item = put(0, bottom() - 4, 2);
    const Float landing = cell(0, bottom() - 1)->getPosition().y;
    Bool overshotEarly = false;
    Float furthest = 0;
    for (Int i = 0; i < 200 && (item->getCell() != board->getCell(0, bottom() - 1) || !item->isIdle()); ++i)
    {
        frames(1, 0.01f);
        if (item->isInertionMoving() && item->getCell() != board->getCell(0, bottom() - 1))
            overshotEarly = true;
        if (item->isInertionMoving())
            furthest = std::max(furthest, item->getPosition().y - landing);
    }
    EXPECT_FALSE(overshotEarly);
    EXPECT_EQ(item->getCell(), board->getCell(0, bottom() - 1));
    EXPECT_TRUE(item->isIdle());
    EXPECT_EQ(item->getPosition().y, landing);
    // The overshoot runs down along the arrival, about 15 units at its top.
    EXPECT_NEAR(furthest, 15.15f, 0.3f);
    // One landing, one landing sound, however many cells the fall chained through.
    EXPECT_EQ(heard("ElementFalldown"), 1);
}

TEST_F(ItemTest, TheOvershootPeaksAtAboutASixthOfASecondAndEndsOnTheCell)
{
    cItem* item = put(2, bottom(), 3);
    const Vector2 home = item->getPosition();
    item->startInertionMove(Vector2(0, 250));
    frames(16, 0.01f);
    EXPECT_NEAR(item->getPosition().y - home.y, 30 * (1 - 0.4f) * std::sin(1.0f), 0.05f);
    EXPECT_EQ(item->getPosition().x, home.x);
    frames(25, 0.01f);
    EXPECT_FALSE(item->isInertionMoving());
    EXPECT_EQ(item->getPosition().y, home.y);
}

TEST_F(ItemTest, AMoveThatMakesNothingTravelsWaitsAndComesBackWithoutUsingAStep)
{
    std::vector<cItem*> row = bottomRow("01");
    const Vector2 a = row[0]->getPosition(), b = row[1]->getPosition();
    ASSERT_TRUE(row[0]->interchange(*row[1]));
    frames(2, 0.05f); // 0.1 s: half way
    EXPECT_NEAR(row[0]->getPosition().x, (a.x + b.x) / 2, 0.01f);
    EXPECT_NEAR(row[1]->getPosition().x, (a.x + b.x) / 2, 0.01f);
    frames(7, 0.05f); // 0.45 s: arrived and waiting
    EXPECT_EQ(row[0]->getPosition().x, b.x);
    EXPECT_EQ(at(1, bottom()), row[0]);
    EXPECT_TRUE(row[0]->isIncorrectMoving() || row[1]->isIncorrectMoving());
    frames(7, 0.05f); // 0.8 s: home
    EXPECT_EQ(row[0]->getPosition().x, a.x);
    EXPECT_EQ(row[1]->getPosition().x, b.x);
    EXPECT_EQ(at(0, bottom()), row[0]);
    EXPECT_EQ(at(1, bottom()), row[1]);
    EXPECT_EQ(row[0]->getInterchangeState(), 0);
    EXPECT_EQ(row[1]->getInterchangeState(), 0);
    EXPECT_TRUE(row[0]->isIdle());
    EXPECT_EQ(game->steps, 0);
}

TEST_F(ItemTest, AMoveThatMatchesOnEitherSideUsesOneStepAndBothStay)
{
    struct sCase
    {
        const char* row;
        UInt active, passive;
        Bool activeMatched, passiveMatched;
    };
    const sCase cases[] = {
        {"0010", 3, 2, true, false},  // the active side matches
        {"0010", 2, 3, false, true},  // only the passive side matches
        {"001011", 3, 2, true, true}, // both
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(String(c.row) + " " + std::to_string(c.active));
        cMatcher::getInstance()->cancel();
        for (cBasicCell* each : board->getCells())
            if (auto* item = dynamic_cast<cItem*>(each->getItem()))
                item->release();
        cScavenger::freeAll();
        game->steps = 0;
        std::vector<cItem*> row = bottomRow(c.row);
        cItem* active = row[c.active];
        cItem* passive = row[c.passive];
        ASSERT_TRUE(active->interchange(*passive));
        EXPECT_EQ(game->steps, 1);
        EXPECT_EQ(active->isMatched(), c.activeMatched);
        EXPECT_EQ(passive->isMatched(), c.passiveMatched);
        // The move flag rides on the active side's match when it has one (no combo colour yet).
        Int moveMatches = 0;
        for (cMatch* made : cMatcher::getInstance()->getMatches())
            if (made->isMoveMatch())
            {
                ++moveMatches;
                EXPECT_EQ(made->hasColor(active->getColor()), c.activeMatched);
            }
        EXPECT_EQ(moveMatches, 1);
        frames(5, 0.05f);
        EXPECT_EQ(at(c.passive, bottom()), active);
        EXPECT_EQ(at(c.active, bottom()), passive);
        EXPECT_EQ(active->getInterchangeState(), 0);
        EXPECT_EQ(passive->getInterchangeState(), 0);
        EXPECT_EQ(active->getPartner(), nullptr);
    }
}

TEST_F(ItemTest, AnInterchangeIsRefusedForAFarPieceAndAPieceThatIsNotFree)
{
    std::vector<cItem*> row = bottomRow("0123");
    EXPECT_FALSE(row[0]->interchange(*row[2]));
    row[1]->setBlock(Block_Locked);
    EXPECT_FALSE(row[0]->interchange(*row[1]));
    row[3]->setBusy(true);
    EXPECT_FALSE(row[2]->interchange(*row[3]));
    EXPECT_FALSE(row[0]->isInterchanging());
    EXPECT_FALSE(row[2]->isInterchanging());
    EXPECT_EQ(game->steps, 0);
}

TEST_F(ItemTest, PointInRectIsACellSizedBoxWithItsEdgesInside)
{
    cItem* item = put(4, bottom(), 1);
    const Vector2 p = item->getPosition();
    const Vector2 h(board->getCellSize().x / 2, board->getCellSize().y / 2);
    struct sCase
    {
        Float dx, dy;
        Bool inside;
    };
    const sCase cases[] = {
        {0, 0, true}, {h.x, h.y, true}, {-h.x, 0, true}, {h.x + 0.5f, 0, false}, {0, -h.y - 0.5f, false}};
    for (const sCase& c : cases)
        EXPECT_EQ(item->pointInRect(Vector2(p.x + c.dx, p.y + c.dy)), c.inside) << c.dx << "," << c.dy;
}

TEST_F(ItemTest, APressSelectsAndASecondPressOnANeighbourStartsTheInterchange)
{
    std::vector<cItem*> row = bottomRow("01");
    auto* first = dynamic_cast<cDraggingItem*>(row[0]);
    auto* second = dynamic_cast<cDraggingItem*>(row[1]);
    ASSERT_NE(first, nullptr);
    first->clicked();
    EXPECT_TRUE(first->isSelected());
    EXPECT_TRUE(first->isDragging());
    EXPECT_TRUE(first->isHeld());
    EXPECT_EQ(first->getDeep(), 100);
    EXPECT_FALSE(first->isIdle());
    first->unclicked();
    EXPECT_FALSE(first->isDragging());
    EXPECT_TRUE(first->isSelected());
    EXPECT_EQ(first->getDeep(), 100) << "raised until its next move ends";
    second->clicked();
    EXPECT_FALSE(second->isDragging());
    EXPECT_TRUE(first->isInterchanging());
    EXPECT_TRUE(second->isInterchanging());
    EXPECT_FALSE(first->isSelected());
    EXPECT_EQ(board->getSelectedItem(), nullptr);
}

TEST_F(ItemTest, ReleaseForgetsTheFreedPieceAndTheSelection)
{
    cItem* item = put(0, bottom(), 2);
    cItem::setFreedItem(item);
    item->select();
    item->release();
    EXPECT_EQ(cItem::getFreedItem(), nullptr);
    EXPECT_EQ(board->getSelectedItem(), nullptr);
    EXPECT_FALSE(item->isIdle());
}

TEST_F(ItemTest, EyesOpenCloseMidwayBackAndFollowTheTimers)
{
    balance = std::make_unique<cBalance>();
    balance->m_eyesAnimationTime = 0.3f;
    balance->m_eyesOpenDelay = Vector2(1, 3);
    cDraggingItem proto(parent.get());
    proto.loadXML(node("<Item/>"));
    std::unique_ptr<cItem> item(proto.clone());
    item->setEyesState(false);
    item->openEyes();
    EXPECT_FALSE(item->getEyesOpened());
    EXPECT_TRUE(item->getEyesOpenTarget());
    timer->step = 0.03f;
    for (Int i = 0; i < 4; ++i)
        item->process(); // 40 %
    EXPECT_NEAR(item->getAnimPos(), 0.4f, 1e-4f);
    item->closeEyes();
    EXPECT_TRUE(item->getEyesOpened());
    EXPECT_FALSE(item->getEyesOpenTarget());
    item->process();
    EXPECT_NEAR(item->getAnimPos(), 0.3f, 1e-4f) << "turned back, no jump to the end";
    for (Int i = 0; i < 4; ++i)
        item->process();
    EXPECT_FALSE(item->getEyesOpened());
    EXPECT_FALSE(item->getEyesOpenTarget());

    // The delayed opening waits a draw from the range.
    item->openEyesDelayed(0);
    EXPECT_GE(item->getEyesDelay(), 1.0f);
    EXPECT_LE(item->getEyesDelay(), 3.0f);
    item->openEyesDelayed(0.5f);
    timer->step = 0.25f;
    item->process();
    EXPECT_FALSE(item->getEyesOpenTarget());
    item->process();
    EXPECT_TRUE(item->getEyesOpenTarget());

    // Busy pieces keep their eyes.
    item->setEyesState(false);
    item->setBusy(true);
    item->openEyes();
    EXPECT_FALSE(item->getEyesOpenTarget());
}

// The pieces made after the shipped tuning table is read, as in a level.
class TunedItemTest : public ItemTest
{
protected:
    void SetUp() override
    {
        tuned = true;
        ItemTest::SetUp();
    }
};

// A piece enters as the board's fill puts it in: eyes shut, their opening timed, its fall of one cell begun at
// once. However the frames come, the eyes' timer may go off at any point of the landing (the fall, the overshoot,
// the turn back to the face): the piece still ends at its cell, its face to the front and its eyes shut, ready for
// a tip.
TEST_F(TunedItemTest, AnEnteringPieceComesToItsFaceWhereverItsEyesTimerGoesOff)
{
    struct sCase
    {
        const char* name;
        Float first; // the frame the fall starts in
        Float rest;  // every frame after it
    };
    const sCase cases[] = {
        {"steady frames", 1.0f / 60, 1.0f / 60},
        {"a loaded machine's longest frames", 0.1f, 0.1f},
        {"a long first frame, then the longest", 0.099f, 0.1f},
        // Landing within a tenth of a second, the overshoot is over before the timer, which goes off in the turn
        // back.
        {"a long first frame, then shorter ones", 0.095f, 0.0401f},
    };
    // On a shown and working board, as in a level, a moving piece rolls.
    parent->show();
    parent->enable();
    board->show();
    board->enable();
    UInt column = 0;
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        put(column, bottom(), 1);
        cItem* item = put(column, bottom() - 2, 2);
        ++column;
        ASSERT_GT(item->getEyesDelay(), 0);
        item->fallStep();
        ASSERT_TRUE(item->isMoving());
        frames(1, c.first);
        frames(Int(2.0f / c.rest), c.rest);
        auto* rolling = dynamic_cast<cRollingItem*>(item);
        ASSERT_NE(rolling, nullptr);
        EXPECT_EQ(item->getCell(), board->getCell(column - 1, bottom() - 1));
        EXPECT_TRUE(item->isIdle());
        EXPECT_TRUE(rolling->isFront()) << "frame " << rolling->getAnimFrame();
        EXPECT_TRUE(item->canShowTutorial());
        EXPECT_FALSE(item->getEyesOpened());
        EXPECT_FALSE(item->getEyesOpenTarget());
    }
}

TEST_F(ItemTest, AShakeWaitsMovesOnAHalfSineAndSnapsBackToItsCell)
{
    cItem* item = put(5, bottom(), 0);
    const Vector2 home = item->getPosition();
    item->shake(Vector2(10, 0), 0.25f, 0.25f);
    EXPECT_TRUE(item->isShaking());
    frames(4, 0.0625f); // 0.25 s: still
    EXPECT_NEAR(item->getPosition().x, home.x, 1e-4f);
    frames(2, 0.0625f); // 0.375 s: the top
    EXPECT_NEAR(item->getPosition().x, home.x + 10, 1e-3f);
    frames(2, 0.0625f); // 0.5 s: back
    EXPECT_TRUE(item->isShaking());
    EXPECT_NEAR(item->getPosition().x, home.x, 1e-3f);
    frames(1, 0.0625f);
    EXPECT_FALSE(item->isShaking());
    EXPECT_EQ(item->getPosition().x, home.x);
}

// A rolling piece alone, with roll looks of eight frames (a row of them, a column of them) over a wheel of
// diameter 2.
class RollingItemTest : public ItemTest
{
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        item = new cRollingItem(parent.get()); // the parent view deletes it
        item->loadXML(node(R"(<Item diameter="2"><Horizontal anim_columns="8" frames_count="8" size="10,10"/>)"
                           R"(<Vertical anim_rows="8" frames_count="8" size="12,12"/></Item>)"));
        parent->show();
        parent->enable();
        item->show();
        item->enable();
        item->setPositionBase(Vector2(100, 100));
    }
    cRollingItem* item = nullptr;
};

TEST_F(RollingItemTest, TheFaceTurnsByTheDistanceAlongTheAxisOfTheMove)
{
    const Float circumference = 2 * 3.1415927f;
    ASSERT_TRUE(item->isEnabled());
    item->setPosition(Vector2(100 + circumference * 1.5f / 8, 100));
    EXPECT_EQ(item->getSize().x, 10) << "horizontal look";
    EXPECT_EQ(item->getAnimFrame(), 1u);
    item->setPosition(Vector2(item->getPosition().x + circumference, 100));
    // The draw wraps the position into the looping look.
    const Float wrapped = std::fmod(item->getAnimPos(), item->anim_length);
    EXPECT_EQ(Int(wrapped / item->anim_length * 8), 1) << "a whole turn comes back to the same frame";
    item->setPosition(Vector2(item->getPosition().x, 100 + 3)); // switches look, starts at frame 0
    EXPECT_EQ(item->getSize().x, 12);
    const Float before = item->getAnimPos();
    item->setPosition(Vector2(item->getPosition().x + 5, item->getPosition().y + 5));
    EXPECT_EQ(item->getAnimPos(), before) << "a diagonal move keeps the look and the frame";
    item->setRollEnabled(false);
    item->setPosition(Vector2(item->getPosition().x + 20, item->getPosition().y));
    EXPECT_EQ(item->getAnimPos(), before);
}

TEST_F(RollingItemTest, TheTurnBackTakesTheNearerWayWithinHalfTheRestoreTime)
{
    struct sCase
    {
        Float share;
        Bool forwards;
    };
    const sCase cases[] = {{0.5f, true}, {0.45f, false}, {0.9f, true}, {0.2f, false}};
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.share);
        item->makeHorizontal();
        item->setAnimPos(c.share * item->anim_length);
        item->restoreFront();
        EXPECT_FALSE(item->isFrontSettled());
        EXPECT_EQ(item->getRestoreSpeed() > 0, c.forwards);
        timer->step = 0.01f;
        for (Int i = 0; i < 11 && !item->isFrontSettled(); ++i)
            item->process();
        EXPECT_TRUE(item->isFrontSettled());
        EXPECT_EQ(item->getAnimFrame(), 0u);
        EXPECT_TRUE(item->isFront());
    }
}

// The eyes asked to move in the middle of a turn back: an opening the rolled piece refuses (its eyes are already
// open in the roll look) leaves the turn running, which ends by shutting them; a closing takes the face over and
// shuts them at once. Either way the piece ends at its front with its eyes shut, ready for a tip.
TEST_F(RollingItemTest, EyesAskedForInTheTurnBackStillLeaveTheFaceAtTheFront)
{
    struct sCase
    {
        const char* name;
        void (cRollingItem::*eyes)();
    };
    const sCase cases[] = {{"open", &cRollingItem::openEyes}, {"close", &cRollingItem::closeEyes}};
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A copy is a piece as the board makes them, free to move its eyes.
        std::unique_ptr<cRollingItem> piece(item->clone());
        piece->makeFace();
        piece->makeVertical();
        ASSERT_TRUE(piece->getEyesOpenTarget());
        piece->setAnimPos(0.3f * piece->anim_length);
        piece->restoreFront();
        timer->step = 0.01f;
        piece->process();
        ASSERT_FALSE(piece->isFrontSettled());
        ASSERT_TRUE(piece->isIdle());
        ((*piece).*c.eyes)();
        for (Int i = 0; i < 100; ++i)
            piece->process();
        EXPECT_TRUE(piece->isFrontSettled());
        EXPECT_TRUE(piece->isFront()) << "frame " << piece->getAnimFrame();
        EXPECT_TRUE(piece->canShowTutorial());
        EXPECT_FALSE(piece->getEyesOpened());
    }
}

} // namespace

// The shipped pieces on a board made for a player with every piece at one upgrade, with the named effects and the
// generated effect files on the recording device.
TEST(UpgradedPieceTest, EveryPieceOnTheBoardCarriesTheGlintOfItsColourAndUpgrade)
{
    cTestWorld world;
    world.writeGeneratedData();
    std::filesystem::copy(std::filesystem::path(BuildPaths::bakedData()) / "Effects", world.data() / "Effects",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    world.withRenderer().withFrames().start();
    cBoard::itemFactory = &SpecialItems::makePrototype;
    auto effects = std::make_unique<cEffectsManager>();
    for (UInt upgrade : {0u, 1u, 2u})
    {
        SCOPED_TRACE("upgrade " + std::to_string(upgrade));
        auto player = std::make_unique<cPlayer>(u"Tester");
        for (UInt c = 0; c < 6; ++c)
            for (UInt l = 0; l < 3; ++l)
            {
                player->setItemAvailable(c, l, true);
                player->setItemUpgrade(c, l, upgrade);
            }
        auto parent = std::make_unique<cView>(nullptr);
        auto* board = new cBoard(parent.get());
        for (UInt c = 0; c < 6; ++c)
            for (UInt l = 0; l < 3; ++l)
            {
                SCOPED_TRACE("item " + std::to_string(c) + std::to_string(l));
                iBoardItem* made = board->createItem(eItemColor(c), eItemLevel(l), Prize_None, Block_Free);
                ASSERT_NE(made, nullptr);
                auto* piece = dynamic_cast<cItem*>(made);
                Engine::cNovaEffect* glint = piece->getOverlayEffect();
                if (upgrade == 0)
                {
                    EXPECT_EQ(glint, nullptr) << "a piece not upgraded looks plain";
                    continue;
                }
                ASSERT_NE(glint, nullptr);
                EXPECT_EQ(glint->getNovaFile(),
                          "Effects/UpgradeGlint" + std::to_string(c) + std::to_string(upgrade) + ".nova");
                EXPECT_NE(glint, dynamic_cast<cItem*>(board->getItemProto(c, l))->getOverlayEffect());
                EXPECT_EQ(glint->getParent(), piece);
                EXPECT_NE(glint->getEmitter(), nullptr);
                EXPECT_TRUE(glint->isStarted());
                EXPECT_TRUE(glint->isOwnVisible());
                EXPECT_EQ(glint->getDeep(), piece->getDeep() + 2);
                piece->setPosition(Vector2(120, 80));
                EXPECT_EQ(glint->getPosition(), Vector2(120, 80));
            }
        parent.reset();
        cScavenger::freeAll();
        player.reset();
        cProfile::initFunc = nullptr;
    }
    effects.reset();
    cScavenger::freeAll();
}
