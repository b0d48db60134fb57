/*
 * Shows the level's score as a vertical fill held in a cProgressFloat, with crystal sockets set at
 * values along it. Sockets are copies of a prototype and are kept sorted by value. Progress may
 * not pass the value of the next unopened socket, or the aim once all are open, so the fill waits
 * there until openCrystall opens that socket. Each change shows the numbers, which then fade out
 * in process; process also runs a wave that plays the crystals' animations one after another. The
 * save holds the opened count, the crystals left and the progress, and load checks them against
 * the sockets already put.
 */
#include "src/Game/cProgressBar.h"

#include "engine/Ui/cProgressFloat.h"
#include "engine/core/Guard.h"
#include "engine/core/cScavenger.h"
#include "engine/files/iFile.h"
#include "engine/text/cTextLine.h"
#include "engine/text/conversions.h"
#include "engine/xml/iXML.h"
#include "src/Common/iTips.h"
#include "src/Effects/animationSupport.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/saveBytes.h"

#include <algorithm>
#include <cmath>

namespace
{
// Shared by every bar and crystal of the program; negative means "not set yet".
Float waveCountdown = -1.0f;
// Both countdowns are shared by every bar and crystal. Clearing a set flag makes the next process
// reload that countdown from its period.
Bool waveCountdownSet = false;
Float flareCountdown = 0;
Bool flareCountdownSet = false;

iXML* child(iXML* xml, const char* name)
{
    iXML* node = nullptr;
    return xml != nullptr && xml->get(name, node) ? node : nullptr;
}

// Cuts toward zero: 12.9 shows as 12, and -2.7 as -2.
WString truncated(Float value)
{
    return toWString(static_cast<Int>(std::trunc(value)));
}
} // namespace

// The crystal.

cProgressBar::cBarCrystal::cBarCrystal(cView* parent) : cButtonPrototype(parent)
{
    attachFlare(cEffectsManager::placeEffect<Engine::cNovaEffect>("BarCrystalFlareEffect", nullptr, Vector2()));
}

cProgressBar::cBarCrystal::cBarCrystal(const cBarCrystal& source)
    : cButtonPrototype(source), m_flarePeriod(source.m_flarePeriod)
{
    // A copy gets its own copy of the flare, or none when the source has none.
    if (source.m_flare != nullptr)
        attachFlare(new Engine::cNovaEffect(*source.m_flare));
}

cProgressBar::cBarCrystal::~cBarCrystal() noexcept(false) = default;

void cProgressBar::cBarCrystal::attachFlare(Engine::cNovaEffect* flare)
{
    m_flare = flare;
    // A null flare leaves the crystal without one; otherwise the flare sits on the crystal,
    // enabled but hidden, until it is replayed.
    if (m_flare == nullptr)
        return;
    m_flare->setParent(this);
    m_flare->setRenderType(getRenderType());
    m_flare->enable();
    m_flare->hide();
    m_flare->setPosition(getPosition());
}

void cProgressBar::cBarCrystal::process()
{
    cButtonPrototype::process();
    // The first crystal to run after a reset loads the shared countdown from its own period.
    if (!flareCountdownSet)
    {
        flareCountdown = m_flarePeriod;
        flareCountdownSet = true;
    }
    flareCountdown -= Animation::frameTime();
    // The flare waits until the crystal rests on its first frame; until then the countdown keeps
    // falling below zero and fires at the next such frame.
    if (flareCountdown <= 0 && getAnimFrame() == 0)
    {
        flareCountdown = m_flarePeriod;
        cEffectsManager::replayEffect(m_flare);
    }
}

void cProgressBar::cBarCrystal::loadXML(iXML* xml)
{
    cButtonPrototype::loadXML(xml);
    Animation::readKey(xml, u"FlarePeriod", m_flarePeriod);
}

void cProgressBar::cBarCrystal::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cButtonPrototype::getXMLKeys(keys);
    keys.push_back(u"FlarePeriod");
}

void cProgressBar::cBarCrystal::hovered()
{
    cButtonPrototype::hovered();
    PlayAnimation = true;
}

void cProgressBar::cBarCrystal::onAnimationEnd()
{
    // Rewinding to frame 0 after each run is what lets the flare in process fire again.
    setAnimFrame(0);
    PlayAnimation = false;
}

// The socket.

cProgressBar::cCrystalSocket::cCrystalSocket(cView* parent) : cPicture(parent)
{
    m_crystal = new cBarCrystal(this);
    m_crystal->hide();
}

cProgressBar::cCrystalSocket::cCrystalSocket(const cCrystalSocket& source) : cPicture(source), m_value(source.m_value)
{
    // A socket copied from the prototype takes its value and a hidden copy of its crystal,
    // parented to itself.
    m_crystal = new cBarCrystal(*source.m_crystal);
    m_crystal->setParent(this);
    m_crystal->hide();
}

