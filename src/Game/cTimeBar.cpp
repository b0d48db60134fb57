/*
 * value is the budget's true amount and displayValue is what is drawn. setTime sets both.
 * appendTime either does the same or sets only value and lets process step displayValue toward it
 * at ChangeTimeSpeed per unit of frame time. setDisplayTime maps a time onto the rings by the
 * bronze, silver and gold thresholds, fills the running ring, puts the flare at its tip and writes
 * the number. In count mode 0 while running, process also counts the display down; save and load
 * keep only value.
 */
#include "src/Game/cTimeBar.h"

#include "engine/Ui/cProgressRadial.h"
#include "engine/core/Guard.h"
#include "engine/text/cTextLine.h"
#include "engine/text/conversions.h"
#include "engine/xml/iXML.h"
#include "src/Effects/animationSupport.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/saveBytes.h"

#include <cmath>

namespace
{
// Null when there is no node or no child of that name, so a missing child is skipped rather than
// loaded.
iXML* child(iXML* xml, const char* name)
{
    iXML* node = nullptr;
    return xml != nullptr && xml->get(name, node) ? node : nullptr;
}

// The maximum is pinned to 1, so every fill is a fraction from 0 to 1.
void setFill(cProgressRadial* ring, Float fill)
{
    ring->setMaxValue(1.0f);
    ring->setValue(fill);
}
} // namespace

cTimeBar::cTimeBar(cView* parent) : cBorder(parent)
{
    Engine::guard("cTimeBar::cTimeBar(cView* _parent)", [&] {
        m_gold = new cProgressRadial(this);
        m_silver = new cProgressRadial(this);
        m_bronze = new cProgressRadial(this);
        m_text = new cTextLine(this);
        // The flare is kept, hidden and already playing; appendTime shows it and process hides it
        // when a change ends.
        m_flare = cEffectsManager::placeEffect<Engine::cNovaEffect>("TimeBarFlare", this, getPosition());
        if (m_flare != nullptr)
        {
            m_flare->hide();
            m_flare->play(false, 0, nullptr, nullptr);
        }
    });
}

cTimeBar::~cTimeBar() noexcept(false) = default;

// A ring with a zero maximum counts as empty instead of dividing by zero.
Float cTimeBar::fillOf(const cProgressRadial* ring)
{
    const Float max = ring->getMaxValue();
    return max != 0 ? ring->getValue() / max : 0.0f;
}

void cTimeBar::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cBorder::getXMLKeys(keys);
    keys.insert(keys.end(), {u"FlareRadius", u"ChangeTimeSpeed"});
}

void cTimeBar::loadXML(iXML* xml)
{
    Engine::guard("void cTimeBar::loadXML(iXML* _xml)", [&] {
        cBorder::loadXML(xml);
        Animation::readKey(xml, u"FlareRadius", m_flareRadius);
        const std::pair<const char*, cView*> nodes[] = {
            {"GoldBar", m_gold}, {"SilverBar", m_silver}, {"BronzeBar", m_bronze}, {"TimeText", m_text}};
        for (const auto& [name, view] : nodes)
            if (iXML* node = child(xml, name))
                view->loadXML(node);
        Animation::readKey(xml, u"ChangeTimeSpeed", m_changeSpeed);
        // At -90 degrees the flare sits at (x, y - radius) from the bar's position, the start of
        // the ring's sweep.
        updateFlare(-90.0f);
    });
}

void cTimeBar::setTime(const Float& t)
{
    value = t;
    m_animating = false;
    setDisplayTime(value);
}

