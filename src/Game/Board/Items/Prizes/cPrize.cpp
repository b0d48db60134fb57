/*
 * Implements the behaviour all prizes share. The three looks read from the file are each applied
 * as a stored state plus a framed group, and every frame change is mirrored into the framed
 * effect. Each leap runs as a copy of a size-swing prototype. The prize owns the prototype and
 * frees it, while each running copy is handed to startAnimation.
 */
#include "src/Game/Board/Items/Prizes/cPrize.h"

#include "engine/core/Guard.h"
#include "engine/core/cScavenger.h"
#include "engine/xml/iXML.h"
#include "src/Effects/animationSupport.h"
#include "src/Effects/cResizeSinusTask.h"

namespace
{
// Drawn only where the stencil mask holds 1.
constexpr UInt maskedRender = 8;
} // namespace

cPrize::cPrize(cView* parent) : cFramedEffect<cPicture>(parent) {}

cPrize::cPrize(const cPrize& from)
    : cFramedEffect<cPicture>(from), cAnimatedObject(from), offset(from.offset), horizontal(from.horizontal),
      vertical(from.vertical), face(from.face)
{
    if (from.leapPrototype != nullptr)
    {
        leapPrototype = new cResizeSinusTask(*from.leapPrototype);
        // The copied prototype is bound to the new prize instead of the source.
        leapPrototype->setControl(this);
    }
}

cPrize::~cPrize() noexcept(false)
{
    delete leapPrototype;
}

void cPrize::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cFramedEffect<cPicture>::getXMLKeys(keys);
    keys.insert(keys.end(), {u"Offset", u"Horizontal", u"Vertical", u"Face", u"ItemLeap"});
}

void cPrize::loadXML(iXML* xml)
{
    Engine::guard("void cPrize::loadXML(iXML* xml_doc)", [&] {
        cFramedEffect<cPicture>::loadXML(xml);
        if (xml != nullptr)
        {
            Animation::readKey(xml, u"Offset", offset);
            iXML* child = nullptr;
            if (xml->get("Horizontal", child) && child != nullptr)
                horizontal.loadXML(child);
            child = nullptr;
            if (xml->get("Vertical", child) && child != nullptr)
                vertical.loadXML(child);
            child = nullptr;
            if (xml->get("Face", child) && child != nullptr)
                face.loadXML(child);
            child = nullptr;
            if (xml->get("ItemLeap", child) && child != nullptr)
            {
                // A second "ItemLeap" node replaces the earlier prototype, which is freed first.
                delete leapPrototype;
                leapPrototype = nullptr;
                leapPrototype = new cResizeSinusTask(this);
                leapPrototype->loadXML(child);
            }
        }
        // The mask flag is added after the keys, so render flags from the file stay and the mask
        // joins them.
        addRenderFlags(maskedRender);
    });
}

void cPrize::process()
{
    Engine::guard("void cPrize::process()", [&] {
        // The picture's step may end the prize, so the leap runs only while the serial still
        // matches.
        const auto serial = getSerial();
        cPicture::process();
        if (cView::isAlive(this, serial))
            cAnimatedObject::process();
    });
}

void cPrize::setAnimFrame(UInt frame)
{
    cPicture::setAnimFrame(frame);
    setEffectFrame(frame);
}

void cPrize::setState(const cStoredState& state)
{
    // Assigning through a cState reference copies only the cState part of the prize and leaves the
    // rest untouched.
    cState& own = *this;
    own = state.state;
    setSize(state.size);
}

void cPrize::applyLook(const cStoredState& state, UInt group)
{
    setState(state);
    setGroup(group);
    markDirty();
}

void cPrize::makeVertical()
{
    applyLook(vertical, 0);
}

void cPrize::makeHorizontal()
{
    applyLook(horizontal, 1);
}

void cPrize::makeFace()
{
    applyLook(face, 2);
}

cPrize* cPrize::clone() const
{
    return new cPrize(*this);
}

void cPrize::release()
{
    discard(this);
}

void cPrize::leap()
{
    Engine::guard("void cPrize::leap()", [&] {
        // A leap asked for while another animation runs is dropped, not queued.
        if (leapPrototype == nullptr || isAnimated())
            return;
        auto* pulse = new cResizeSinusTask(*leapPrototype);
        pulse->setControl(this);
        startAnimation(pulse);
    });
}
