/*
 * A piece that rolls like a ball as it moves: each change of position adds its distance along the
 * main axis to the animation position, using a horizontal or a vertical state, and one loop equals
 * the circumference. A held piece moves in whole frames. After inertia or a swap, restoreFront and
 * process turn the face back to frame 0 before the swap is finished or the eyes close. The eye
 * overrides stop that turn once the eyes take over.
 */
#include "src/Game/Board/Items/cRollingItem.h"

#include "engine/core/Guard.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Common/cBalance.h"
#include "src/Game/Board/Items/Prizes/cPrize.h"

#include <cmath>

namespace
{
// One whole run through the roll frames is one revolution.
constexpr Float rollPi = 3.1415927f;
} // namespace

cRollingItem::cRollingItem(cView* parent) : cItem(parent)
{
    // The balance time is used only when it is positive.
    if (const cBalance* balance = cBalance::getInstance(); balance != nullptr && balance->m_restoreFrontTime > 0)
        m_restoreFrontTime = balance->m_restoreFrontTime;
}

cRollingItem::cRollingItem(const cRollingItem& source)
    : cItem(source), m_restoreFrontTime(source.m_restoreFrontTime), m_frontSettled(source.m_frontSettled),
      m_rollEnabled(source.m_rollEnabled), m_diameter(source.m_diameter), m_horizontalState(source.m_horizontalState),
      m_verticalState(source.m_verticalState), m_held(source.m_held)
{
}

cRollingItem::~cRollingItem() noexcept(false) = default;

cRollingItem* cRollingItem::clone() const
{
    return new cRollingItem(*this);
}

void cRollingItem::loadXML(iXML* xml)
{
    Engine::guard("void cRollingItem::loadXML(iXML* xml_doc)", [&] {
        cItem::loadXML(xml);
        if (xml == nullptr)
            return;
        // A diameter or a turn time at or below 0 would give no roll or an endless turn: the values stay.
        Float diameter = 0;
        Float restore = 0;
        fromWString((*xml)[u"diameter"], diameter);
        fromWString((*xml)[u"RestoreFrontTime"], restore);
        if (diameter > 0)
            m_diameter = diameter;
        if (restore > 0)
            m_restoreFrontTime = restore;
        iXML* child = nullptr;
        if (xml->get("Vertical", child))
            m_verticalState.loadXML(child);
        if (xml->get("Horizontal", child))
            m_horizontalState.loadXML(child);
        // Set after the states load, so XML cannot change the looping or the length. A diameter of
        // 40 gives a loop about 125.66 long.
        for (cStoredState* state : {&m_horizontalState, &m_verticalState})
        {
            state->state.anim_loop = true;
            state->state.anim_length = m_diameter * rollPi;
        }
    });
}

void cRollingItem::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cItem::getXMLKeys(keys);
    keys.insert(keys.end(), {u"diameter", u"RestoreFrontTime", u"Vertical", u"Horizontal"});
}

void cRollingItem::setAnimPos(const Float& value)
{
    if (value != getAnimPos())
        cItem::setAnimPos(value);
    // The prize view shows the same frame as the piece.
    if (cPicture* prize = getPrizeView())
        prize->setAnimFrame(getAnimFrame());
}

void cRollingItem::setPosition(const Vector2& position)
{
    // A disabled piece moves without rolling, and so does a shaking one. Any move that reaches the
    // end drops the selection.
    if (!isEnabled())
    {
        cItem::setPosition(position);
        return;
    }
    if (m_rollEnabled && !isShaking())
        setPositionRoll(position);
    else
        setPositionBase(position);
    if (isSelected())
        deselect();
}

void cRollingItem::setPositionBase(const Vector2& position)
{
    cItem::setPosition(position);
}

void cRollingItem::setPositionRoll(const Vector2& position)
{
    const Vector2 at = getPosition();
    const Float dx = position.x - at.x;
    const Float dy = position.y - at.y;
    Float roll = 0;
    // The larger of |dx| and |dy| picks the state. When they are equal, zero included, the state
    // stays and the roll is 0.
    if (std::fabs(dx) > std::fabs(dy))
    {
        makeHorizontal();
        roll = dx;
    }
    else if (std::fabs(dy) > std::fabs(dx))
    {
        makeVertical();
        roll = dy;
    }
    if (!m_held)
    {
        setAnimPos(getAnimPos() + roll);
        cItem::setPosition(position);
        return;
    }
    // A held item advances in whole frames; a request shorter than one frame's width is dropped.
    const Float n = Float(framesCount());
    const Float length = anim_length;
    const Float k = std::trunc(roll / length * n);
    Float s = length / n * k;
    if (s == 0)
        return;
    s += 0.01f;
    const Vector2 step = std::fabs(dy) > std::fabs(dx) ? Vector2(dx * s / dy, s) : Vector2(s, dy * s / dx);
    setAnimPos(getAnimPos() + s);
    cItem::setPosition(Vector2(at.x + step.x, at.y + step.y));
}

