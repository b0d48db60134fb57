#pragma once
// The board's tips in a test world: the real tips manager over the shipped catalogue and views, with the input
// layer, on a board of real pieces whose only possible move trades the yellow piece at (2, 0) with the green one
// below it (which makes a line). The tips' hooks and the board's hint timer start and end cleared.
#include "src/Game/Board/cBoard.h"
#include "src/Tutorial/cTutorials.h"
#include "tests/src/Game/Board/boardWorld.h"

class cBoardTipsFixture : public cBoardItemsFixture
{
protected:
    static constexpr const char* oneMove = "0 1 2 3 / 1 2 3 2 / 2 3 4 5 / 3 4 5 0";

    void SetUp() override
    {
        cBoardItemsFixture::SetUp();
        cTutorials::hooks = sTipHooks();
        hintTimer = 0;
        world.withInput();
        lay(oneMove);
        tips = new cTutorials();
    }
    void TearDown() override
    {
        tips->clear();
        delete tips;
        cTutorials::hooks = sTipHooks();
        hintTimer = 0;
        cBoardItemsFixture::TearDown();
    }

    cTutorials* tips = nullptr;
};
