// The player-selection dialog over the shipped "UI/SelectUser.xml": the name filter, the buttons' states with no,
// one and the most players, picking, OK, the cancel rules and deleting.
#include "src/Common/cScrollableSelectProfile.h"

#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cTextBox.h"
#include "engine/stores/cProfile.h"
#include "engine/text/conversions.h"
#include "src/Common/cPlayer.h"
#include "src/Common/cScrollableList.h"
#include "src/Tutorial/cTutorials.h"
#include "tests/engine/stores/storeFiles.h"
#include "tests/src/Common/shellFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

class SelectProfileTest : public cShellFixture
{
protected:
    void TearDown() override
    {
        delete cScrollableSelectProfile::getInstance();
        delete cPlayer::getInstance();
        delete cProfile::getInstance();
        cShellFixture::TearDown();
    }

    // The store with the players made in turn (the last one current) and the dialog opened as the menu opens it.
    cScrollableSelectProfile& open(Int players)
    {
        begin();
        for (Int i = 0; i < players; ++i)
        {
            delete cPlayer::getInstance();
            new cPlayer(u"P" + toWString(std::to_string(i)));
        }
        return openDialog();
    }

    // The dialog opened as the menu opens it, over the store as it is.
    cScrollableSelectProfile& openDialog()
    {
        auto* dialog = new cScrollableSelectProfile();
        dialog->onOkCallback = [](cScrollableSelectProfile*) { ++okCalls; };
        dialog->onCancelCallback = [](cScrollableSelectProfile*) { ++cancelCalls; };
        dialog->hide();
        dialog->showTransparently();
        dialog->enable();
        okCalls = 0;
        cancelCalls = 0;
        return *dialog;
    }

    static void type(cScrollableSelectProfile& dialog, const WString& name)
    {
        dialog.getNameEdit()->setText(name);
        cScrollableSelectProfile::onNameChange(dialog.getNameEdit());
    }

    // Delete pressed, its question answered Yes, and two frames for what the deletion brings.
    void deleteWithYes(cScrollableSelectProfile& dialog)
    {
        cScrollableSelectProfile::onDelete(dialog.getDeleteButton());
        ASSERT_EQ(questions().size(), 1u);
        cYesNo::onYes(static_cast<cYesNo*>(questions().front())->getYesButton());
        frames(2);
    }

    static inline Int okCalls = 0;
    static inline Int cancelCalls = 0;
};

} // namespace

TEST_F(SelectProfileTest, TheNameFilterTakesLettersDigitsSpaceAndHyphenOnly)
{
    open(1);
    const struct
    {
        char16_t character;
        Bool taken;
    } cases[] = {{u'a', true},   {u'Z', true},  {u'7', true},    {u' ', true},  {u'-', true},
                 {8, true},      {u'.', false}, {u'_', false},   {u'@', false}, {u'/', false},
                 {u'\\', false}, {u':', false}, {u'<', false},   {u'"', false}, {u'~', false},
                 {0xA0, false},  {0xBF, false}, {0x2116, false}, {0x93, false}};
    for (const auto& row : cases)
    {
        char16_t c = row.character;
        EXPECT_EQ(cScrollableSelectProfile::OnConfirmChar(c), row.taken) << static_cast<int>(row.character);
    }
}

// The buttons after typing each name, with the given number of players.
struct sStateCase
{
    const char16_t* name;
    Bool ok, del, cancel;
    const char* caption;
};

TEST_F(SelectProfileTest, StatesWithOnePlayer)
{
    cScrollableSelectProfile& dialog = open(1);
    EXPECT_EQ(dialog.getList()->size(), 1u);
    // Opening shows the current player.
    EXPECT_EQ(dialog.getNameEdit()->getText(), u"P0");
    const sStateCase cases[] = {
        {u"P0", true, true, false, "ok"}, {u"Newcomer", true, false, true, "new"}, {u"", false, false, true, nullptr}};
    for (const sStateCase& row : cases)
    {
        SCOPED_TRACE(toString(row.name));
        type(dialog, row.name);
        frames(1);
        EXPECT_EQ(dialog.getOkButton()->isEnabled(), row.ok);
        EXPECT_EQ(dialog.getDeleteButton()->isEnabled(), row.del);
        EXPECT_EQ(dialog.getCancelButton()->isEnabled(), row.cancel);
        if (row.caption != nullptr)
        {
            EXPECT_EQ(dialog.getOkButton()->caption->getText(),
                      String(row.caption) == "ok" ? dialog.getStringOK() : dialog.getStringNew());
        }
    }
    // An empty field: Enter does nothing.
    cScrollableSelectProfile::onOk(&dialog);
    EXPECT_EQ(okCalls, 0);
}

