#include "src/Game/cBuyTimeDialog.h"

#include "engine/Ui/YesNo/cYesNo.h"
#include "engine/Ui/cModalLayer.h"
#include "src/Common/cApplication.h"
#include "src/Common/cCompositeButton.h"
#include "src/Common/cCurrencyText.h"
#include "src/Common/cScrollableList.h"
#include "src/Common/iLevelScreen.h"
#include "tests/src/Game/levelFixture.h"

#include <vector>

namespace
{

class BuyTimeDialog : public cLevelFixture
{
protected:
    void TearDown() override
    {
        delete cApplication::getInstance();
        cLevelFixture::TearDown();
    }

    // The level plays and the dialog is open over it with the given stars.
    void open(ULong stars)
    {
        begin();
        game->startGame(false);
        cPlayer::getInstance()->setStars(stars);
        dialog = new cBuyTimeDialog(root);
        dialog->hide();
        dialog->showModal(
            nullptr, [](void* data) { ++*static_cast<Int*>(data); }, &closes);
        frames(4);
    }
    // The buy buttons in the order of the layout (the map is keyed by address).
    std::vector<cCompositeButton*> buttons() const
    {
        std::vector<cCompositeButton*> result;
        for (UInt i = 0; i < dialog->getList()->size(); ++i)
            result.push_back(dynamic_cast<cCompositeButton*>(dialog->getList()->getItem(i)));
        return result;
    }
    cBuyTimeDialog* dialog = nullptr;
    Int closes = 0;
};

TEST_F(BuyTimeDialog, ThePacksFollowTheStarsAndAPurchaseRunsTheBarUpOnce)
{
    open(20);
    const std::vector<cCompositeButton*> rows = buttons();
    ASSERT_EQ(rows.size(), 3u);
    const ULong prices[] = {10, 20, 35};
    const UInt packs[] = {5, 12, 25};
    for (UInt i = 0; i < 3; ++i)
    {
        EXPECT_EQ(dialog->getPacks().at(rows[i]).price, prices[i]);
        EXPECT_EQ(dialog->getPacks().at(rows[i]).packs, packs[i]);
    }
    // The stars cover the first two packs.
    EXPECT_TRUE(rows[0]->isEnabled());
    EXPECT_TRUE(rows[1]->isEnabled());
    EXPECT_FALSE(rows[2]->isEnabled());
    EXPECT_EQ(dialog->getStarsText()->getCurrent(), 20u);

    cTimeBar* bar = game->getTimeBar();
    const Float before = bar->value;
    cBuyTimeDialog::onButton(rows[2]);
    EXPECT_EQ(cPlayer::getInstance()->getStars(), 20u);
    cBuyTimeDialog::onButton(rows[1]);
    EXPECT_EQ(cPlayer::getInstance()->getStars(), 0u);
    // The stars are taken at the click and the last stars stay as they were.
    EXPECT_EQ(cPlayer::getInstance()->getLastStars(), 0u);
    for (cCompositeButton* row : rows)
        EXPECT_FALSE(row->isEnabled());
    EXPECT_TRUE(dialog->getStarsText()->getText() == u"0");
    frames(40);
    cScavenger::freeAll();
    // The pack is credited once and the display runs up to it.
    EXPECT_EQ(bar->value, before + 12);
    EXPECT_EQ(bar->displayValue, before + 12);
    // No stars, no purchase: the click only refreshes.
    cBuyTimeDialog::onButton(rows[0]);
    frames(40);
    EXPECT_EQ(bar->value, before + 12);
}

TEST_F(BuyTimeDialog, OnlyEscapeAndTheBackButtonCloseIt)
{
    open(0);
    // A press and a release outside the dialog.
    world.moveCursor(10, 10);
    cDialog::mousePressHandler(dialog);
    cDialog::mouseReleaseHandler(dialog);
    frames(2);
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(dialog->isVisible());
    // Escape asks and the next frame closes.
    cDialog::keyHandler(dialog);
    EXPECT_EQ(closes, 0);
    frames(1);
    EXPECT_EQ(closes, 1);
    dialog->showModal(
        nullptr, [](void* data) { ++*static_cast<Int*>(data); }, &closes);
    frames(4);
    cBuyTimeDialog::onButton(dialog->getBackButton());
    EXPECT_EQ(closes, 2);
}

TEST_F(BuyTimeDialog, ChildDepthsCountFromTheDialogAndAPackWithoutPriceIsLeftOut)
{
    world.writeData("Game/BuyTimeDialog.xml", R"(<BuyTimeDialog deep="500" EffectMoveSpeed="250">
  <BuyButtons>
    <A Visible="1" Enable="1" position="120,80" size="40,20" deep="7" Packs="3" Price="0x10"/>
    <B Visible="1" Enable="1" position="120,80" size="40,20" deep="7" Packs="4"/>
    <C Visible="1" Enable="1" position="120,80" size="40,20" deep="7" Price="5"/>
  </BuyButtons>
</BuyTimeDialog>)");
    begin();
    dialog = new cBuyTimeDialog(root);
    EXPECT_EQ(dialog->getEffectMoveSpeed(), 250.0f);
    ASSERT_EQ(dialog->getPacks().size(), 1u);
    const auto& [button, pack] = *dialog->getPacks().begin();
    EXPECT_EQ(pack.packs, 3u);
    EXPECT_EQ(pack.price, 16u);
    EXPECT_EQ(button->getDeep(), 7.0f + 500.0f);
    EXPECT_NE(world.syslog().find("has no Packs or Price"), String::npos);
}

TEST_F(BuyTimeDialog, ThePauseHandlerClosesAnOpenDialog)
{
    open(50);
    ASSERT_NE(iLevelScreen::get(), nullptr);
    iLevelScreen::get()->closeBuyTime();
    EXPECT_EQ(closes, 1);
    frames(10);
    iLevelScreen::get()->closeBuyTime();
    EXPECT_EQ(closes, 1);
}

TEST_F(BuyTimeDialog, AFocusLossClosesItAlsoWhileTheQuitQuestionHoldsItAside)
{
    open(50);
    auto* application = new cApplication();
    world.logic().requestExit();
    frames(1);
    auto* question = dynamic_cast<cYesNo*>(cModalLayer::getInstance()->getTop());
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(cModalLayer::isPutAside(dialog));

    // The window loses the focus: the dialog closes beneath the question, which stays.
    world.logic().setPaused(true);
    world.logic().setPaused(false);
    EXPECT_EQ(closes, 1);
    frames(4);
    EXPECT_EQ(cModalLayer::getInstance()->getTop(), question);

    // No: the level is back without the dialog.
    cYesNo::onNo(question->getNoButton());
    frames(4);
    EXPECT_FALSE(application->exitQuestion);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(cModalLayer::getInstance()->getTop(), nullptr);
    EXPECT_EQ(closes, 1);
}

} // namespace
