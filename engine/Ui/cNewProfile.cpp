/*
 * Builds and runs the new-player dialog. The constructor makes the OK button and the name field,
 * loads the layout, wires the field's character filter and change hook, then registers with the
 * modal layer. Enabling binds Enter to onOk; disabling and destruction unbind it. The static
 * handlers find the dialog through getInstance(), so onNameChanged, onOk and callUserOk return
 * early while no dialog exists. onOk replaces the current profile, discards the dialog, then runs
 * the creator's continuation.
 */
#include "engine/Ui/cNewProfile.h"

#include "engine/Ui/cModalLayer.h"
#include "engine/Ui/cPicture.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cTextBox.h"
#include "engine/core/Guard.h"
#include "engine/input/cInput.h"
#include "engine/resources/cResourceManager.h"
#include "engine/stores/cProfile.h"
#include "engine/xml/iXML.h"

namespace
{
// True means the field refuses the character; any code outside these ranges and single codes is
// left to the field's own check in OnConfirmChar.
Bool refused(char16_t c)
{
    if ((c >= 0x21 && c <= 0x2C) || c == 0x2E || c == 0x2F || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
        (c >= 0x7B && c <= 0x7E))
        return true;
    if (c >= 0xA0 && c <= 0xBF)
        return true;
    return c == 0x84 || c == 0x93 || c == 0x94 || c == 0x95 || c == 0x96 || c == 0x2116;
}
} // namespace

// Button and field exist before loadXML, so the layout's "OkButton" and "NameEdit" nodes have
// controls to configure.
cNewProfile::cNewProfile() : cBack(nullptr)
{
    m_okButton = new Engine::cTextAnimButton(this);
    m_nameEdit = new cTextBox(this);
    // The lambda captures nothing because the static onOk looks the dialog up itself.
    m_okButton->setOnClick([](cButtonPrototype* button) { onOk(button); });
    iXML* document = cResourceManager::getInstance()->getXML("UI/NewUser.xml");
    try
    {
        loadXML(document);
    }
    catch (...)
    {
        // The document is released on both paths, here before the rethrow.
        document->release();
        // A layout that throws after it showed and enabled the dialog: Enter is let go of here, since no destructor
        // of this class runs for a dialog whose building failed.
        cNewProfile::disabled();
        throw;
    }
    document->release();
    m_nameEdit->setOnConfirmChar(OnConfirmChar);
    m_nameEdit->setOnChange(onNameChanged);
    // Registered once built: a layout that throws leaves the layer no address of a window that never was.
    cModalLayer::add(this);
}

cNewProfile::~cNewProfile() noexcept(false)
{
    // Undoes what the constructor and enabled() set up: the layer registration, the process entry
    // and the Enter binding, which is skipped when no input system exists.
    cModalLayer::remove(this);
    UI::eraseProcess(this);
    if (cInput* input = cInput::getInstance())
        input->unbind(Control::key::enter, onOk, this);
}

void cNewProfile::loadXML(iXML* xml)
{
    Engine::guard("void cNewProfile::loadXML(iXML* xml_doc)", [&] {
        cBack::loadXML(xml);
        iXML* child = nullptr;
        // Each child node is optional; a missing one leaves that control as it was built.
        if (m_namePlate != nullptr && xml->get("NamePlate", child) && child != nullptr)
            m_namePlate->loadXML(child);
        if (xml->get("NameEdit", child) && child != nullptr)
            m_nameEdit->loadXML(child);
        if (xml->get("OkButton", child) && child != nullptr)
            m_okButton->loadXML(child);
        iXML* texts = nullptr;
        if (xml->get("Texts", texts) && texts != nullptr)
        {
            // Each readable child of "Texts" becomes a new text line under the dialog, kept among
            // the background views; unreadable children are skipped.
            for (UInt i = 0, count = texts->getChildCount(); i < count; ++i)
            {
                if (!texts->get(i, child, nullptr) || child == nullptr)
                    continue;
                auto* line = new cTextLine(this);
                line->loadXML(child);
                m_backgroundViews.insert(line);
            }
        }
    });
}

void cNewProfile::enabled()
{
    cView::enabled();
    // Enter reaches the same onOk as the button, so both paths share the empty-name check.
    if (cInput* input = cInput::getInstance())
        input->bind(Control::key::enter, onOk, this);
}

void cNewProfile::disabled()
{
    cView::disabled();
    if (cInput* input = cInput::getInstance())
        input->unbind(Control::key::enter, onOk, this);
}

const WString& cNewProfile::getName()
{
    return getInstance()->m_nameEdit->getText();
}

Bool cNewProfile::isNameEmpty()
{
    return getName().empty();
}

Bool cNewProfile::OnConfirmChar(char16_t& character)
{
    return Engine::guard("cNewProfile::OnConfirmChar", [&]() -> Bool {
        // Backspace is accepted before any other test, so the filter never blocks shortening a
        // name.
        if (character == 8)
            return true;
        if (refused(character))
            return false;
        // Codes not refused are accepted only where the field reports the character available.
        return getInstance()->m_nameEdit->isCharAvail(character);
    });
}

void cNewProfile::onNameChanged(cTextBox* box)
{
    cNewProfile* dialog = getInstance();
    if (dialog == nullptr || box != dialog->m_nameEdit)
        return;
    // Typing "A" into an empty field enables OK; deleting it disables OK again. enable() is called
    // only while the button is off.
    if (isNameEmpty())
        dialog->m_okButton->disable();
    else if (!dialog->m_okButton->isEnabled())
        dialog->m_okButton->enable();
}

void cNewProfile::onOk(cView*)
{
    Engine::guard("void cNewProfile::onOk(cView* _parent)", [&] {
        cNewProfile* dialog = getInstance();
        if (dialog == nullptr || isNameEmpty())
            return;
        // The current profile is deleted before a new one is constructed from the typed name.
        delete cProfile::getInstance();
        new cProfile(getName());
        dialog->discardTransparently();
        // callUserOk looks the dialog up again, so the continuation runs only while getInstance()
        // still returns it.
        callUserOk();
    });
}

Int cNewProfile::callUserOk()
{
    return Engine::guard("cNewProfile::callUserOk", [&]() -> Int {
        cNewProfile* dialog = getInstance();
        return dialog != nullptr && dialog->m_userOk != nullptr ? dialog->m_userOk() : 0;
    });
}
