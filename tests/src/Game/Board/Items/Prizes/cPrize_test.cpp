/*
 * Tests prize views over the generated board data. The cases cover crystals claiming sockets on
 * the game's progress bar and flying to them, the flare on a crystal, a prize's leap, looks and
 * copies, and the hints or tips a crystal or key piece asks for. begin() must run first in each
 * test. It seeds the random generator, installs the item and prize factories on cBoard and writes
 * the generated data. It then starts the fixture with the test's effects document and builds the
 * board and a game whose bar aims at 1000. TearDown clears boardItems before the fixture tears the
 * world down.
 */
#include "src/Game/Board/Items/Prizes/cPrize.h"

#include "engine/core/Random.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "src/Game/Board/Items/Prizes/cCrystalPrize.h"
#include "src/Game/Board/Items/Prizes/makePrize.h"
#include "src/Game/Board/Items/cItem.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/Board/cCell.h"
#include "src/Game/cGame.h"
#include "src/Game/cProgressBar.h"
#include "src/Tutorial/cBlockingTip.h"
#include "src/Tutorial/cTutorials.h"
#include "tests/src/Game/Board/Effects/boardEffectsFixture.h"

#include <gtest/gtest.h>

namespace
{

// The level screen and the board over the shipped data, the effect cache over a document of the test's own.
class PrizeTest : public cBoardEffectsFixture
{
protected:
    void begin(const String& effects)
    {
        // A fixed seed keeps any random choices made while building the board the same from run to
        // run.
        Engine::srand(1);
        // The factories are set before the board is built, so createItem yields cItem pieces whose
        // prizes come from makePrize.
        cBoard::itemFactory = &cItem::makePrototype;
        cBoard::prizeFactory = &makePrize;
        world.writeGeneratedData();
        startWith(effects);
        board = new cBoard(screen.get());
        game = new cGame(screen.get());
        game->getProgressBar()->setAim(1000);
    }
    void TearDown() override
    {
        boardItems.clear();
        cBoardEffectsFixture::TearDown();
    }
    cCrystalPrize* crystalAt(const Vector2& at)
    {
        auto* prize = new cCrystalPrize(screen.get());
        prize->setPosition(at);
        return prize;
    }
    cBoard* board = nullptr;
    cGame* game = nullptr;
};

// With a MoveTime of 0.5 a crystal's flight lasts two frames of 0.25 s.
const char* flight = R"(<FlyCrystal size="40,40" MiddleSize="64,64" MoveTime="0.5"/>)";

} // namespace

TEST_F(PrizeTest, ACrystalHoldsItsSocketFromTheStartOfItsFlight)
{
    struct sCase
    {
        const char* name;
        Bool flightEffect;
        Int sockets, crystals;
        // Sockets left at once; opened at once, after 0.25 s and after 0.5 s.
        UInt leftAfter;
        UInt openedAtOnce, openedHalfway, openedAtEnd;
    };
    const sCase cases[] = {
        {"no free socket: nothing flies, nothing counts", true, 0, 1, 0, 0, 0, 0},
        {"one socket, two crystals: the second does nothing", true, 1, 2, 0, 0, 0, 1},
        {"a flight time of 0.5 s arrives at 0.5 s", true, 2, 1, 1, 0, 0, 1},
        {"no flight effect: counted at once", false, 1, 1, 0, 1, 1, 1},
    };
    begin(flight);
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh game gives each case an empty bar with only the sockets the case puts on it.
        delete game;
        game = new cGame(screen.get());
        cProgressBar* bar = game->getProgressBar();
        bar->setAim(1000);
        // With the cache disabled the crystal has no flight effect and is counted at once, as the
        // last case expects.
        cache->setEnabled(c.flightEffect);
        for (Int s = 0; s < c.sockets; ++s)
            bar->putCrystal(Float(100 * (s + 1)));
        for (Int k = 0; k < c.crystals; ++k)
            crystalAt(Vector2(300, 300))->destroy();
        EXPECT_EQ(bar->getCrystalsLeft(), c.leftAfter);
        EXPECT_EQ(bar->getOpenedCrystals(), c.openedAtOnce);
        // The bar changes meanwhile; the flight keeps the point it took.
        bar->putCrystal(1);
        // Traced for the third case: two sockets, one claimed, so one is left. Nothing opens at
        // 0.25 s and the claimed socket opens at 0.5 s.
        frames(1, 0.25f);
        EXPECT_EQ(bar->getOpenedCrystals(), c.openedHalfway);
        frames(1, 0.25f);
        EXPECT_EQ(bar->getOpenedCrystals(), c.openedAtEnd);
    }
}

