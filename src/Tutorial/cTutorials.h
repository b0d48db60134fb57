#pragma once
// The tips manager: the one service through which the board, its items and the match collector offer context
// tips. It decides whether a tip may appear now and keeps which tips are done.
#include "engine/core/Types.h"
#include "engine/core/cSingleton.h"

class cItem;
class cView;

// The 43 tips; 43 means none.
enum eTip : Int
{
    Tip_ROUND_START = 1,
    Tip_POSSIBLE_MOVE = 2,
    Tip_PROGRESS_BAR = 29,
    Tip_GAME_COMBO = 32,
    Tip_TIME_BAR = 33,
    Tip_COUNT = 43,
};

class cTutorials : public Engine::cSingleton<cTutorials>
{
public:
    cTutorials();
    ~cTutorials() noexcept(false) override;

    // The item form: the tip points at the item, or at the position unless it is (-1, -1).
    Bool tryShowTip(eTip tip, cItem* item, const Vector2& pos, const Bool& force);
    // The general form: kind 0 is the board's view, 1 the shop's.
    Bool tryShowTip(eTip tip, Int kind, const Vector2& pos, const Rect& rect, cView* owner, Bool force,
                    void (*onClose)(void*));
    // The tip is not done, no tip is up.
    Bool isPossible(eTip tip) const;
    void complete(eTip tip);
    // Closes any tip on show.
    void clear();
    // Hides the tip when it is the one on show.
    void hideTip(eTip tip, Bool force);

    eTip getCurrentTip() const { return m_currentTip; }
    Bool isCompleted(eTip tip) const { return tip >= 0 && tip < Tip_COUNT && m_done[tip]; }

private:
    Bool m_done[Tip_COUNT] = {};
    eTip m_currentTip = Tip_COUNT;
};
