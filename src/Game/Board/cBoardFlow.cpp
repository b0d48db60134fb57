// The life of a level on the board: sliding in, the per-frame order while the level plays, the finish that
// settles the last falls, the slides away during a pause, darkened cells, tips, move hints and the combo glow.
#include "engine/core/Guard.h"
#include "engine/core/Random.h"
#include "engine/core/cLogic.h"
#include "engine/core/cTimer.h"
#include "engine/graphics/cGraphics.h"
#include "engine/sound/cSoundManager.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/cPlayer.h"
#include "src/Effects/cSlideTask.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/cGame.h"
#include "src/Game/cProgressBar.h"
#include "src/Tutorial/cTutorials.h"

// Drives a level on the board through three states. starting() resets the round and hands straight
// to playing(), whose task runs falls, matches, fills and tips once a frame until finish() moves
// the state on. A second task then lets falls and fills run until every item rests and there are
// as many items as cells, and calls the game's finish handler. Slides move the board between a
// screen height above its home place and home, and hiding ones raise the frame driver's loading
// flag. The file-wide hintTimer counts scaled time since the last move hint; when no move exists,
// a bound item is freed or up to five random items are destroyed.
Float hintTimer = 0;

namespace
{
// Whether this board set the frame driver's loading flag for a hiding slide.
Bool loadingFlagSet = false;

// Lowers logic->loading only when this file raised it, so a loading flag set elsewhere is left
// alone; the local flag drops even without a frame driver.
void clearLoadingFlag()
{
    if (!loadingFlagSet)
        return;
    loadingFlagSet = false;
    if (cLogic* logic = cLogic::getInstance())
        logic->loading = false;
}

// The piece the tips manager knows for an item's logic half; null when it is no board piece.
cItem* tipItemOf(cBasicItem* item)
{
    auto* piece = dynamic_cast<iBoardItem*>(item);
    return piece != nullptr ? piece->tipItem() : nullptr;
}

// The items of the board in set order, shuffled by the one random sequence.
std::vector<iBoardItem*> shuffledItems()
{
    // The set is copied into a vector so positions can be swapped; an empty or one-item board
    // comes back unchanged.
    std::vector<iBoardItem*> items(boardItems.begin(), boardItems.end());
    for (size_t k = 1; k < items.size(); ++k)
    {
        // Each Engine::rand call is counted as 32768 possible values; while that range cannot
        // cover k + 1 choices, another 15 bits are shifted in. For k = 40000, one extra call gives
        // a range of 2^30, and the pick is value % 40001.
        ULong range = 32768;
        ULong value = ULong(Engine::rand());
        while (range < k + 1)
        {
            value = (value << 15) + ULong(Engine::rand());
            range <<= 15;
        }
        // Item k trades places with one of positions 0..k, itself included.
        std::swap(items[k], items[value % (k + 1)]);
    }
    return items;
}
} // namespace

void cBoard::process()
{
    // The border's own step comes first, then one step of whichever task the runner holds, playing
    // or settling.
    cBorder::process();
    m_runner.process();
}

void cBoard::absoluteProcess()
{
    // Runs just the animated-object step, not the border or the task runner.
    cAnimatedObject::process();
}

void cBoard::starting()
{
    // A second call while the board is already starting does nothing, so the round is not reset
    // twice.
    if (isStarting())
        return;
    m_state = 0;
    m_randomFillCount = -100;
    // Clears the per-colour marks that putMaximumUpdate collects during a round.
    for (Bool& reached : m_topReached)
        reached = false;
    // Matching stays off only until playing() turns it back on, which starting() does at once.
    setAutoMatchEnable(false);
    matchingAllowed = false;
    playing();
}

