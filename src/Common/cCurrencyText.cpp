/*
 * Shows an amount that counts toward a new value over a set time, divided and given a postfix by
 * rounding rules. It can also show icon and back pictures, play sounds while the number changes,
 * and pulse red when the amount is not enough. setValue sets the target and restarts the count
 * from the number now shown. process moves the shown number each frame, and updateText turns it
 * into text. The pulse loaded from "NotEnoughAnimation" is kept as a template and copied each time
 * it plays.
 */
#include "src/Common/cCurrencyText.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/sound/cSound.h"
#include "engine/text/cStringManager.h"
#include "engine/text/conversions.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Effects/animationSupport.h"

#include <algorithm>
#include <string>

namespace
{

// The attribute as a whole number; false when it is absent or does not read as one.
Bool readWhole(iXML* xml, const char16_t* key, LongLong& result)
{
    const WString& text = (*xml)[key];
    // The rule leaves an unreadable text's target as it was: two different starting values tell.
    LongLong first = 0, second = 1;
    fromWString(text, first);
    fromWString(text, second);
    // For example, "250" gives 250 both times and is accepted; "abc" leaves 0 and 1 and is
    // refused.
    if (first != second)
        return false;
    result = first;
    return true;
}

} // namespace

cCurrencyText::cMultiplierAnimation::cMultiplierAnimation(cCurrencyText* text) : m_text(text) {}

void cCurrencyText::cMultiplierAnimation::start()
{
    Engine::guard("void cCurrencyText::cMultiplierAnimation::start()", [&] {
        cSinusTask::start();
        // The multiplier at the start of the pulse is the level that every frame scales from and
        // that finish restores.
        m_baseMultiplier = m_text->getMultiplier();
        m_text->setColor(DXColor(1, 0, 0, 1));
    });
}

void cCurrencyText::cMultiplierAnimation::finish()
{
    Engine::guard("void cCurrencyText::cMultiplierAnimation::finish()", [&] {
        // The sine's last value need not be its level: a pulse that kept it would leave the number a little larger,
        // and the next pulse would grow from there.
        m_text->setMultiplier(m_baseMultiplier);
        m_text->setColor(DXColor(1, 1, 1, 1));
        cSinusTask::finish();
    });
}

void cCurrencyText::cMultiplierAnimation::change(const Float& value, const Float)
{
    Engine::guard("void cCurrencyText::cMultiplierAnimation::change(const float& value, const float dt)",
                  [&] { m_text->setMultiplier(m_baseMultiplier * value); });
}

cCurrencyText::cCurrencyText(cView* parent) : cAnimatedControl<cTextLine>(parent) {}

cCurrencyText::~cCurrencyText() noexcept(false)
{
    Engine::guard("cCurrencyText::~cCurrencyText()", [&] {
        releaseSound(m_changeSound);
        releaseSound(m_increaseSound);
        m_changeSound = m_increaseSound = nullptr;
        delete m_notEnoughAnimation;
        m_notEnoughAnimation = nullptr;
    });
}

void cCurrencyText::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cAnimatedControl<cTextLine>::getXMLKeys(keys);
    keys.insert(keys.end(), {u"ChangeValueSpeed", u"ChangeValueTime"});
}

void cCurrencyText::loadXML(iXML* xml)
{
    Engine::guard("void cCurrencyText::loadXML(iXML* xml_doc)", [&] {
        if (xml == nullptr)
            return;
        cAnimatedControl<cTextLine>::loadXML(xml);
        fromWString((*xml)[u"ChangeValueSpeed"], m_changeValueSpeed);
        fromWString((*xml)[u"ChangeValueTime"], m_changeValueTime);
        readRoundData(xml);
        iXML* child = nullptr;
        if (xml->get("Icon", child) && child != nullptr)
        {
            m_icon = new cPicture(this);
            m_icon->loadXML(child);
        }
        if (xml->get("Back", child) && child != nullptr)
        {
            m_back = new cPicture(this);
            m_back->loadXML(child);
        }
        if (xml->get("NotEnoughAnimation", child) && child != nullptr)
        {
            delete m_notEnoughAnimation;
            m_notEnoughAnimation = new cMultiplierAnimation(this);
            m_notEnoughAnimation->loadXML(child);
        }
    });
}

void cCurrencyText::readRoundData(iXML* xml)
{
    iXML* rules = nullptr;
    if (!xml->get("RoundData", rules) || rules == nullptr)
        return;
    iXML* child = nullptr;
    String name;
    // Each child of "RoundData" is one rule; name is its element name and is used only in the log.
    for (UInt i = 0; rules->get(i, child, &name); ++i)
    {
        sRoundData rule;
        // A rule that cannot say where it starts or what it divides by would show wrong numbers or divide by 0.
        if (!readWhole(child, u"Limit", rule.Limit) || !readWhole(child, u"Divider", rule.Divider) || rule.Divider < 1)
        {
            sysLog("[cCurrencyText::loadXML] rounding rule \"" + name +
                   "\" left out: it needs a Limit and a Divider of at least 1");
            continue;
        }
        rule.Postfix = (*child)[u"Postfix"];
        if (const cStringManager* strings = cStringManager::getInstance())
            rule.Postfix = strings->getString(rule.Postfix);
        m_roundData.push_back(rule);
    }
    // Largest limit first, so the first rule in updateText whose limit the amount reaches is the
    // largest such rule. Rules with equal limits keep file order, and only the first of them ever
    // applies. With limits 1000 and 1000000, 2500 takes the 1000 rule and 3000000 takes the
    // 1000000 one.
    std::stable_sort(m_roundData.begin(), m_roundData.end(),
                     [](const sRoundData& a, const sRoundData& b) { return a.Limit > b.Limit; });
}

