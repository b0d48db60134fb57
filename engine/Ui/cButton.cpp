/*
 * Gives each button state its own texture. loadXML takes the picture loaded by the prototype as
 * the normal texture and looks up the other three by name, falling back to that picture; hold
 * keeps exactly one reference per slot. setStatePicture replaces the visual state's pictures with
 * the state's texture, and the destructor empties all four slots.
 */
#include "engine/Ui/cButton.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/resources/cTexture.h"
#include "engine/text/conversions.h"
#include "engine/xml/iXML.h"

namespace Engine
{

namespace
{

// Keeps the texture in the slot with one more reference, releasing the one held.
void hold(cTexture*& slot, cTexture* texture)
{
    // The new reference is added before the old one is released, so storing the texture already
    // held never drops its count to zero in between.
    if (texture != nullptr)
        texture->addRef();
    if (slot != nullptr)
        slot->release();
    slot = texture;
}

} // namespace

cButton::cButton(cView* parent) : cButtonPrototype(parent) {}

cButton::~cButton() noexcept(false)
{
    guard("cButton::~cButton()", [&] {
        for (cTexture** slot : {&m_textureNormal, &m_texturePressed, &m_textureHover, &m_textureDisabled})
            hold(*slot, nullptr);
    });
}

void cButton::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cButtonPrototype::getXMLKeys(keys);
    keys.insert(keys.end(), {u"texture_pressed", u"texture_hover", u"texture_disabled"});
}

void cButton::loadXML(iXML* xml)
{
    guard("void cButton::loadXML(iXML* xml_doc)", [&] {
        if (xml == nullptr)
            return;
        cButtonPrototype::loadXML(xml);
        // Read after the prototype has loaded, so the normal slot holds the picture the node set.
        cTexture* current = getCurrentTexture();
        hold(m_textureNormal, current);
        const std::pair<const char16_t*, cTexture**> keys[] = {{u"texture_pressed", &m_texturePressed},
                                                               {u"texture_hover", &m_textureHover},
                                                               {u"texture_disabled", &m_textureDisabled}};
        for (const auto& [key, slot] : keys)
        {
            const String name = toString((*xml)[key]);
            cTexture* texture = name.empty() ? nullptr : cState::findPicture(name);
            if (texture == nullptr)
            {
                // A state whose texture cannot be read shows the loaded picture.
                if (!name.empty())
                    sysLog("[cButton::loadXML] texture \"" + name + "\" not found: the picture is used");
                hold(*slot, current);
                continue;
            }
            hold(*slot, texture);
            // The reference returned by findPicture is given back once hold has added its own,
            // leaving the slot with this button's single reference.
            texture->release();
        }
    });
}

cTexture* cButton::getStateTexture(eButtonState state) const
{
    switch (state)
    {
    case BS_DISABLED:
        return m_textureDisabled;
    case BS_NORMAL:
        return m_textureNormal;
    case BS_HOVER:
        return m_textureHover;
    case BS_PRESSED:
        return m_texturePressed;
    default:
        return nullptr;
    }
}

void cButton::setStatePicture(eButtonState state)
{
    guard("void cButton::setStatePicture(eButtonState _state)", [&] {
        // Values outside BS_DISABLED..BS_PRESSED change no picture and only mark the control
        // dirty.
        if (state < BS_DISABLED || state > BS_PRESSED)
        {
            markDirty();
            return;
        }
        cTexture* chosen = getStateTexture(state);
        if (chosen == nullptr)
            chosen = getCurrentTexture();
        // Held over the clearing, which may drop the last reference the state had on it.
        if (chosen != nullptr)
            chosen->addRef();
        // Clearing first makes the chosen texture the only picture shown.
        clearPictures();
        if (chosen != nullptr)
        {
            addPicture(chosen);
            chosen->release();
        }
        markDirty();
    });
}

} // namespace Engine
