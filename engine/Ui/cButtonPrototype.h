#pragma once
// The picture that answers the mouse, base of every button: four states, five callbacks, a click and a hover
// sound and an optional pixel mask. Input does not travel through the view tree: one binding of the primary
// mouse button serves every live button through a registry, and a per-frame pass decides which are hovered.
#include "engine/Ui/cPicture.h"
#include "engine/graphics/cMask.h"

#include <vector>

class cSoundSample;

namespace Engine
{

enum eButtonState : Int
{
    BS_DISABLED = 0,
    BS_NORMAL = 1,
    BS_HOVER = 2,
    BS_PRESSED = 3,
};

class cButtonPrototype;
// A button callback; null callbacks are skipped. A callback may delete its button.
using fButtonCallback = void (*)(cButtonPrototype* button);

class cButtonPrototype : public cPicture
{
public:
    explicit cButtonPrototype(cView* parent);
    // The copy plays its sounds whatever the source's switch says.
    cButtonPrototype(const cButtonPrototype& source);
    ~cButtonPrototype() noexcept(false) override;

    Int getViewType() const override { return 4; }
    // The picture's keys, then "IsDeepProcessing", "SoundOnUnclick", "texture_mask" and the node "Sounds".
    void loadXML(iXML* xml) override;
    void enabled() override;
    void disabled() override;
    // The control's rectangle, refined by the mask when there is one.
    Bool pointInRect(const Vector2& point) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;

    // Shows the state through setStatePicture when it changes.
    virtual void setState(eButtonState state);
    // How a state is shown: nothing here; the picture buttons show one picture per state.
    virtual void setStatePicture(eButtonState) {}
    virtual fButtonCallback& getOnClick() { return m_onClick; }
    virtual void setOnClick(const fButtonCallback& callback) { m_onClick = callback; }
    virtual fButtonCallback& getOnPress() { return m_onPress; }
    virtual void setOnPress(const fButtonCallback& callback) { m_onPress = callback; }
    // Kept and copied for the owner; the buttons never call it.
    virtual fButtonCallback& getAuxCallback() { return m_auxCallback; }
    virtual void setAuxCallback(const fButtonCallback& callback) { m_auxCallback = callback; }
    virtual fButtonCallback& getOnHover() { return m_onHover; }
    virtual void setOnHover(const fButtonCallback& callback) { m_onHover = callback; }
    virtual fButtonCallback& getOnUnhover() { return m_onUnhover; }
    virtual void setOnUnhover(const fButtonCallback& callback) { m_onUnhover = callback; }
    virtual Bool& getSoundOnUnclick() { return m_soundOnUnclick; }
    virtual void setSoundOnUnclick(const Bool& value) { m_soundOnUnclick = value; }
    virtual Bool& getSoundsEnabled() { return m_soundsEnabled; }
    virtual void setSoundsEnabled(const Bool& value) { m_soundsEnabled = value; }
    virtual Bool& getIsDeepProcessing() { return m_isDeepProcessing; }
    virtual void setIsDeepProcessing(const Bool& value) { m_isDeepProcessing = value; }
    // The primary button was released after a press on this button.
    virtual void unclicked();
    // The primary button went down on this button.
    virtual void clicked();
    // The cursor came onto the button.
    virtual void hovered();
    // The cursor left the button.
    virtual void unhovered();

    // The state; -1 until the first setState.
    eButtonState getState() const { return m_state; }
    Bool hasMask() const { return m_hasMask; }
    const cMask& getMask() const { return m_mask; }
    cSoundSample* getClickSound() const { return m_clickSound; }
    cSoundSample* getHoverSound() const { return m_hoverSound; }

    // The input handlers of the primary mouse button, pressed and released; the view is not used. A press first
    // runs the hover pass at the cursor, then presses every visible, unlocked button left hovered.
    static void click(cView* view);
    static void unclick(cView* view);
    // The hover pass, once per processed frame after the frame's input. The window of the topmost button at the
    // cursor (the dialog, question or tip it belongs to, or the screens) takes the point: buttons of another window,
    // or of the screens, beneath it are left unhovered, so neither a press nor a release reaches them.
    static void Process();
    // Cancels every pending press without callbacks or sounds.
    static void ClearStateAll();
    // Every live button, in the order of construction until one is removed.
    static const std::vector<cButtonPrototype*>& getRegistry();

private:
    // Calls the callback; false when it deleted the button.
    Bool fire(fButtonCallback callback);
    void playSound(cSoundSample* sound) const;

    eButtonState m_state = static_cast<eButtonState>(-1);
    fButtonCallback m_onClick = nullptr;
    fButtonCallback m_onHover = nullptr;
    fButtonCallback m_onUnhover = nullptr;
    fButtonCallback m_onPress = nullptr;
    fButtonCallback m_auxCallback = nullptr;
    cSoundSample* m_clickSound = nullptr;
    cSoundSample* m_hoverSound = nullptr;
    cMask m_mask;
    Bool m_hasMask = false;
    Bool m_soundsEnabled = true;
    Bool m_soundOnUnclick = false;
    Bool m_isDeepProcessing = false;
    Bool m_pressed = false;
};

} // namespace Engine

using Engine::BS_DISABLED;
using Engine::BS_HOVER;
using Engine::BS_NORMAL;
using Engine::BS_PRESSED;
using Engine::cButtonPrototype;
using Engine::eButtonState;
using Engine::fButtonCallback;