void cProgressBar::cCrystalSocket::loadXML(iXML* xml)
{
    cPicture::loadXML(xml);
    if (iXML* node = child(xml, "Crystal"))
        m_crystal->loadXML(node);
}

void cProgressBar::cCrystalSocket::showCrystal()
{
    cEffectsManager::playEffectOnce("ProgressBarCrystal", nullptr, getPosition());
    m_crystal->show();
}

// The bar.

cProgressBar::cProgressBar(cView* parent) : cBack(parent)
{
    Engine::guard("cProgressBar::cProgressBar(cView* _parent)", [&] {
        m_socketProto = new cCrystalSocket(this);
        m_progress = new cProgressFloat(this);
        m_aimText = new cTextLine(this);
        m_progressText = new cTextLine(this);
        m_aimCaption = new cTextLine(this);
        m_progressCaption = new cTextLine(this);
        // The bubbles start at the fill level of the current progress; before an aim is set,
        // fillLevel puts them on the bottom edge.
        m_bubbles =
            cEffectsManager::placeEffect<Engine::cNovaEffect>("ProgressBarBurbles", this, fillLevel(getProgress()));
        cEffectsManager::replayEffect(m_bubbles);
    });
}

cProgressBar::~cProgressBar() noexcept(false)
{
    // The sockets are children and go with the view tree.
    m_sockets.clear();
}

void cProgressBar::resetCountdowns()
{
    waveCountdownSet = false;
    flareCountdownSet = false;
}

void cProgressBar::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cBack::getXMLKeys(keys);
    keys.insert(keys.end(), {u"WaveAnimPeriod", u"WaveMoveSpeed", u"TextsHideSpeed"});
}

void cProgressBar::loadXML(iXML* xml)
{
    Engine::guard("void cProgressBar::loadXML(iXML* _xml)", [&] {
        cBack::loadXML(xml);
        Animation::readKey(xml, u"WaveAnimPeriod", m_wavePeriod);
        Animation::readKey(xml, u"WaveMoveSpeed", m_waveStep);
        Animation::readKey(xml, u"TextsHideSpeed", m_textsHideSpeed);
        if (iXML* node = child(xml, "Progress"))
            m_progress->loadXML(node);
        if (iXML* node = child(xml, "SocketProto"))
            m_socketProto->loadXML(node);
        if (iXML* node = child(xml, "AimText"))
            m_aimText->loadXML(node);
        if (iXML* node = child(xml, "ProgressText"))
            m_progressText->loadXML(node);
        if (iXML* node = child(xml, "AimCaption"))
            m_aimCaption->loadXML(node);
        if (iXML* node = child(xml, "ProgressCaption"))
            m_progressCaption->loadXML(node);
        const Vector2 number = m_progressText->getPosition(), caption = m_progressCaption->getPosition();
        // The caption's offset from the number is taken from the layout, so placeProgressCaption
        // keeps the two together as the number follows the fill.
        m_progressCaptionOffset = Vector2(caption.x - number.x, caption.y - number.y);
        showNumber(m_aimText, false);
        showNumber(m_progressText, false);
        // The prototype is only a template for putCrystal and never shows itself.
        m_socketProto->hide();
        if (m_bubbles != nullptr)
            m_bubbles->setPosition(fillLevel(getProgress()));
    });
}

const Vector2& cProgressBar::getBarPosition() const
{
    return m_progress->getPosition();
}

Float cProgressBar::getAim() const
{
    return m_progress->getMaxValue();
}

void cProgressBar::setAim(const Float& value)
{
    // A new aim lets the numbers show again after playFullEffect has quieted them.
    m_numbersQuiet = false;
    m_progress->setMaxValue(value);
    m_aimText->setText(truncated(value));
}

Float cProgressBar::getProgress() const
{
    return m_progress->getCurrentValue();
}

Vector2 cProgressBar::fillLevel(Float value) const
{
    const Vector2& at = m_progress->getPosition();
    const Float aim = getAim();
    const Float height = m_progress->getSize().y;
    // An aim of 0 is a data error: the fill sits on the bottom edge rather than dividing by zero.
    const Float share = aim > 0 && std::isfinite(value) ? value / aim : 0.0f;
    // Example: a bar at y 100 with height 200, aim 1000 and value 250 gives a share of 0.25 and y
    // = 100 + 0.25 * 200 = 150; a value equal to the aim gives y 0.
    return Vector2(at.x, at.y + (0.5f - share) * height);
}

