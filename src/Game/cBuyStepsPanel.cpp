/*
 * A stars-for-moves offer: it builds its buttons and texts, loads its layout, and fills the
 * caption and the stars line from the loaded templates. update rebuilds the stars line from the
 * saved template and enables the yes button only for a player with at least the cost. The static
 * button and Escape handlers reach the panel through its singleton instance. Escape is bound when
 * the panel is shown and unbound on close and in the destructor, and m_escapeBound keeps one
 * unbind for each bind.
 */
#include "src/Game/cBuyStepsPanel.h"

#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/Ui/cAnimButton.h"
#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/input/cInput.h"
#include "engine/resources/cResourceManager.h"
#include "engine/text/cTextLine.h"
#include "engine/text/conversions.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Common/cPlayer.h"
#include "src/Game/cStepsFlight.h"

namespace
{
const String layoutFile = "Game/BuyStepsPanel.xml";

// The player's stars; no player has none, so nothing can be bought.
ULong playerStars()
{
    // With no player instance the count is 0.
    const cPlayer* player = cPlayer::getInstance();
    return player != nullptr ? player->getStars() : 0;
}

WString decimal(ULong value)
{
    return toWString(std::to_string(value));
}
} // namespace

// The given parent is ignored; the border is always built without one.
cBuyStepsPanel::cBuyStepsPanel(cView*) : cBorder(nullptr)
{
    Engine::guard("cBuyStepsPanel::cBuyStepsPanel(cView* _parent)", [&] {
        // The children exist before loadXML, so the node loop there can load each of them.
        m_backButton = new cAnimButton(this);
        m_yesButton = new cAnimButton(this);
        m_captionText = new cMultilineText(this);
        m_countText = new cMultilineText(this);
        m_yesCaption = new cTextLine(this);
        m_backCaption = new cTextLine(this);
        m_backButton->setOnClick(&cBuyStepsPanel::onClick);
        m_yesButton->setOnClick(&cBuyStepsPanel::onBtnClick);
        iXML* document = cResourceManager::getInstance()->getXML(layoutFile);
        loadXML(document);
        // The document is released once the panel has read it.
        if (document != nullptr)
            document->release();
        // Sets the stars line and the yes button's state from the start.
        update();
    });
}

cBuyStepsPanel::~cBuyStepsPanel() noexcept(false)
{
    // Unbinds only what bindEscape bound.
    if (m_escapeBound)
        if (cInput* input = cInput::getInstance())
            input->unbind(Control::key::escape, &cBuyStepsPanel::onEscape, this);
}

void cBuyStepsPanel::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cBorder::getXMLKeys(keys);
    keys.insert(keys.end(), {u"EffectMoveSpeed", u"Cost", u"StepsCount"});
}

void cBuyStepsPanel::loadXML(iXML* xml)
{
    Engine::guard("void cBuyStepsPanel::loadXML(iXML* _xml)", [&] {
        // A missing document returns before the base load, leaving every default in place.
        if (xml == nullptr)
            return;
        cBorder::loadXML(xml);
        fromWString((*xml)[u"EffectMoveSpeed"], m_effectMoveSpeed);
        // Without a price or an amount the offer is for nothing: both stay 0.
        if ((*xml)[u"Cost"].empty() || (*xml)[u"StepsCount"].empty())
            sysLog("%s", "The buy-steps panel has no Cost or StepsCount");
        fromWString((*xml)[u"Cost"], m_cost);
        fromWString((*xml)[u"StepsCount"], m_stepsCount);
        // Each named child node, when present, loads into its view; an absent node leaves that
        // view as built.
        const std::pair<const char*, cView*> nodes[] = {{"BackButton", m_backButton},   {"YesButton", m_yesButton},
                                                        {"CaptionText", m_captionText}, {"CountText", m_countText},
                                                        {"YesCaption", m_yesCaption},   {"BackCaption", m_backCaption}};
        for (const auto& [name, view] : nodes)
        {
            iXML* node = nullptr;
            if (xml->get(name, node) && node != nullptr)
                view->loadXML(node);
        }
        // With the caption "Buy %e moves for %d", cost 30 and a count of 5, the text reads "Buy 5
        // moves for 30".
        WString caption = m_captionText->getText();
        replaceAll(caption, u"%d", decimal(m_cost));
        replaceAll(caption, u"%e", decimal(m_stepsCount));
        m_captionText->setText(caption, true);
        // The template is kept before substitution, so update can put the current stars into %d
        // again later.
        m_countTemplate = m_countText->getText();
        WString count = m_countTemplate;
        replaceAll(count, u"%d", decimal(playerStars()));
        m_countText->setText(count, true);
    });
}

void cBuyStepsPanel::update()
{
    const ULong stars = playerStars();
    WString count = m_countTemplate;
    replaceAll(count, u"%d", decimal(stars));
    m_countText->setText(count, true);
    // Without a player the button stays disabled even when the cost is 0, although playerStars
    // then gives 0.
    if (cPlayer::getInstance() != nullptr && stars >= m_cost)
        m_yesButton->enable();
    else
        m_yesButton->disable();
}

void cBuyStepsPanel::bindEscape()
{
    cInput* input = cInput::getInstance();
    // A second show while Escape is bound adds no second binding.
    if (input == nullptr || m_escapeBound)
        return;
    input->bind(Control::key::escape, &cBuyStepsPanel::onEscape, this);
    m_escapeBound = true;
}

void cBuyStepsPanel::showTransparently()
{
    cView::showTransparently();
    update();
    bindEscape();
}

void cBuyStepsPanel::close()
{
    if (m_escapeBound)
    {
        if (cInput* input = cInput::getInstance())
            input->unbind(Control::key::escape, &cBuyStepsPanel::onEscape, this);
        m_escapeBound = false;
    }
    // The panel starts hiding before the callback runs.
    hideTransparently();
    if (onClose != nullptr)
        onClose();
}

void cBuyStepsPanel::onClick(cButtonPrototype* self)
{
    cBuyStepsPanel* panel = getInstance();
    // Only the back button closes the panel through this handler.
    if (panel != nullptr && self == panel->m_backButton)
        panel->close();
}

void cBuyStepsPanel::onBtnClick(cButtonPrototype* self)
{
    Engine::guard("void cBuyStepsPanel::onBtnClick(cView* _self)", [&] {
        cBuyStepsPanel* panel = getInstance();
        cPlayer* player = cPlayer::getInstance();
        if (panel == nullptr || player == nullptr)
            return;
        const ULong stars = player->getStars();
        // Stars are checked again at the click, so a stale enabled button cannot buy on too few
        // stars.
        if (stars < panel->m_cost)
            return;
        // The check above keeps the subtraction from wrapping below zero.
        player->setStars(stars - panel->m_cost);
        player->setLastStars(player->getStars());
        // The flight starts at the clicked button, or at the panel when no button is given.
        const Vector2 from = self != nullptr ? self->getPosition() : panel->getPosition();
        cStepsFlight::launch(from, Float(panel->m_stepsCount), true, panel->m_effectMoveSpeed);
        // Refreshes the stars line and disables the button when the rest no longer covers the
        // cost.
        panel->update();
    });
}

void cBuyStepsPanel::onEscape(cView*)
{
    if (cBuyStepsPanel* panel = getInstance())
        panel->close();
}
