#include "src/Game/Board/Effects/cKeyEffect.h"

#include "engine/core/Random.h"
#include "src/Game/Board/Items/Prizes/cKeyPrize.h"
#include "src/Game/Board/Items/cLockedItem.h"
#include "src/Game/Board/cBoard.h"
#include "tests/src/Game/Board/Effects/boardEffectsFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

// A lock that counts its openings in the test's table (the lock itself is freed once it opens) and leaves the
// board (discarded) when it opens, as a real one does.
class cCountingLock : public cLockedItem
{
public:
    using cLockedItem::cLockedItem;
    void unlock() override
    {
        ++(*openings)[this];
        boardItems.erase(this);
        discard(this);
    }
    std::map<const cCountingLock*, Int>* openings = nullptr;
};

class KeyEffectTest : public cBoardEffectsFixture
{
protected:
    void SetUp() override
    {
        cBoardEffectsFixture::SetUp();
        startWith(R"(<FlyKey size="20,20" MiddleSize="40,40" MoveTime="0.5" FlyawaySpeed="300" RotateSpeed="90">
                       <Trail nova_file="fx/burst.nova" LiveTime="5"/></FlyKey>
                     <SpeedKey size="20,20" MiddleSize="40,40" MoveSpeed="700"/>
                     <FlatKey size="20,20" MiddleSize="20,20" MoveSpeed="700"/>
                     <StuckKey size="20,20" MiddleSize="40,40" MoveSpeed="0" MoveTime="0"/>
                     <GroundedKey size="20,20" MiddleSize="40,40" MoveTime="0.5" FlyawaySpeed="0" FlyawayTime="0"/>)");
    }
    void TearDown() override
    {
        boardItems.clear();
        cBoardEffectsFixture::TearDown();
    }
    // Openings by lock; read by address only, as an opened lock is freed.
    std::map<const cCountingLock*, Int> opened;
    cCountingLock* lockAt(const Vector2& at)
    {
        auto* lock = new cCountingLock(screen.get());
        lock->openings = &opened;
        // A new lock may reuse a freed one's address.
        opened[lock] = 0;
        lock->setBlock(Block_Locked);
        lock->setPosition(at);
        lock->show();
        lock->enable();
        boardItems.insert(lock);
        return lock;
    }
    cKeyEffect* keyAt(const String& id, const Vector2& at)
    {
        auto* key = cache->createEffect<cKeyEffect>(id);
        if (key == nullptr)
            return nullptr;
        key->setParent(screen.get());
        key->setPosition(at);
        return key;
    }
};

} // namespace

TEST_F(KeyEffectTest, EachKeyClaimsItsOwnLockAndTheLastOneFliesAway)
{
    // Two locks at the same distance from the first key: the first made (the first in the set) is taken.
    cCountingLock* first = lockAt(Vector2(100, 0));
    cCountingLock* second = lockAt(Vector2(-100, 0));
    cKeyEffect* a = keyAt("FlyKey", Vector2(0, 0));
    cKeyEffect* b = keyAt("FlyKey", Vector2(-90, 0));
    cKeyEffect* c = keyAt("FlyKey", Vector2(-95, 0));
    ASSERT_NE(a, nullptr);
    a->unlockNear();
    b->unlockNear();
    Engine::srand(1);
    c->unlockNear();
    EXPECT_EQ(a->getTarget(), first);
    EXPECT_EQ(b->getTarget(), second);
    EXPECT_TRUE(first->isKeyClaimed());
    EXPECT_TRUE(second->isKeyClaimed());
    // No lock left: the third flies off the screen, spinning, its trail playing.
    EXPECT_EQ(c->getTarget(), nullptr);
    EXPECT_TRUE(c->isMoving());
    EXPECT_TRUE(c->isVisible());
    EXPECT_TRUE(c->getTrail()->isStarted());
    // Flying to its lock a key is the lock's child.
    EXPECT_EQ(a->getParent(), first);
    // "MoveTime" 0.5: every key arrives after half a second, whatever the distance; each lock opens once although
    // the move and the shrink both end there, and lock and key go in the same frame.
    frames(1, 0.25f);
    EXPECT_EQ(opened[first], 0);
    EXPECT_NEAR(a->getSize().x, 40, 1e-3);
    frames(1, 0.25f);
    EXPECT_EQ(opened[first], 1);
    EXPECT_EQ(opened[second], 1);
    frames(2, 0.25f);
    // Only the third key is left, with its trail.
    EXPECT_EQ(countViews(screen.get()), 1 + countViews(c));
    // The fly-away ends off the screen and the key goes.
    frames(10, 0.25f);
    EXPECT_EQ(countViews(screen.get()), 1);
}

