/*
 * Builds and runs the achievements screen. The constructor makes the back button, a hidden
 * prototype row and the scrollable list, then loads the layout. Loading fills the prototype from
 * its node and then makes one deep copy of it per achievement the manager knows, in id order, each
 * given its id, texts and icon and added to the list. showScreen hides the achievement pop-up and
 * sets every row's taken or open look from the current player. The back button and Escape both go
 * through onEscape, which hides the screen and shows the main menu.
 */
#include "src/MainMenu/cAchivements.h"

#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/Ui/cAnimButton.h"
#include "engine/core/Guard.h"
#include "engine/input/cInput.h"
#include "engine/input/eControl.h"
#include "engine/resources/cResourceManager.h"
#include "engine/text/cTextLine.h"
#include "engine/xml/iXML.h"
#include "src/Common/cPlayer.h"
#include "src/Common/cScrollableList.h"
#include "src/MainMenu/cMainMenu.h"

namespace
{

const String layoutFile = "MainMenu/Achivements.xml";

// The first child element of that name, or null.
iXML* child(iXML* node, const char* name)
{
    iXML* found = nullptr;
    // A successful get may still leave the result null, so callers test the returned pointer
    // again.
    if (node->get(name, found))
        return found;
    return nullptr;
}

// A copy of the source view, moved under the new parent.
template <class T> T* copyUnder(const T* source, cView* parent)
{
    // The copy is made first and then placed under the given parent, so each copied part ends up
    // in the new row and not in the source.
    auto* copy = new T(*source);
    copy->setParent(parent);
    return copy;
}

} // namespace

cAchivements::cAchivementPanel::cAchivementPanel(cView* _parent) : cListItem<cPicture>(_parent)
{
    Engine::guard("cAchivements::cAchivementPanel::cAchivementPanel(cView* _parent)", [&] {
        AchivIcon = new cPicture(this);
        InfoText = new cMultilineText(this);
        CaptionText = new cTextLine(this);
    });
}

cAchivements::cAchivementPanel::cAchivementPanel(const cAchivementPanel& _panel)
    : cListItem<cPicture>(_panel), id(_panel.id)
{
    Engine::guard("cAchivements::cAchivementPanel::cAchivementPanel(const cAchivementPanel& _panel)", [&] {
        AchivIcon = copyUnder(_panel.AchivIcon, this);
        InfoText = copyUnder(_panel.InfoText, this);
        CaptionText = copyUnder(_panel.CaptionText, this);
        // Backgrounds are copied one by one into this row's own set, which orders them by
        // sViewOrder.
        for (cPicture* picture : _panel.backgrounds)
            backgrounds.insert(copyUnder(picture, this));
    });
}

// The icon, texts and pictures are children and go with the view tree.
cAchivements::cAchivementPanel::~cAchivementPanel() noexcept(false) = default;

void cAchivements::cAchivementPanel::loadXML(iXML* xml_doc)
{
    Engine::guard("void cAchivements::cAchivementPanel::loadXML(iXML* xml_doc)", [&] {
        // A null node is ignored before the base picture's keys are read.
        if (xml_doc == nullptr)
            return;
        cPicture::loadXML(xml_doc);
        if (iXML* node = child(xml_doc, "AchivIcon"))
            AchivIcon->loadXML(node);
        if (iXML* node = child(xml_doc, "InfoText"))
            InfoText->loadXML(node);
        if (iXML* node = child(xml_doc, "CaptionText"))
            CaptionText->loadXML(node);
        if (iXML* background = child(xml_doc, "Background"))
        {
            iXML* node = nullptr;
            // The loop asks for child i until get fails; a child that comes back null is skipped
            // but does not end the loop.
            for (UInt i = 0; background->get(i, node, nullptr); ++i)
            {
                if (node == nullptr)
                    continue;
                auto* picture = new cPicture(this);
                picture->loadXML(node);
                backgrounds.insert(picture);
            }
        }
        // update is virtual, and in this class it does nothing.
        update();
    });
}

void cAchivements::cAchivementPanel::setText(WString _text)
{
    InfoText->setText(_text, false);
}

void cAchivements::cAchivementPanel::setCaption(WString _caption)
{
    CaptionText->setText(_caption);
}

void cAchivements::cAchivementPanel::setIcon(String _icon)
{
    Engine::guard("void cAchivements::cAchivementPanel::setIcon(String _icon)", [&] { AchivIcon->setPicture(_icon); });
}

void cAchivements::cAchivementPanel::setOpened(bool opened)
{
    Engine::guard("void cAchivements::cAchivementPanel::setOpened(bool opened)", [&] {
        setAnimFrame(opened ? 0 : 1);
        if (opened)
            AchivIcon->show();
        else
            AchivIcon->hide();
    });
}

