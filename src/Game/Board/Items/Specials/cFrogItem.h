#pragma once
// The frog, the special of colour 2 at level 1. Selected, it darkens the board and lights the cells its jump
// pattern (the "FrogPatterns" entry of its upgrade) reaches where trading places makes a match; releasing the mouse
// over a lit target, or choosing one as the second item of a selection, makes it jump there while the target slides
// into its old cell. A jump that makes a match uses a move. It also answers the board's possible-move search with
// one of its jumps. Targets are held as items with their creation serials: one that left the board since the scan
// is dropped before it is used.
#include "src/Game/Board/Items/cRollingItem.h"

#include <vector>

class cBasicCell;
class cResizeMoveTask;

class cFrogItem : public cRollingItem
{
public:
    // A target of the frog, ordered by the item's creation.
    struct sTarget
    {
        cItem* item = nullptr;
        std::uint64_t serial = 0;
    };

    explicit cFrogItem(cView* parent);
    // The jump's look and timing and the update period; no targets, no jumps counted.
    cFrogItem(const cFrogItem& source);
    ~cFrogItem() noexcept(false) override;

    cFrogItem* clone() const override;
    // The rolling piece's keys, then "UpdatePeriod" and the jump's "JumpMoving".
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // The piece's step; while selected the targets are scanned again.
    void process() override;
    // While it jumps the frog moves without turning its face.
    void setPosition(const Vector2& position) override;
    void clicked() override;
    void unclicked() override;
    void checkTutorialShow() override;
    void reshowTutorial() override;
    // The jump to a target of the last scan; false when refused.
    Bool interchange(cItem& target) override;
    // The end of a jump keeps both items where they landed.
    void onInterchanged() override;
    void select() override;
    void deselect() override;
    // One of the frog's jumps; the colour asked for is not looked at.
    Bool findPossibleMatch(sPossibleMove& move) override;

    // Scans the pattern; moves are rebuilt when forced or when the number of targets changed, and with light the
    // board shows them.
    void searchPossibledMoves(const Bool& light, const Bool& force);
    // Takes the item as a candidate when trading places with it makes a match for either of them.
    void addMove(cItem& item);
    static void OnPatternPoint(cBasicCell* cell, void* data, UInt word);

    const std::vector<sTarget>& getMoves() const { return m_moves; }
    const std::vector<sTarget>& getCandidates() const { return m_candidates; }
    const Bool& areTargetsShown() const { return m_targetsShown; }
    const UInt& getJumpCount() const { return m_jumpCount; }
    const Float& getUpdatePeriod() const { return m_updatePeriod; }
    cResizeMoveTask* getJumpTask() const { return m_jumpTask; }

private:
    // Drops the targets that are no longer on the board.
    void dropStaleMoves();
    Bool inMoves(const cItem* item) const;
    // Waits on the task runner while the jump runs, so the plain interchange task never starts under it.
    static Bool taskJumpProc(void* data);

    cResizeMoveTask* m_jumpTask = nullptr;
    Float m_updatePeriod = 0.4f;
    Bool m_targetsShown = false;
    std::vector<sTarget> m_moves;
    std::vector<sTarget> m_candidates;
    Vector2 m_cursor;
    UInt m_jumpCount = 0;
};
