/*
 * Creates the options dialog's controls, loads them from a layout and keeps them in step with the
 * sound layer and the renderer, writing the volumes to the settings file on close. The constructor
 * makes the six child views and hooks the static handlers before loadXML, so the layout only
 * configures views that already exist. show, showTransparently and update read the live volumes
 * and full-screen mode again each time the dialog opens, and process reads the full-screen mode
 * every frame. Each static handler finds its dialog as the sender's parent and ignores senders
 * that sit under any other parent.
 */
#include "src/MainMenu/cOptions.h"

#include "engine/Ui/YesNo/cYesNo.h"
#include "engine/Ui/cCheckButton.h"
#include "engine/Ui/cProgressFloat.h"
#include "engine/Ui/cScrollBox.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/core/Guard.h"
#include "engine/graphics/cGraphics.h"
#include "engine/resources/cResourceManager.h"
#include "engine/sound/cSoundManager.h"
#include "engine/sound/musicPlayer.h"
#include "engine/stores/cSettings.h"
#include "engine/xml/iXML.h"
#include "src/Common/cApplication.h"

namespace
{
// Returns the named child of node, or null when node is null or has no such child; loadXML uses
// the null to skip a part the layout leaves out.
iXML* child(iXML* node, const char* name)
{
    iXML* found = nullptr;
    if (node != nullptr && node->get(name, found))
        return found;
    return nullptr;
}

// The music volume reads 0 while there is no music source.
Float musicVolume()
{
    return musicSource != nullptr ? getMusicVolume() : 0.0f;
}

// Reads 0 when there is no sound manager, so the slider and display still get a value.
Float soundVolume()
{
    const cSoundManager* sounds = cSoundManager::getInstance();
    return sounds != nullptr ? sounds->getSoundVolume() : 0.0f;
}

// False when there is no renderer.
Bool isFullscreen()
{
    const cGraphics* graphics = cGraphics::getInstance();
    return graphics != nullptr && graphics->isFullscreen();
}

// Sets the value first, then calls placeSlider so the slider's placement follows the new value.
void placeValue(cScrollBox* slider, Float value)
{
    slider->Value = value;
    slider->placeSlider();
}
} // namespace

cOptions::cOptions(cView* parent, const String& layout) : cDialog(parent)
{
    Engine::guard("cOptions::cOptions(cView* parent, const String& layout)", [&] {
        m_okButton = new cTextAnimButton(this);
        m_soundSlider = new cScrollBox(this);
        m_musicSlider = new cScrollBox(this);
        m_soundDisplay = new cProgressFloat(this);
        m_musicDisplay = new cProgressFloat(this);
        m_soundSlider->setOnChange(&cOptions::onScrollChange);
        m_musicSlider->setOnChange(&cOptions::onScrollChange);
        m_okButton->setOnClick(&cOptions::onButtonClick);
        m_fullscreenCheck = new cCheckButton(this);
        m_fullscreenCheck->setOnCheck(&cOptions::onFullscreenChange);
        // The layout document is released as soon as loadXML has read it.
        iXML* document = cResourceManager::getInstance()->getXML(layout);
        loadXML(document);
        document->release();
    });
}

cOptions::~cOptions() noexcept(false) = default;

void cOptions::loadXML(iXML* node)
{
    Engine::guard("void cOptions::loadXML(iXML* node)", [&] {
        if (node == nullptr)
            return;
        cDialog::loadXML(node);
        // Each control is loaded from the layout child of the same name; when that child is
        // missing, the control keeps its constructed state.
        const std::pair<const char*, cView*> parts[] = {
            {"OkButton", m_okButton},       {"SoundVolume", m_soundSlider}, {"MusicVolume", m_musicSlider},
            {"SoundFloat", m_soundDisplay}, {"MusicFloat", m_musicDisplay}, {"FullscreenCheck", m_fullscreenCheck}};
        for (const auto& [name, view] : parts)
            if (iXML* found = child(node, name))
                view->loadXML(found);
        // The controls are set from the live volumes after the layout is read, so a value written
        // in the layout never replaces the current volume.
        placeValue(m_musicSlider, musicVolume());
        placeValue(m_soundSlider, soundVolume());
        m_soundDisplay->setCurrentValue(soundVolume());
        m_musicDisplay->setCurrentValue(musicVolume());
    });
}

void cOptions::update()
{
    Engine::guard("void cOptions::update()", [&] {
        placeValue(m_musicSlider, musicVolume());
        placeValue(m_soundSlider, soundVolume());
        m_soundDisplay->setCurrentValue(soundVolume());
        m_musicDisplay->setCurrentValue(musicVolume());
        // Unlike loadXML, update also sets the check box, because the mode may have changed since
        // the dialog last showed.
        m_fullscreenCheck->setChecked(isFullscreen());
    });
}