void cRollingItem::makeHorizontal()
{
    // The roll restarts at 0 only when the state actually changes; the prize turns in both cases.
    if (setState(m_horizontalState))
    {
        setAnimPos(0);
        setEyesState(true);
    }
    if (auto* prize = dynamic_cast<cPrize*>(getPrizeView()))
        prize->makeHorizontal();
}

void cRollingItem::makeVertical()
{
    if (setState(m_verticalState))
    {
        setAnimPos(0);
        setEyesState(true);
    }
    if (auto* prize = dynamic_cast<cPrize*>(getPrizeView()))
        prize->makeVertical();
}

Bool cRollingItem::isFront() const
{
    return getAnimFrame() == 0;
}

// Turns the shorter way: at or past half the loop it runs forward to the end, otherwise back to 0.
// A length of 120 and a time of 0.5 give 240 per second; position 90 runs forward and 30 runs
// back.
void cRollingItem::restoreFront()
{
    if (!isFront())
    {
        m_frontSettled = false;
        const Float length = anim_length;
        const Float speed = length / m_restoreFrontTime;
        m_restoreSpeed = getAnimPos() >= length * 0.5f ? speed : -speed;
    }
    else if (getPartner() != nullptr)
        cItem::onInterchanged();
    else if (!isSelected() && getState() != Engine::BS_HOVER)
        closeEyes();
}

void cRollingItem::process()
{
    Engine::guard("void cRollingItem::process()", [&] {
        cItem::process();
        // Runs only while a face turn is unsettled.
        if (m_frontSettled)
            return;
        addAnimPosition(m_restoreSpeed * frameTime());
        if (getAnimPos() < 0 || getAnimPos() > anim_length)
        {
            // Past either end the face is at the front: exactly position 0.
            cControl::setAnimPos(0);
            setAnimFrame(0);
        }
        else
        {
            setAnimPos(wrapAnimTime(getAnimPos()));
            setAnimFrame(getAnimFrame());
        }
        // A fall takes over from the turn.
        if (cBasicItem::canFall())
        {
            m_frontSettled = true;
            fall();
            return;
        }
        if (isFront())
        {
            m_frontSettled = true;
            if (getPartner() != nullptr)
                cItem::onInterchanged();
            else if (!isSelected() && getState() != Engine::BS_HOVER)
                closeEyesDelayed(0.1f);
        }
    });
}

void cRollingItem::afterInertionMove()
{
    if (canFall())
        fall();
    else
        restoreFront();
}

// A matched, paired piece finishes at once; otherwise the face turns first, and the swap is
// finished or undone only when the face reaches the front.
void cRollingItem::onInterchanged()
{
    if (getPartner() != nullptr && isMatched())
        cItem::onInterchanged();
    else
        restoreFront();
}

// The eyes take the face over from a turn back only when they start to move. A call the piece refuses (its eyes
// already opening, say, when their timer from its entry goes off in the turn back) leaves the turn running: stopped
// there, the face would stay off the front for good, and no tip could come while it does.
void cRollingItem::openEyes()
{
    const Bool opening = getEyesOpenTarget();
    cItem::openEyes();
    if (getEyesOpenTarget() != opening)
        m_frontSettled = true;
}

void cRollingItem::closeEyes()
{
    const Bool opening = getEyesOpenTarget();
    cItem::closeEyes();
    if (getEyesOpenTarget() != opening)
        m_frontSettled = true;
}

void cRollingItem::afterEyes(const Bool& opened)
{
    // Eyes that open reset the piece to the horizontal state at frame 0.
    if (opened)
    {
        makeHorizontal();
        setAnimFrame(0);
    }
    cItem::afterEyes(opened);
}

Bool cRollingItem::canShowTutorial() const
{
    // Tips wait until the face is at the front.
    return cItem::canShowTutorial() && isFront();
}
