/*
 * Builds the buy-time dialog from its layout file. Each child of "BuyButtons" that has a size and
 * a price becomes a list button, and the button is mapped to its pack. updatePacks puts the
 * player's stars into the counter and enables just the buttons whose price those stars cover;
 * loading, enabling and showing each call it. The static onButton finds the one dialog through its
 * singleton. For the back button it closes the dialog; for a pack button it takes the price,
 * launches a steps flight carrying the pack size from the button's position, and refreshes the
 * buttons.
 */
#include "src/Game/cBuyTimeDialog.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/resources/cResourceManager.h"
#include "engine/text/conversions.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Common/cCompositeButton.h"
#include "src/Common/cCurrencyText.h"
#include "src/Common/cPlayer.h"
#include "src/Common/cScrollableList.h"
#include "src/Game/cGame.h"
#include "src/Game/cStepsFlight.h"

#include <string>

namespace
{
const String layoutFile = "Game/BuyTimeDialog.xml";

// The button of one pack: its node carries the pack's size and price beside the button's own keys.
class cPackButton : public cCompositeButton
{
public:
    using cCompositeButton::cCompositeButton;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override
    {
        cCompositeButton::getXMLKeys(keys);
        // The pack keys come after the base button's keys; the dialog's loadXML reads them from
        // the same node it hands to the button.
        keys.insert(keys.end(), {u"Packs", u"Price"});
    }
};
} // namespace

cBuyTimeDialog::cBuyTimeDialog(cView* parent) : cDialog(parent)
{
    Engine::guard("cBuyTimeDialog::cBuyTimeDialog(cView* _parent)", [&] {
        m_backButton = new cTextAnimButton(this);
        m_backButton->setOnClick(&cBuyTimeDialog::onButton);
        m_list = new cScrollableList(this);
        m_starsText = new cCurrencyText(this);
        // The children exist before loadXML runs, so it can hand each its layout node; a null
        // document is handled inside loadXML.
        iXML* document = cResourceManager::getInstance()->getXML(layoutFile);
        loadXML(document);
        // The reference from getXML is dropped once loading is done; a null document has nothing
        // to release.
        if (document != nullptr)
            document->release();
    });
}

cBuyTimeDialog::~cBuyTimeDialog() noexcept(false)
{
    // The buttons are not deleted here: the map only holds the same pointers that were added to
    // the list.
    m_packs.clear();
}

void cBuyTimeDialog::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cDialog::getXMLKeys(keys);
    keys.push_back(u"EffectMoveSpeed");
}

void cBuyTimeDialog::loadXML(iXML* xml)
{
    Engine::guard("void cBuyTimeDialog::loadXML(iXML* _xml)", [&] {
        if (xml == nullptr)
            return;
        // Read before the children; the speed is handed to each steps flight launched on a
        // purchase.
        fromWString((*xml)[u"EffectMoveSpeed"], m_effectMoveSpeed);
        const std::pair<const char*, cView*> nodes[] = {
            {"BackButton", m_backButton}, {"List", m_list}, {"CoinsText", m_starsText}};
        for (const auto& [name, view] : nodes)
        {
            iXML* node = nullptr;
            if (xml->get(name, node) && node != nullptr)
                view->loadXML(node);
        }
        iXML* buttons = nullptr;
        if (xml->get("BuyButtons", buttons) && buttons != nullptr)
        {
            iXML* child = nullptr;
            String name;
            // get returns false past the last child, which ends the loop; name receives the
            // child's name for the log line.
            for (UInt i = 0; buttons->get(i, child, &name); ++i)
            {
                if (child == nullptr)
                    continue;
                // A pack without its size or price would sell an unknown amount at an unknown price.
                if ((*child)[u"Packs"].empty() || (*child)[u"Price"].empty())
                {
                    sysLog("The buy-time pack \"%s\" has no Packs or Price and is left out", name.c_str());
                    continue;
                }
                auto* button = new cPackButton(this);
                button->setOnClick(&cBuyTimeDialog::onButton);
                button->loadXML(child);
                sPack pack;
                fromWString((*child)[u"Packs"], pack.packs);
                fromWString((*child)[u"Price"], pack.price);
                // Keyed by the button pointer, so onButton can find the pack from the clicked
                // button.
                m_packs[button] = pack;
                m_list->addItem(button);
            }
        }
        // Run after every button exists, so the first enable states and the star count match the
        // player's stars.
        updatePacks();
        // Setting the current value to the value just set makes the counter jump straight to the
        // stars instead of running up to them.
        m_starsText->setCurrent(m_starsText->getValue());
        cDialog::loadXML(xml);
    });
}

void cBuyTimeDialog::enabled()
{
    cDialog::enabled();
    updatePacks();
}

void cBuyTimeDialog::show()
{
    cDialog::show();
    updatePacks();
    m_starsText->setCurrent(m_starsText->getValue());
}

void cBuyTimeDialog::updatePacks()
{
    const cPlayer* player = cPlayer::getInstance();
    if (player == nullptr)
        return;
    const ULong stars = player->getStars();
    m_starsText->setValue(stars);
    // With no packs the counter value is still set, but its text is not rewritten.
    if (m_packs.empty())
        return;
    m_starsText->setText(toWString(std::to_string(stars)));
    // Both change only a button whose own flag differs.
    for (const auto& [button, pack] : m_packs)
    {
        // Example: with 40 stars, a pack priced 40 stays enabled and one priced 41 is disabled.
        if (pack.price > stars)
            button->disable();
        else
            button->enable();
    }
}

void cBuyTimeDialog::onButton(cButtonPrototype* self)
{
    Engine::guard("void cBuyTimeDialog::onButton(cView* _self)", [&] {
        // A static handler: the dialog comes from the singleton, not from the button, so with no
        // dialog the click does nothing.
        cBuyTimeDialog* dialog = getInstance();
        if (dialog == nullptr)
            return;
        if (self == dialog->m_backButton)
        {
            dialog->close();
            return;
        }
        // A button that is not a composite button (null after the cast), or one that is missing
        // from the pack table, finds no entry and is ignored.
        auto* button = dynamic_cast<cCompositeButton*>(self);
        const auto found = dialog->m_packs.find(button);
        if (found == dialog->m_packs.end())
            return;
        const sPack pack = found->second;
        cPlayer* player = cPlayer::getInstance();
        // The stars are checked again at the click, and a running game is also required; otherwise
        // nothing is taken, but the buttons are still refreshed.
        if (player != nullptr && cGame::getInstance() != nullptr && player->getStars() >= pack.price)
        {
            // Example: with 120 stars, a price of 50 leaves 70, and the flight starts at the
            // clicked button with the pack size as its amount.
            player->setStars(player->getStars() - pack.price);
            cStepsFlight::launch(self->getPosition(), Float(pack.packs), false, dialog->m_effectMoveSpeed);
        }
        // Re-run after the purchase so that buttons the remaining stars no longer cover become
        // disabled.
        dialog->updatePacks();
    });
}
