#pragma once
// A button that shows one texture per state: the picture it was loaded with while normal, and the textures named
// by "texture_pressed", "texture_hover" and "texture_disabled" (the loaded picture for any that is absent). Holds
// one reference on each of the four textures.
#include "engine/Ui/cButtonPrototype.h"

class cTexture;

namespace Engine
{

class cButton : public cButtonPrototype
{
public:
    explicit cButton(cView* parent);
    // The four textures are held references: a button is not copied.
    cButton(const cButton&) = delete;
    ~cButton() noexcept(false) override;

    // The button's keys, then the texture of each state. The picture changes at the next change of state.
    void loadXML(iXML* xml) override;
    // Makes the state's texture the visual state's only picture (the current one when the state has none).
    void setStatePicture(eButtonState state) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;

    // The texture shown in a state; null for a state without one.
    cTexture* getStateTexture(eButtonState state) const;

private:
    cTexture* m_textureNormal = nullptr;
    cTexture* m_texturePressed = nullptr;
    cTexture* m_textureHover = nullptr;
    cTexture* m_textureDisabled = nullptr;
};

} // namespace Engine

using Engine::cButton;
