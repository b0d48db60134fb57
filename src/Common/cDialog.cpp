/*
 * Implements the modal dialog's life cycle. Construction joins the modal layer and destruction
 * leaves it. The input handlers bound in enabled never close the dialog themselves; they only set
 * m_closePending, and process turns that flag into close after the border's own step. showModal
 * stores the owner with its creation serial, and close uses that serial so it only gives back an
 * owner that still exists. Serials are read before each call that may delete the dialog and
 * checked after it.
 */
#include "src/Common/cDialog.h"

#include "engine/Ui/cModalLayer.h"
#include "engine/core/Guard.h"
#include "engine/core/cLogic.h"
#include "engine/core/cScavenger.h"
#include "engine/input/cInput.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"

namespace
{

Vector2 cursorPosition()
{
    auto* logic = cLogic::getInstance();
    // Without a logic instance the cursor counts as lying at the origin, so isCursorOutside tests
    // that point.
    return logic != nullptr ? logic->getCursorPosition() : Vector2();
}

// Shared by the destructor and disabled; it names the same controls, handlers and dialog as the
// binds in enabled, so it pairs with each of them.
void unbindHandlers(cDialog* dialog)
{
    if (cInput* input = cInput::getInstance())
    {
        input->unbind(Control::key::escape, &cDialog::keyHandler, dialog);
        input->unbind(Control::primaryPressed, &cDialog::mousePressHandler, dialog);
        input->unbind(Control::primaryReleased, &cDialog::mouseReleaseHandler, dialog);
    }
}

} // namespace

cDialog::cDialog(cView* parent) : cBorder(parent)
{
    cModalLayer::add(this);
}

cDialog::~cDialog() noexcept(false)
{
    Engine::guard("cDialog::~cDialog()", [&] {
        cModalLayer::remove(this);
        unbindHandlers(this);
    });
}

void cDialog::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cBorder::getXMLKeys(keys);
    keys.insert(keys.end(), {u"CloseByMouse", u"CloseByEscape"});
}

void cDialog::loadXML(iXML* xml)
{
    Engine::guard("void cDialog::loadXML(iXML* xml_doc)", [&] {
        // A null node leaves the border unloaded and both close flags at their defaults.
        if (xml == nullptr)
            return;
        cBorder::loadXML(xml);
        fromWString((*xml)[u"CloseByMouse"], m_closeByMouse);
        fromWString((*xml)[u"CloseByEscape"], m_closeByEscape);
    });
}

void cDialog::enabled()
{
    Engine::guard("void cDialog::enabled()", [&] {
        // Mirrors disabled: the base is enabled before the handlers are bound there, and disabled
        // only after they are unbound.
        cBorder::enabled();
        if (cInput* input = cInput::getInstance())
        {
            input->bind(Control::key::escape, &cDialog::keyHandler, this);
            input->bind(Control::primaryPressed, &cDialog::mousePressHandler, this);
            input->bind(Control::primaryReleased, &cDialog::mouseReleaseHandler, this);
        }
    });
}

void cDialog::disabled()
{
    Engine::guard("void cDialog::disabled()", [&] {
        unbindHandlers(this);
        cBorder::disabled();
    });
}

void cDialog::process()
{
    Engine::guard("void cDialog::process()", [&] {
        // Taken before the step because the dialog's own serial cannot be read once it is deleted;
        // isAlive compares it afterwards.
        const std::uint64_t serial = getSerial();
        cBorder::process();
        // The picture's hooks may have deleted the dialog.
        if (!isAlive(this, serial) || !m_closePending)
            return;
        // Cleared before close, so a request raised during close, by the callback say, survives
        // for the next step instead of being wiped.
        m_closePending = false;
        close();
    });
}

void cDialog::showModal(cView* owner, fCallback onClose, void* data)
{
    Engine::guard("void cDialog::showModal(cView* _owner, fCallback _callback, void* _data)", [&] {
        m_owner = owner;
        m_ownerSerial = owner != nullptr ? owner->getSerial() : 0;
        if (owner != nullptr)
        {
            if (m_hideOwner)
                owner->hide();
            else
                owner->disable();
        }
        m_onClose = onClose;
        m_onCloseData = data;
        // Hiding first makes the fade start from fully transparent even when the dialog is already
        // shown.
        hide();
        showTransparently();
    });
}

void cDialog::show()
{
    cBorder::show();
}

void cDialog::hide()
{
    cBorder::hide();
}

void cDialog::showTransparently()
{
    cBorder::showTransparently();
}

void cDialog::hideTransparently()
{
    cBorder::hideTransparently();
}

void cDialog::close()
{
    Engine::guard("void cDialog::close()", [&] {
        if (m_owner != nullptr)
        {
            // An owner deleted while the dialog was open fails the serial check and is not
            // touched, but the pointer is still cleared.
            if (isAlive(m_owner, m_ownerSerial))
            {
                if (m_hideOwner)
                    m_owner->show();
                else
                    m_owner->enable();
            }
            m_owner = nullptr;
            m_ownerSerial = 0;
        }
        const std::uint64_t serial = getSerial();
        if (m_onClose != nullptr)
        {
            m_onClose(m_onCloseData);
            // The callback may have deleted the dialog.
            if (!isAlive(this, serial))
                return;
        }
        hideTransparently();
        if (m_discardOnClose)
            discard(this);
    });
}

void cDialog::closedByEscape()
{
    m_closePending = true;
}

void cDialog::closedByMouse()
{
    Engine::guard("void cDialog::closedByMouse()", [&] {
        // Checked again here, so a direct call cannot close a hidden dialog or one clicked inside.
        if (isOpenForInput() && isCursorOutside())
            m_closePending = true;
    });
}

cView* cDialog::getOwner()
{
    return m_owner;
}

Bool cDialog::isCursorOutside()
{
    return !cControl::pointInRect(cursorPosition());
}

void cDialog::keyHandler(cView* view)
{
    Engine::guard("void cDialog::keyHandler(cView* _this)", [&] {
        auto* dialog = static_cast<cDialog*>(view);
        if (dialog->isOpenForInput() && dialog->m_closeByEscape)
            dialog->closedByEscape();
    });
}

void cDialog::mousePressHandler(cView* view)
{
    Engine::guard("void cDialog::mousePressHandler(cView* _this)", [&] {
        auto* dialog = static_cast<cDialog*>(view);
        if (!dialog->isOpenForInput() || !dialog->m_closeByMouse || !dialog->isCursorOutside())
            return;
        // With m_closeOnPress the press alone requests the close; otherwise it is only remembered
        // for the release.
        if (dialog->m_closeOnPress)
            dialog->closedByMouse();
        else
            dialog->m_pressedOutside = true;
    });
}

void cDialog::mouseReleaseHandler(cView* view)
{
    Engine::guard("void cDialog::mouseReleaseHandler(cView* _this)", [&] {
        auto* dialog = static_cast<cDialog*>(view);
        if (!dialog->isOpenForInput() || !dialog->m_closeByMouse)
            return;
        if (dialog->m_pressedOutside && dialog->isCursorOutside())
            dialog->closedByMouse();
        // Reset on every release, so a press outside that is released inside neither closes the
        // dialog nor carries over to the next click.
        dialog->m_pressedOutside = false;
    });
}
