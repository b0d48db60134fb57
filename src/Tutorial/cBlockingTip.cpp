#include "src/Tutorial/cBlockingTip.h"

#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/core/Guard.h"
#include "engine/core/MathUtils.h"
#include "engine/core/cLogic.h"
#include "engine/core/cScavenger.h"
#include "engine/core/cTimer.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Game/Board/Items/cBasicItem.h"
#include "src/Tutorial/cTutorials.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr Float pi = 3.14159265358979f;
constexpr Float degrees = pi / 180.0f;

Float length(Float x, Float y)
{
    return std::sqrt(x * x + y * y);
}

Bool isNone(const Vector2& v)
{
    return v.x == -1 && v.y == -1;
}

Bool isEmpty(const Rect& r)
{
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

Float frameTime()
{
    auto* timer = cTimer::getInstance();
    return timer != nullptr ? timer->getScaledFrameTime() : 0.0f;
}

void showIf(cView* view, Bool show)
{
    if (view == nullptr)
        return;
    if (show)
        view->show();
    else
        view->hide();
}

void loadChild(iXML* xml, const char* name, cView* view)
{
    iXML* child = nullptr;
    if (view != nullptr && xml->get(name, child) && child != nullptr)
        view->loadXML(child);
}

} // namespace

cBlockingTip::cBlockingTip(cView* parent) : iTip(parent)
{
    Engine::guard("cBlockingTip::cBlockingTip(cView* _parent)", [&] {
        m_textGround = new cPicture(this);
        m_text = new cMultilineText(m_textGround);
        m_okButton = new cTextAnimButton(m_textGround);
        m_okButton->setOnClick(&cBlockingTip::onButtonClick);
        m_selectArrow = new cPicture(this);
        for (cPicture*& arrow : m_rectArrows)
            arrow = new cPicture(this);
        m_closeOnPress = true;
    });
}

cBlockingTip::~cBlockingTip() noexcept(false)
{
    Engine::guard("cBlockingTip::~cBlockingTip()", [&] {
        if (m_selectRect != nullptr && isAlive(m_selectRect, m_selectRectSerial))
            delete m_selectRect;
        m_selectRect = nullptr;
    });
}

void cBlockingTip::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cDialog::getXMLKeys(keys);
    keys.insert(keys.end(), {u"ArrowAnimSpeed", u"ArrowAnimDistance", u"RectArrowAnimDistance", u"RectArrowAnimSpeed",
                             u"RectArrowOffset", u"TipBlockDistance", u"TextBlockDistScale", u"ArrowTargetDistance"});
}

void cBlockingTip::loadXML(iXML* xml)
{
    Engine::guard("void cBlockingTip::loadXML(iXML* xml_doc)", [&] {
        if (xml == nullptr)
            return;
        m_layout = xml;
        loadChild(xml, "TipTextGround", m_textGround);
        loadChild(xml, "OkButton", m_okButton);
        loadChild(xml, "TipText", m_text);
        loadChild(xml, "SelectArrow", m_selectArrow);
        fromWString((*xml)[u"ArrowAnimSpeed"], ArrowAnimSpeed);
        fromWString((*xml)[u"ArrowAnimDistance"], ArrowAnimDistance);
        fromWString((*xml)[u"RectArrowAnimDistance"], RectArrowAnimDistance);
        fromWString((*xml)[u"RectArrowAnimSpeed"], RectArrowAnimSpeed);
        fromWString((*xml)[u"RectArrowOffset"], RectArrowOffset);
        fromWString((*xml)[u"TipBlockDistance"], TipBlockDistance);
        fromWString((*xml)[u"TextBlockDistScale"], TextBlockDistScale);
        fromWString((*xml)[u"ArrowTargetDistance"], ArrowTargetDistance);
        iXML* arrows = nullptr;
        if (xml->get("SelectRectArrows", arrows) && arrows != nullptr)
        {
            m_hasRectArrows = true;
            loadChild(arrows, "T", m_rectArrows[0]);
            loadChild(arrows, "R", m_rectArrows[2]);
            loadChild(arrows, "D", m_rectArrows[3]);
            loadChild(arrows, "L", m_rectArrows[1]);
        }
        cDialog::loadXML(xml);
        reset();
    });
}

