#include "src/Game/Board/Items/cHelpCloud.h"

#include "engine/core/Guard.h"
#include "engine/core/MathUtils.h"
#include "engine/core/cLogic.h"
#include "engine/graphics/cGraphics.h"
#include "src/Effects/animationSupport.h"

#include <algorithm>
#include <string_view>

cHelpCloud::cHelpCloud(cView* parent) : cButtonPrototype(parent)
{
    // Drawn over the pieces, it takes the pointer and the press from the piece beneath it (the pieces take part in
    // the same depth arbitration).
    setIsDeepProcessing(true);
    setDeep(drawDeep);
}

cHelpCloud::cHelpCloud(const cHelpCloud& from)
    : cButtonPrototype(from), onActivate(from.onActivate), onActivateData(from.onActivateData),
      showDelay(from.showDelay), showTimer(from.showTimer), m_shift(from.m_shift)
{
}

void cHelpCloud::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cButtonPrototype::getXMLKeys(keys);
    // The depth is the cloud's own: a layout that gives one is told that nothing reads it.
    keys.erase(std::remove_if(keys.begin(), keys.end(),
                              [](const char16_t* key) { return std::u16string_view(key) == u"deep"; }),
               keys.end());
    keys.push_back(u"ShowDelay");
}

void cHelpCloud::loadXML(iXML* xml)
{
    Engine::guard("void cHelpCloud::loadXML(iXML* xml_doc)", [&] {
        cButtonPrototype::loadXML(xml);
        if (xml == nullptr)
            return;
        m_shift = Vector2();
        Animation::readKey(xml, u"ShowDelay", showDelay);
    });
}

void cHelpCloud::setDeep(const Float&)
{
    cButtonPrototype::setDeep(drawDeep);
}

Bool cHelpCloud::pointInRect(const Vector2& point)
{
    if (PlayAnimation && anim_inverce && getAnimPos() < anim_length)
        return false;
    return cButtonPrototype::pointInRect(point);
}

void cHelpCloud::setOnActivate(fActivate callback, void* data)
{
    onActivate = callback;
    onActivateData = data;
}

Bool cHelpCloud::isActive() const
{
    return isVisible() && isEnabled() && getAnimPos() == anim_length;
}

void cHelpCloud::wait()
{
    Engine::guard("void cHelpCloud::wait()", [&] {
        showTimer = showDelay;
        absoluteEnable();
        // Counted even under a parent that left the absolute set.
        if (!isAbsoluteEnabled())
            cView::absoluteEnabled();
    });
}

void cHelpCloud::absoluteProcess()
{
    Engine::guard("void cHelpCloud::absoluteProcess()", [&] {
        if (!(showTimer > 0))
            return;
        showTimer -= Animation::frameTime();
        if (showTimer <= 0)
            active();
    });
}

void cHelpCloud::leaveAbsoluteSet()
{
    showTimer = 0;
    if (!cView::isValid(this))
        return;
    absoluteDisable();
    cView::absoluteDisabled();
}

void cHelpCloud::keepInsideWindow()
{
    const Vector2 at = getPosition();
    const Vector2 home(at.x - m_shift.x, at.y - m_shift.y);
    Vector2 place = home;
    if (const cGraphics* graphics = cGraphics::getInstance())
    {
        const Vector2& size = getSize();
        place = Vector2(keepInside(home.x, size.x, Float(graphics->getWidth())),
                        keepInside(home.y, size.y, Float(graphics->getHeight())));
    }
    m_shift = Vector2(place.x - home.x, place.y - home.y);
    setPosition(place);
}

void cHelpCloud::active()
{
    Engine::guard("void cHelpCloud::active()", [&] {
        leaveAbsoluteSet();
        // A piece on the board's top row opens its cloud partly above the window's top.
        keepInsideWindow();
        show();
        PlayAnimation = true;
        anim_inverce = false;
    });
}

void cHelpCloud::deactive()
{
    Engine::guard("void cHelpCloud::deactive()", [&] {
        leaveAbsoluteSet();
        if (getState() == BS_HOVER)
            return;
        PlayAnimation = true;
        anim_inverce = true;
    });
}

void cHelpCloud::onAnimationEnd()
{
    // The frame animation runs past its ends; the cloud rests exactly at them, so that an open cloud is active.
    PlayAnimation = false;
    if (getAnimPos() <= 0)
    {
        setAnimPos(0);
        hide();
    }
    else
        setAnimPos(anim_length);
}

void cHelpCloud::clicked()
{
    Engine::guard("void cHelpCloud::clicked()", [&] {
        const auto serial = getSerial();
        cButtonPrototype::clicked();
        if (!cView::isAlive(this, serial))
            return;
        if (isActive() && onActivate != nullptr)
            onActivate(onActivateData);
    });
}

void cHelpCloud::hovered()
{
    Engine::guard("void cHelpCloud::hovered()", [&] {
        const auto serial = getSerial();
        cButtonPrototype::hovered();
        if (!cView::isAlive(this, serial))
            return;
        // A hand reaching for the cloud crosses the strip where it meets its piece in less than a frame, and the
        // piece may let go of the pointer, closing the cloud, before the cloud takes it in the same pass: a closing
        // that the pointer catches so, the cloud still whole, plays open again. One already folding is not hit.
        if (isOwnVisible() && PlayAnimation && anim_inverce)
            anim_inverce = false;
    });
}

void cHelpCloud::unhovered()
{
    Engine::guard("void cHelpCloud::unhovered()", [&] {
        const auto serial = getSerial();
        cButtonPrototype::unhovered();
        if (!cView::isAlive(this, serial))
            return;
        auto* parent = dynamic_cast<cControl*>(getParent());
        cLogic* logic = cLogic::getInstance();
        if (parent != nullptr && logic != nullptr && !parent->pointInRect(logic->getCursorPosition()))
            deactive();
    });
}