void cBoard::playing()
{
    // Goes on only while isStarting() holds, as starting() has just arranged; at any other time it
    // keeps the current state and task.
    if (!isStarting())
        return;
    m_state = 1;
    matchingAllowed = true;
    setAutoMatchEnable(true);
    // Replaces the runner's task: taskPlayingProc runs each frame, and taskStartFillingProc
    // follows it.
    m_runner.setTask(new cTask(nullptr, &taskPlayingProc, &taskStartFillingProc, this));
}

void cBoard::finish(cGame* game)
{
    Engine::guard("void cBoard::finish(cGame* _game)", [&] {
        // Moving to state 2 and storing the game's handler lets the running tasks end the level;
        // taskCallFinishCallback later calls OnFinishBoard with this game.
        m_state = 2;
        m_finishCallback = &cGame::OnFinishBoard;
        m_finishCallbackData = game;
        matchingAllowed = false;
        setAutoMatchEnable(false);
        // The matcher's work is cancelled and every item is freed before the settling task runs.
        if (cMatcher* matcher = cMatcher::getInstance())
            matcher->cancel();
        // Iterates a copy, so the loop stays valid if forceFree changes boardItems.
        const std::vector<iBoardItem*> items(boardItems.begin(), boardItems.end());
        for (iBoardItem* item : items)
            item->forceFree();
        if (cGameSounds* sounds = cGameSounds::getInstance())
        {
            sounds->playSoundVariant("LevelFinishTheme", 0, 2);
            sounds->playSound("EndLevel");
        }
    });
}

Bool cBoard::taskPlayingProc(void* data)
{
    auto* board = static_cast<cBoard*>(data);
    // The frame's order: items fall, matches are processed only when both automatch and matching
    // are enabled, the matcher runs matchAll, empty cells fill, and then tips are handled.
    board->fall();
    if (board->m_autoMatchEnable && board->m_matchingEnable)
        board->processMatches();
    if (cMatcher* matcher = cMatcher::getInstance())
        matcher->matchAll();
    board->fill();
    // A hide request raised during the frame takes the possible-move tip down instead of checking
    // tips; either way the request is cleared, so it lasts one frame.
    if (board->m_hideTipPending)
    {
        if (cTutorials* tutorials = cTutorials::getInstance())
            tutorials->hideTip(Tip_POSSIBLE_MOVE, false);
    }
    else
        board->checkTips();
    board->m_hideTipPending = false;
    // True once finish() has moved the state on, which is what lets the playing task end.
    return board->isFinishing();
}

void cBoard::taskStartFillingProc(void* data)
{
    auto* board = static_cast<cBoard*>(data);
    // Swaps in the settling task, whose end runs the game's finish handler.
    board->m_runner.setTask(new cTask(nullptr, &taskFillingProc, &taskCallFinishCallback, board));
}

Bool cBoard::taskFillingProc(void* data)
{
    auto* board = static_cast<cBoard*>(data);
    // Only falls and fills run now, because finish() switched matching off.
    board->fall();
    board->fill();
    const std::vector<iBoardItem*> items(boardItems.begin(), boardItems.end());
    // Any item still moving keeps the task running another frame.
    for (iBoardItem* item : items)
        if (!item->basic().isIdle())
            return false;
    // Settled only with at least as many items as cells, so a board with empty cells waits for
    // fill to supply them.
    return items.size() >= board->getCellCount();
}

void cBoard::taskCallFinishCallback(void* data)
{
    auto* board = static_cast<cBoard*>(data);
    // A null handler is skipped.
    if (board->m_finishCallback != nullptr)
        board->m_finishCallback(board->m_finishCallbackData);
}

// The board's drop from one screen height above its home place (or its rise back up), over the showing time.
void cBoard::startSlide(Bool showing, fCallback finished)
{
    // Without a graphics device the height is 0, so the slide starts and ends at the home place.
    // Example: with screen height 768 and home (100, 50), the slide runs between (100, -718) and
    // (100, 50); setForward(false) runs it the other way, from home upward.
    const Float height = cGraphics::getInstance() != nullptr ? Float(cGraphics::getInstance()->getHeight()) : 0;
    auto* slide = new cSlideTask(this);
    slide->setFromPosition(Vector2(m_homePosition.x, m_homePosition.y - height))
        ->setToPosition(m_homePosition)
        ->setTime(m_showingTime)
        ->setForward(showing)
        ->setFinishCallback(finished, this);
    startAnimation(slide);
}

