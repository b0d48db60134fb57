#pragma once
// The game's list widget: a column of rows (any controls) seen through a rectangular window, scrolled by dragging
// with the mouse, by the wheel or by a scroll bar, with an up and a down arrow shown while rows lie hidden above or
// below. The list is a button: its own rectangle is the press and wheel area and the frame the rows are clamped to.
// Rows are children of its Layout (the view tree owns them); the list only keeps them in display order. Rows wholly
// inside the Mask draw as they are, rows across its edge draw through the stencil the Mask writes, rows outside it
// are hidden. A drag that moves the rows farther than MovingIgnoreDelta clicks no row.
#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cScrollBox.h"
#include "engine/input/cInput.h"
#include "src/Common/cListItem.h"

#include <cstddef>
#include <vector>

class cScrollableList : public cButtonPrototype
{
public:
    // Builds the Mask, the Layout (under the Mask), the scroll bar and the two arrows, in that order.
    explicit cScrollableList(cView* parent);
    cScrollableList(const cScrollableList&) = delete;
    cScrollableList& operator=(const cScrollableList&) = delete;
    // Unbinds the wheel and the release, so a list deleted mid-drag leaves no handler behind. The rows and the
    // children go with the view tree.
    ~cScrollableList() noexcept(false) override;

    // Follows a drag, then the button's own step.
    void process() override;
    // The button's keys, "Delta" and "MovingIgnoreDelta", the child nodes "Mask", "Layout", "VerticalScroll",
    // "UpArrow" and "DownArrow"; then lays the rows out.
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // The button's own handling, then the wheel and the primary button's release, which ends a drag.
    void enabled() override;
    // Unbinds them and ends a drag.
    void disabled() override;

    virtual UInt size();
    // Whether the press being followed (or the last one) moved the rows beyond the threshold.
    virtual Bool& isMoved();
    // Appends the row and moves it under the Layout; the caller has made and loaded it.
    virtual void addItem(cControl* control);
    // The caller keeps the index below size().
    virtual cControl* getItem(const UInt& index);
    virtual cPicture* getMask();
    // Brings the row of the index to the window's top-left corner, as far as the clamping allows; a null pointer or
    // an index past the end does nothing.
    virtual void scrollToItem(const UInt* index);
    // The same for a row of the list; any other control does nothing.
    virtual void scrollToItem(cControl* control);
    // A bare null: nothing (either of the two above would do nothing with it).
    void scrollToItem(std::nullptr_t) {}

    // Hands every row to deferred deletion and forgets them; nothing is laid out again.
    void clear();

    // Stacks the rows from the top of the Layout, centred, and brings the first rows into view.
    void refresh();
    // Shows the rows that meet the Mask (with the stencil flag on those not wholly inside it) and hides the others.
    void refreshVisible();
    // Moves the Layout by v, clamped to the list's rectangle; sets the arrows, the scroll bar and its value.
    void scrollLayout(const Vector2& v);

    // The list's on-press callback: starts following the press.
    static void drag(cView* self);
    // Bound to the primary button's release while the list is in play: ends a drag (nothing without one).
    static void drop(cView* self);
    // The scroll bar's change callback; its parent is the list. 0 puts the top edges together, 100 the bottom ones.
    static void scroll(cScrollBox* self, Float value);
    // The wheel, while the cursor is on the list.
    static void onMouse(eControl control, Long value, cView* sender);

    cListItem<cControl>* getLayout() const { return m_layout; }
    cScrollBox* getScrollBox() const { return m_scroll; }
    cPicture* getUpArrow() const { return m_upArrow; }
    cPicture* getDownArrow() const { return m_downArrow; }
    Bool isDragging() const { return m_dragging; }

    // Vertical gap between two rows.
    Float Delta = 0;
    // Logical pixels the rows must move from where the press found them before the press counts as a drag.
    Float MovingIgnoreDelta = 3;

private:
    cPicture* m_mask = nullptr;
    cListItem<cControl>* m_layout = nullptr;
    cScrollBox* m_scroll = nullptr;
    cPicture* m_upArrow = nullptr;
    cPicture* m_downArrow = nullptr;
    std::vector<cControl*> m_items;
    Bool m_moved = false;
    Bool m_dragging = false;
    Vector2 m_lastCursor;
    Vector2 m_dragStart;
};