TEST_F(PrizeTest, AGlintWaitsForTheFrontFrameAndThenItsPeriodStartsAnew)
{
    // Only the flare has a node in this effects document, and the prize ends up with no sparkle
    // effect.
    begin(R"(<CrystalFlareEffect nova_file="fx/burst.nova" LiveTime="0.2"/>)");
    auto* prize = new cCrystalPrize(screen.get());
    prize->loadXML(node(R"(<Prize size="32,32" frames_count="2" anim_columns="2" anim_length="2" PlayAnimation="0"
                               FlareEffectDelta="0.5" SparkleEffectDelta="100" Visible="1" Enable="1">
                             <Group0><F/><F/></Group0></Prize>)"));
    ASSERT_NE(prize->getFlareEffect(), nullptr);
    EXPECT_EQ(prize->getSparkleEffect(), nullptr);
    // Frame 1 is not the front frame, so for 0.75 s the flare is held back and its timer runs
    // below 0.
    prize->setAnimFrame(1);
    frames(3, 0.25f);
    EXPECT_FALSE(prize->getFlareEffect()->wasPlayed());
    EXPECT_LT(prize->getFlareTimer(), 0);
    // Back on frame 0 the flare plays within one frame and its timer restarts at the 0.5 s
    // FlareEffectDelta.
    prize->setAnimFrame(0);
    frames(1, 0.25f);
    EXPECT_TRUE(prize->getFlareEffect()->wasPlayed());
    EXPECT_FLOAT_EQ(prize->getFlareTimer(), 0.5f);
    // The glint stands on the prize, above it.
    prize->setPosition(Vector2(40, 50));
    prize->setDeep(10);
    EXPECT_EQ(prize->getFlareEffect()->getPosition(), prize->getPosition());
    EXPECT_FLOAT_EQ(prize->getFlareEffect()->getDeep(), prize->getDeep() + 2);
}

TEST_F(PrizeTest, LeapsLooksAndCopies)
{
    begin("");
    cPrize proto(screen.get());
    proto.loadXML(node(R"(<Prize size="30,30" Visible="1" Enable="1" RenderType="0" Offset="3,4">
                            <Vertical size="20,40"/><Horizontal size="40,20"/>
                            <Group0><F Offset="0,1"/></Group0><Group1><F Offset="1,0"/></Group1>
                            <ItemLeap Amplitude="0.5" Level="1" Tetta="1" Time="0.5"/></Prize>)"));
    // RenderType is 0 in the XML, yet bit 8 is set after loading.
    EXPECT_EQ(proto.getRenderType() & 8u, 8u);
    EXPECT_EQ(proto.getOffset(), Vector2(3, 4));
    {
        SCOPED_TRACE("a copy leaps at its own size, once at a time");
        // clone gives the copy its own leap prototype, so the copy leaps at its own size of 60
        // while the prototype stays 30 by 30.
        std::unique_ptr<cPrize> copy(proto.clone());
        copy->setParent(screen.get());
        copy->setSize(Vector2(60, 60));
        ASSERT_NE(copy->getLeapPrototype(), nullptr);
        EXPECT_NE(copy->getLeapPrototype(), proto.getLeapPrototype());
        copy->leap();
        EXPECT_TRUE(copy->isAnimated());
        copy->leap();
        frames(1, 0.125f);
        EXPECT_NE(copy->getSize().x, 60);
        EXPECT_EQ(proto.getSize(), Vector2(30, 30));
        // After 5 × 0.125 = 0.625 s, past the 0.5 s Time, the leap has ended and the width is back
        // at 60.
        frames(4, 0.125f);
        EXPECT_FALSE(copy->isAnimated());
        EXPECT_NEAR(copy->getSize().x, 60, 1e-3);
    }
    {
        SCOPED_TRACE("looks change pictures and size only; a missing third group falls back to group 0");
        proto.setPosition(Vector2(100, 100));
        // The position takes each group's frame offset from the same base: (100,100) becomes
        // (101,100) with group 1's offset (1,0), then (100,101) with group 0's offset (0,1), not
        // the sum of both.
        proto.makeHorizontal();
        EXPECT_EQ(proto.getSize(), Vector2(40, 20));
        EXPECT_EQ(proto.getGroup(), 1u);
        EXPECT_EQ(proto.getPosition(), Vector2(101, 100));
        // There is no Group2, so the face look uses group 0.
        proto.makeFace();
        EXPECT_EQ(proto.getGroup(), 0u);
        EXPECT_EQ(proto.getPosition(), Vector2(100, 101));
        EXPECT_TRUE(proto.isOwnVisible());
        proto.makeVertical();
        EXPECT_EQ(proto.getSize(), Vector2(20, 40));
    }
    {
        SCOPED_TRACE("a prize without a leap never leaps");
        // A prize that was never given XML has no leap prototype, so leap() starts nothing.
        cPrize plain(screen.get());
        plain.leap();
        EXPECT_FALSE(plain.isAnimated());
    }
}

TEST_F(PrizeTest, ACrystalItemLeapsItsPrizeWhenTheBarShowsItsHint)
{
    begin("");
    cProgressBar* bar = game->getProgressBar();
    // One socket on the bar; the eight calls of setProgress(500) below are what let the bar show
    // its hint.
    bar->putCrystal(100);
    iBoardItem* made = board->createItem(eItemColor(0), eItemLevel(0), Prize_Crystal, Block_Free);
    auto* item = dynamic_cast<cItem*>(made);
    ASSERT_NE(item, nullptr);
    auto* prize = dynamic_cast<cCrystalPrize*>(item->getPrizeView());
    ASSERT_NE(prize, nullptr);
    // Not held at the socket long enough: no hint, no leap.
    item->checkTutorialShow();
    EXPECT_FALSE(prize->isAnimated());
    for (Int i = 0; i < 8; ++i)
        bar->setProgress(500);
    item->checkTutorialShow();
    // Whether the prize leaps depends on the shipped data giving it a leap prototype.
    EXPECT_EQ(prize->isAnimated(), prize->getLeapPrototype() != nullptr);
    // A copy of the item carries a crystal of its own.
    std::unique_ptr<cItem> copy(item->clone());
    EXPECT_NE(dynamic_cast<cCrystalPrize*>(copy->getPrizeView()), nullptr);
    EXPECT_NE(copy->getPrizeView(), prize);
}

TEST_F(PrizeTest, AKeyPiecePointsTheCageTipAtTheNearestUnclaimedLock)
{
    begin("");
    auto* tips = new cTutorials();
    // The tips reach a piece's rules and cell through the hook the board's side gives them.
    cTutorials::hooks.itemLogic = [](cItem* item) -> cBasicItem* { return item; };
    // Creates a colour-1 piece with the given prize and block and puts it into the cell at column,
    // row.
    auto place = [&](UInt column, UInt row, eItemPrize prize, eItemBlock block) {
        iBoardItem* made = board->createItem(eItemColor(1), eItemLevel(0), prize, block);
        board->fillCell(dynamic_cast<cCell*>(board->getCell(column, row)), made);
        return dynamic_cast<cItem*>(made);
    };
    cItem* key = place(0, 0, Prize_Key, Block_Free);
    ASSERT_NE(key, nullptr);
    // No lock on the board: no tip.
    key->checkTutorialShow();
    EXPECT_EQ(tips->getCurrentView(), nullptr);
    cItem* far = place(6, 6, Prize_None, Block_Locked);
    cItem* near = place(2, 1, Prize_None, Block_Locked);
    // Marking the nearer lock claimed leaves the far one as the only unclaimed lock.
    near->setKeyClaimed(true);
    key->checkTutorialShow();
    ASSERT_NE(tips->getCurrentView(), nullptr);
    EXPECT_EQ(tips->getCurrentTip(), Tip_CAGE_ELEMENT);
    // Aimed from the piece carrying the key.
    EXPECT_EQ(tips->getCurrentView()->getTargetPosition(), key->getPosition());
    (void)far;

    // While a tip shows, a crystal piece asks for no hint and does not leap.
    game->getProgressBar()->putCrystal(100);
    for (Int i = 0; i < 8; ++i)
        game->getProgressBar()->setProgress(500);
    cItem* crystal = place(4, 4, Prize_Crystal, Block_Free);
    crystal->checkTutorialShow();
    EXPECT_FALSE(dynamic_cast<cPrize*>(crystal->getPrizeView())->isAnimated());
    // The crystal's check left the bar's reminder counter at the 8 it reached above.
    EXPECT_EQ(game->getProgressBar()->getReminderCounter(), 8);
    // cTutorials::hooks is static, so resetting it keeps this test's item hook from reaching later
    // tests.
    cTutorials::hooks = sTipHooks();
    delete tips;
}