void cProgressBar::setProgress(const Float& value)
{
    Engine::guard("void cProgressBar::setProgress(const Float& _value)", [&] {
        const Float next = getNextCrystalValue();
        // Progress stops at the next unopened socket, or at the aim once all are open. With
        // sockets at 300 and 600 and none opened, a value of 450 stores 300. Each call that is
        // held there adds to the reminder count.
        if (next < value)
        {
            m_progress->setCurrentValue(next);
            m_progressText->setText(truncated(next));
            ++m_reminderCounter;
            iTips* tips = iTips::get();
            // The crystal-slot tip is offered only while crystals are left and the bar is not
            // full.
            if (tips != nullptr && tips->isPossible(Tip_CRYSTAL_SLOT) && m_crystalsLeft != 0 && !isFull())
                tips->tryShowTip(Tip_CRYSTAL_SLOT, 0, getPositionOfNextCrystal(), Rect{}, nullptr, false, nullptr);
        }
        else
        {
            m_progress->setCurrentValue(value);
            m_progressText->setText(truncated(value));
        }
        const Vector2 level = fillLevel(getProgress());
        if (m_bubbles != nullptr)
            m_bubbles->setPosition(level);
        // The number rides at the height of the fill, and its caption follows it.
        m_progressText->setPosition(Vector2(m_progressText->getPosition().x, level.y));
        placeProgressCaption();
        showNumbers();
    });
}

