#pragma once
// What the board benchmarks share: every allocation of the program counted in g_allocations, and the engine in the
// test world on a clock that never advances, with a board on a screen of its own, its pieces made by the given
// factories. It replaces the global allocation functions: one source of a benchmark program includes it.
#include "engine/core/cScavenger.h"
#include "engine/core/cTimer.h"
#include "engine/graphics/cGraphics.h"
#include "platform/null/cRecordingDevice.h"
#include "src/Game/Board/cBoard.h"
#include "tests/support/TestWorld.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

inline std::atomic<long long> g_allocations{0};

// The replaced global allocation below pairs malloc with free; the compiler cannot see that the two replacements
// belong together.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

struct sBoardBenchWorld
{
    cTestWorld base;
    std::unique_ptr<cView> screen;
    cBoard* board = nullptr;

    // The board's pieces come from the item factory, and their prizes from the prize factory when one is given.
    explicit sBoardBenchWorld(fItemFactory items, cBoard::fPrizeFactory prizes = nullptr)
    {
        base.context().singleInstance = false;
        base.context().noSound = true;
        base.withEngine().start();
        delete cTimer::getInstance();
        (new cFixedTimer)->step = 0;
        static_cast<Platform::cRecordingDevice*>(cGraphics::getInstance()->getDevice())->recordCalls = false;
        screen = std::make_unique<cView>(nullptr);
        cBoard::itemFactory = items;
        if (prizes != nullptr)
            cBoard::prizeFactory = prizes;
        board = new cBoard(screen.get());
    }
    ~sBoardBenchWorld()
    {
        screen.reset();
        cScavenger::freeAll();
        boardItems.clear();
    }
    sBoardBenchWorld(const sBoardBenchWorld&) = delete;
    sBoardBenchWorld& operator=(const sBoardBenchWorld&) = delete;
};
