/*
 * A vertical list of rows that scroll inside a masked window by dragging, the mouse wheel or a
 * scroll box. Rows are parented to a layout under the mask. refresh stacks them, scrollLayout
 * moves and clamps the layout while keeping the arrows and scroll box in step, and refreshVisible
 * hides rows outside the mask and stencils those crossing its edge. A press starts a drag, process
 * moves the rows with the pointer each frame, and a release or disabled() ends it.
 */
#include "src/Common/cScrollableList.h"

#include "engine/Ui/cBorder.h"
#include "engine/core/Guard.h"
#include "engine/core/cLogic.h"
#include "engine/core/cScavenger.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"

#include <algorithm>

namespace
{

// Drawn only where the stencil mask is set.
constexpr UInt stencilTest = 0x8;

Vector2 cursorPosition()
{
    auto* logic = cLogic::getInstance();
    return logic != nullptr ? logic->getCursorPosition() : Vector2();
}

// The view is shown or hidden only when its own visibility differs, so a view already in the
// wanted state is left alone.
void setShown(cView* view, Bool shown)
{
    if (shown && !view->isOwnVisible())
        view->show();
    else if (!shown && view->isOwnVisible())
        view->hide();
}

} // namespace

// The layout is the mask's child and rows become the layout's children, so moving the layout moves
// every row. The scroll box starts fully visible, and scrollLayout later hides it when the rows
// fit.
cScrollableList::cScrollableList(cView* parent) : cButtonPrototype(parent)
{
    Engine::guard("cScrollableList::cScrollableList(cView* _parent)", [&] {
        m_mask = new cPicture(this);
        m_layout = new cListItem<cControl>(m_mask);
        m_scroll = new cScrollBox(this);
        m_upArrow = new cPicture(this);
        m_downArrow = new cPicture(this);
        setOnPress([](cButtonPrototype* button) { drag(button); });
        m_scroll->setOnChange(&cScrollableList::scroll);
        m_scroll->show();
        m_scroll->setAlpha(1);
        m_scroll->getSlider()->setAlpha(1);
    });
}

cScrollableList::~cScrollableList() noexcept(false)
{
    Engine::guard("cScrollableList::~cScrollableList()", [&] {
        // Both handlers are unbound here too, so input never calls into a destroyed list, whether
        // or not disabled() ran first.
        if (cInput* input = cInput::getInstance())
        {
            input->unbindMouse(&cScrollableList::onMouse, this);
            input->unbind(Control::primaryReleased, &cScrollableList::drop, this);
        }
    });
}

void cScrollableList::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cButtonPrototype::getXMLKeys(keys);
    keys.insert(keys.end(), {u"Delta", u"MovingIgnoreDelta"});
}

void cScrollableList::loadXML(iXML* xml)
{
    Engine::guard("void cScrollableList::loadXML(iXML* xml_doc)", [&] {
        if (xml == nullptr)
            return;
        cButtonPrototype::loadXML(xml);
        // Delta is the gap between rows. MovingIgnoreDelta is how far the rows must travel before
        // a press counts as a drag.
        fromWString((*xml)[u"Delta"], Delta);
        fromWString((*xml)[u"MovingIgnoreDelta"], MovingIgnoreDelta);
        const std::pair<const char*, cControl*> children[] = {{"Mask", m_mask},
                                                              {"Layout", m_layout},
                                                              {"VerticalScroll", m_scroll},
                                                              {"UpArrow", m_upArrow},
                                                              {"DownArrow", m_downArrow}};
        for (const auto& [name, child] : children)
        {
            iXML* node = nullptr;
            if (xml->get(name, node) && node != nullptr)
                child->loadXML(node);
        }
        refresh();
        refreshVisible();
    });
}

void cScrollableList::enabled()
{
    Engine::guard("void cScrollableList::enabled()", [&] {
        cButtonPrototype::enabled();
        if (cInput* input = cInput::getInstance())
        {
            input->bindMouse(&cScrollableList::onMouse, this);
            // Bound before any press: a release read in the same frame as its press (a quick click) is delivered
            // with the pairs bound before that frame's input, and still ends the drag the press began.
            input->bind(Control::primaryReleased, &cScrollableList::drop, this);
        }
    });
}

void cScrollableList::disabled()
{
    Engine::guard("void cScrollableList::disabled()", [&] {
        if (cInput* input = cInput::getInstance())
        {
            input->unbindMouse(&cScrollableList::onMouse, this);
            input->unbind(Control::primaryReleased, &cScrollableList::drop, this);
        }
        // A list taken out of play between a press and its release hears no release: its drag ends here, so the
        // rows it comes back with never follow a pointer whose button is up.
        drop(this);
        cButtonPrototype::disabled();
    });
}

UInt cScrollableList::size()
{
    return static_cast<UInt>(m_items.size());
}

Bool& cScrollableList::isMoved()
{
    return m_moved;
}