Bool cBoard::beginShowChange(const Bool& showing)
{
    // The first call records the board's current position as home; (-1, -1) marks it as not yet
    // taken.
    if (m_homePosition == Vector2(-1, -1))
        m_homePosition = getPosition();
    // A request for the state already in place is refused, so repeated calls start no new slide.
    if (showing == m_shown)
        return false;
    m_shown = showing;
    // A running slide is stopped before the new one starts, which also lowers a loading flag that
    // a hiding slide raised.
    if (isAnimated())
        stopSlide();
    return true;
}

void cBoard::stopSlide()
{
    stopAllAnimations();
    // A hiding slide cut short would leave the loading flag set for good.
    clearLoadingFlag();
}

void cBoard::slideBoard(const Bool& showing)
{
    Engine::guard("void cBoard::slideBoard(const bool& _showing)", [&] {
        // Slides are refused while the level is starting or finishing. The board is shown, fully
        // opaque and absolutely enabled while it moves, but disable() keeps it off until a landing
        // handler enables it.
        if (isStarting() || isFinishing() || !beginShowChange(showing))
            return;
        disable();
        startSlide(showing, showing ? &onSlidedDown : &onSlidedUp);
        setAlphaTree(1);
        show();
        absoluteEnable();
        // Hiding raises the frame driver's loading flag until onSlidedUp or stopSlide lowers it.
        if (!showing)
            if (cLogic* logic = cLogic::getInstance())
            {
                logic->loading = true;
                loadingFlagSet = true;
            }
    });
}

void cBoard::fadeBoard(const Bool& showing)
{
    Engine::guard("void cBoard::fadeBoard(const bool& _showing)", [&] {
        // Fades are taken only when the level is neither starting nor playing. They use the same
        // slide as slideBoard, with the fade handlers at its end, and leave the loading flag
        // alone.
        if (isStarting() || isPlaying() || !beginShowChange(showing))
            return;
        startSlide(showing, showing ? &onFadedOn : &onFadedOff);
        disable();
        show();
        absoluteEnable();
    });
}

void cBoard::onSlidedUp(void*)
{
    cBoard* board = getInstance();
    if (board == nullptr)
        return;
    // Only a hide begun by slideBoard raised the flag; when it ends, all sound and music are
    // paused if the game is paused by then.
    if (loadingFlagSet)
    {
        clearLoadingFlag();
        cLogic* logic = cLogic::getInstance();
        if (logic != nullptr && logic->isPaused())
            if (cSoundManager* sounds = cSoundManager::getInstance())
                sounds->pauseAllWithMusic(true);
    }
    // The board ends hidden and switched off until a later slide or fade shows it.
    board->absoluteDisable();
    board->disable();
    board->hide();
}

void cBoard::onSlidedDown(void*)
{
    cBoard* board = getInstance();
    if (board == nullptr)
        return;
    clearLoadingFlag();
    // A level's board starts when its fade in ends. A pause that comes during that fade (a notice or a question over
    // the level as it starts) takes the board up and brings it back with a slide instead, whose arrival starts the
    // level the fade would have started. A level already playing or finishing goes on as it is.
    if (!board->isPlaying() && !board->isFinishing())
    {
        onFadedOn(nullptr);
        return;
    }
    // A level in play resumes: the board is enabled again without restarting, and the game is told
    // it is playing.
    board->absoluteDisable();
    board->enable();
    if (cGame* game = cGame::getInstance())
        game->onPlaying();
}

