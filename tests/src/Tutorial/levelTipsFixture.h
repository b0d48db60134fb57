#pragma once
// The level's tips in a test world: the level fixture's screen, board and pause menu, run as the level module runs
// them, with the real tips manager over the shipped catalogue and views. A fixture deriving from it makes the modal
// layer the tips and the windows over the level come in (its own, or the real application's), and runs a frame as
// its program does.
#include "engine/Ui/cModalLayer.h"
#include "src/Common/cPlayer.h"
#include "src/Tutorial/cTutorials.h"
#include "tests/src/Game/levelFixture.h"

class cLevelTipsFixture : public cLevelFixture
{
protected:
    void SetUp() override
    {
        cTutorials::hooks = sTipHooks();
        begin();
        makeLayer();
        tips = new cTutorials();
        // As the level module runs the level: the board slides in the views' absolute step.
        root->absoluteEnable();
        game->absoluteEnable();
        game->startGame(false);
    }
    void TearDown() override
    {
        delete tips;
        dropLayer();
        cLevelFixture::TearDown();
    }

    // The modal layer, made once the level's world has begun and let go of after the tips manager.
    virtual void makeLayer() = 0;
    virtual void dropLayer() = 0;
    // A frame as the program runs one: the frame driver's walk, then the tips manager's own step.
    virtual void frame() = 0;

    Bool isShowing(eTip tip) const
    {
        return tips->getCurrentTip() == tip && tips->getCurrentView() != nullptr &&
               cModalLayer::isShowing(tips->getCurrentView());
    }
    // Frames until the tip is on show, at most the given number; whether it came.
    Bool waitForTip(eTip tip, Int most)
    {
        for (Int i = 0; i < most && !isShowing(tip); ++i)
            frame();
        return isShowing(tip);
    }
    Bool isSeen(eTip tip) const
    {
        return tips->isCompleted(tip) || cPlayer::getInstance()->getTutorialShowed(static_cast<UInt>(tip));
    }

    cTutorials* tips = nullptr;
};