TEST_F(SelectProfileTest, StatesWithTheMostPlayers)
{
    cScrollableSelectProfile& dialog = open(50);
    EXPECT_EQ(dialog.getMaxProfiles(), 50);
    EXPECT_EQ(dialog.getList()->size(), 50u);
    const sStateCase cases[] = {{u"Newcomer", false, false, true, "new"},
                                {u"P49", true, true, false, "ok"},
                                {u"p49", false, false, true, "new"}};
    for (const sStateCase& row : cases)
    {
        SCOPED_TRACE(toString(row.name));
        type(dialog, row.name);
        frames(1);
        EXPECT_EQ(dialog.getOkButton()->isEnabled(), row.ok);
        EXPECT_EQ(dialog.getDeleteButton()->isEnabled(), row.del);
        EXPECT_EQ(dialog.getCancelButton()->isEnabled(), row.cancel);
        EXPECT_EQ(dialog.getOkButton()->caption->getText(),
                  String(row.caption) == "ok" ? dialog.getStringOK() : dialog.getStringNew());
    }
    // A fifty-first player is refused, also by Enter.
    type(dialog, u"Newcomer");
    cScrollableSelectProfile::onOk(&dialog);
    EXPECT_EQ(okCalls, 0);
}

TEST_F(SelectProfileTest, WithoutPlayersOnlyOkWithANewNameLeaves)
{
    cScrollableSelectProfile& dialog = open(0);
    EXPECT_EQ(dialog.getList()->size(), 0u);
    type(dialog, u"First");
    cScrollableSelectProfile::onCancel(&dialog);
    cScrollableSelectProfile::onCancelForced(dialog.getCancelButton());
    EXPECT_EQ(cancelCalls, 0);
    ASSERT_NE(cScrollableSelectProfile::getInstance(), nullptr);
    cScrollableSelectProfile::onOk(&dialog);
    EXPECT_EQ(okCalls, 1);
    ASSERT_NE(cPlayer::getInstance(), nullptr);
    EXPECT_EQ(cProfile::getInstance()->m_user, u"First");
}

TEST_F(SelectProfileTest, APickSwitchesAtOnceAndExitKeepsIt)
{
    cScrollableSelectProfile& dialog = open(3);
    auto* entry = dynamic_cast<cTextAnimButton*>(dialog.getList()->getItem(0));
    ASSERT_NE(entry, nullptr);
    const WString picked = entry->caption->getText();
    cScrollableSelectProfile::onNameSelect(entry);
    EXPECT_EQ(cProfile::getInstance()->m_user, picked);
    EXPECT_TRUE(dialog.getDeleteButton()->isEnabled());
    EXPECT_FALSE(dialog.getCancelButton()->isEnabled());
    // Escape and Exit need Cancel enabled: with an existing name they do nothing; the Cancel button itself leaves.
    cScrollableSelectProfile::onCancel(&dialog);
    EXPECT_EQ(cancelCalls, 0);
    cScrollableSelectProfile::onCancelForced(dialog.getCancelButton());
    EXPECT_EQ(cancelCalls, 1);
    EXPECT_EQ(cProfile::getInstance()->m_user, picked);
}

TEST_F(SelectProfileTest, DeletingAnotherPlayerSavesTheCurrentOneFirst)
{
    cScrollableSelectProfile& dialog = open(2);
    // The current player P1 has done something not yet saved.
    cPlayer::getInstance()->setComicsState(2);
    type(dialog, u"P0");
    cScrollableSelectProfile::onDelete(dialog.getDeleteButton());
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(questions().size(), 1u);
    auto* question = static_cast<cYesNo*>(questions().front());
    cYesNo::onYes(question->getYesButton());
    EXPECT_EQ(dialog.getList()->size(), 1u);
    EXPECT_TRUE(dialog.isVisible());
    // It comes back as it opens: a player is left, so Close and Cancel lead out.
    EXPECT_TRUE(dialog.getExitButton()->isEnabled());
    EXPECT_TRUE(dialog.getCancelButton()->isEnabled());
    // The store's current player is the one left, with what was done.
    ASSERT_NE(cPlayer::getInstance(), nullptr);
    EXPECT_EQ(cProfile::getInstance()->m_user, u"P1");
    EXPECT_EQ(cPlayer::getInstance()->getComicsState(), 2u);
    EXPECT_EQ(dialog.getNameEdit()->getText(), u"P1");
}