void cCurrencyText::setCurrent(ULong amount)
{
    Engine::guard("void cCurrencyText::setCurrent(ULong _value)", [&] {
        // The number jumps at once. m_target is left as it was, so when it differs, process
        // carries on counting from this number toward it.
        m_shown = amount;
        updateText();
        m_elapsed = 0;
        m_start = m_shown;
    });
}

void cCurrencyText::setValue(ULong amount)
{
    Engine::guard("void cCurrencyText::setValue(ULong _value)", [&] {
        m_elapsed = 0;
        // Counting restarts from what is on screen, so a new value set mid-count continues without
        // a jump.
        m_start = m_shown;
        m_target = amount;
        if (m_increaseSound != nullptr && m_shown < m_target)
            resumeSound(m_increaseSound);
    });
}

void cCurrencyText::process()
{
    Engine::guard("void cCurrencyText::process()", [&] {
        // The base process may destroy this control; the serial taken beforehand tells whether the
        // object still exists before any member is touched.
        const std::uint64_t serial = getSerial();
        cAnimatedControl<cTextLine>::process();
        if (!isAlive(this, serial))
            return;
        const Float dt = Animation::frameTime();
        m_elapsed += dt;
        m_changeSoundTimer += dt;
        if (m_shown == m_target)
            return;
        // A time of 0 (or below, or one that is not a number) shows the target at once.
        Double f = static_cast<Double>(m_elapsed) / m_changeValueTime;
        if (!(f >= 0 && f < 1))
            f = 1;
        // The difference is signed so that falling amounts count down too. For example, start 100,
        // target 300, time 2 and 0.5 elapsed give f 0.25 and show 150. Once f reaches 1 the shown
        // number equals the target and counting stops.
        const LongLong difference = static_cast<LongLong>(m_target) - static_cast<LongLong>(m_start);
        m_shown = static_cast<ULong>(static_cast<LongLong>(m_start) +
                                     static_cast<LongLong>(f * static_cast<Double>(difference)));
        if (m_changeSound != nullptr && m_changeSoundTimer > m_changeSoundInterval)
        {
            m_changeSoundTimer = 0;
            resumeSound(m_changeSound);
        }
        updateText();
    });
}

void cCurrencyText::updateText()
{
    Engine::guard("void cCurrencyText::updateText()", [&] {
        // Division by the divider truncates: 2999 with a divider of 1000 shows 2 plus the postfix.
        // An amount below every limit is shown in full.
        const LongLong shown = m_shown;
        auto rule = std::find_if(m_roundData.begin(), m_roundData.end(),
                                 [shown](const sRoundData& r) { return r.Limit <= shown; });
        WString text;
        if (rule != m_roundData.end())
            text = toWString(std::to_string(shown / rule->Divider)) + rule->Postfix;
        else
            text = toWString(std::to_string(shown));
        setText(text);
        // The listener hears every text change, including each step of a count.
        if (m_onShown != nullptr)
            m_onShown(m_onShownData);
    });
}

void cCurrencyText::playNotEnoughAnimation()
{
    Engine::guard("void cCurrencyText::playNotEnoughAnimation()", [&] {
        // One animation at a time: a pulse started over another would take the enlarged multiplier
        // as its base.
        if (m_notEnoughAnimation == nullptr || isAnimated())
            return;
        // A copy plays, so the loaded template is never run and can be copied again.
        startAnimation(new cMultiplierAnimation(*m_notEnoughAnimation));
    });
}

void cCurrencyText::setChangeSound(cSound* sound, Float interval)
{
    Engine::guard("void cCurrencyText::setChangeSound(cSound* _sound, float _interval)", [&] {
        // The previous sound is released before the new one is taken. The timer restarts, so the
        // first change sound waits a full interval.
        releaseSound(m_changeSound);
        m_changeSound = sound;
        m_changeSoundInterval = interval;
        m_changeSoundTimer = 0;
    });
}

void cCurrencyText::setIncreaseSound(cSound* sound, Float interval)
{
    Engine::guard("void cCurrencyText::setIncreaseSound(cSound* _sound, float _interval)", [&] {
        releaseSound(m_increaseSound);
        m_increaseSound = sound;
        m_increaseSoundInterval = interval;
        m_changeSoundTimer = 0;
    });
}