// The list makes the row a child of the layout. Every add restacks all rows and scrolls back to
// the top.
void cScrollableList::addItem(cControl* control)
{
    Engine::guard("void cScrollableList::addItem(cControl* _control)", [&] {
        m_items.push_back(control);
        control->setParent(m_layout);
        refresh();
        refreshVisible();
    });
}

cControl* cScrollableList::getItem(const UInt& index)
{
    return m_items[index];
}

cPicture* cScrollableList::getMask()
{
    return m_mask;
}

void cScrollableList::scrollToItem(const UInt* index)
{
    Engine::guard("void cScrollableList::scrollToItem(const UInt* _indes)", [&] {
        if (index != nullptr && *index < m_items.size())
            scrollToItem(m_items[*index]);
    });
}

void cScrollableList::scrollToItem(cControl* control)
{
    Engine::guard("void cScrollableList::scrollToItem(cControl* _control)", [&] {
        if (control == nullptr || std::find(m_items.begin(), m_items.end(), control) == m_items.end())
            return;
        const Rect row = getRect(control);
        const Rect list = getRect(this);
        // Shifts the rows by the gap between the row's top-left and the list's. With a list top of
        // 100 and a row top of 340 the shift is -240, bringing the row to the top, and
        // scrollLayout clamps it at the ends.
        scrollLayout(Vector2(list.left - row.left, list.top - row.top));
    });
}

void cScrollableList::clear()
{
    Engine::guard("void cScrollableList::clear()", [&] {
        // Rows go to the scavenger instead of being deleted here. The layout's size and the scroll
        // state stay as they are until the next add.
        for (cControl* row : m_items)
            cScavenger::add(row, "src/Common/ScrollableList", 138);
        m_items.clear();
    });
}

void cScrollableList::refresh()
{
    Engine::guard("void cScrollableList::refresh()", [&] {
        // Returning early on an empty list also keeps size() - 1 below from wrapping past zero.
        if (m_items.empty())
            return;
        m_layout->setPosition(getPosition());
        Float width = 0;
        Float height = 0;
        for (cControl* row : m_items)
        {
            width = std::max(width, row->getSize().x);
            height += row->getSize().y;
        }
        height += static_cast<Float>(m_items.size() - 1) * Delta;
        m_layout->setSize(Vector2(width, height));

        const Float x = m_layout->getPosition().x;
        // Rows are stacked from the top, each centred on its half height. With rows 40 and 60 tall
        // and a Delta of 10, the height is 110 and the centres fall 20 and 80 below the top.
        Float y = m_layout->getPosition().y - height / 2;
        for (std::size_t i = 0; i < m_items.size(); ++i)
        {
            cControl* row = m_items[i];
            if (i != 0)
                y += Delta;
            y += row->getSize().y / 2;
            row->setPosition(Vector2(x, y));
            y += row->getSize().y / 2;
        }
        // A far push lands on the top-left limit: the first rows in view.
        scrollLayout(Vector2(9999, 9999));
    });
}

// The offset v is applied, then clamped so no gap opens above or below the rows. The arrows show
// on which side more rows lie hidden.
void cScrollableList::scrollLayout(const Vector2& v)
{
    Engine::guard("void cScrollableList::scrollLayout(const Vector2& _v)", [&] {
        const Rect list = getRect(this);
        const Float hw = getSize().x / 2, hh = getSize().y / 2;
        const Float lw = m_layout->getSize().x / 2, lh = m_layout->getSize().y / 2;
        Float x = m_layout->getPosition().x + v.x;
        Float y = m_layout->getPosition().y + v.y;

        if (hh > lh)
        {
            // The rows fit: their top edge on the list's.
            y = list.top + lh;
            setShown(m_upArrow, false);
            setShown(m_downArrow, false);
        }
        else if (y - lh > list.top)
        {
            // With a gap above, the rows snap up to the list's top, and hidden rows remain only
            // below.
            y = list.top + lh;
            setShown(m_upArrow, false);
            setShown(m_downArrow, true);
        }
        else if (y + lh < list.bottom)
        {
            // With a gap below, the last row's bottom goes to the list's bottom, and hidden rows
            // remain only above.
            y = list.bottom - lh;
            setShown(m_upArrow, true);
            setShown(m_downArrow, false);
        }
        else
        {
            setShown(m_upArrow, true);
            setShown(m_downArrow, true);
        }

        // Horizontally the same clamp applies without arrows, and rows narrower than the list are
        // centred on it.
        if (hw > lw)
            x = getPosition().x;
        else if (x - lw > list.left)
            x = list.left + lw;
        else if (x + lw < list.right)
            x = list.right - lw;

        // Rows exactly as tall as the window have no scroll range: the value stays at the start.
        const Float range = 2 * lh - 2 * hh;
        // Value is the share of the range scrolled, from 0 to 100. A list 200 tall with rows 500
        // tall gives a range of 300, and rows whose top is 150 above the list's top give 50.
        m_scroll->Value = range > 0 ? (list.top - (y - lh)) / range * 100 : 0;
        m_scroll->placeSlider();
        setShown(m_scroll, lh > hh);

        m_layout->setPosition(Vector2(x, y));
        refreshVisible();
    });
}

