#include "src/MainMenu/cOptions.h"

#include "engine/Ui/cTextAnimButton.h"
#include "engine/core/Guard.h"
#include "engine/resources/cResourceManager.h"
#include "engine/sound/cSoundManager.h"
#include "engine/sound/musicPlayer.h"
#include "engine/stores/cSettings.h"
#include "engine/xml/iXML.h"

cOptions::cOptions(cView* parent, const String& layout) : cDialog(parent)
{
    Engine::guard("cOptions::cOptions(cView* parent, const String& layout)", [&] {
        m_okButton = new cTextAnimButton(this);
        m_okButton->setOnClick(&cOptions::onButtonClick);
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
        iXML* child = nullptr;
        if (node->get("OkButton", child) && child != nullptr)
            m_okButton->loadXML(child);
    });
}

void cOptions::close()
{
    Engine::guard("void cOptions::close()", [&] {
        cDialog::close();
        cSettings* settings = cSettings::getInstance();
        if (settings == nullptr)
            return;
        // The music volume reads 0 while there is no music.
        const Float music = musicSource != nullptr ? getMusicVolume() : 0.0f;
        cSoundManager* sounds = cSoundManager::getInstance();
        const Float sound = sounds != nullptr ? sounds->getSoundVolume() : 0.0f;
        settings->setPropertyT("Sound", "Music", music);
        settings->setPropertyT("Sound", "Sound", sound);
        settings->save();
    });
}

void cOptions::onButtonClick(cButtonPrototype* sender)
{
    Engine::guard("void cOptions::onButtonClick(cView* sender)", [&] {
        auto* options = sender != nullptr ? dynamic_cast<cOptions*>(sender->getParent()) : nullptr;
        if (options != nullptr && sender == options->m_okButton)
            options->close();
    });
}
