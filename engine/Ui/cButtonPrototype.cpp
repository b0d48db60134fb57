#include "engine/Ui/cButtonPrototype.h"

#include "engine/Ui/UI.h"
#include "engine/Ui/cModalLayer.h"
#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/core/cLogic.h"
#include "engine/files/cFileManager.h"
#include "engine/graphics/cGraphics.h"
#include "engine/resources/cResourceManager.h"
#include "engine/sound/cSoundManager.h"
#include "engine/sound/cSoundSample.h"
#include "engine/text/conversions.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

namespace
{

constexpr Float degreesToRadians = 0.017453292f;

std::vector<cButtonPrototype*>& registry()
{
    static std::vector<cButtonPrototype*> buttons;
    return buttons;
}

Vector2 cursorPosition()
{
    auto* logic = cLogic::getInstance();
    return logic != nullptr ? logic->getCursorPosition() : Vector2();
}

template <class T> void readAttribute(iXML* xml, const char16_t* name, T& value)
{
    fromWString((*xml)[name], value);
}

// Replaces a held sound by the sample of the name, releasing the old one.
void loadSound(const WString& name, cSoundSample*& sound)
{
    const String path = toString(name);
    auto* cache = cResourceManager::getInstance();
    if (path.empty() || cache == nullptr)
        return;
    cSoundSample* loaded = cache->getSound(path);
    if (sound != nullptr)
        sound->release();
    sound = loaded;
}

// A button of the hover pass, with the serial that tells whether it still lives when its turn comes.
struct sCandidate
{
    cButtonPrototype* button;
    std::uint64_t serial;
};

// The window a view belongs to: its nearest ancestor (or itself) that opens as a window over the screen (a dialog,
// a question, a tip); null for the screens themselves.
const cView* windowOf(const cView* view)
{
    for (const cView* at = view; at != nullptr; at = at->getParent())
        if (cModalLayer::isRegistered(at))
            return at;
    return nullptr;
}

} // namespace

cButtonPrototype::cButtonPrototype(cView* parent) : cPicture(parent)
{
    registry().push_back(this);
}

cButtonPrototype::cButtonPrototype(const cButtonPrototype& source)
    : cPicture(source), m_state(source.m_state), m_onClick(source.m_onClick), m_onHover(source.m_onHover),
      m_onUnhover(source.m_onUnhover), m_onPress(source.m_onPress), m_auxCallback(source.m_auxCallback),
      m_clickSound(source.m_clickSound), m_hoverSound(source.m_hoverSound), m_hasMask(source.m_hasMask),
      m_soundsEnabled(true), m_soundOnUnclick(source.m_soundOnUnclick), m_isDeepProcessing(source.m_isDeepProcessing),
      m_pressed(source.m_pressed)
{
    if (m_clickSound != nullptr)
        m_clickSound->addRef();
    if (m_hoverSound != nullptr)
        m_hoverSound->addRef();
    if (m_hasMask)
        m_mask = source.m_mask;
    registry().push_back(this);
}

cButtonPrototype::~cButtonPrototype() noexcept(false)
{
    guard("cButtonPrototype::~cButtonPrototype()", [&] {
        cButtonPrototype::disabled();
        if (m_clickSound != nullptr)
            m_clickSound->release();
        if (m_hoverSound != nullptr)
            m_hoverSound->release();
        auto& buttons = registry();
        auto found = std::find(buttons.begin(), buttons.end(), this);
        if (found != buttons.end())
        {
            *found = buttons.back();
            buttons.pop_back();
        }
        m_mask = cMask();
    });
}

const std::vector<cButtonPrototype*>& cButtonPrototype::getRegistry()
{
    return registry();
}

void cButtonPrototype::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cPicture::getXMLKeys(keys);
    keys.insert(keys.end(), {u"IsDeepProcessing", u"SoundOnUnclick", u"texture_mask"});
}

