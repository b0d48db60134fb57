#pragma once
// The playing field of a level: a bordered picture that is at once the grid of cells, the owner of the item,
// blocker and prize prototypes, of the prototype cell and of the selection cursor, the runner of the level flow
// and the reader and writer of the board part of the level save. At most one exists; the level screen makes it.
#include "engine/Ui/cBorder.h"
#include "engine/core/cPersonage.h"
#include "engine/core/cSingleton.h"
#include "src/Effects/cAnimatedObject.h"
#include "src/Game/Board/iBoardItem.h"
#include "src/Game/Board/cCell.h"
#include "src/Game/Board/cCellTable.h"

#include <set>
#include <vector>

class cCursor;
class cGame;
class iFile;

// Orders board items by creation, the same from run to run.
struct sItemOrder
{
    bool operator()(const iBoardItem* a, const iBoardItem* b) const { return a->itemSerial() < b->itemSerial(); }
};
using ITEM_SET = std::set<iBoardItem*, sItemOrder>;
// Makes a prototype of the class of a colour and level (block 0), or of a blocker (block 1 to 4), under the parent;
// the items register it.
using fItemFactory = iBoardItem* (*)(cView* parent, Int color, Int level, Int block);

// Every item lying on the board.
extern ITEM_SET boardItems;
// False until the first level plays; item rules build matches only while it is set.
extern Bool matchingAllowed;
// Seconds of quiet board counted toward the move hint.
extern Float hintTimer;

class cBoard : public cBorder, public Engine::cSingleton<cBoard>, public cAnimatedObject, public cCellTable
{
public:
    using fCallback = void (*)(void*);
    using sPossibleMove = cBasicItem::sPossibleMove;

    // Makes the match collector and the cursor, then reads "Game/Board/Board.xml".
    explicit cBoard(cView* parent);
    ~cBoard() noexcept(false) override;

    // The board's keys, the cursor, the prototype cell and the grid, the prototypes and their effects.
    void loadXML(iXML* xml_doc) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // The picture's step, then the level task.
    void process() override;
    // The slides.
    void absoluteProcess() override;

    // Whether the board has settled: it is not sliding, no match waits in the collector and every cell holds an
    // idle item (none falling, moving, trading places, matching or waiting to be destroyed). A selected item does
    // not count against it; the state (starting, playing, finishing) is asked separately.
    Bool isAtRest() const;
    Bool isStarting() const { return m_state == 0; }
    Bool isFinishing() const { return m_state == 2; }
    Bool isPlaying() const { return m_state == 1; }
    const Int& getState() const { return m_state; }
    const Bool& getMatchingEnable() const { return m_matchingEnable; }
    void setMatchingEnable(const Bool& value) { m_matchingEnable = value; }
    const Bool& getAutoMatchEnable() const { return m_autoMatchEnable; }
    void setAutoMatchEnable(const Bool& value) { m_autoMatchEnable = value; }
    const Float& getAutoMatchPeriod() const { return m_autoMatchPeriod; }
    void setAutoMatchPeriod(const Float& value) { m_autoMatchPeriod = value; }
    const Float& getCalFallDelay() const { return m_calFallDelay; }
    void setCalFallDelay(const Float& value) { m_calFallDelay = value; }
    // The neighbour offsets and the cell positions: the grid at pitch delta centred on the board.
    void updateCells();
    const Vector2& getDelta() const { return m_delta; }
    const Vector2& getDelta(cCell::eCellDirection direction) const { return m_deltas[direction & 3]; }
    iBoardItem* getSelectedItem() const { return m_selectedItem; }
    // The board part of the level save: rows, columns, then colour, level, prize and block of every cell.
    void load(iFile* file);
    void save(iFile* file);
    // Reads and checks a board part for a grid of that size: a short read, other counts, a colour the board has
    // no prototype for (colors) or a level, prize or block out of range raise an error. The cell records, rows
    // outer.
    static std::vector<Byte> readBoardPart(iFile* file, const UInt& rows, const UInt& cols, const Bool colors[6]);

    const eCellDirection& getFallDirection() const override { return m_fallDirection; }
    void setFallDirection(const eCellDirection& direction) override { m_fallDirection = direction; }
    // A copy of the prototype cell.
    cBasicCell* cellConstructor() override;

    // Filling and falling.
    iBoardItem* createItem(eItemColor color, eItemLevel level, eItemPrize prize, eItemBlock block);
    void fillCell(cCell* cell, iBoardItem* item);
    void fillCell(cCell* cell, const eItemColor& color, const eItemLevel& level, const eItemPrize& prize,
                  const eItemBlock& block);
    void fill() override;
    void fall() override;
    Bool processMatches() override;
    void removeItem(iBoardItem* item);
    void fillLoad();
    void fillRandom(const Bool& withBlockers);

    // Selection: an item's click selects it; a second item is offered to the first for an interchange, and either
    // both are let go while they trade places or the second becomes the selection. Each step takes the hint off
    // and tells the level flow that the board was touched.
    void select(iBoardItem& _item);
    // Makes the item the selection, the old one let go, and fades the cursor in on it.
    void selectFirst(iBoardItem& _item);
    // Asks the selected item to interchange with this one.
    void selectSecond(iBoardItem& _item);
    // Ends the selection when the item is the selected one.
    void deselect(const iBoardItem& _item);
    // Ends the current selection: the item's own deselect, and the cursor fades out.
    void deselect();
    Bool isItemAvailable(const eItemColor& color, const eItemLevel& level) const;
    // A locked item whose lock is not yet claimed by a key.
    static Bool locksFilter(iBoardItem* item);
    // The locked item nearest to the point that passes the filter.
    static iBoardItem* getNeerLockedItem(const Vector2& point);

