#pragma once
// One cell of the board: the background picture drawn under the items, with the cell's logic half, and an
// optional overlay picture that fades in to darken the cell while the player picks targets. The board makes
// every cell as a copy of one prototype read from its layout; a cell ends through release and deferred deletion.
#include "engine/Ui/cPicture.h"
#include "src/Game/Board/cBasicCell.h"

class cCell : public cPicture, public cBasicCell
{
public:
    using eCellDirection = ::eCellDirection;

    cCell(cView* parent, cCellTable* table);
    // A copy under the source's parent: links reset, no highlight, the overlay copied under the new cell.
    cCell(const cCell& from);
    ~cCell() noexcept(false) override;

    // The picture's step, then one step of a running overlay fade by the frame clock's scaled time.
    void process() override;
    // The picture's keys; a child "Overlay" (picture keys plus "ShowTime" and "HideTime") becomes the hidden
    // overlay, its loaded alpha the fully shown value.
    void loadXML(iXML* node) override;
    // Scales from the alphas loading left, never above them; the overlay follows.
    void setAlpha(const Float& value) override;
    // Darkens (true) or lightens the cell: the overlay fades from its current alpha; without an overlay only
    // the flag is kept.
    virtual void highlight(const Bool& on);
    virtual const Bool& isHighlighted() const { return m_highlighted; }

    // Unlinks the item, then hands the cell to deferred deletion.
    void release() override;
    cCell* getNeighborCell(const eCellDirection& direction) const override;

    // Turns a screen vector (y grows downward, as rows do) into a direction, by the diagonal rule while
    // diagonalMode is set.
    static eCellDirection getDirection(const Vector2& direction);

    cPicture* getOverlay() const { return m_overlay; }
    const Float& getShowTime() const { return m_showTime; }
    const Float& getHideTime() const { return m_hideTime; }

private:
    class cOverlay;

    Float m_baseAlpha = 1.0f;
    // A child view: the view tree deletes it with the cell.
    cPicture* m_overlay = nullptr;
    Bool m_highlighted = false;
    Float m_overlayAlpha = 1.0f;
    Float m_showTime = 0.1f;
    Float m_hideTime = 0.3f;
    // +1 while the overlay fades in, -1 while it fades out, 0 at rest.
    Float m_overlayFade = 0;
};