void cButtonPrototype::loadXML(iXML* xml)
{
    guard("void cButtonPrototype::loadXML(iXML* xml_doc)", [&] {
        if (xml == nullptr)
            return;
        cPicture::loadXML(xml);
        readAttribute(xml, u"IsDeepProcessing", m_isDeepProcessing);
        readAttribute(xml, u"SoundOnUnclick", m_soundOnUnclick);

        const String maskName = toString((*xml)[u"texture_mask"]);
        m_hasMask = !maskName.empty();
        if (m_hasMask)
        {
            auto* graphics = cGraphics::getInstance();
            auto* files = cFileManager::getInstance();
            if (graphics != nullptr && files != nullptr && files->isExist(maskName))
                graphics->getMask(maskName, m_mask);
            else
            {
                // A button whose mask cannot be read is hit-tested by its rectangle.
                sysLog("[cButtonPrototype::loadXML] mask \"" + maskName + "\" not found: the rectangle is used");
                m_mask = cMask();
            }
            m_hasMask = !m_mask.isEmpty();
        }

        iXML* sounds = nullptr;
        if (xml->get("Sounds", sounds))
        {
            loadSound((*sounds)[u"Click"], m_clickSound);
            loadSound((*sounds)[u"Hover"], m_hoverSound);
        }
    });
}

void cButtonPrototype::enabled()
{
    cPicture::enabled();
    setState(BS_NORMAL);
}

void cButtonPrototype::disabled()
{
    cPicture::disabled();
    setState(BS_DISABLED);
}

void cButtonPrototype::setState(eButtonState state)
{
    if (state == m_state)
        return;
    setStatePicture(state);
    m_state = state;
}

Bool cButtonPrototype::fire(fButtonCallback callback)
{
    if (callback == nullptr)
        return true;
    const std::uint64_t serial = getSerial();
    callback(this);
    return isAlive(this, serial);
}

void cButtonPrototype::playSound(cSoundSample* sound) const
{
    if (!m_soundsEnabled || sound == nullptr)
        return;
    if (auto* manager = cSoundManager::getInstance())
        manager->playOnce(sound);
}

void cButtonPrototype::clicked()
{
    guard("void cButtonPrototype::clicked()", [&] {
        if (isLocked())
            return;
        if (!m_soundOnUnclick)
            playSound(m_clickSound);
        if (!isEnabled())
        {
            setState(BS_DISABLED);
            return;
        }
        setState(BS_PRESSED);
        // Set before the callbacks, which may delete the button.
        m_pressed = true;
        if (fire(m_onUnhover))
            fire(m_onPress);
    });
}

void cButtonPrototype::unclicked()
{
    guard("void cButtonPrototype::unclicked()", [&] {
        if (isLocked())
            return;
        // Cleared before the callbacks, which may delete the button.
        m_pressed = false;
        if (m_soundOnUnclick)
            playSound(m_clickSound);
        if (!isEnabled())
        {
            setState(BS_DISABLED);
            return;
        }
        if (pointInRect(cursorPosition()))
        {
            setState(BS_HOVER);
            if (fire(m_onHover))
                fire(m_onClick);
        }
        else
            unhovered();
    });
}

void cButtonPrototype::hovered()
{
    guard("void cButtonPrototype::hovered()", [&] {
        if (isLocked())
            return;
        setState(BS_HOVER);
        if (!fire(m_onHover))
            return;
        // The callback may have changed the state.
        if (m_state == BS_HOVER)
            playSound(m_hoverSound);
    });
}

void cButtonPrototype::unhovered()
{
    guard("void cButtonPrototype::unhovered()", [&] {
        if (isLocked())
            return;
        setState(BS_NORMAL);
        fire(m_onUnhover);
    });
}

Bool cButtonPrototype::pointInRect(const Vector2& point)
{
    if (!cPicture::pointInRect(point))
        return false;
    if (!m_hasMask)
        return true;
    // The point in the button's own frame, from the top-left corner of its unturned rectangle.
    Float dx = point.x - m_position.x;
    Float dy = point.y - m_position.y;
    const Float angle = m_angle * degreesToRadians;
    const Float c = std::cos(angle), s = std::sin(angle);
    const Float u = dx * c - dy * s + m_size.x / 2;
    const Float v = dx * s + dy * c + m_size.y / 2;
    // Onto the mask's pixels; a rounding past the last pixel stays on it.
    auto toPixel = [](Float along, Float extent, UInt pixels) -> Int {
        if (pixels == 0 || !(extent > 0))
            return 0;
        const Float position = static_cast<Float>(pixels - 1) * along / extent;
        if (!(position > 0))
            return 0;
        return static_cast<Int>(std::min(position, static_cast<Float>(pixels - 1)));
    };
    return m_mask.isOpaque(toPixel(u, m_size.x, m_mask.width), toPixel(v, m_size.y, m_mask.height));
}