    // Level flow.
    void starting();
    void playing();
    void finish(cGame* game);
    void slideBoard(const Bool& showing);
    void fadeBoard(const Bool& showing);
    void darkAllCells();
    void lightCell(cCell* cell);
    void lightAllCells();
    Bool isDarkCells() const;
    const Vector2 getCellSize() const;
    void putMaximumUpdate(Int color);
    void checkTips();
    static Bool taskPlayingProc(void* data);
    static void taskStartFillingProc(void* data);
    static Bool taskFillingProc(void* data);
    static void taskCallFinishCallback(void* data);
    static void onSlidedUp(void* data);
    static void onSlidedDown(void* data);
    static void onFadedOn(void* data);
    static void onFadedOff(void* data);

    // Possible moves and hints.
    Bool getPossibleMove(sPossibleMove& possibleMove);
    void findPossibleMove();
    void clearHint();
    void hintColor(const eItemColor& color);

    // Read access for the level screen and the tests.
    const UInt& getCols() const { return m_cols; }
    const UInt& getRows() const { return m_rows; }
    const Float& getShowingTime() const { return m_showingTime; }
    const Float& getMoveHintPeriod() const { return m_moveHintPeriod; }
    const Vector2& getExitPanelOffset() const { return m_exitPanelOffset; }
    const Vector2& getHalfStep(UInt index) const { return m_halfSteps[index & 3]; }
    const std::vector<Int>& getAvailableColors() const { return m_availableColors; }
    iBoardItem* getItemProto(UInt color, UInt level) const
    {
        return color < 6 && level < 3 ? m_itemProtos[color][level] : nullptr;
    }
    iBoardItem* getBlockerProto(UInt block) const { return block < 5 ? m_blockerProtos[block] : nullptr; }
    cPicture* getPrizeProto(UInt prize) const { return prize < 3 ? m_prizeProtos[prize] : nullptr; }
    cCell* getCellProto() const { return m_cellProto; }
    // The selection cursor, null while none exists.
    cCursor* getCursor() const;
    Engine::cPersonage& getRunner() { return m_runner; }
    const Bool& getHideTipPending() const { return m_hideTipPending; }
    const eItemColor& getHintedColor() const { return m_hintedColor; }
    const Bool& isShown() const { return m_shown; }
    const Bool& isTopReached(UInt color) const { return m_topReached[color % 6]; }
    const Int& getRandomFillCount() const { return m_randomFillCount; }
    // Whether records read from a save still wait in the pools.
    Bool isLoadedWaiting() const { return m_loadedWaiting; }
    // How many random fills of this board ran out of attempts and kept their last try.
    UInt getFailedFills() const { return m_failedFills; }

    static constexpr const char* fileName = "Game/Board/Board.xml";
    // The maker of the item and blocker prototypes; without one the board owns no piece.
    static fItemFactory itemFactory;
    // Makes the prize prototype of a kind (1 crystal, 2 key) under the parent, or with a source a copy of that
    // prize under the parent; the prizes register it. Without one the prizes are plain pictures.
    using fPrizeFactory = cPicture* (*)(cView* parent, UInt kind, const cPicture* source);
    static fPrizeFactory prizeFactory;

private:
    // Takes the home position on the first call and stops a running slide; false when the board already is as asked.
    Bool beginShowChange(const Bool& showing);
    // Stops a running slide, and gives back the frame driver's loading flag a hiding slide holds.
    void stopSlide();
    // The cursor, made anew under the board when it was destroyed.
    cCursor* selectionCursor();
    void startSlide(Bool showing, fCallback finished);
    void prepareColorEffects(Int color);
    // One attempt of the random fill on the settled copy; whether it has no ready match and a possible move.
    Bool tryRandomFill(cCellTable& copy, const std::vector<cBasicCell*>& empties, Bool withBlockers,
                       std::vector<eItemBlock>& kinds, std::vector<eItemPrize>& prizes);

    // The runner of the level task: one task at a time.
    Engine::cPersonage m_runner;
    Int m_state = 3;
    fCallback m_finishCallback = nullptr;
    void* m_finishCallbackData = nullptr;
    Bool m_hideTipPending = false;
    Bool m_autoMatchEnable = true;
    Bool m_matchingEnable = true;
    Float m_autoMatchPeriod = 0.7f;
    Float m_moveHintPeriod = 10.0f;
    Vector2 m_halfSteps[4];
    Vector2 m_deltas[4];
    eCellDirection m_fallDirection = Direction_NextRow;
    cCell* m_cellProto = nullptr;
    std::vector<Int> m_availableColors;
    iBoardItem* m_itemProtos[6][3] = {};
    iBoardItem* m_blockerProtos[5] = {};
    cPicture* m_prizeProtos[3] = {};
    iBoardItem* m_selectedItem = nullptr;
    iBoardItem* m_hintItem = nullptr;
    UInt m_cols = 0;
    UInt m_rows = 0;
    Vector2 m_delta;
    eItemColor m_hintedColor = Color_Any;
    Vector2 m_exitPanelOffset;
    Bool m_shown = false;
    Float m_showingTime = 0.5f;
    Vector2 m_homePosition = Vector2(-1, -1);
    Int m_randomFillCount = 0;
    Int m_crystalPullMatches = 80;
    Float m_crystalPullRandFactor = 0.1f;
    Float m_crystalCreateRandFactor = 0.1f;
    Bool m_topReached[6] = {};
    Float m_calFallDelay = 0.05f;
    UInt m_failedFills = 0;
    // Records of a continued save still wait in the pools: a dry pool then regenerates only its own column.
    Bool m_loadedWaiting = false;
};
