/*
 * Makes the panel's children in the constructor so loadXML can fill them, and handles the two
 * answers. showPanel fills the panel from the shop's house at the given index, while buySelected
 * always works from the shop's current selection. onYes runs buySelected on the single panel
 * instance, and onNo drops the selection and hides the panel.
 */
#include "src/Shop/cHousePanel.h"

#include "engine/Ui/cTextAnimButton.h"
#include "engine/core/Guard.h"
#include "engine/text/cTextLine.h"
#include "engine/text/conversions.h"
#include "engine/xml/iXML.h"
#include "src/Common/cPlayer.h"
#include "src/Shop/cHouse.h"
#include "src/Shop/iShopScreen.h"

#include <string>

cHousePanel::cHousePanel(cView* parent) : cBorder(parent)
{
    Engine::guard("cHousePanel::cHousePanel(cView* _parent)", [&] {
        textType0 = new cTextLine(this);
        textType1 = new cTextLine(this);
        yesButton = new cTextAnimButton(this);
        noButton = new cAnimButton(this);
        yesButton->setOnClick(&cHousePanel::onYes);
        noButton->setOnClick(&cHousePanel::onNo);
        needStarsText = new cTextLine(this);
        yesButtonIcon = new cPicture(yesButton);
    });
}

cHousePanel::~cHousePanel() noexcept(false) = default;

void cHousePanel::loadXML(iXML* xml)
{
    Engine::guard("void cHousePanel::loadXML(iXML* xml_doc)", [&] {
        cBorder::loadXML(xml);
        if (xml == nullptr)
            return;
        iXML* node = nullptr;
        if (xml->get("YesButton", node))
            yesButton->loadXML(node);
        // Without the key the icon is hidden and the yes button shows only the price.
        if (xml->get("YesButtonIcon", node))
            yesButtonIcon->loadXML(node);
        else
            yesButtonIcon->hide();
        if (xml->get("NoButton", node))
            noButton->loadXML(node);
        if (xml->get("TextType0", node))
            textType0->loadXML(node);
        if (xml->get("TextType1", node))
            textType1->loadXML(node);
        textType0->hide();
        textType1->hide();
        if (xml->get("TextNeedStars", node))
            needStarsText->loadXML(node);
        // The template is taken after loading and keeps its "%d", so each shortfall is written
        // from it, not from the previous message.
        needStarsTemplate = needStarsText->getText();
        needStarsText->hide();
        if (xml->get("ElementFaces", node))
        {
            // Only children named FaceColor0 up to FaceColor(count-1) are read; a missing name is
            // skipped, so a face's place in the list need not match its colour.
            const UInt count = node->getChildCount();
            for (UInt i = 0; i < count; ++i)
            {
                iXML* face = nullptr;
                if (!node->get("FaceColor" + toString(static_cast<Int>(i)), face))
                    continue;
                auto* picture = new cPicture(this);
                picture->loadXML(face);
                picture->hide();
                faces.push_back(picture);
            }
        }
    });
}

void cHousePanel::showPanel(UInt house)
{
    fillPanel(house);
    show();
}

void cHousePanel::hidePanel()
{
    hide();
}

void cHousePanel::fillPanel(UInt house)
{
    iShopScreen* shop = iShopScreen::getInstance();
    // An unknown or empty index leaves the panel as it was, so showPanel then shows its last
    // content.
    if (shop == nullptr || house >= shop->getHouses().size() || shop->getHouses()[house] == nullptr)
        return;
    const cHouse* h = shop->getHouses()[house];
    cost = h->getStarsCost();
    if (h->getType() == 0)
    {
        textType0->show();
        textType1->hide();
    }
    else
    {
        textType1->show();
        textType0->hide();
    }
    // The price goes on the yes button in decimal, e.g. 15 gives "15".
    yesButton->setText(toWString(std::to_string(cost)));
    // A shortfall message from an earlier answer does not carry over to the newly filled panel.
    needStarsText->hide();
    for (cPicture* face : faces)
        face->hide();
}

Bool cHousePanel::buySelected()
{
    return Engine::guard("Bool cHousePanel::buySelected()", [&] {
        iShopScreen* shop = iShopScreen::getInstance();
        cPlayer* player = cPlayer::getInstance();
        if (shop == nullptr || player == nullptr || !shop->isHouseSelected())
            return false;
        const std::vector<cHouse*>& houses = shop->getHouses();
        if (shop->getSelectedHouse() >= houses.size() || houses[shop->getSelectedHouse()] == nullptr)
            return false;
        cHouse* house = houses[shop->getSelectedHouse()];
        // A house that stands is never paid again (a stale selection, a second answer).
        if (house->isBuilt())
        {
            shop->setSelectedHouse(0, false);
            hidePanel();
            return false;
        }
        // The price is the house's own: the panel may have been filled for another house since.
        const ULong price = house->getStarsCost();
        const ULong stars = player->getStars();
        // The message shows the difference, e.g. 40 stars against a price of 55 fills "%d" with
        // 15; selection and panel stay, so the player can answer again.
        if (stars < price)
        {
            shop->playNotEnoughStarsAnimation();
            WString text = needStarsTemplate;
            replaceAll(text, u"%d", toWString(std::to_string(price - stars)));
            needStarsText->setText(text);
            needStarsText->show();
            return false;
        }
        // The payment and the house change together and reach the profile at once, before anything else runs.
        player->setStars(stars - price);
        house->setBuilt();
        cPlayer::save();
        // build then plays the sound, clears the selection and hides the panel; the group pass and
        // the screen update follow, so the new state shows at once.
        house->build();
        shop->updateHouseGroups();
        shop->update();
        return true;
    });
}

// The sender is not used; the answer always goes to the single panel.
void cHousePanel::onYes(cButtonPrototype*)
{
    if (cHousePanel* panel = getInstance())
        panel->buySelected();
}

// The selected house is unhovered so its blink stops, then the selection is cleared and the panel
// hides.
void cHousePanel::onNo(cButtonPrototype*)
{
    iShopScreen* shop = iShopScreen::getInstance();
    if (shop != nullptr)
    {
        const std::vector<cHouse*>& houses = shop->getHouses();
        if (shop->isHouseSelected() && shop->getSelectedHouse() < houses.size() &&
            houses[shop->getSelectedHouse()] != nullptr)
            houses[shop->getSelectedHouse()]->unhovered();
        shop->setSelectedHouse(0, false);
    }
    if (cHousePanel* panel = getInstance())
        panel->hidePanel();
}