void cButtonPrototype::click(cView*)
{
    guard("void cButtonPrototype::click(cView* _this)", [] {
        // The hover states first follow the cursor where the press lands: a pointer that jumps onto a button and
        // presses in the same frame (a tablet, a touch screen, a fast hand) presses that button, and one that left
        // a button in that frame no longer presses it.
        Process();
        auto& buttons = registry();
        // Callbacks may add or delete buttons: index the registry and read its length at every step.
        for (std::size_t i = 0; i < buttons.size(); ++i)
        {
            cButtonPrototype* button = buttons[i];
            if (button->isVisible() && button->m_state == BS_HOVER && !button->isLocked())
                button->clicked();
        }
    });
}

void cButtonPrototype::unclick(cView*)
{
    guard("void cButtonPrototype::unclick(cView* _this)", [] {
        auto& buttons = registry();
        for (std::size_t i = 0; i < buttons.size(); ++i)
        {
            cButtonPrototype* button = buttons[i];
            if (button->isVisible() && (button->m_state == BS_PRESSED || button->m_pressed) && !button->isLocked())
                button->unclicked();
        }
    });
}

void cButtonPrototype::Process()
{
    guard("void cButtonPrototype::Process()", [] {
        const Vector2 cursor = cursorPosition();
        auto& buttons = registry();
        std::vector<sCandidate> candidates;
        for (std::size_t i = 0; i < buttons.size(); ++i)
        {
            cButtonPrototype* button = buttons[i];
            if (!button->isVisible())
                continue;
            if (button->pointInRect(cursor))
                candidates.push_back({button, button->getSerial()});
            else if (button->m_state == BS_HOVER)
                button->unhovered();
        }
        if (candidates.empty())
            return;
        // The topmost drawn button first; buttons of one depth keep the registry's order.
        std::stable_sort(candidates.begin(), candidates.end(), [](const sCandidate& a, const sCandidate& b) {
            return UI::drawDepth(a.button) > UI::drawDepth(b.button);
        });
        // The topmost button's window takes the point: a button of another window drawn beneath it is not under the
        // cursor, so a press on a window's button never also presses what lies under it (a tip's OK over a board
        // piece). So does a window that draws above that button at the point (a tip's text block, a dialog's
        // panel): no button beneath it takes the press. Buttons of one window keep their own rule below.
        const cView* window = windowOf(candidates.front().button);
        Float windowDepth = UI::drawDepth(candidates.front().button);
        Float coverDepth = 0;
        if (const cView* cover = cModalLayer::windowAt(cursor, coverDepth);
            cover != nullptr && cover != window && coverDepth > windowDepth)
        {
            window = cover;
            windowDepth = coverDepth;
        }
        Bool deepSeen = false;
        for (const sCandidate& candidate : candidates)
        {
            // A callback of an earlier candidate may have deleted this one.
            if (!isAlive(candidate.button, candidate.serial))
                continue;
            cButtonPrototype* button = candidate.button;
            if (UI::drawDepth(button) < windowDepth && windowOf(button) != window)
            {
                if (button->m_state == BS_HOVER)
                    button->unhovered();
                continue;
            }
            if (button->m_isDeepProcessing)
            {
                if (button->m_state == BS_NORMAL && !deepSeen)
                    button->hovered();
                else if (button->m_state == BS_HOVER && deepSeen)
                    button->unhovered();
                deepSeen = true;
            }
            else if (button->m_state == BS_NORMAL)
                button->hovered();
        }
    });
}

void cButtonPrototype::ClearStateAll()
{
    guard("void cButtonPrototype::ClearStateAll()", [] {
        auto& buttons = registry();
        for (std::size_t i = 0; i < buttons.size(); ++i)
        {
            cButtonPrototype* button = buttons[i];
            if (button->isVisible() && (button->m_state == BS_PRESSED || button->m_pressed))
            {
                button->m_pressed = false;
                button->setState(BS_NORMAL);
            }
        }
    });
}

} // namespace Engine