void cProgressBar::showNumbers()
{
    if (m_numbersQuiet)
        return;
    showNumber(m_progressText, true);
    m_textsCounter = m_textsShowTime;
    const Vector2 a = m_progressText->getPosition();
    const Vector2 b = m_aimText->getPosition();
    // Squared distances avoid a square root. With a number 20 high and the two numbers 15 apart,
    // 400 < 225 fails, so the aim stays hidden.
    const Float d2 = (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
    const Float h = m_progressText->getHeight();
    showNumber(m_aimText, h * h < d2);
}

void cProgressBar::showNumber(cTextLine* number, Bool shown)
{
    cTextLine* caption = number == m_aimText ? m_aimCaption : m_progressCaption;
    for (cTextLine* line : {number, caption})
    {
        if (shown)
            line->show();
        else
            line->hide();
    }
}

void cProgressBar::placeProgressCaption()
{
    const Vector2 at = m_progressText->getPosition();
    m_progressCaption->setPosition(Vector2(at.x + m_progressCaptionOffset.x, at.y + m_progressCaptionOffset.y));
}

Bool cProgressBar::isFull() const
{
    return getAim() <= getProgress();
}

Bool cProgressBar::isAtNextCrystal() const
{
    // Exact equality holds after a held setProgress, because that call stores the socket's value
    // itself.
    return getNextCrystalValue() == getProgress();
}

void cProgressBar::addProgress(const Float& delta)
{
    setProgress(getProgress() + delta);
}

void cProgressBar::openCrystall()
{
    // The reminder count restarts even when no socket is left to open.
    m_reminderCounter = 0;
    if (m_openedCrystals < m_sockets.size())
    {
        cCrystalSocket* socket = m_sockets[m_openedCrystals];
        ++m_openedCrystals;
        socket->showCrystal();
    }
}

UInt cProgressBar::decCrystalsLeft()
{
    if (m_crystalsLeft > 0)
        --m_crystalsLeft;
    return m_crystalsLeft;
}

void cProgressBar::putCrystal(const Float& at)
{
    Engine::guard("void cProgressBar::putCrystal(const Float& _at)", [&] {
        auto* socket = new cCrystalSocket(*m_socketProto);
        socket->setParent(this);
        socket->setValue(at);
        // The height comes from the aim at this moment; a later setAim does not move sockets
        // already put.
        socket->setPosition(Vector2(m_socketProto->getPosition().x, fillLevel(at).y));
        socket->show();
        ++m_crystalsLeft;
        m_sockets.push_back(socket);
        // Sorting keeps the opened count usable as the index of the next socket to open, whatever
        // order the crystals are put in.
        sortCrystals();
    });
}

void cProgressBar::sortCrystals()
{
    std::sort(m_sockets.begin(), m_sockets.end(),
              [](const cCrystalSocket* a, const cCrystalSocket* b) { return a->getValue() < b->getValue(); });
}

void cProgressBar::pullAllCrystals()
{
    m_numbersQuiet = false;
    m_openedCrystals = 0;
    m_crystalsLeft = 0;
    m_reminderCounter = 0;
    while (!m_sockets.empty())
    {
        cCrystalSocket* socket = m_sockets.back();
        m_sockets.pop_back();
        // Sockets that are no longer valid views are dropped without a discard. The wave index is
        // left as it is; process restarts it once it runs past the sockets.
        if (cView::isValid(socket))
        {
            socket->hide();
            discard(socket);
        }
    }
}

Float cProgressBar::getNextCrystalValue() const
{
    if (m_openedCrystals < m_sockets.size())
        return m_sockets[m_openedCrystals]->getValue();
    return getAim();
}

Vector2 cProgressBar::getPositionOfProgress() const
{
    if (m_bubbles != nullptr)
        return m_bubbles->getPosition();
    return fillLevel(getProgress());
}

Vector2 cProgressBar::getPositionOfNextCrystal() const
{
    if (m_openedCrystals < m_sockets.size())
        return m_sockets[m_openedCrystals]->getPosition();
    return getPositionOfProgress();
}

void cProgressBar::playFullEffect()
{
    // The numbers stay hidden until setAim or pullAllCrystals lets them show again.
    m_numbersQuiet = true;
    m_textsCounter = 0;
    showNumber(m_aimText, false);
    showNumber(m_progressText, false);
    cEffectsManager::playEffectOnce("ProgressReached", this, getBarPosition());
}

Bool cProgressBar::showReminder()
{
    // A reminder needs a socket still closed and eight held progress updates since the last reset;
    // it then restarts the count and answers true.
    if (m_openedCrystals >= m_sockets.size() || m_reminderCounter < 8)
        return false;
    m_reminderCounter = 0;
    cEffectsManager::playEffectOnce("ProgressBarCrystalTip", nullptr, getPositionOfNextCrystal());
    return true;
}

void cProgressBar::process()
{
    cBack::process();
    const Float dt = Animation::frameTime();
    if (!m_sockets.empty())
    {
        if (!waveCountdownSet)
        {
            waveCountdown = m_wavePeriod;
            waveCountdownSet = true;
        }
        waveCountdown -= dt;
        // With a period of 5, a step of 0.2 and three sockets, the crystals start at about 5, 5.2
        // and 5.4 seconds. After one more step the index rewinds, and the next wave waits a full
        // period.
        if (waveCountdown < 0)
        {
            if (m_waveIndex < m_sockets.size())
            {
                waveCountdown = m_waveStep;
                m_sockets[m_waveIndex]->getCrystal()->PlayAnimation = true;
                ++m_waveIndex;
            }
            else
            {
                m_waveIndex = 0;
                waveCountdown = m_wavePeriod;
            }
        }
    }
    if (m_textsCounter > 0)
    {
        // The counter doubles as the numbers' alpha: from a show time of 1 at a speed of 2, they
        // fade in half a second and are then hidden.
        m_textsCounter -= m_textsHideSpeed * dt;
        if (m_textsCounter > 0)
        {
            for (cTextLine* line : {m_aimText, m_progressText, m_aimCaption, m_progressCaption})
                line->setAlpha(m_textsCounter);
        }
        else
        {
            m_textsCounter = 0;
            showNumber(m_aimText, false);
            showNumber(m_progressText, false);
        }
    }
}

void cProgressBar::save(iFile* file)
{
    // The order is opened count, crystals left, progress; load reads them back in the same order.
    SaveBytes::writeUInt(file, m_openedCrystals);
    SaveBytes::writeUInt(file, m_crystalsLeft);
    SaveBytes::writeFloat(file, getProgress());
}

void cProgressBar::load(iFile* file)
{
    Engine::guard("void cProgressBar::load(iFile* _file)", [&] {
        const UInt opened = SaveBytes::readUInt(file);
        // The saved count of crystals left is skipped. The count is rebuilt instead by
        // decrementing once per opened crystal, starting from the sockets already put.
        SaveBytes::readUInt(file);
        const Float progress = SaveBytes::readFloat(file);
        // Everything is checked before any crystal opens, so a refused save leaves the bar as it
        // was.
        checkSaved(opened, progress);
        for (UInt i = 0; i < opened; ++i)
        {
            openCrystall();
            decCrystalsLeft();
        }
        setProgress(progress);
        if (!(getProgress() == progress))
            throw Engine::cTrace("Progress of level not valid!");
    });
}

void cProgressBar::checkSaved(UInt opened, Float progress) const
{
    if (opened > m_sockets.size())
        throw Engine::cTrace("Opened crystals count not valid!");
    // Example: with sockets at 300 and 600, an aim of 1000 and one socket opened, the limit is
    // 600, so 650 is refused; NaN fails both comparisons.
    const Float limit = opened < m_sockets.size() ? m_sockets[opened]->getValue() : getAim();
    // Not a number, below nothing or beyond the gate the opened crystals allow.
    if (!(progress >= 0) || !(progress <= limit))
        throw Engine::cTrace("Progress of level not valid!");
}
