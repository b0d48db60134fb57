#include "engine/Ui/YesNo/cYesNo.h"

#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/Ui/cModalLayer.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/core/Guard.h"
#include "engine/core/cScavenger.h"
#include "engine/core/cTimer.h"
#include "engine/input/cInput.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"

namespace Engine
{

cYesNo::cYesNo(cView* parent, const char* xml_file) : cBorder(nullptr), m_owner(parent)
{
    guard("cYesNo::cYesNo(cView * _parent)", [&] {
        m_yesButton = new cTextAnimButton(this);
        m_noButton = new cTextAnimButton(this);
        m_text = new cMultilineText(this);
        m_yesButton->setOnClick([](cButtonPrototype* button) { onYes(button); });
        m_noButton->setOnClick([](cButtonPrototype* button) { onNo(button); });

        iXML* document = cResourceManager::getInstance()->getXML(xml_file != nullptr ? xml_file : "UI/YesNo.xml");
        try
        {
            // Not the virtual call: a derived panel's own layout keys are its own business.
            cYesNo::loadXML(document);
        }
        catch (...)
        {
            document->release();
            // A layout that throws after it showed and enabled the window: the keys go and the owner comes back
            // here, since no destructor of this class runs for a window whose building failed.
            if (isEnabled())
                cYesNo::disabled();
            throw;
        }
        document->release();
    });
    // Registered once built: a layout that throws leaves the layer no address of a window that never was.
    cModalLayer::add(this);
}

cYesNo::~cYesNo() noexcept(false)
{
    cModalLayer::remove(this);
    if (isEnabled())
        cYesNo::disabled();
}

void cYesNo::loadXML(iXML* xml)
{
    guard("void cYesNo::loadXML(iXML* xml_doc)", [&] {
        cBorder::loadXML(xml);
        iXML* child = nullptr;
        if (xml->get("Background", child) && child != nullptr)
            cBorder::loadXML(child);
        fromWString((*xml)[u"PauseYes"], PauseYes);
        if (xml->get("YesButton", child) && child != nullptr)
            m_yesButton->loadXML(child);
        if (xml->get("NoButton", child) && child != nullptr)
            m_noButton->loadXML(child);
        if (xml->get("Text", child) && child != nullptr)
            m_text->loadXML(child);
    });
}

void cYesNo::showed()
{
    guard("Engine::cYesNo::showed", [&] {
        cPicture::showed();
        pauseLeft = PauseYes;
    });
}

void cYesNo::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cBorder::getXMLKeys(keys);
    keys.push_back(u"PauseYes");
}

void cYesNo::process()
{
    guard("void cYesNo::process()", [&] {
        cPicture::process();
        if (m_owner != nullptr && m_owner->isEnabled())
            m_owner->disable();
        if (PauseYes == 0)
            return;
        pauseLeft -= cTimer::getInstance()->getScaledFrameTime();
        if (pauseLeft < 0)
        {
            pauseLeft = -0.1f;
            m_yesButton->enable();
        }
        else
            m_yesButton->disable();
    });
}

void cYesNo::enabled()
{
    cView::enabled();
    if (m_owner != nullptr)
        m_owner->disable();
    if (cInput* input = cInput::getInstance())
    {
        if (enterIsYes)
            input->bind(Control::key::enter, onYesKey, m_yesButton);
        input->bind(Control::key::space, onYesKey, m_yesButton);
        input->bind(Control::key::escape, onNo, m_noButton);
    }
}

void cYesNo::disabled()
{
    cView::disabled();
    // A question held aside under a newer window is still waiting for its answer: its owner stays out of play.
    if (m_owner != nullptr && !cModalLayer::isPutAside(this))
        m_owner->enable();
    if (cInput* input = cInput::getInstance())
    {
        input->unbind(Control::key::enter, onYesKey, m_yesButton);
        input->unbind(Control::key::space, onYesKey, m_yesButton);
        input->unbind(Control::key::escape, onNo, m_noButton);
    }
}

void cYesNo::onYes(cView* self)
{
    guard("void cYesNo::onYes(cView * _self)", [&] {
        auto* dialog = static_cast<cYesNo*>(self->getParent());
        dialog->m_onYes(dialog);
    });
}

void cYesNo::onNo(cView* self)
{
    guard("void cYesNo::onNo(cView * _self)", [&] {
        auto* dialog = static_cast<cYesNo*>(self->getParent());
        dialog->m_onNo(dialog);
    });
}

void cYesNo::onYesKey(cView* self)
{
    if (self->isEnabled())
        onYes(self);
}

void cYesNo::close(cView* dialog)
{
    discard(dialog);
}

} // namespace Engine