void cBlockingTip::setTargetPosition(const Vector2& pos, const Float& angle)
{
    Engine::guard("void cBlockingTip::setTargetPosition(const Vector2& _pos, const Float& _angle)", [&] {
        m_target = pos;
        Float turned = angle;
        // Left of the centre the arrow comes from the right, below it from above: it faces the centre.
        if (cTutorials::screenCenterX > pos.x)
            turned *= 3;
        if (pos.y > cTutorials::screenCenterY)
            turned *= -1;
        m_angle = turned;
        const Float r = m_angle * degrees;
        m_arrowPoint = Vector2(pos.x - ArrowTargetDistance * std::cos(r), pos.y + ArrowTargetDistance * std::sin(r));
        if (isNone(pos))
            m_showArrow = false;
        else if (m_selectArrow != nullptr)
        {
            m_selectArrow->setPosition(m_arrowPoint);
            m_selectArrow->setAngle(m_angle);
        }
        updateTextPosition();
    });
}

void cBlockingTip::setShowArrow(const Bool& show)
{
    m_showArrow = show;
    showIf(m_selectArrow, show);
}

void cBlockingTip::setTipRect(const Rect& rect)
{
    Engine::guard("void cBlockingTip::setTipRect(const Rect& _rect)", [&] {
        if (m_selectRect != nullptr)
        {
            discard(m_selectRect);
            m_selectRect = nullptr;
        }
        const Vector2 centre((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        if (m_layout != nullptr)
        {
            m_selectRect = new cBorder(getParent());
            m_selectRectSerial = m_selectRect->getSerial();
            iXML* node = nullptr;
            if (m_layout->get("SelectRect", node) && node != nullptr)
                m_selectRect->loadXML(node);
            m_selectRect->setSize(Vector2(rect.right - rect.left, rect.bottom - rect.top));
            m_selectRect->setPosition(centre);
            // An all-zero rectangle means no rectangle: its frame would draw its corners at their pixel size around
            // the screen's corner.
            if (isEmpty(rect))
                m_selectRect->hide();
        }
        if (!m_hasRectArrows)
            return;
        m_tipRect = rect;
        const Vector2 places[4] = {Vector2(centre.x, rect.top), Vector2(rect.left, centre.y),
                                   Vector2(rect.right, centre.y), Vector2(centre.x, rect.bottom)};
        const Bool shown = !isEmpty(rect);
        for (UInt i = 0; i < 4; ++i)
        {
            m_rectArrows[i]->setPosition(places[i]);
            m_rectArrowBases[i] = m_rectArrows[i]->getPosition();
            showIf(m_rectArrows[i], shown);
        }
        // A target in the middle of its rectangle is pointed at by the four arrows alone.
        if (length(m_target.x - centre.x, m_target.y - centre.y) < 10)
        {
            m_selectArrow->hide();
            m_showArrow = false;
        }
    });
}

void cBlockingTip::setText(const WString& text)
{
    Engine::guard("void cBlockingTip::setText(const WString& _text)", [&] {
        if (m_text == nullptr)
            return;
        m_text->setText(text, true);
        if (!text.empty())
        {
            m_text->show();
            m_textGround->show();
            updateTextPosition();
        }
        else
        {
            m_text->hide();
            m_textGround->hide();
        }
    });
}

WString cBlockingTip::getText()
{
    return m_text != nullptr ? m_text->getText() : WString();
}

void cBlockingTip::setAutoclose(Bool autoclose)
{
    m_autoclose = autoclose;
    showIf(m_okButton, !autoclose);
}

void cBlockingTip::setShowButton(const Bool& show)
{
    showIf(m_okButton, show);
    // A tip without its button must be closable some other way.
    if (!show && !m_autoclose)
        m_autoclose = true;
}

void cBlockingTip::update()
{
    updateAnimation(0);
    updateTextPosition();
}

void cBlockingTip::setItem(cItem* item)
{
    if (item == nullptr)
    {
        m_item = nullptr;
        return;
    }
    cBasicItem* logic = cTutorials::itemLogic(item);
    if (logic != nullptr && logic->isIdle())
        m_item = item;
}

void cBlockingTip::updateTextPosition()
{
    Engine::guard("void cBlockingTip::updateTextPosition()", [&] {
        if (m_textGround == nullptr)
            return;
        const Float cx = cTutorials::screenCenterX;
        const Float cy = cTutorials::screenCenterY;
        const Vector2 size = m_textGround->getSize();
        const Vector2& t = m_target;
        const Rect& r = m_tipRect;
        const Vector2 m((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        const Float apart = length(m.x - t.x, m.y - t.y);
        Vector2 place(cx, cy);
        if (!isNone(t) && !isEmpty(r) && apart > 1)
        {
            // The rectangle lies away from the target: the block goes between them, or beyond the rectangle.
            const Float largest = std::max(size.x, size.y);
            if (apart >= largest)
                place = Vector2((t.x + m.x) / 2, (t.y + m.y) / 2);
            else
            {
                const Vector2 u((m.x - t.x) / apart, (m.y - t.y) / apart);
                place = Vector2(m.x + 0.6f * largest * u.x, m.y + 0.6f * largest * u.y);
                const Bool fits = !(place.x + size.x > 2 * cx || place.y + size.y > 2 * cy || place.x - size.x < 0 ||
                                    place.y - size.y < 0);
                if (!fits)
                {
                    Vector2 towards(cx - m.x, cy - m.y);
                    if (towards.x == 0 && towards.y == 0)
                        towards = Vector2(1, 1);
                    Vector2 chosen = towards;
                    if (std::abs(u.y) < std::abs(u.x))
                        chosen.x = 0;
                    else
                        chosen.y = 0;
                    // The centre on the rectangle's own row or column leaves nothing of the chosen axis: the other
                    // one is taken instead of a direction of no length.
                    if (chosen.x == 0 && chosen.y == 0)
                        chosen = towards;
                    const Float n = length(chosen.x, chosen.y);
                    place = Vector2(m.x + 0.6f * largest * chosen.x / n, m.y + 0.6f * largest * chosen.y / n);
                }
            }
        }
        else if (!isNone(t))
        {
            // Beyond the arrow, on the same side of the target.
            const Float a = m_angle * degrees;
            place.x = t.x - (TextBlockDistScale.x * size.x / 2 + ArrowTargetDistance + TipBlockDistance) * std::cos(a);
            place.y = t.y + (TextBlockDistScale.y * size.y / 2 + ArrowTargetDistance + TipBlockDistance) * std::sin(a);
        }
        // The block stays whole inside the window wherever its target lies: the places above look only at the
        // screen's centre, and a target at the board's edge would push the block, text and OK button, partly off.
        place.x = keepInside(place.x, size.x, 2 * cx);
        place.y = keepInside(place.y, size.y, 2 * cy);
        const Vector2& now = m_textGround->getPosition();
        if (length(now.x - place.x, now.y - place.y) > 2)
            m_textGround->setPosition(place);
    });
}

void cBlockingTip::updateAnimation(const Float& dt)
{
    Engine::guard("void cBlockingTip::updateAnimation(const Float& _dt)", [&] {
        m_animationTime += dt;
        if (m_selectArrow != nullptr)
        {
            if (!m_showArrow && m_selectArrow->isVisible())
                m_selectArrow->hide();
            const Float s = ArrowAnimDistance * std::sin(ArrowAnimSpeed * m_animationTime);
            const Float r = m_angle * degrees;
            const Vector2& own = getPosition();
            m_selectArrow->setPosition(
                Vector2(m_arrowPoint.x + own.x - s * std::cos(r), m_arrowPoint.y + own.y + s * std::sin(r)));
        }
        if (!m_hasRectArrows)
            return;
        const Float d = RectArrowAnimDistance * std::sin(RectArrowAnimSpeed * m_animationTime) + RectArrowOffset;
        const Vector2 steps[4] = {Vector2(0, -d), Vector2(-d, 0), Vector2(d, 0), Vector2(0, d)};
        for (UInt i = 0; i < 4; ++i)
            m_rectArrows[i]->setPosition(
                Vector2(m_rectArrowBases[i].x + steps[i].x, m_rectArrowBases[i].y + steps[i].y));
    });
}

void cBlockingTip::reset()
{
    Engine::guard("void cBlockingTip::reset()", [&] {
        setText(WString());
        m_showArrow = false;
        m_autoclose = true;
        showIf(m_selectArrow, false);
        showIf(m_text, false);
        showIf(m_textGround, false);
        showIf(m_selectRect, false);
        m_blockCloseTimer = 0;
        for (cPicture* arrow : m_rectArrows)
            showIf(arrow, false);
    });
}

void cBlockingTip::process()
{
    Engine::guard("void cBlockingTip::process()", [&] {
        const std::uint64_t serial = getSerial();
        cDialog::process();
        if (!isAlive(this, serial))
            return;
        const Float dt = frameTime();
        if (!(m_blockCloseTimer < 0))
            m_blockCloseTimer -= dt;
        if (m_item != nullptr)
        {
            cBasicItem* logic = cTutorials::itemLogic(m_item);
            if (logic == nullptr || !logic->isValid())
            {
                // The item was matched by the player's own move, which is what the tip asked for: the manager ends
                // the tip as followed, and the view goes without reporting a close.
                cTutorials* tutorials = cTutorials::getInstance();
                if (tutorials != nullptr && tutorials->getCurrentView() == this)
                    tutorials->setFollowedTip();
                m_autoclose = false;
                close();
                return;
            }
            if (cControl* control = cTutorials::itemControl(m_item))
            {
                const Vector2& at = control->getPosition();
                const Float dx = at.x - (m_tipRect.left + m_tipRect.right) / 2;
                const Float dy = at.y - (m_tipRect.top + m_tipRect.bottom) / 2;
                setTipRect(Rect{m_tipRect.left + dx, m_tipRect.top + dy, m_tipRect.right + dx, m_tipRect.bottom + dy});
            }
        }
        updateAnimation(dt);
    });
}

Bool cBlockingTip::pointInRect(const Vector2& point)
{
    return m_okButton != nullptr && m_okButton->isVisible() && m_okButton->pointInRect(point);
}

void cBlockingTip::showModal(cView* owner, fCallback onClose, void* data)
{
    m_open = true;
    iTip::showModal(owner, onClose, data);
}

void cBlockingTip::close()
{
    Engine::guard("void cBlockingTip::close()", [&] {
        const std::uint64_t serial = getSerial();
        m_open = false;
        cDialog::close();
        if (!isAlive(this, serial))
            return;
        // A close asked for in the same frame (Escape or a press that also paused the level) is spent: left
        // pending, it would close the tip the next time it shows.
        m_closePending = false;
        // Only the view the manager tracks reports: a view of the other kind left up by a forced request would
        // otherwise make the newer tip done.
        cTutorials* tutorials = cTutorials::getInstance();
        if (m_autoclose && tutorials != nullptr && tutorials->getCurrentView() == this)
            tutorials->setClosedTip();
        reset();
        if (m_selectRect != nullptr)
        {
            discard(m_selectRect);
            m_selectRect = nullptr;
        }
        setItem(nullptr);
    });
}

void cBlockingTip::closedByEscape()
{
    if (m_autoclose && m_blockCloseTimer < 0)
        cDialog::closedByEscape();
}

void cBlockingTip::closedByMouse()
{
    Engine::guard("void cBlockingTip::closedByMouse()", [&] {
        if (!m_autoclose || !(m_blockCloseTimer < 0))
            return;
        // A press on the OK button is the button's own.
        auto* logic = cLogic::getInstance();
        if (logic != nullptr && pointInRect(logic->getCursorPosition()))
            return;
        cDialog::closedByMouse();
        // The press ends the tip as the player's answer whatever it does next: a window it opens, or the screen it
        // leaves, comes later in the same frame or the next and finds the tip answered already, however quick the
        // click. The view closes at its next step, as the dialog's close requests do.
        cTutorials* tutorials = cTutorials::getInstance();
        if (m_closePending && tutorials != nullptr && tutorials->getCurrentView() == this)
            tutorials->setClosedTip();
    });
}

cBlockingTip* cBlockingTip::ownerOf(Engine::cButtonPrototype* button)
{
    cView* ground = button != nullptr ? button->getParent() : nullptr;
    auto* view = dynamic_cast<cBlockingTip*>(ground != nullptr ? ground->getParent() : nullptr);
    return view != nullptr && static_cast<cView*>(view->m_okButton) == static_cast<cView*>(button) ? view : nullptr;
}

void cBlockingTip::onButtonClick(Engine::cButtonPrototype* button)
{
    Engine::guard("void cBlockingTip::onButtonClick(cButtonPrototype* _button)", [&] {
        if (cBlockingTip* view = ownerOf(button))
        {
            view->m_autoclose = true;
            view->close();
        }
    });
}
