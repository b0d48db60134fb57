/*
 * Checks the sound cues of whole snake moves. The snake at (0,0) is pressed, the cursor follows
 * the case's path and the button is let go. Two hundred frames of 0.01 s, each with a collector
 * run, then let the move finish. Counts in the sound trace show one lightning cue per electro move
 * and one dragon cue per fire move, whatever the path length. They show no cue when the move is
 * undone, never made or made without the snakes' matches, and an explosion only for the upgraded
 * fire snake. The spent steps are checked alongside.
 */
#include "src/Common/cGameSounds.h"
#include "src/Game/Board/Items/Specials/Snakes/cElectroSnakeItem.h"
#include "src/Game/Board/Items/Specials/Snakes/cFireSnakeItem.h"
#include "tests/src/Game/Board/boardWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace
{

// The snake at (0, 0) is pressed, the cursor visits the cells of the path in turn and the button is let go.
struct sSnakeCueCase
{
    const char* name;
    const char* grid;
    std::vector<std::pair<UInt, UInt>> path;
    // How often the electro snake's cue, LightningExplode, is expected.
    Long lightningExplode;
    // How often the fire snake's cue, BonusRedDragonExplode, is expected.
    Long dragonExplode;
    // Moves the level is expected to count through decStep.
    Int steps;
    // The explosions the collector's run of the match sets off.
    Long explosions;
    // Without the snakes' match prototypes the walk settles silently.
    Bool withoutMatches = false;
    // The board once settled, when the case names it.
    const char* after = nullptr;
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const sSnakeCueCase& c, std::ostream* out)
{
    *out << c.name;
}

class SnakeCuesTest : public cSnakeFixture, public ::testing::WithParamInterface<sSnakeCueCase>
{
protected:
    // The cues object goes before the fixture tears the world down.
    void TearDown() override
    {
        sounds.reset();
        cSnakeFixture::TearDown();
    }

    Long cueCount(const String& name) const { return world.trace().count(Engine::traceChannel::sound, name); }

    std::unique_ptr<cGameSounds> sounds;
};

} // namespace

TEST_P(SnakeCuesTest, EachMoveSoundsItsSnakesMatchOnce)
{
    const sSnakeCueCase& c = GetParam();
    // When withoutMatches is set, a matches document holding only the typical match is written, so
    // the snakes' match prototypes are absent.
    startBoard(c.grid, false, snakeEffects, c.withoutMatches ? "<Matches><TypicalMatch0/></Matches>" : "");
    // The cues object is made after the board and the trace is cleared, so only cues from this
    // move are counted.
    sounds = std::make_unique<cGameSounds>();
    world.trace().clear(Engine::traceChannel::sound);
    auto* snake = dynamic_cast<cSnakeItem*>(at(0, 0));
    ASSERT_NE(snake, nullptr);
    cursor(centre(0, 0).x, centre(0, 0).y);
    snake->clicked();
    frames(1, 0.01f);
    for (const auto& [column, row] : c.path)
        pointAt(column, row);
    snake->unclicked();
    // The snake fixture's frames never run the collector, so each frame here calls matchAll
    // itself.
    for (Int i = 0; i < 200; ++i)
    {
        frames(1, 0.01f);
        cMatcher::getInstance()->matchAll();
    }
    EXPECT_EQ(cueCount("BobmExplosion"), c.explosions);
    if (c.after != nullptr)
    {
        EXPECT_EQ(TextGrid::toText(*board), TextGrid::normalize(c.after));
    }
    EXPECT_EQ(cueCount("LightningExplode"), c.lightningExplode);
    EXPECT_EQ(cueCount("BonusRedDragonExplode"), c.dragonExplode);
    EXPECT_EQ(game->steps, c.steps);
}

// Case names contain spaces and punctuation that gtest test names cannot hold, so each case is
// named by its index, while PrintTo still prints the full name.
INSTANTIATE_TEST_SUITE_P(
    Moves, SnakeCuesTest,
    ::testing::Values(
        sSnakeCueCase{"electro snake, one step", "5^1 3 0 / 1 2 1", {{1, 0}}, 1, 0, 1, 0},
        sSnakeCueCase{
            "electro snake, three steps: still one cue", "5^1 3 5 / 1 2 3", {{1, 0}, {2, 0}, {2, 1}}, 1, 0, 1, 0},
        sSnakeCueCase{"electro snake, out and back", "5^1 3 0 / 1 2 1", {{1, 0}, {0, 0}}, 0, 0, 0, 0},
        sSnakeCueCase{"electro snake, pressed and let go", "5^1 3 0 / 1 2 1", {}, 0, 0, 0, 0},
        sSnakeCueCase{"fire snake, one bite", "4^1 2 0 / 1 0 1", {{1, 0}}, 0, 1, 1, 0},
        sSnakeCueCase{
            "fire snake, three bites: still one cue", "4^1 2 4 / 1 0 2", {{1, 0}, {2, 0}, {2, 1}}, 0, 1, 1, 0},
        sSnakeCueCase{"fire snake, out and back", "4^1 2 0 / 1 0 1", {{1, 0}, {0, 0}}, 0, 0, 0, 0},
        sSnakeCueCase{"fire snake, pressed and let go", "4^1 2 0 / 1 0 1", {}, 0, 0, 0, 0},
        sSnakeCueCase{"upgraded fire snake: an explosion where it ends",
                      "4^1u1 2 0 / 1 0 1",
                      {{1, 0}},
                      0,
                      1,
                      1,
                      1,
                      false,
                      ". . . / . . ."},
        sSnakeCueCase{"fire snake: no explosion", "4^1 2 0 / 1 0 1", {{1, 0}}, 0, 1, 1, 0, false, ". . 0 / 1 0 1"},
        sSnakeCueCase{"upgraded electro snake: no explosion", "5^1u1 3 0 / 1 2 1", {{1, 0}}, 1, 0, 1, 0},
        sSnakeCueCase{"electro snake without its match", "5^1 3 0 / 1 2 1", {{1, 0}}, 0, 0, 0, 0, true},
        sSnakeCueCase{"fire snake without its match", "4^1 2 0 / 1 0 1", {{1, 0}}, 0, 0, 0, 0, true}),
    [](const ::testing::TestParamInfo<sSnakeCueCase>& info) { return "Case" + std::to_string(info.index); });