void cOptions::show()
{
    Engine::guard("void cOptions::show()", [&] {
        cDialog::show();
        update();
    });
}

void cOptions::showTransparently()
{
    Engine::guard("void cOptions::showTransparently()", [&] {
        cDialog::showTransparently();
        update();
    });
}

void cOptions::process()
{
    Engine::guard("void cOptions::process()", [&] {
        cDialog::process();
        // Every frame the check box is set to the renderer's reported mode, so it shows the actual
        // mode rather than the player's last click.
        m_fullscreenCheck->setChecked(isFullscreen());
    });
}

void cOptions::close()
{
    Engine::guard("void cOptions::close()", [&] {
        cDialog::close();
        cSettings* settings = cSettings::getInstance();
        if (settings == nullptr)
            return;
        // Without a music source the volume reads 0: the stored value stays as it was rather than being lost.
        if (musicSource != nullptr)
            settings->setPropertyT("Sound", "Music", getMusicVolume());
        settings->setPropertyT("Sound", "Sound", soundVolume());
        // Nothing is saved when there is no settings object, because of the early return above.
        settings->save();
    });
}

void cOptions::onScrollChange(cScrollBox* sender, Float value)
{
    Engine::guard("void cOptions::onScrollChange(cView* sender, float value)", [&] {
        // A sender is accepted only if its parent is a cOptions; any other sender, or a null one,
        // is ignored.
        auto* options = sender != nullptr ? dynamic_cast<cOptions*>(sender->getParent()) : nullptr;
        if (options == nullptr)
            return;
        if (sender == options->m_soundSlider)
        {
            // The sound volume reaches the sound manager only when one exists, but the display
            // follows the slider either way; the music branch works the same way with the music
            // source.
            if (cSoundManager* sounds = cSoundManager::getInstance())
                sounds->setSoundVolume(value);
            options->m_soundDisplay->setCurrentValue(value);
        }
        else if (sender == options->m_musicSlider)
        {
            if (musicSource != nullptr)
                setMusicVolume(value);
            options->m_musicDisplay->setCurrentValue(value);
        }
    });
}

void cOptions::onButtonClick(cButtonPrototype* sender)
{
    Engine::guard("void cOptions::onButtonClick(cView* sender)", [&] {
        auto* options = sender != nullptr ? dynamic_cast<cOptions*>(sender->getParent()) : nullptr;
        // Only this dialog's OK button closes it.
        if (options != nullptr && sender == options->m_okButton)
            options->close();
    });
}

void cOptions::onFullscreenChange(cCheckButton* sender, Bool value)
{
    Engine::guard("void cOptions::onFullscreenChange(cView* sender, bool value)", [&] {
        auto* options = sender != nullptr ? dynamic_cast<cOptions*>(sender->getParent()) : nullptr;
        if (options == nullptr)
            return;
        // The choice is stored in the settings before the renderer is touched, so it is kept even
        // when there is no renderer.
        if (cSettings* settings = cSettings::getInstance())
            settings->setPropertyT("graphics", "fullscreen", value);
        cGraphics* graphics = cGraphics::getInstance();
        if (graphics == nullptr)
            return;
        // The renderer is flagged for a reset so that the new mode can take effect.
        graphics->setNeedReset(true);
        // Going full screen, or going windowed when the window fits the desktop, ends here; only a
        // windowed mode that cannot fit goes on to the notice.
        if (value || graphics->canFitWindow())
            return;
        cApplication* application = cApplication::getInstance();
        if (application != nullptr)
        {
            // The application enters its exit-question state, and the current screen's enabled
            // flag is kept in savedEnabled before the screen is disabled.
            application->exitQuestion = true;
            if (cView* current = cApplication::getCurrentView())
            {
                application->savedEnabled = current->isEnabled();
                current->disable();
            }
        }
        // The notice is a root view whose owner is this dialog, so the disabled current screen (the dialog's
        // ancestor) does not keep it from being answered.
        auto* notice = new cYesNo(options, windowNoticeFile);
        // Both answers lead to onExitCancel.
        notice->setOnYes(&cApplication::onExitCancel);
        notice->setOnNo(&cApplication::onExitCancel);
        // The notice is hidden and enabled before showTransparently is called, so it opens through
        // its own show path.
        notice->hide();
        notice->enable();
        notice->showTransparently();
        // The check box is set back to the mode the renderer reports now.
        options->m_fullscreenCheck->setChecked(graphics->isFullscreen());
    });
}