void cScrollableList::refreshVisible()
{
    Engine::guard("void cScrollableList::refreshVisible()", [&] {
        // Rows with no overlap with the mask are hidden. Rows wholly inside draw normally, and
        // rows crossing its edge get the stencil flag so that only their masked part draws.
        const Rect mask = getRect(m_mask);
        for (cControl* row : m_items)
        {
            const Rect r = getRect(row);
            if (!isRectsIntersect(r, mask))
            {
                setShown(row, false);
                continue;
            }
            setShown(row, true);
            const Bool inside =
                r.left >= mask.left && r.top >= mask.top && r.right < mask.right && r.bottom < mask.bottom;
            if (inside)
                row->removeRenderFlags(stencilTest);
            else
                row->addRenderFlags(stencilTest);
        }
    });
}

void cScrollableList::process()
{
    Engine::guard("void cScrollableList::process()", [&] {
        // While dragging, the rows move by the pointer's travel since the last frame.
        if (m_dragging)
        {
            const Vector2 cursor = cursorPosition();
            if (cursor.x != m_lastCursor.x || cursor.y != m_lastCursor.y)
            {
                const Vector2 v(cursor.x - m_lastCursor.x, cursor.y - m_lastCursor.y);
                m_lastCursor = cursor;
                scrollLayout(v);
            }
            // Only where the rows really are after clamping counts: a list that cannot scroll never drags.
            const Float dx = m_layout->getPosition().x - m_dragStart.x;
            const Float dy = m_layout->getPosition().y - m_dragStart.y;
            // Squared distances avoid a root. With a MovingIgnoreDelta of 10, a travel of (6, 8)
            // squares to 100, which is not above 100, so it is not yet a drag. Once set, m_moved
            // stays set until the next press.
            if (!m_moved && dx * dx + dy * dy > MovingIgnoreDelta * MovingIgnoreDelta)
            {
                m_moved = true;
                m_layout->lock();
                // The coming release clicks no row.
                cButtonPrototype::ClearStateAll();
            }
        }
        cButtonPrototype::process();
    });
}

void cScrollableList::drag(cView* self)
{
    Engine::guard("void cScrollableList::drag(cView* _self)", [&] {
        // The view passed in is the list whose press began the drag.
        auto* list = static_cast<cScrollableList*>(self);
        list->m_dragging = true;
        list->m_moved = false;
        list->m_lastCursor = cursorPosition();
        list->m_dragStart = list->m_layout->getPosition();
    });
}

void cScrollableList::drop(cView* self)
{
    Engine::guard("void cScrollableList::drop(cView* _self)", [&] {
        auto* list = static_cast<cScrollableList*>(self);
        // Only a drag in progress ends, so a release elsewhere, or disabled() on an idle list,
        // changes nothing.
        if (!list->m_dragging)
            return;
        list->m_dragging = false;
        list->m_layout->unlock();
    });
}

void cScrollableList::scroll(cScrollBox* self, Float value)
{
    Engine::guard("void cScrollableList::scroll(cView* _self, Float _val)", [&] {
        // The callback receives the scroll box, so the list is found as its parent, and a box
        // under any other parent is ignored.
        auto* list = dynamic_cast<cScrollableList*>(self->getParent());
        if (list == nullptr)
            return;
        const Float y = list->getPosition().y;
        const Float h = list->getSize().y;
        const Float layoutHeight = list->m_layout->getSize().y;
        // This is the inverse of the value set in scrollLayout: 0 puts the rows' top on the list's
        // top, and 100 puts their bottom on the list's bottom. The arrows are not updated here.
        list->m_layout->setPosition(Vector2(list->m_layout->getPosition().x,
                                            (y - h / 2) + layoutHeight / 2 - (layoutHeight - h) * value * 0.01f));
        list->refreshVisible();
    });
}

void cScrollableList::onMouse(eControl control, Long value, cView* sender)
{
    Engine::guard("void cScrollableList::onMouse(eControl _ctrl, Long l, cView* _sender)", [&] {
        // Only the wheel scrolls the list, and only while the pointer is over it. The wheel value
        // is used directly as the vertical shift.
        if (control != Control::mouseWheel)
            return;
        auto* list = static_cast<cScrollableList*>(sender);
        if (!list->cButtonPrototype::pointInRect(cursorPosition()))
            return;
        list->m_scroll->show();
        list->m_scroll->setAlpha(1);
        list->m_scroll->getSlider()->setAlpha(1);
        list->scrollLayout(Vector2(0, static_cast<Float>(value)));
    });
}
