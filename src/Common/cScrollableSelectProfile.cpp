#include "src/Common/cScrollableSelectProfile.h"

#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/Ui/YesNo/cYesNo.h"
#include "engine/Ui/cBorder.h"
#include "engine/Ui/cModalLayer.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cTextBox.h"
#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/input/cInput.h"
#include "engine/input/eControl.h"
#include "engine/resources/cResourceManager.h"
#include "engine/stores/cProfile.h"
#include "engine/text/cStringManager.h"
#include "engine/text/cTextLine.h"
#include "engine/text/conversions.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Common/cPlayer.h"
#include "src/Common/cScrollableList.h"
#include "src/Common/iTips.h"

namespace
{
const String layoutFile = "UI/SelectUser.xml";
const char* const deleteQuestionFile = "Ui/YesNoDelete.xml";

iXML* child(iXML* node, const char* name)
{
    iXML* found = nullptr;
    if (node != nullptr && node->get(name, found))
        return found;
    return nullptr;
}

// Every printable ASCII character other than a letter, a digit, the space and the hyphen-minus, and the signs the
// name field never takes.
Bool refused(char16_t c)
{
    if ((c >= 0x21 && c <= 0x2C) || c == 0x2E || c == 0x2F || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
        (c >= 0x7B && c <= 0x7E))
        return true;
    if (c >= 0xA0 && c <= 0xBF)
        return true;
    return c == 0x84 || (c >= 0x93 && c <= 0x96) || c == 0x2116;
}

WString localised(const WString& text)
{
    if (const cStringManager* strings = cStringManager::getInstance())
        return strings->getString(text);
    return text;
}

Bool isListedName(const WString& name)
{
    cProfile* store = cProfile::getInstance();
    if (store == nullptr)
        return false;
    NAME_LIST names;
    store->getNames(names);
    for (const WString& listed : names)
        if (listed == name)
            return true;
    return false;
}

// Whether a player to play on with is current: one whose file was read. A list the folder refused to write without
// the players whose files could not be read still names them when none was left to read.
Bool playerLeft(cScrollableSelectProfile& dialog)
{
    const cProfile* store = cProfile::getInstance();
    return dialog.getList()->size() != 0 && store != nullptr && store->m_loaded && !store->m_user.empty();
}

// The dialog back as it opens, with the store's current player in its field: while a player is left, Close, Cancel
// and Escape leave it (the opener shows who it is now). Without one, only a name and OK lead out, and Close,
// Cancel and Delete stay off rather than light up for nothing.
void reopen(cScrollableSelectProfile& dialog)
{
    dialog.enable();
    dialog.show();
    if (!playerLeft(dialog))
    {
        dialog.getDeleteButton()->disable();
        dialog.getCancelButton()->disable();
        dialog.getExitButton()->disable();
    }
    else
        dialog.getExitButton()->enable();
}

// The damaged-player notice's answers: the list comes back without the player it told of.
void onCorruptedOk(cView* notice)
{
    if (notice != nullptr)
        notice->discardTransparently();
    if (cScrollableSelectProfile* dialog = cScrollableSelectProfile::getInstance())
        reopen(*dialog);
}

// The notice of a deletion the folder refused: the list comes back as it was.
void onDeletionRefusedOk(cView* notice)
{
    if (notice != nullptr)
        notice->discardTransparently();
    if (cScrollableSelectProfile* dialog = cScrollableSelectProfile::getInstance())
        reopen(*dialog);
}

// The current player goes (its store saves); a non-empty name becomes the new one. A player whose file cannot be
// read is told as at the start and forgotten, the player current before him current again (else the first one
// listed): the dialog, its list without him, waits hidden beneath the notice, and false is returned.
Bool switchPlayer(cScrollableSelectProfile& dialog, const WString& name)
{
    const cProfile* store = cProfile::getInstance();
    const WString before = store != nullptr ? store->m_user : WString();
    delete cPlayer::getInstance();
    // A store left without its player (a first run's store) makes way for the player's own.
    delete cProfile::getInstance();
    Bool forgotten = false;
    if (!name.empty())
    {
        new cPlayer(name);
        forgotten = cPlayer::forgetUnreadable(before, &onCorruptedOk);
    }
    if (dialog.onSwitchCallback != nullptr)
        dialog.onSwitchCallback(&dialog);
    if (!forgotten)
        return true;
    dialog.updateList();
    dialog.disable();
    dialog.hide();
    return false;
}

void onOkClick(cButtonPrototype* button)
{
    cScrollableSelectProfile::onOk(button);
}

void onExitClick(cButtonPrototype* button)
{
    cScrollableSelectProfile::onCancel(button);
}
} // namespace