// A deletion makes the first player left current: when his file cannot be read, the list waits beneath the notice
// that tells it, he is forgotten with his copy kept, and the next one listed plays; without one, the list comes back
// empty. Nothing is written under his ID.
TEST_F(SelectProfileTest, DeletingMakesNoNewPlayerOfADamagedOne)
{
    struct sCase
    {
        const char* name;
        std::vector<const char16_t*> players; // the first damaged, the last current and deleted
        const char16_t* current;
    };
    const sCase cases[] = {
        {"another player left", {u"Ann", u"Bo", u"Zed"}, u"Bo"},
        {"no player left", {u"Ann", u"Zed"}, u""},
    };
    begin();
    for (const sCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(world.user() / "profiles");
        world.reindexFiles();
        String damagedId;
        for (const char16_t* name : row.players)
        {
            delete cPlayer::getInstance();
            new cPlayer(name);
            cPlayer::save();
            if (damagedId.empty())
                damagedId = cProfile::getInstance()->getProfileID();
        }
        const std::filesystem::path damaged = world.user() / "profiles" / (damagedId + ".xml");
        const String kept = readBytes(damaged).substr(0, 300);
        writeBytes(damaged, kept);
        world.reindexFiles();

        cScrollableSelectProfile& dialog = openDialog();
        frames(2);
        ASSERT_EQ(dialog.getNameEdit()->getText(), row.players.back());
        ASSERT_NO_FATAL_FAILURE(deleteWithYes(dialog));

        // The notice of the damaged player; the list waits hidden.
        ASSERT_EQ(questions().size(), 1u);
        auto* notice = static_cast<cYesNo*>(questions().front());
        {
            cYesNo startNotice(nullptr, cPlayer::corruptedNoticeFile);
            EXPECT_EQ(notice->getText()->getText(), startNotice.getText()->getText());
        }
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(cProfile::getInstance()->m_user, row.current);
        cYesNo::onYes(notice->getYesButton());
        frames(2);
        EXPECT_TRUE(questions().empty());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.isEnabled());
        EXPECT_EQ(dialog.getNameEdit()->getText(), row.current);
        const Bool left = !WString(row.current).empty();
        EXPECT_EQ(dialog.getList()->size(), left ? 1u : 0u);
        EXPECT_EQ(dialog.getExitButton()->isEnabled(), left);
        EXPECT_EQ(dialog.getDeleteButton()->isEnabled(), left);

        delete cScrollableSelectProfile::getInstance();
        cPlayer::save();
        delete cPlayer::getInstance();
        delete cProfile::getInstance();
        EXPECT_FALSE(std::filesystem::exists(damaged));
        EXPECT_EQ(readBytes(damaged.string() + ".broken"), kept);
    }
}

// A deletion the folder refuses (read-only, or its disk full: the list cannot be written without the player, or,
// for the only player, deleted; or his own files cannot be deleted once the list was written) deletes nothing and
// ends nothing: a notice names the folder and says so, the list waiting beneath it; after its OK the list is back as
// it was, the same player current and every file as it was.
TEST_F(SelectProfileTest, ADeletionTheFolderRefusesDeletesNothingAndIsTold)
{
    struct sCase
    {
        const char* name;
        Int players;
        Bool readOnly, diskFull, failUnlink;
        const char16_t* deleted;
        const char16_t* words;
    };
    const WString readOnly = u" is read-only:\nthe player was not deleted.";
    const WString full = u" is full:\nthe player was not deleted.";
    const sCase cases[] = {
        {"read-only, the current player", 2, true, false, false, u"P1", readOnly.c_str()},
        {"read-only, another player", 2, true, false, false, u"P0", readOnly.c_str()},
        {"a full disk, the current player", 2, false, true, false, u"P1", full.c_str()},
        {"a full disk, another player", 2, false, true, false, u"P0", full.c_str()},
        {"read-only, the only player", 1, true, false, false, u"P0", readOnly.c_str()},
        {"his files refused, the current player", 2, false, false, true, u"P1", u"could not be deleted in "},
        {"his files refused, another player", 2, false, false, true, u"P0", u"could not be deleted in "},
    };
    world.withFaultyFiles().withText();
    begin();
    for (const sCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        delete cScrollableSelectProfile::getInstance();
        delete cPlayer::getInstance();
        std::filesystem::remove_all(world.user() / "profiles");
        world.reindexFiles();
        for (Int i = 0; i < row.players; ++i)
        {
            delete cPlayer::getInstance();
            new cPlayer(u"P" + toWString(std::to_string(i)));
            cPlayer::getInstance()->setStars(30 + i);
            cPlayer::save();
            std::ofstream(world.user() / "profiles" / (cProfile::getInstance()->getProfileID() + ".save")) << "level";
        }
        world.reindexFiles();
        const WString current = cProfile::getInstance()->m_user;
        cScrollableSelectProfile& dialog = openDialog();
        frames(2);
        const FOLDER_SNAPSHOT before = snapshot(world.user());
        world.faults().readOnly = row.readOnly;
        world.faults().diskFull = row.diskFull;
        world.faults().failUnlink = row.failUnlink;
        type(dialog, row.deleted);
        ASSERT_NO_FATAL_FAILURE(deleteWithYes(dialog));

        ASSERT_EQ(questions().size(), 1u);
        auto* notice = static_cast<cYesNo*>(questions().front());
        const WString text = notice->getText()->getText();
        EXPECT_NE(text.find(row.words), WString::npos) << toString(text);
        EXPECT_NE(text.find(cProfile::getProfilesPath()), WString::npos) << toString(text);
        EXPECT_FALSE(dialog.isVisible());
        cYesNo::onYes(notice->getYesButton());
        frames(4);
        EXPECT_TRUE(questions().empty());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.isEnabled());
        EXPECT_EQ(dialog.getList()->size(), static_cast<UInt>(row.players));
        EXPECT_EQ(cProfile::getInstance()->m_user, current);
        ASSERT_NE(cPlayer::getInstance(), nullptr);
        EXPECT_EQ(cPlayer::getInstance()->getStars(), 30u + row.players - 1);
        EXPECT_EQ(snapshot(world.user()), before);
        world.faults().readOnly = false;
        world.faults().diskFull = false;
        world.faults().failUnlink = false;
    }
}