void cBoard::onFadedOn(void*)
{
    cBoard* board = getInstance();
    if (board == nullptr)
        return;
    // Enables the board, starts a fresh round and tells the game it is playing; onSlidedDown also
    // calls it, with a null argument that goes unused.
    board->absoluteDisable();
    board->enable();
    board->starting();
    if (cGame* game = cGame::getInstance())
        game->onPlaying();
}

void cBoard::onFadedOff(void*)
{
    cBoard* board = getInstance();
    if (board == nullptr)
        return;
    board->absoluteDisable();
    board->disable();
    board->hide();
}

void cBoard::darkAllCells()
{
    // Darkening is cCell's highlight(true); cells that are not cCell views are passed over.
    for (cBasicCell* cell : getCells())
        if (auto* view = dynamic_cast<cCell*>(cell))
            view->highlight(true);
}

void cBoard::lightCell(cCell* cell)
{
    if (cell != nullptr)
        cell->highlight(false);
}

void cBoard::lightAllCells()
{
    for (cBasicCell* cell : getCells())
        if (auto* view = dynamic_cast<cCell*>(cell))
            view->highlight(false);
}

Bool cBoard::isDarkCells() const
{
    // True if any one cell is darkened; false for a board with no cCell cells.
    for (cBasicCell* cell : getCells())
        if (auto* view = dynamic_cast<cCell*>(cell); view != nullptr && view->isHighlighted())
            return true;
    return false;
}

const Vector2 cBoard::getCellSize() const
{
    // Every cell is copied from the prototype, so its size is the cell size; without a prototype
    // the result is a default Vector2.
    return m_cellProto != nullptr ? m_cellProto->getSize() : Vector2();
}

void cBoard::putMaximumUpdate(Int color)
{
    cPlayer* player = cPlayer::getInstance();
    // Without a player nothing is recorded, not even this colour's mark.
    if (player == nullptr)
        return;
    // Colours 0 to 5 mark their entry; any other colour marks nothing but still lets a completed
    // set be noticed.
    if (color >= 0 && color < 6)
        m_topReached[color] = true;
    // The player flag is set only once every entry of m_topReached is marked; starting() clears
    // them each round.
    for (Bool reached : m_topReached)
        if (!reached)
            return;
    player->setMakeAllTopItemsPerGame(true);
}

void cBoard::checkTips()
{
    Engine::guard("void cBoard::checkTips()", [&] {
        const std::vector<iBoardItem*> items(boardItems.begin(), boardItems.end());
        // One item that cannot show a tutorial skips the whole check this frame, the hint timer
        // included.
        for (iBoardItem* item : items)
            if (!item->canShowTutorial())
                return;
        cTutorials* tutorials = cTutorials::getInstance();
        cGame* game = cGame::getInstance();
        if (tutorials != nullptr)
        {
            // The level's own tips come in a chain: the round start at a piece that can move, then the progress
            // bar once something was scored, then the time bar; after them the pieces' own tips.
            cProgressBar* progress = game != nullptr ? game->getProgressBar() : nullptr;
            cControl* time = game != nullptr ? game->getTimeBarControl() : nullptr;
            if (tutorials->isPossible(Tip_ROUND_START))
            {
                sPossibleMove move;
                // The round-start tip points at the first piece of a random possible move; with no
                // move, it waits for a later frame.
                if (getPossibleMove(move))
                    tutorials->tryShowTip(Tip_ROUND_START, tipItemOf(move.first), Vector2(-1, -1), false);
            }
            else if (tutorials->isCompleted(Tip_ROUND_START) && tutorials->isPossible(Tip_PROGRESS_BAR) &&
                     game != nullptr && game->getScore() > 0)
            {
                if (progress != nullptr)
                    tutorials->tryShowTip(Tip_PROGRESS_BAR, 0, progress->getPositionOfProgress(), Rect{}, nullptr,
                                          false, nullptr);
            }
            else if (tutorials->isCompleted(Tip_PROGRESS_BAR) && tutorials->isPossible(Tip_TIME_BAR))
            {
                if (time != nullptr)
                    tutorials->tryShowTip(Tip_TIME_BAR, 0, time->getPosition(), Rect{}, nullptr, false, nullptr);
            }
            else
                for (iBoardItem* item : items)
                    if (item->basic().isValid() && item->basic().isIdle())
                        item->checkTutorialShow();
        }
        cTimer* timer = cTimer::getInstance();
        // Example: with a hint period of 5 and frames of 0.02, a move is looked for after about
        // 250 checked frames, and then the count restarts.
        hintTimer += timer != nullptr ? timer->getScaledFrameTime() : 0.0f;
        if (hintTimer >= m_moveHintPeriod)
        {
            findPossibleMove();
            hintTimer = 0;
        }
    });
}