cScrollableSelectProfile::cScrollableSelectProfile() : cBack(nullptr)
{
    Engine::guard("cScrollableSelectProfile::cScrollableSelectProfile()", [&] {
        m_okButton = new cTextAnimButton(this);
        m_exitButton = new cTextAnimButton(this);
        m_deleteButton = new cTextAnimButton(this);
        m_cancelButton = new cTextAnimButton(this);
        m_nameEdit = new cTextBox(this);
        m_background = new cBorder(this);
        m_bigLogo = new cBorder(this);
        m_nameBacking = new cBorder(this);
        m_enterNameText = new cTextLine(this);
        m_list = new cScrollableList(this);
        m_namePattern = new cTextAnimButton(this);
        m_exitButton->setOnClick(&onExitClick);
        m_deleteButton->setOnClick(&cScrollableSelectProfile::onDelete);
        m_okButton->setOnClick(&onOkClick);
        m_cancelButton->setOnClick(&cScrollableSelectProfile::onCancelForced);
        m_nameEdit->setOnConfirmChar(&cScrollableSelectProfile::OnConfirmChar);
        m_nameEdit->setOnChange(&cScrollableSelectProfile::onNameChange);
        loadXML();
    });
    // Registered once built: a layout that throws leaves the layer no address of a window that never was.
    cModalLayer::add(this);
}

cScrollableSelectProfile::~cScrollableSelectProfile() noexcept(false)
{
    Engine::guard("cScrollableSelectProfile::~cScrollableSelectProfile()", [&] {
        cModalLayer::remove(this);
        cView::disabled();
        if (auto* input = cInput::getInstance())
        {
            input->unbind(Control::key::enter, &cScrollableSelectProfile::onOk, this);
            input->unbind(Control::key::escape, &cScrollableSelectProfile::onCancel, this);
        }
        if (m_document != nullptr)
            m_document->release();
        m_document = nullptr;
    });
}

void cScrollableSelectProfile::loadXML()
{
    Engine::guard("void cScrollableSelectProfile::loadXML()", [&] {
        m_document = cResourceManager::getInstance()->getXML(layoutFile);
        loadXML(m_document);
    });
}

void cScrollableSelectProfile::loadXML(iXML* node)
{
    Engine::guard("void cScrollableSelectProfile::loadXML(iXML* _xml)", [&] {
        if (node == nullptr)
            return;
        cBack::loadXML(node);
        const std::pair<const char16_t*, WString*> captions[] = {
            {u"StringOK", &m_stringOK}, {u"StringNew", &m_stringNew}, {u"StringConfirm", &m_stringConfirm}};
        for (const auto& [key, caption] : captions)
            if (node->getAttributes().count(key) != 0)
                *caption = localised((*node)[key]);
        if (node->getAttributes().count(u"MaxProfiles") != 0)
            fromWString((*node)[u"MaxProfiles"], m_maxProfiles);
        const std::pair<const char*, cView*> parts[] = {
            {"Background", m_background},       {"BigLogo", m_bigLogo},       {"NamePlate", m_nameBacking},
            {"EnterNameText", m_enterNameText}, {"NameEdit", m_nameEdit},     {"UserNamePattern", m_namePattern},
            {"OkButton", m_okButton},           {"ExitButton", m_exitButton}, {"DeleteButton", m_deleteButton},
            {"CancelButton", m_cancelButton}};
        for (const auto& [name, view] : parts)
            if (iXML* found = child(node, name))
                view->loadXML(found);
        m_namePattern->hide();
        m_deleteButton->disable();
        m_cancelButton->disable();
        m_cancelButton->show();
        m_deleteButton->show();
        m_exitButton->show();
        if (iXML* found = child(node, "List"))
        {
            m_list->loadXML(found);
            updateList();
        }
        m_loaded = true;
    });
}

void cScrollableSelectProfile::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cBack::getXMLKeys(keys);
    keys.insert(keys.end(), {u"StringOK", u"StringNew", u"StringConfirm", u"MaxProfiles"});
}

void cScrollableSelectProfile::updateList()
{
    Engine::guard("void cScrollableSelectProfile::updateList()", [&] {
        m_list->clear();
        cProfile* store = cProfile::getInstance();
        if (store == nullptr)
            return;
        NAME_LIST names;
        store->getNames(names);
        iXML* pattern = child(m_document, "UserNamePattern");
        for (const WString& name : names)
        {
            auto* entry = new cTextAnimButton(this);
            if (pattern != nullptr)
                entry->loadXML(pattern);
            entry->setText(name);
            entry->setOnClick(&cScrollableSelectProfile::onNameSelect);
            entry->show();
            m_list->addItem(entry);
        }
    });
}