TEST_F(KeyEffectTest, FlightTimesFromSpeedAndSizes)
{
    struct sCase
    {
        const char* id;
        // Frames of 0.125 s to the opening, and the size after half of them.
        Int frames;
        Float half;
    };
    const sCase cases[] = {{"SpeedKey", 4, 40}, {"FlatKey", 4, 20}};
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.id);
        cCountingLock* lock = lockAt(Vector2(350, 0));
        cKeyEffect* key = keyAt(c.id, Vector2(0, 0));
        ASSERT_NE(key, nullptr);
        key->unlockNear();
        frames(c.frames / 2, 0.125f);
        EXPECT_NEAR(key->getSize().x, c.half, 1e-3);
        EXPECT_EQ(opened[lock], 0);
        frames(c.frames / 2, 0.125f);
        EXPECT_EQ(opened[lock], 1);
        frames(1, 0.125f);
        boardItems.clear();
    }
}

TEST_F(KeyEffectTest, AKeyThatCannotFlyOpensItsLockAtOnce)
{
    cCountingLock* lock = lockAt(Vector2(200, 200));
    cKeyEffect* key = keyAt("StuckKey", Vector2(0, 0));
    ASSERT_NE(key, nullptr);
    key->unlockNear();
    EXPECT_EQ(opened[lock], 1);
    frames(1);
    EXPECT_EQ(countViews(screen.get()), 1);
}

TEST_F(KeyEffectTest, AKeyThatCannotFlyAwayGoesAtOnce)
{
    // No lock on the board, and neither a time nor a speed to fly away with: the key is never seen and does not stay
    // behind spinning.
    cKeyEffect* key = keyAt("GroundedKey", Vector2(0, 0));
    ASSERT_NE(key, nullptr);
    key->unlockNear();
    EXPECT_FALSE(key->isVisible());
    frames(1);
    EXPECT_EQ(countViews(screen.get()), 1);
}

TEST_F(KeyEffectTest, TheFlyAwayGoesToTheNegativeSideForZero)
{
    cKeyEffect* key = keyAt("FlyKey", Vector2(0, 0));
    ASSERT_NE(key, nullptr);
    // Seeded so that the first draw gives rx = 0: the goal's x is then -W/2.
    for (UInt seed = 1; seed < 100000; ++seed)
    {
        Engine::srand(seed);
        const Int rx = Int(Float(Engine::rand()) / 32768.0f * 200.0f - 100.0f);
        if (rx != 0)
            continue;
        Engine::srand(seed);
        key->flyAway();
        frames(1, 0.25f);
        EXPECT_LT(key->getPosition().x, 0);
        frames(40, 0.25f);
        break;
    }
    // The key went (it reached its goal off the screen).
    EXPECT_EQ(countViews(screen.get()), 1);
}

TEST_F(KeyEffectTest, AKeyPrizeWithoutAFlyingKeyOpensTheNearestUnclaimedLockAtOnce)
{
    cCountingLock* claimed = lockAt(Vector2(10, 0));
    claimed->setKeyClaimed(true);
    cCountingLock* free = lockAt(Vector2(200, 0));
    cache->setEnabled(false);
    cKeyPrize prize(screen.get());
    prize.setPosition(Vector2(0, 0));
    prize.destroy();
    EXPECT_EQ(opened[claimed], 0);
    EXPECT_EQ(opened[free], 1);
    // No lock left unclaimed: nothing opens.
    cKeyPrize other(screen.get());
    other.destroy();
    EXPECT_EQ(opened[claimed], 0);
}
