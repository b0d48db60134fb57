#include "src/Game/Board/Effects/cFlyTextEffect.h"

#include "engine/Ui/cBorder.h"
#include "engine/core/Guard.h"
#include "engine/core/Random.h"
#include "engine/core/cScavenger.h"
#include "engine/graphics/cGraphics.h"
#include "src/Effects/animationSupport.h"

#include <algorithm>
#include <cmath>

cFlyTextEffect::cFlyTextEffect(cView* parent) : cTextLine(parent) {}

cFlyTextEffect::cFlyTextEffect(const cFlyTextEffect& from)
    : cTextLine(from), delay(from.delay), range(from.range), baseMultiplier(from.baseMultiplier),
      sizeblerDelay(from.sizeblerDelay), fadeDelay(from.fadeDelay), sizebler(from.sizebler)
{
}

void cFlyTextEffect::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cTextLine::getXMLKeys(keys);
    keys.insert(keys.end(), {u"Delay", u"Range", u"SizeblerDelay", u"FadeDelay", u"Sizebler"});
}

void cFlyTextEffect::loadXML(iXML* xml)
{
    Engine::guard("void cFlyTextEffect::loadXML(iXML* xml_doc)", [&] {
        cTextLine::loadXML(xml);
        if (xml != nullptr)
        {
            Animation::readKey(xml, u"Delay", delay);
            Animation::readKey(xml, u"Range", range);
            Animation::readKey(xml, u"SizeblerDelay", sizeblerDelay);
            Animation::readKey(xml, u"FadeDelay", fadeDelay);
            Animation::readKey(xml, u"Sizebler", sizebler);
        }
        baseMultiplier = getMultiplier();
    });
}

void cFlyTextEffect::startEffect(Vector2 position, WString text)
{
    Engine::guard("void cFlyTextEffect::startEffect(Vector2 _position, WString _text)", [&] {
        setText(text);
        position.x += -20.0f + Float(Engine::rand()) * 40.0f / 32767.0f;
        position.y += -20.0f + Float(Engine::rand()) * 40.0f / 32767.0f;
        keepOnScreen(position);
        setPosition(position);
        startPosition = position;
        baseMultiplier = getMultiplier();
        elapsed = 0;
        show();
        enable();
    });
}

void cFlyTextEffect::keepOnScreen(Vector2& position)
{
    const cGraphics* graphics = cGraphics::getInstance();
    const Float screenWidth = graphics != nullptr ? Float(graphics->getWidth()) : 800.0f;
    const Float screenHeight = graphics != nullptr ? Float(graphics->getHeight()) : 600.0f;
    // Across, a text over a sized view (the board) stays within that view's sides, off the column beside it.
    Float fromX = 0, toX = screenWidth;
    if (const auto* holder = dynamic_cast<const cControl*>(getParent()); holder != nullptr && holder->getSize().x > 0)
    {
        const Rect own = getRect(holder);
        if (std::max(fromX, own.left) < std::min(toX, own.right))
        {
            fromX = std::max(fromX, own.left);
            toX = std::min(toX, own.right);
        }
    }
    // The largest the text grows: the swell multiplies the base size by up to 1 + sizebler.
    const Float swell = 1 + std::max(0.0f, sizebler);
    const Float width = getWidth() * swell, height = getHeight() * swell;
    // How far the glyphs reach left and right of the position, by the alignment (0 centred, 1 from the left edge,
    // 2 from the right edge).
    const UInt align = getAlign();
    const Float left = align == 0 ? width / 2 : (align == 2 ? width : 0.0f);
    const Float right = width - left;
    // A few pixels stay clear around the text.
    constexpr Float margin = 4;
    const Float lowestX = fromX + left + margin, highestX = toX - right - margin;
    position.x =
        lowestX > highestX ? (fromX + toX) / 2 - (right - left) / 2 : std::clamp(position.x, lowestX, highestX);
    // The line rises by range over its life; it is centred on its y.
    const Float lowestY = height / 2 + std::max(0.0f, range) + margin, highestY = screenHeight - height / 2 - margin;
    if (lowestY <= highestY)
        position.y = std::clamp(position.y, lowestY, highestY);
}

void cFlyTextEffect::finishEffect()
{
    Engine::guard("void cFlyTextEffect::finishEffect()", [&] {
        disable();
        hide();
        discard(this);
    });
}

void cFlyTextEffect::process()
{
    Engine::guard("void cFlyTextEffect::process()", [&] {
        cTextLine::process();
        elapsed += Animation::frameTime();
        // Never drawn at the end: the last frame finishes the effect instead.
        if (elapsed >= delay)
        {
            finishEffect();
            return;
        }
        const Float t = elapsed / delay;
        setPosition(Vector2(startPosition.x, startPosition.y - range * t));
        if (sizeblerDelay != 0)
        {
            const Float s = std::min(1.0f, std::pow(std::max(0.0f, t / sizeblerDelay), 0.4f));
            setMultiplier((sizebler * s + 1) * baseMultiplier);
        }
        const Float fade = std::max(0.0f, t * t - fadeDelay);
        setAlpha(1 - fade);
    });
}