void cTimeBar::setDisplayTime(const Float& t)
{
    displayValue = t;
    const Float g = m_goldTime, s = m_silverTime, b = m_bronzeTime;
    auto showIf = [](cProgressRadial* ring, Bool shown) {
        if (shown)
            ring->show();
        else
            ring->hide();
    };
    // With b = 10, s = 20, g = 30 and t = 25, gold and silver show and bronze hides; gold then
    // fills to (25 - 20) / 10 = 0.5, the number is 5 and the flare goes to 0.5 * 360 - 90 = 90
    // degrees.
    showIf(m_gold, t > s);
    showIf(m_silver, b < t && t < g);
    showIf(m_bronze, 0 < t && t < s);
    for (cProgressRadial* ring : {m_gold, m_silver, m_bronze})
        setFill(ring, ring->isVisible() ? 1.0f : 0.0f);
    cProgressRadial* running = nullptr;
    // The negated test also catches NaN, which empties the bronze ring and shows 0.
    if (!(t > 0))
    {
        m_shown = 0;
        setFill(m_bronze, 0);
    }
    else if (t <= b)
    {
        running = m_bronze;
        setFill(m_bronze, t / b);
        m_shown = t;
    }
    else if (t <= s)
    {
        running = m_silver;
        setFill(m_silver, (t - b) / (s - b));
        m_shown = t - b;
    }
    else if (t <= g)
    {
        running = m_gold;
        setFill(m_gold, (t - s) / (g - s));
        m_shown = t - s;
    }
    else
    {
        setFill(m_gold, 1.0f);
        m_shown = t - s;
        // Past the gold threshold, gold stays full, the number keeps counting above silver and the
        // flare rests at 270 degrees, one full turn from -90.
        updateFlare(270.0f);
    }
    if (running != nullptr)
        updateFlare(fillOf(running) * 360.0f - 90.0f);
    // Only finite numbers reach the text: a value that is not one shows 0.
    const Float shown = std::isfinite(m_shown) ? std::trunc(m_shown) : 0.0f;
    // The clamp keeps the cast to Int within range for huge values.
    m_text->setText(toWString(static_cast<Int>(std::fmax(-2.0e9f, std::fmin(2.0e9f, shown)))));
}

void cTimeBar::process()
{
    cBorder::process();
    const Float dt = Animation::frameTime();
    // The count-down goes through setTime, so it also ends any animated change in progress.
    if (m_running && displayValue > 0 && m_countMode == 0)
        setTime(displayValue - dt);
    if (!m_animating)
        return;
    if (value == displayValue)
    {
        m_animating = false;
        if (m_flare != nullptr && m_flare->isVisible())
            m_flare->hide();
        return;
    }
    const Float diff = value - displayValue;
    const Float step = m_changeSpeed * dt;
    // The last step lands exactly on value, so the equality test above stops the animation on the
    // next frame.
    if (std::fabs(diff) <= std::fabs(step))
        setDisplayTime(value);
    else
        setDisplayTime(displayValue + (diff > 0 ? 1.0f : -1.0f) * step);
}

void cTimeBar::appendTime(const Float& delta, const Bool& instantly)
{
    const Float next = value + delta;
    if (instantly)
    {
        setTime(next);
        return;
    }
    m_animating = true;
    value = next;
    // The flare shows only when the new total is above zero.
    if (m_flare != nullptr && next > 0)
        m_flare->show();
}

Float cTimeBar::getTimePercentage() const
{
    const Float v = value, t = displayValue;
    if (v >= m_silverTime)
        return fillOf(m_gold);
    if (v >= m_bronzeTime && t < m_silverTime)
        return fillOf(m_silver);
    if (v >= 0 && t < m_bronzeTime)
        return fillOf(m_bronze);
    return 0;
}

void cTimeBar::updateFlare(const Float& angle)
{
    if (m_flare == nullptr)
        return;
    // Degrees to radians.
    const Float r = angle * 0.017453292f;
    const Vector2& at = getPosition();
    m_flare->setAngle(angle);
    m_flare->setPosition(Vector2(at.x + m_flareRadius * std::cos(r), at.y + m_flareRadius * std::sin(r)));
}

void cTimeBar::circleFlare()
{
    cEffectsManager::playEffectOnce("TimeBarCircleFlare", nullptr, getPosition());
}

void cTimeBar::save(iFile* file)
{
    // Only the value is stored; a change still animating is saved at its target, and load jumps
    // straight there.
    SaveBytes::writeFloat(file, value);
}

void cTimeBar::load(iFile* file)
{
    const Float t = SaveBytes::readFloat(file);
    // A value that is not a finite number would reach the rings and the number.
    if (!std::isfinite(t))
        throw Engine::cTrace("Time of level not valid!");
    setTime(t);
}
