#include "src/MainMenu/cMainMenu.h"

#include "engine/Ui/cTextAnimButton.h"
#include "engine/core/Guard.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/iXML.h"
#include "src/Common/cApplication.h"
#include "src/MainMenu/cAchivements.h"
#include "src/MainMenu/cOptions.h"

cMainMenu::cMainMenu(cView* parent, const String& layout) : cBack(parent)
{
    Engine::guard("cMainMenu::cMainMenu(cView* parent, const String& layout)", [&] {
        m_optionsButton = new cTextAnimButton(this);
        m_achivButton = new cTextAnimButton(this);
        m_exitButton = new cTextAnimButton(this);
        for (cTextAnimButton* button : {m_optionsButton, m_achivButton, m_exitButton})
            button->setOnClick(&cMainMenu::onClick);
        iXML* document = cResourceManager::getInstance()->getXML(layout);
        loadXML(document);
        document->release();
    });
}

cMainMenu::~cMainMenu() noexcept(false) = default;

void cMainMenu::loadXML(iXML* node)
{
    Engine::guard("void cMainMenu::loadXML(iXML* node)", [&] {
        if (node == nullptr)
            return;
        cBack::loadXML(node);
        const std::pair<const char*, cTextAnimButton*> buttons[] = {
            {"OptionsButton", m_optionsButton}, {"AchivButton", m_achivButton}, {"ExitButton", m_exitButton}};
        for (const auto& [name, button] : buttons)
        {
            iXML* child = nullptr;
            if (node->get(name, child) && child != nullptr)
                button->loadXML(child);
        }
    });
}

void cMainMenu::onClick(cButtonPrototype* sender)
{
    Engine::guard("void cMainMenu::onClick(cView* sender)", [&] {
        auto* menu = sender != nullptr ? dynamic_cast<cMainMenu*>(sender->getParent()) : nullptr;
        if (menu == nullptr)
            return;
        if (sender == menu->m_optionsButton)
        {
            if (cOptions* options = cOptions::getInstance())
                options->showModal(menu, nullptr, nullptr);
        }
        else if (sender == menu->m_achivButton)
        {
            if (cAchivements* achievements = cAchivements::getInstance())
            {
                menu->hide();
                achievements->showed();
            }
        }
        else if (sender == menu->m_exitButton)
            cApplication::onAppFinish();
    });
}