TEST_F(SelectProfileTest, DeletingTheLastPlayerLeavesNoneUntilOk)
{
    cScrollableSelectProfile& dialog = open(1);
    cScrollableSelectProfile::onDelete(dialog.getDeleteButton());
    ASSERT_EQ(questions().size(), 1u);
    cYesNo::onYes(static_cast<cYesNo*>(questions().front())->getYesButton());
    EXPECT_EQ(dialog.getList()->size(), 0u);
    EXPECT_EQ(cPlayer::getInstance(), nullptr);
    EXPECT_FALSE(dialog.getDeleteButton()->isEnabled());
    EXPECT_FALSE(dialog.getCancelButton()->isEnabled());
    EXPECT_FALSE(dialog.getExitButton()->isEnabled());
}

TEST_F(SelectProfileTest, LeavingAfterADeletionPutsTheNewCurrentPlayersTipsInForce)
{
    // Four players, each having seen the first tip or not; the last made is current. A deletion of the current
    // player makes the first one left current.
    begin();
    const std::pair<const char16_t*, Bool> players[] = {{u"P0", false}, {u"P1", true}, {u"P2", false}, {u"P3", true}};
    for (const auto& [name, seen] : players)
    {
        delete cPlayer::getInstance();
        new cPlayer(name);
        cPlayer::getInstance()->setTutorialShowed(Tip_ROUND_START, seen);
    }
    auto* tips = new cTutorials();
    ASSERT_TRUE(tips->isCompleted(Tip_ROUND_START));

    struct sCase
    {
        const char* way;
        const char16_t* deleted;
        const char16_t* current;
        Bool seen;
    };
    const sCase cases[] = {
        {"Close", u"P3", u"P0", false},
        {"Cancel", u"P0", u"P1", true},
        {"Escape", u"P1", u"P2", false},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.way);
        cScrollableSelectProfile& dialog = openDialog();
        frames(2);
        ASSERT_EQ(dialog.getNameEdit()->getText(), c.deleted);
        ASSERT_NO_FATAL_FAILURE(deleteWithYes(dialog));
        ASSERT_EQ(cProfile::getInstance()->m_user, c.current);
        const String way = c.way;
        if (way == "Close")
            cScrollableSelectProfile::onCancel(dialog.getExitButton());
        else if (way == "Cancel")
            cScrollableSelectProfile::onCancelForced(dialog.getCancelButton());
        else
        {
            world.inputDevices().key(Control::key::escape, true);
            world.inputDevices().key(Control::key::escape, false);
        }
        frames(10);
        EXPECT_EQ(cScrollableSelectProfile::getInstance(), nullptr) << "the list was left";
        EXPECT_EQ(tips->isCompleted(Tip_ROUND_START), c.seen);
    }
    delete tips;
}