Bool cBoard::getPossibleMove(sPossibleMove& possibleMove)
{
    return Engine::guard("bool cBoard::getPossibleMove(sPossibleMove& _move)", [&]() -> Bool {
        // A search scope is held over the board for the whole scan; items are tried in random
        // order, so the move found need not be the same each call.
        const cSearchScope search(*this);
        for (iBoardItem* item : shuffledItems())
        {
            // Each item starts from a clean record; the colour asked for stays.
            possibleMove.first = nullptr;
            possibleMove.second = nullptr;
            // Success needs both ends of the move filled in, not just a true result from the item.
            if (item->basic().findPossibleMatch(possibleMove) && possibleMove.first != nullptr &&
                possibleMove.second != nullptr)
                return true;
        }
        // False when no item offers a complete move, which includes an empty board.
        return false;
    });
}

void cBoard::findPossibleMove()
{
    Engine::guard("void cBoard::findPossibleMove()", [&] {
        sPossibleMove move;
        move.color = Color_Any;
        cTutorials* tutorials = cTutorials::getInstance();
        if (getPossibleMove(move))
        {
            if (tutorials != nullptr)
            {
                // A tip already up for an older move is taken down before the new one is offered.
                if (tutorials->getCurrentTip() == Tip_POSSIBLE_MOVE)
                    tutorials->hideTip(Tip_POSSIBLE_MOVE, false);
                if (tutorials->isPossible(Tip_POSSIBLE_MOVE))
                    tutorials->tryShowTip(Tip_POSSIBLE_MOVE, tipItemOf(move.first), Vector2(-1, -1), false);
            }
            return;
        }
        // With no move, the first idle item bound as Block_Binded1 or Block_Binded2 is freed in
        // place, keeping its colour, level and prize; only one is freed per call.
        const std::vector<iBoardItem*> items(boardItems.begin(), boardItems.end());
        for (iBoardItem* item : items)
            if ((item->basic().getBlock() == Block_Binded1 || item->basic().getBlock() == Block_Binded2) &&
                item->basic().isIdle())
            {
                const cBasicItem& basic = item->basic();
                item->replaceItem(basic.getColor(), basic.getLevel(), basic.getPrize(), Block_Free);
                return;
            }
        // Failing that, up to five random items are destroyed; the set check skips any item that
        // an earlier destruction already removed from boardItems.
        std::vector<iBoardItem*> shuffled = shuffledItems();
        for (size_t i = 0; i < shuffled.size() && i < 5; ++i)
            if (boardItems.count(shuffled[i]) != 0)
                shuffled[i]->destroyItem();
    });
}

void cBoard::clearHint()
{
    // Drops the highlight of the one hinted item, if there is one.
    if (m_hintItem == nullptr)
        return;
    m_hintItem->highlight(false);
    m_hintItem = nullptr;
}

void cBoard::hintColor(const eItemColor& color)
{
    // Every item is set explicitly, so items of other colours lose an earlier hint highlight.
    m_hintedColor = color;
    const std::vector<iBoardItem*> items(boardItems.begin(), boardItems.end());
    for (iBoardItem* item : items)
        item->highlight(item->basic().getColor() == color);
}