Int cScrollableSelectProfile::profileCount()
{
    cProfile* store = cProfile::getInstance();
    if (store == nullptr)
        return 0;
    NAME_LIST names;
    store->getNames(names);
    return static_cast<Int>(names.size());
}

Bool cScrollableSelectProfile::isNameInsideList() const
{
    return isListedName(m_nameEdit->getText());
}

void cScrollableSelectProfile::process()
{
    Engine::guard("void cScrollableSelectProfile::process()", [&] {
        cBack::process();
        const Bool empty = m_nameEdit->getText().empty();
        if (empty && m_okButton->isEnabled())
            m_okButton->disable();
        if (!empty && !m_okButton->isEnabled() && (isNameInsideList() || profileCount() < m_maxProfiles))
            m_okButton->enable();
    });
}

void cScrollableSelectProfile::enabled()
{
    Engine::guard("void cScrollableSelectProfile::enabled()", [&] {
        cBack::enabled();
        if (auto* input = cInput::getInstance())
        {
            input->bind(Control::key::enter, &cScrollableSelectProfile::onOk, this);
            input->bind(Control::key::escape, &cScrollableSelectProfile::onCancel, this);
        }
        if (cProfile* store = cProfile::getInstance(); store != nullptr && m_loaded)
        {
            // The player current in this run: the list on the disk names another one when the folder refused it.
            m_nameEdit->setText(store->m_user);
            onNameChange(m_nameEdit);
            m_cancelButton->enable();
        }
    });
}

void cScrollableSelectProfile::disabled()
{
    Engine::guard("void cScrollableSelectProfile::disabled()", [&] {
        cBack::disabled();
        if (auto* input = cInput::getInstance())
        {
            input->unbind(Control::key::enter, &cScrollableSelectProfile::onOk, this);
            input->unbind(Control::key::escape, &cScrollableSelectProfile::onCancel, this);
        }
    });
}

Bool cScrollableSelectProfile::OnConfirmChar(char16_t& character)
{
    return Engine::guard("bool cScrollableSelectProfile::OnConfirmChar(wchar_t& _char)", [&]() -> Bool {
        if (character == 8)
            return true;
        if (refused(character))
            return false;
        cScrollableSelectProfile* dialog = getInstance();
        return dialog != nullptr && dialog->m_nameEdit->isCharAvail(character);
    });
}

void cScrollableSelectProfile::onNameChange(cTextBox*)
{
    Engine::guard("void cScrollableSelectProfile::onNameChange(cTextBox* _edit)", [&] {
        cScrollableSelectProfile* dialog = getInstance();
        if (dialog == nullptr)
            return;
        if (dialog->m_nameEdit->getText().empty())
        {
            dialog->m_okButton->disable();
            dialog->m_deleteButton->disable();
            dialog->m_cancelButton->enable();
            return;
        }
        dialog->m_okButton->show();
        dialog->m_okButton->enable();
        if (dialog->isNameInsideList())
        {
            dialog->m_okButton->setText(dialog->m_stringOK);
            dialog->m_deleteButton->enable();
            dialog->m_cancelButton->disable();
            return;
        }
        dialog->m_okButton->setText(dialog->m_stringNew);
        dialog->m_deleteButton->disable();
        dialog->m_cancelButton->enable();
        if (profileCount() >= dialog->m_maxProfiles)
            dialog->m_okButton->disable();
    });
}

void cScrollableSelectProfile::close(fCallback callback)
{
    disable();
    discardTransparently();
    if (callback != nullptr)
        callback(this);
}

void cScrollableSelectProfile::onOk(cView*)
{
    Engine::guard("void cScrollableSelectProfile::onOk(cView* _self)", [&] {
        cScrollableSelectProfile* dialog = getInstance();
        if (dialog == nullptr || !dialog->isEnabled())
            return;
        const WString name = dialog->m_nameEdit->getText();
        // A new name over the limit is refused here too, as the disabled OK button refuses it.
        if (name.empty() || (!isListedName(name) && profileCount() >= dialog->m_maxProfiles))
            return;
        if (!switchPlayer(*dialog, name))
            return;
        dialog->close(dialog->onOkCallback);
        if (iTips* tutorials = iTips::get())
            tutorials->updateTutorial();
    });
}