cAchivements::cAchivements(cView* _parent) : cBack(_parent)
{
    Engine::guard("cAchivements::cAchivements(cView* _parent)", [&] {
        // The parts are made before the layout is read, since loadXML only fills them from their
        // nodes.
        BackButton = new cAnimButton(this);
        AchivementPanel = new cAchivementPanel(this);
        List = new cScrollableList(this);
        // The click is set here, not in the layout; onButtonClick routes it to onEscape.
        BackButton->setOnClick(&cAchivements::onButtonClick);
        iXML* document = cResourceManager::getInstance()->getXML(layoutFile);
        loadXML(document);
        document->release();
    });
}

// The rows are views of the list and go with the view tree; the set only refers to them.
cAchivements::~cAchivements() noexcept(false)
{
    Engine::guard("cAchivements::~cAchivements()", [&] {
        // Escape is unbound here too, for a screen destroyed while still enabled.
        if (auto* input = cInput::getInstance())
            input->unbind(Control::key::escape, &cAchivements::onEscape, this);
    });
}

void cAchivements::loadXML(iXML* xml_doc)
{
    Engine::guard("void cAchivements::loadXML(iXML* xml_doc)", [&] {
        if (xml_doc == nullptr)
            return;
        cBack::loadXML(xml_doc);
        if (iXML* node = child(xml_doc, "BackButton"))
            BackButton->loadXML(node);
        if (iXML* node = child(xml_doc, "List"))
            List->loadXML(node);
        if (iXML* node = child(xml_doc, "AchivementPanel"))
            AchivementPanel->loadXML(node);
        // The prototype serves only as a template: it stays hidden, and every row is a copy made
        // after it has its layout.
        AchivementPanel->hide();

        cAchievementManager* manager = cAchievementManager::getInstance();
        if (manager == nullptr)
            return;
        // Going through ids 0 to ACHIEVE_COUNT - 1 gives the list its id order.
        for (Int i = 0; i < ACHIEVE_COUNT; ++i)
        {
            const sAchievement& record = manager->getAchievementInfo(static_cast<eAchievement>(i));
            // An achievement the file has no entry for gets no row.
            if (record.id == ACHIEVE_COUNT)
                continue;
            auto* row = new cAchivementPanel(*AchivementPanel);
            row->setId(record.id);
            row->setText(record.text);
            row->setCaption(record.caption);
            row->setIcon(record.icon);
            // The row goes into the list and into rows, so update can reach it, and is then shown
            // while the prototype stays hidden.
            List->addItem(row);
            rows.insert(row);
            row->show();
        }
    });
}

void cAchivements::enabled()
{
    Engine::guard("void cAchivements::enabled()", [&] {
        cBack::enabled();
        if (auto* input = cInput::getInstance())
            input->bind(Control::key::escape, &cAchivements::onEscape, this);
    });
}

void cAchivements::disabled()
{
    Engine::guard("void cAchivements::disabled()", [&] {
        // Escape is unbound before the base leaves the process set, the reverse order of enabled.
        if (auto* input = cInput::getInstance())
            input->unbind(Control::key::escape, &cAchivements::onEscape, this);
        cBack::disabled();
    });
}

void cAchivements::update()
{
    Engine::guard("void cAchivements::update()", [&] {
        for (cAchivementPanel* row : rows)
            row->update();
    });
}

void cAchivements::showScreen()
{
    Engine::guard("void cAchivements::showed()", [&] {
        show();
        if (cAchievementManager* manager = cAchievementManager::getInstance())
            manager->hideAchievements();
        cPlayer* player = cPlayer::getInstance();
        // Without a current player the rows keep the looks they had at the last opening.
        if (player != nullptr)
        {
            // Each row takes the taken flag of its own achievement, so rows stay right when the file leaves some
            // achievements out.
            const UInt count = List->size();
            for (UInt i = 0; i < count; ++i)
                if (auto* row = dynamic_cast<cAchivementPanel*>(List->getItem(i)))
                    row->setOpened(player->getAchieveTaked(static_cast<UInt>(row->getId())));
        }
        update();
    });
}

void cAchivements::onButtonClick(cButtonPrototype* _self)
{
    Engine::guard("void cAchivements::onButtonClick(cView* _self)", [&] {
        // The screen is found as the sender's parent, so a button of another view never reaches
        // onEscape.
        auto* screen = _self != nullptr ? dynamic_cast<cAchivements*>(_self->getParent()) : nullptr;
        if (screen != nullptr && _self == screen->BackButton)
            onEscape(screen);
    });
}

void cAchivements::onEscape(cView* _self)
{
    Engine::guard("void cAchivements::onEscape(cView* _self)", [&] {
        if (_self == nullptr || !cView::isValid(_self) || !_self->isVisible())
            return;
        // The screen hides before the menu shows; if there is no menu, only the hide happens.
        _self->hide();
        if (cMainMenu* menu = cMainMenu::getInstance())
            menu->show();
    });
}
