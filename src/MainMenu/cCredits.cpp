/*
 * Sets up the credits screen: the constructor makes the back button and the version line, loads
 * the layout and puts the program's file version into the version text. While enabled the screen
 * takes Escape and keeps the achievement pop-up hidden. The back button and Escape both reach
 * onButton, which hides the screen and shows the main menu.
 */
#include "src/MainMenu/cCredits.h"

#include "engine/Ui/cAnimButton.h"
#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/input/cInput.h"
#include "engine/input/eControl.h"
#include "engine/resources/cResourceManager.h"
#include "engine/text/cTextLine.h"
#include "engine/text/conversions.h"
#include "engine/xml/iXML.h"
#include "src/Common/cAchievementManager.h"
#include "src/MainMenu/cMainMenu.h"

namespace
{
const String layoutFile = "MainMenu/Credits.xml";

// Turns the click signature into onButton's by passing the button's parent, which is the credits
// screen.
void onBackClick(cButtonPrototype* button)
{
    if (button != nullptr)
        cCredits::onButton(button->getParent());
}
} // namespace

cCredits::cCredits(cView* parent) : cBack(parent)
{
    Engine::guard("cCredits::cCredits(cView* parent)", [&] {
        m_backButton = new cAnimButton(this);
        m_backButton->setOnClick(&onBackClick);
        m_version = new cTextLine(this);
        iXML* document = cResourceManager::getInstance()->getXML(layoutFile);
        loadXML(document);
        document->release();
    });
}

cCredits::~cCredits() noexcept(false)
{
    Engine::guard("cCredits::~cCredits()", [&] {
        if (auto* input = cInput::getInstance())
            input->unbind(Control::key::escape, &cCredits::onButton, this);
    });
}

void cCredits::loadXML(iXML* node)
{
    Engine::guard("void cCredits::loadXML(iXML* node)", [&] {
        if (node == nullptr)
            return;
        cBack::loadXML(node);
        iXML* child = nullptr;
        // A missing node leaves that child as it was made.
        if (node->get("BackButton", child) && child != nullptr)
            m_backButton->loadXML(child);
        child = nullptr;
        if (node->get("Version", child) && child != nullptr)
            m_version->loadXML(child);
        // The version goes in by replacement: the line's text is never used as a format.
        WString text = m_version->getText();
        // Runs even without a "Version" node; "Version %ver%", for example, becomes "Version "
        // followed by the file version.
        replaceAll(text, u"%ver%", getFileVersion());
        m_version->setText(text);
    });
}

void cCredits::enabled()
{
    Engine::guard("void cCredits::enabled()", [&] {
        cBack::enabled();
        if (auto* input = cInput::getInstance())
            input->bind(Control::key::escape, &cCredits::onButton, this);
        if (cAchievementManager* manager = cAchievementManager::getInstance())
            manager->hideAchievements();
    });
}

void cCredits::disabled()
{
    Engine::guard("void cCredits::disabled()", [&] {
        // Unbinding comes before the base leaves the process set, the reverse order of enabled.
        if (auto* input = cInput::getInstance())
            input->unbind(Control::key::escape, &cCredits::onButton, this);
        cBack::disabled();
    });
}

void cCredits::showScreen()
{
    Engine::guard("void cCredits::show()", [&] { show(); });
}

void cCredits::onButton(cView* self)
{
    Engine::guard("void cCredits::onButton()", [&] {
        // Only a visible screen reacts, so Escape pressed while the screen is hidden does nothing.
        if (self == nullptr || !cView::isValid(self) || !self->isVisible())
            return;
        self->hide();
        if (cMainMenu* menu = cMainMenu::getInstance())
            menu->show();
    });
}