void cScrollableSelectProfile::onNameSelect(cButtonPrototype* entry)
{
    Engine::guard("void cScrollableSelectProfile::onNameSelect(cView* _self)", [&] {
        cScrollableSelectProfile* dialog = getInstance();
        auto* button = dynamic_cast<cTextAnimButton*>(entry);
        if (dialog == nullptr || button == nullptr)
            return;
        const WString name = button->caption != nullptr ? button->caption->getText() : WString();
        dialog->m_nameEdit->setText(name);
        if (!switchPlayer(*dialog, name))
            return;
        dialog->m_deleteButton->enable();
        dialog->m_okButton->show();
        dialog->m_okButton->setText(dialog->m_stringOK);
        dialog->m_cancelButton->disable();
    });
}

void cScrollableSelectProfile::onDelete(cButtonPrototype*)
{
    Engine::guard("void cScrollableSelectProfile::onDelete(cView* _self)", [&] {
        cScrollableSelectProfile* dialog = getInstance();
        if (dialog == nullptr)
            return;
        dialog->disable();
        dialog->hide();
        auto* question = new cYesNo(nullptr, deleteQuestionFile);
        question->setOnYes(&cScrollableSelectProfile::onDeleteConfirm);
        question->setOnNo(&cScrollableSelectProfile::onDeleteCancel);
        if (cMultilineText* text = question->getText())
        {
            // The question names the player it deletes: the translated text with "%name%" filled in, shown as it
            // is, so that a name is never taken for a key of the string table.
            WString words = dialog->m_stringConfirm;
            if (const cStringManager* strings = cStringManager::getInstance())
                words = strings->getString(words);
            replaceAll(words, u"%name%", dialog->m_nameEdit->getText());
            text->setLocalized(false);
            text->setText(words, true);
        }
        question->hide();
        question->showTransparently();
        question->enable();
    });
}

void cScrollableSelectProfile::onDeleteConfirm(cView* question)
{
    Engine::guard("void cScrollableSelectProfile::onDeleteConfirm(cView* _self)", [&] {
        cScrollableSelectProfile* dialog = getInstance();
        if (dialog == nullptr)
            return;
        const WString name = dialog->m_nameEdit->getText();
        Bool switched = true;
        if (!name.empty())
        {
            cProfile* store = cProfile::getInstance();
            if (store != nullptr)
            {
                try
                {
                    // Deleting another player first keeps what the current one has done.
                    if (name != store->m_user && cPlayer::getInstance() != nullptr)
                        store->save();
                    store->deleteProfile(name);
                }
                catch (const Engine::cTrace& error)
                {
                    // A folder that refuses the list without him (read-only, full) keeps him, and everything of
                    // his: the player is told, and the list comes back as it was when he has read it.
                    if (store->getSaveFault() == Platform::eFileFault::None)
                        throw;
                    sysLog("The player \"" + toString(name) +
                           "\" was not deleted: " + error.substr(0, error.find('\n')));
                    if (question != nullptr)
                        question->discardTransparently();
                    cPlayer::tellDeletionRefused(store->getSaveFault(), &onDeletionRefusedOk);
                    return;
                }
            }
            dialog->updateList();
            dialog->m_deleteButton->disable();
            dialog->m_nameEdit->setText(WString());
            // The player who becomes current may be one whose file cannot be read: the list waits for his notice.
            switched = switchPlayer(*dialog, cProfile::getCurrentUserName());
        }
        if (question != nullptr)
            question->discardTransparently();
        if (switched)
            reopen(*dialog);
    });
}

void cScrollableSelectProfile::onDeleteCancel(cView* question)
{
    Engine::guard("void cScrollableSelectProfile::onDeleteCancel(cView* _self)", [&] {
        if (question != nullptr)
            question->discardTransparently();
        if (cScrollableSelectProfile* dialog = getInstance())
        {
            dialog->enable();
            dialog->show();
        }
    });
}

void cScrollableSelectProfile::onCancel(cView*)
{
    Engine::guard("void cScrollableSelectProfile::onCancel(cView* _self)", [&] {
        cScrollableSelectProfile* dialog = getInstance();
        if (dialog == nullptr || !playerLeft(*dialog))
            return;
        if (!dialog->m_cancelButton->isEnabled() || !dialog->m_cancelButton->isVisible())
            return;
        dialog->close(dialog->onCancelCallback);
    });
}

void cScrollableSelectProfile::onCancelForced(cButtonPrototype*)
{
    Engine::guard("void cScrollableSelectProfile::onCancelForced(cView* _self)", [&] {
        cScrollableSelectProfile* dialog = getInstance();
        if (dialog == nullptr || !playerLeft(*dialog))
            return;
        dialog->close(dialog->onCancelCallback);
    });
}
