// The menu module in the application shell over the shipped layouts: its five screens, the player check at its
// start (first run, a profile that cannot be read, a known player) and the main menu's Play routing.
#include "src/MainMenu/cMenuModule.h"

#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/Ui/cModalLayer.h"
#include "engine/Ui/cNewProfile.h"
#include "engine/Ui/cPicture.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cTextBox.h"
#include "engine/resources/cAtlas.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTexture.h"
#include "engine/stores/cProfile.h"
#include "engine/text/cTextLine.h"
#include "engine/text/conversions.h"
#include "src/Comics/cComics.h"
#include "src/Common/cPlayer.h"
#include "src/Common/cScrollableList.h"
#include "src/Common/cScrollableSelectProfile.h"
#include "src/Game/cGame.h"
#include "src/MainMenu/cAchivements.h"
#include "src/MainMenu/cCredits.h"
#include "src/MainMenu/cMainMenu.h"
#include "src/MainMenu/cMoreGames.h"
#include "src/MainMenu/cOptions.h"
#include "tests/engine/stores/storeFiles.h"
#include "tests/src/Common/shellFixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

namespace
{

class MenuModuleTest : public cShellFixture
{
protected:
    void TearDown() override
    {
        delete cComics::getInstance();
        delete cNewProfile::getInstance();
        delete cScrollableSelectProfile::getInstance();
        delete cPlayer::getInstance();
        delete cProfile::getInstance();
        cShellFixture::TearDown();
    }

    // The engine and the players of a run before this one: each name made in turn, the last one current.
    void beginWithPlayers(std::initializer_list<const char16_t*> names)
    {
        begin();
        for (const char16_t* name : names)
        {
            delete cPlayer::getInstance();
            new cPlayer(name);
            cPlayer::save();
            lastId = cProfile::getInstance()->getProfileID();
        }
        // The program starts with no store: the module makes the player.
        delete cPlayer::getInstance();
    }

    // The engine and the players of a run before this one, each with his stars, written in turn, the last one
    // current; no player in memory, as the program starts. Their IDs, by name.
    std::map<WString, String> beginWithPlayers(std::initializer_list<std::pair<const char16_t*, UInt>> players)
    {
        begin();
        std::map<WString, String> ids;
        for (const auto& [name, stars] : players)
        {
            new cPlayer(name);
            cPlayer::getInstance()->setStars(stars);
            cPlayer::save();
            ids[name] = cProfile::getInstance()->getProfileID();
            delete cPlayer::getInstance();
        }
        return ids;
    }

    // The application with every module; the menu started and run until it runs.
    void startMenu()
    {
        new cApplication();
        new cShopModule(nullptr);
        new cGameModule();
        new cComicsModule();
        menu = new cMenuModule(nullptr);
        cApplication::getInstance()->startModuleForce(menu);
        ASSERT_TRUE(runUntil([&] { return menu->getStatus() == eModuleStatus::Running; }));
    }

    template <class F> bool runUntil(F&& condition, Int limit = 200)
    {
        for (Int i = 0; i < limit && !condition(); ++i)
            frames(1);
        return condition();
    }

    // The files of the user folder whose name starts with the text.
    std::vector<String> userFiles(const String& start) const
    {
        std::vector<String> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(world.user()))
            if (entry.path().filename().string().rfind(start, 0) == 0)
                found.push_back(entry.path().filename().string());
        return found;
    }

    std::filesystem::path userFile(const String& name) const
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(world.user()))
            if (entry.path().filename() == name)
                return entry.path();
        return {};
    }

    // The pointer onto the control, one frame, then a press and its release in the next frame's buffer.
    void clickOn(const cControl* control)
    {
        pointAt(control);
        world.inputDevices().mouseButton(0, true);
        world.inputDevices().mouseButton(0, false);
        frames(1);
    }
    // A key pressed and released in the next frame's buffer, and that frame.
    void pressKey(eControl key)
    {
        world.inputDevices().key(key, true);
        world.inputDevices().key(key, false);
        frames(1);
    }
    // The player list left (or not) by Close, Cancel or Escape.
    void leaveListBy(const String& way, cScrollableSelectProfile* dialog)
    {
        if (way == "Close")
            clickOn(dialog->getExitButton());
        else if (way == "Cancel")
            clickOn(dialog->getCancelButton());
        else
            pressKey(Control::key::escape);
    }
    void pointAt(const cControl* control)
    {
        Vector2 screen;
        world.graphics().logicalToScreen(control->getPosition(), screen);
        world.moveCursor(static_cast<Int>(screen.x), static_cast<Int>(screen.y));
        frames(1);
    }
    // Typed characters, as the window procedure queues them (8 is a backspace).
    void typeText(const std::u16string& text)
    {
        for (char16_t c : text)
            world.input().insertChar(c);
        frames(1);
    }

    // The player list's row of the name; null when it lists no such name.
    static cControl* rowOf(cScrollableSelectProfile* dialog, const WString& name)
    {
        for (UInt i = 0; i < dialog->getList()->size(); ++i)
            if (auto* row = dynamic_cast<cTextAnimButton*>(dialog->getList()->getItem(i));
                row != nullptr && row->caption->getText() == name)
                return row;
        return nullptr;
    }

    // Change player clicked in the main menu, and Bob met in the list that opens (in `dialog`): his row clicked when
    // picked, else his name typed over the current player's four letters and OK.
    void meetBobInTheList(Bool picked, cScrollableSelectProfile*& dialog)
    {
        clickOn(cMainMenu::getInstance()->getProfilesButton());
        dialog = cScrollableSelectProfile::getInstance();
        ASSERT_NE(dialog, nullptr);
        frames(4);
        if (picked)
        {
            cControl* entry = rowOf(dialog, u"Bob");
            ASSERT_NE(entry, nullptr);
            clickOn(entry);
        }
        else
        {
            typeText(u"\b\b\b\bBob");
            clickOn(dialog->getOkButton());
        }
    }

    cMenuModule* menu = nullptr;
    String lastId;
};

} // namespace

TEST_F(MenuModuleTest, TheFiveScreensAreBuiltHiddenAndTheMainMenuShown)
{
    beginWithPlayers({u"Ann"});
    startMenu();
    ASSERT_NE(cMainMenu::getInstance(), nullptr);
    EXPECT_TRUE(cMainMenu::getInstance()->isVisible());
    for (cView* screen : std::initializer_list<cView*>{cOptions::getInstance(), cCredits::getInstance(),
                                                       cMoreGames::getInstance(), cAchivements::getInstance()})
    {
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->getParent(), menu);
        EXPECT_FALSE(screen->isVisible());
    }
    // The shipped layouts name only keys their views know, and every string they spell exists.
    EXPECT_EQ(world.syslog().find("nknown"), String::npos) << world.syslog();
    EXPECT_EQ(world.syslog().find("not found"), String::npos) << world.syslog();
}

// The menu holds the images it shows; a hidden dialog's own images wait until the dialog first draws.
TEST_F(MenuModuleTest, AHiddenDialogsPicturesAreMadeWhenItFirstShows)
{
    beginWithPlayers({u"Ann"});
    startMenu();
    auto atlas = [](const String& name) -> const cAtlas* {
        auto* picture = dynamic_cast<cTexture*>(cResourceManager::getInstance()->getLoadedResource(name));
        return picture != nullptr ? picture->getAtlas() : nullptr;
    };
    // The main menu's own picture, and the credits' screen and back button (no other screen uses them).
    const cAtlas* shown = atlas("textures/mainmenu/cascade.png");
    const cAtlas* screen = atlas("textures/background.png");
    const cAtlas* button = atlas("textures/widgets/link_button.png");
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(shown->isLoaded());
    EXPECT_TRUE(screen->waitsForFirstUse());
    EXPECT_TRUE(button->waitsForFirstUse());
    // The size is known before the image is decoded.
    EXPECT_EQ(screen->getImageWidth(), 800u);
    EXPECT_EQ(screen->getImageHeight(), 600u);

    cCredits* credits = cCredits::getInstance();
    ASSERT_NE(credits, nullptr);
    credits->hide();
    credits->showTransparently();
    credits->enable();
    frames(2);
    EXPECT_FALSE(screen->waitsForFirstUse());
    EXPECT_TRUE(screen->isLoaded());
    EXPECT_TRUE(button->isLoaded());
}

TEST_F(MenuModuleTest, PlayerCheckFirstRunAsksForANameAndTheMenuWaits)
{
    begin();
    startMenu();
    ASSERT_NE(cNewProfile::getInstance(), nullptr);
    EXPECT_TRUE(cMainMenu::getInstance()->isVisible());
    EXPECT_FALSE(cMainMenu::getInstance()->isEnabled());
    EXPECT_EQ(cPlayer::getInstance(), nullptr);

    // The confirmed name makes the store; the continuation makes the player and opens the menu with the name.
    cNewProfile::getInstance()->getNameEdit()->setText(u"Cleo");
    cNewProfile::onOk(cNewProfile::getInstance()->getOkButton());
    ASSERT_NE(cPlayer::getInstance(), nullptr);
    EXPECT_TRUE(cMainMenu::getInstance()->isEnabled());
    EXPECT_EQ(cMainMenu::getInstance()->getProfileText()->getText(), u"Cleo");
    EXPECT_TRUE(cProfile::isHeadersExist());
}

TEST_F(MenuModuleTest, PlayerCheckAKnownPlayerOpensTheMenuAtOnce)
{
    beginWithPlayers({u"Ann", u"Bob"});
    startMenu();
    ASSERT_NE(cPlayer::getInstance(), nullptr);
    EXPECT_EQ(cProfile::getInstance()->m_user, u"Bob");
    EXPECT_TRUE(cMainMenu::getInstance()->isEnabled());
    EXPECT_EQ(cMainMenu::getInstance()->getProfileText()->getText(), u"Bob");
    EXPECT_EQ(cNewProfile::getInstance(), nullptr);
    EXPECT_EQ(cScrollableSelectProfile::getInstance(), nullptr);
    EXPECT_TRUE(questions().empty());
}

TEST_F(MenuModuleTest, PlayerCheckADamagedProfileIsKeptAsideReportedAndThePlayerChosenAgain)
{
    beginWithPlayers({u"Ann", u"Bob"});
    const std::filesystem::path damaged = userFile(lastId + ".xml");
    ASSERT_FALSE(damaged.empty());
    std::ofstream(damaged, std::ios::trunc) << "<Props><prop Name=";
    // Bob's level in play, whole: nothing about it is damaged.
    std::ofstream(damaged.parent_path() / (lastId + ".save")) << "Bob's level";
    world.reindexFiles();
    FOLDER_SNAPSHOT before = snapshot(world.user());
    startMenu();

    // The notice is up and the menu waits; the unreadable file was kept aside, Bob is no longer listed.
    ASSERT_EQ(questions().size(), 1u);
    EXPECT_FALSE(cMainMenu::getInstance()->isEnabled());
    EXPECT_FALSE(userFiles(lastId + ".xml.broken").empty());
    NAME_LIST names;
    cProfile::getInstance()->getNames(names);
    EXPECT_EQ(names, NAME_LIST{u"Ann"});
    // Every byte is still there, under its name or set aside; the level save stays where it was. (The list is
    // written anew, without Bob.)
    before.erase("profiles/profiles.xml");
    EXPECT_EQ(lostFiles(before, snapshot(world.user())), std::vector<String>{});
    EXPECT_EQ(readBytes(damaged.parent_path() / (lastId + ".save")), "Bob's level");

    // Either answer opens the player selection with the menu's callbacks; its OK opens the menu.
    auto* notice = static_cast<cYesNo*>(questions().front());
    cYesNo::onNo(notice->getNoButton());
    cScrollableSelectProfile* dialog = cScrollableSelectProfile::getInstance();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_EQ(dialog->getList()->size(), 1u);
    dialog->getNameEdit()->setText(u"Ann");
    cScrollableSelectProfile::onOk(dialog);
    EXPECT_EQ(cProfile::getInstance()->m_user, u"Ann");
    EXPECT_TRUE(cMainMenu::getInstance()->isEnabled());
    EXPECT_EQ(cMainMenu::getInstance()->getProfileText()->getText(), u"Ann");
}

// The player made current after a damaged one is read from his own file: the saves at a focus loss, the quit
// question's Yes and the release write what he had, byte for byte.
TEST_F(MenuModuleTest, PlayerCheckADamagedPlayerNeverCostsAnotherPlayerHisFile)
{
    begin();
    new cPlayer(u"Anna");
    cPlayer::getInstance()->setStars(900);
    cPlayer::getInstance()->setCurrentAct(2);
    cPlayer::save();
    const String annaId = cProfile::getInstance()->getProfileID();
    delete cPlayer::getInstance();
    new cPlayer(u"Bob");
    cPlayer::save();
    lastId = cProfile::getInstance()->getProfileID();
    delete cPlayer::getInstance();
    const std::filesystem::path bob = userFile(lastId + ".xml");
    const std::filesystem::path anna = userFile(annaId + ".xml");
    ASSERT_FALSE(bob.empty());
    ASSERT_FALSE(anna.empty());
    const String bobBytes = readBytes(bob);
    ASSERT_GT(bobBytes.size(), 300u);
    writeBytes(bob, bobBytes.substr(0, 300));
    world.reindexFiles();
    const String annaBytes = readBytes(anna);
    startMenu();

    ASSERT_EQ(questions().size(), 1u);
    EXPECT_EQ(cProfile::getInstance()->m_user, u"Anna");
    // Anna is read from her own file: what the player plays on with is hers.
    ASSERT_NE(cPlayer::getInstance(), nullptr);
    EXPECT_EQ(cPlayer::getInstance()->getStars(), 900u);
    EXPECT_EQ(cPlayer::getInstance()->getCurrentAct(), 2u);
    cApplication::onAppPaused();
    EXPECT_EQ(readBytes(anna), annaBytes);
    cPlayer::save();
    EXPECT_EQ(readBytes(anna), annaBytes);
    delete cPlayer::getInstance();
    EXPECT_EQ(readBytes(anna), annaBytes);
    EXPECT_EQ(readBytes(bob.string() + ".broken"), bobBytes.substr(0, 300));
}

// A player whose file cannot be read, met anywhere: at the start as the current player, or picked or typed in the
// player list while another plays. His file is damaged, or only the copy set aside of it is left (the run that set
// it aside was stopped before the list was written without him).
enum class eDamagedPlayerMet
{
    Start,
    Picked,
    Typed,
};
struct sDamagedPlayerCase
{
    const char* name;
    Bool setAside; // only the copy set aside is left; else the file is cut short
    eDamagedPlayerMet met;
    const char16_t* current; // who plays after the notice
};
const sDamagedPlayerCase damagedPlayerCases[] = {
    {"DamagedCurrentAtTheStart", false, eDamagedPlayerMet::Start, u"Abe"},
    {"SetAsideCurrentAtTheStart", true, eDamagedPlayerMet::Start, u"Abe"},
    {"DamagedPickedInTheList", false, eDamagedPlayerMet::Picked, u"Anna"},
    {"SetAsidePickedInTheList", true, eDamagedPlayerMet::Picked, u"Anna"},
    {"DamagedTypedInTheListAndPlay", false, eDamagedPlayerMet::Typed, u"Anna"},
};

void PrintTo(const sDamagedPlayerCase& row, std::ostream* out)
{
    *out << row.name;
}

class MenuUnreadablePlayerTest : public MenuModuleTest, public ::testing::WithParamInterface<sDamagedPlayerCase>
{
};

// Each time the notice of the start tells it; he leaves the list with his files kept, and the player current before
// him (at the start: the first one listed) plays on with his own values. No save writes a file under the damaged
// player's ID, and no other player's file changes.
TEST_P(MenuUnreadablePlayerTest, HeIsToldAndForgottenWhereverHeIsMet)
{
    const sDamagedPlayerCase& row = GetParam();
    world.withText();
    // Abe and Anna with progress of their own, Bob with the start values; at the start Bob plays, else Anna.
    std::map<WString, String> ids = beginWithPlayers({{u"Abe", 300}, {u"Anna", 900}, {u"Bob", 0}});
    if (row.met != eDamagedPlayerMet::Start)
    {
        new cPlayer(u"Anna");
        delete cPlayer::getInstance();
    }
    const std::filesystem::path bob = userFile(ids[u"Bob"] + ".xml");
    ASSERT_FALSE(bob.empty());
    std::ofstream(bob.parent_path() / (ids[u"Bob"] + ".save")) << "Bob's level";
    String bobKept = readBytes(bob);
    ASSERT_GT(bobKept.size(), 300u);
    if (row.setAside)
        std::filesystem::rename(bob, bob.string() + ".broken");
    else
        writeBytes(bob, bobKept = bobKept.substr(0, 300));
    world.reindexFiles();
    std::map<WString, String> others;
    for (const char16_t* name : {u"Abe", u"Anna"})
        others[name] = readBytes(userFile(ids[name] + ".xml"));
    startMenu();
    cMainMenu* mainMenu = cMainMenu::getInstance();

    if (row.met != eDamagedPlayerMet::Start)
    {
        ASSERT_TRUE(questions().empty());
        ASSERT_EQ(mainMenu->getProfileText()->getText(), u"Anna");
        cScrollableSelectProfile* dialog = nullptr;
        ASSERT_NO_FATAL_FAILURE(meetBobInTheList(row.met == eDamagedPlayerMet::Picked, dialog));
        // The list waits beneath the notice.
        ASSERT_EQ(cScrollableSelectProfile::getInstance(), dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(dialog->isEnabled());
    }

    // The start's notice, in its words; the menu waits.
    ASSERT_EQ(questions().size(), 1u);
    auto* notice = static_cast<cYesNo*>(questions().front());
    const WString words = notice->getText()->getText();
    EXPECT_NE(words.find(u"could not be read"), WString::npos) << toString(words);
    {
        cYesNo startNotice(nullptr, cPlayer::corruptedNoticeFile);
        EXPECT_EQ(words, startNotice.getText()->getText());
    }
    EXPECT_FALSE(mainMenu->isEnabled());
    EXPECT_EQ(cProfile::getInstance()->m_user, row.current);
    frames(4);
    clickOn(notice->getYesButton());
    ASSERT_TRUE(runUntil([] { return questions().empty(); }));

    // The list, without Bob, with the player now current in its field; Play opens the menu with him.
    cScrollableSelectProfile* dialog = cScrollableSelectProfile::getInstance();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(runUntil([&] { return dialog->isVisible() && dialog->isEnabled(); }));
    NAME_LIST names;
    cProfile::getInstance()->getNames(names);
    EXPECT_EQ(names, (NAME_LIST{u"Abe", u"Anna"}));
    EXPECT_EQ(dialog->getList()->size(), 2u);
    EXPECT_EQ(dialog->getNameEdit()->getText(), row.current);
    frames(4);
    clickOn(dialog->getOkButton());
    ASSERT_TRUE(runUntil([] { return cScrollableSelectProfile::getInstance() == nullptr; }));
    EXPECT_TRUE(mainMenu->isEnabled());
    EXPECT_EQ(mainMenu->getProfileText()->getText(), row.current);
    // He plays with what he had, read from his own file.
    EXPECT_EQ(cPlayer::getInstance()->getStars(), WString(row.current) == u"Abe" ? 300u : 900u);

    // The saves at a focus loss, by the player and at the end write nothing under Bob's ID and keep the others'
    // files as they were; Bob's copy and his level save stay.
    cApplication::onAppPaused();
    cPlayer::save();
    delete cPlayer::getInstance();
    EXPECT_FALSE(std::filesystem::exists(bob));
    EXPECT_EQ(readBytes(bob.string() + ".broken"), bobKept);
    EXPECT_EQ(readBytes(bob.parent_path() / (ids[u"Bob"] + ".save")), "Bob's level");
    for (const auto& [name, bytes] : others)
        EXPECT_EQ(readBytes(userFile(ids[name] + ".xml")), bytes) << toString(name);
}

INSTANTIATE_TEST_SUITE_P(Met, MenuUnreadablePlayerTest, ::testing::ValuesIn(damagedPlayerCases),
                         [](const ::testing::TestParamInfo<sDamagedPlayerCase>& info) { return info.param.name; });

// Anna, Bob and Carl; Bob's file is damaged and the profiles folder can be read but not written (another user's
// folder), so his file cannot be set aside. He is first met at the start as the current player, or picked or typed
// in the player list while Anna plays.
const char* metName(eDamagedPlayerMet met)
{
    return met == eDamagedPlayerMet::Start    ? "CurrentAtTheStart"
           : met == eDamagedPlayerMet::Picked ? "PickedInTheList"
                                              : "TypedInTheList";
}

void PrintTo(eDamagedPlayerMet met, std::ostream* out)
{
    *out << metName(met);
}

// The profiles folder can be read but not written (another user's folder).
class MenuReadOnlyFolderTest : public MenuModuleTest
{
protected:
    void TearDown() override
    {
        world.faults().readOnly = false;
        // Notices held aside beneath the list (or beneath each other) come back one by one once what stood in front
        // has gone; none is left for the next test.
        delete cScrollableSelectProfile::getInstance();
        for (Int i = 0; i < 16; ++i)
        {
            for (cView* view : questions())
                delete view;
            frames(1);
        }
        MenuModuleTest::TearDown();
    }

    // Answers every notice standing in front with its OK, until none is left.
    bool answerEveryNotice()
    {
        return runUntil([] {
            for (cView* view : questions())
                if (auto* notice = static_cast<cYesNo*>(view); notice->isVisible() && notice->isEnabled())
                    cYesNo::onYes(notice->getYesButton());
            return questions().empty();
        });
    }

    // Runs until the damaged-player notice stands in front, answering with its OK whatever other notice comes first
    // (the one of the folder the game cannot write); null when it never comes.
    cYesNo* damagedPlayerNotice()
    {
        cYesNo* notice = nullptr;
        runUntil([&] {
            for (cView* view : questions())
                if (auto* question = static_cast<cYesNo*>(view); question->isVisible() && question->isEnabled())
                {
                    if (question->getText()->getText().rfind(u"The saved progress", 0) == 0)
                        notice = question;
                    else
                        cYesNo::onYes(question->getYesButton());
                }
            return notice != nullptr;
        });
        return notice;
    }

    // The damaged-player notice in front, in its words, the player named current playing with his own stars; its
    // OK clicked. A notice of the folder the game cannot write, shown first when a player was made current in the
    // damaged one's place, is answered first. Then the player list is back, with no notice waiting beneath it.
    void answerTheNotice(const char* when, const char16_t* current, UInt stars)
    {
        SCOPED_TRACE(when);
        cYesNo* notice = damagedPlayerNotice();
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->getText()->getText(), u"The saved progress of this player could not be read.\n"
                                                u"The file was left where it is;\nplease choose a player.");
        EXPECT_EQ(cProfile::getInstance()->m_user, current);
        ASSERT_NE(cPlayer::getInstance(), nullptr);
        EXPECT_EQ(cPlayer::getInstance()->getStars(), stars);
        frames(4);
        clickOn(notice->getYesButton());
        ASSERT_TRUE(runUntil([] {
            cScrollableSelectProfile* dialog = cScrollableSelectProfile::getInstance();
            return dialog != nullptr && dialog->isVisible() && dialog->isEnabled();
        }));
        frames(4);
        EXPECT_TRUE(questions().empty());
        EXPECT_EQ(cModalLayer::getInstance()->getTop(), cScrollableSelectProfile::getInstance());
        // Its field names the player now current, whom OK keeps.
        EXPECT_EQ(cScrollableSelectProfile::getInstance()->getNameEdit()->getText(), current);
    }
};

class MenuUnreadablePlayerReadOnlyTest : public MenuReadOnlyFolderTest,
                                         public ::testing::WithParamInterface<eDamagedPlayerMet>
{
};

// Each time he is met (the start, a row, a typed name, a deletion making him current) the notice says that his file
// was left where it is and another player plays on with his own values: Bob is never played as a new player. Once
// the folder takes writes the list is written without him, and the saves at a focus loss, by the player and at the
// end write nothing in his file's place: his damaged bytes stay on the disk under their own name.
TEST_P(MenuUnreadablePlayerReadOnlyTest, HisFileIsLeftWhereItIsAndNeverWrittenOver)
{
    const eDamagedPlayerMet met = GetParam();
    world.withFaultyFiles().withText();
    std::map<WString, String> ids = beginWithPlayers({{u"Anna", 900}, {u"Bob", 0}, {u"Carl", 40}});
    new cPlayer(met == eDamagedPlayerMet::Start ? u"Bob" : u"Anna");
    delete cPlayer::getInstance();
    const std::filesystem::path bob = userFile(ids[u"Bob"] + ".xml");
    ASSERT_FALSE(bob.empty());
    const String damaged = readBytes(bob).substr(0, 300);
    writeBytes(bob, damaged);
    world.reindexFiles();
    const String carl = readBytes(userFile(ids[u"Carl"] + ".xml"));
    world.faults().readOnly = true;
    startMenu();

    if (met != eDamagedPlayerMet::Start)
    {
        ASSERT_TRUE(answerEveryNotice());
        ASSERT_EQ(cMainMenu::getInstance()->getProfileText()->getText(), u"Anna");
        cScrollableSelectProfile* dialog = nullptr;
        ASSERT_NO_FATAL_FAILURE(meetBobInTheList(met == eDamagedPlayerMet::Picked, dialog));
    }
    ASSERT_NO_FATAL_FAILURE(answerTheNotice("first met", u"Anna", 900));
    cScrollableSelectProfile* dialog = cScrollableSelectProfile::getInstance();
    // The folder refused the list without him: he is still listed.
    ASSERT_NE(rowOf(dialog, u"Bob"), nullptr);
    EXPECT_EQ(readBytes(bob), damaged);

    clickOn(rowOf(dialog, u"Bob"));
    ASSERT_NO_FATAL_FAILURE(answerTheNotice("his row picked again", u"Anna", 900));
    typeText(u"\b\b\b\b\bBob");
    clickOn(dialog->getOkButton());
    ASSERT_NO_FATAL_FAILURE(answerTheNotice("his name typed again", u"Anna", 900));

    // The folder takes writes again. Anna deleted, Bob is the first one left and is made current.
    world.faults().readOnly = false;
    clickOn(rowOf(dialog, u"Anna"));
    ASSERT_EQ(cProfile::getInstance()->m_user, u"Anna");
    clickOn(dialog->getDeleteButton());
    ASSERT_TRUE(runUntil([] { return questions().size() == 1u; }));
    frames(4);
    clickOn(static_cast<cYesNo*>(questions().front())->getYesButton());
    ASSERT_NO_FATAL_FAILURE(answerTheNotice("made current by a deletion", u"Carl", 40));
    EXPECT_EQ(rowOf(dialog, u"Bob"), nullptr);
    NAME_LIST names;
    cProfile::getInstance()->getNames(names);
    EXPECT_EQ(names, NAME_LIST{u"Carl"});

    clickOn(dialog->getOkButton());
    ASSERT_TRUE(runUntil([] { return cScrollableSelectProfile::getInstance() == nullptr; }));
    EXPECT_EQ(cMainMenu::getInstance()->getProfileText()->getText(), u"Carl");
    // No notice comes back over the menu.
    frames(8);
    EXPECT_TRUE(questions().empty());
    EXPECT_TRUE(cMainMenu::getInstance()->isEnabled());
    cApplication::onAppPaused();
    cPlayer::save();
    delete cPlayer::getInstance();
    EXPECT_EQ(readBytes(bob), damaged);
    EXPECT_TRUE(userFiles(ids[u"Bob"] + ".xml.broken").empty());
    EXPECT_EQ(readBytes(userFile(ids[u"Carl"] + ".xml")), carl);
}

INSTANTIATE_TEST_SUITE_P(Met, MenuUnreadablePlayerReadOnlyTest,
                         ::testing::Values(eDamagedPlayerMet::Start, eDamagedPlayerMet::Picked,
                                           eDamagedPlayerMet::Typed),
                         [](const ::testing::TestParamInfo<eDamagedPlayerMet>& info) { return metName(info.param); });

// Anna and Bob, both damaged, Bob current at the start, in a folder the game cannot write: the list still names both
// and neither can be played. Cancel, Close and Escape do not leave it, whatever the field holds; a new name and OK
// do. Neither damaged file changes.
TEST_F(MenuReadOnlyFolderTest, WhenNoListedPlayerCanBeReadOnlyANewNameLeadsOutOfTheList)
{
    world.withFaultyFiles().withText();
    beginWithPlayers({u"Anna", u"Bob"});
    std::map<String, String> damaged;
    for (const String& id : {String("00000001"), String("00000002")})
    {
        const std::filesystem::path file = userFile(id + ".xml");
        ASSERT_FALSE(file.empty());
        damaged[id] = readBytes(file).substr(0, 60);
        writeBytes(file, damaged[id]);
    }
    world.reindexFiles();
    world.faults().readOnly = true;
    startMenu();
    ASSERT_NO_FATAL_FAILURE(answerTheNotice("both unreadable", u"Anna", 0));
    cScrollableSelectProfile* dialog = cScrollableSelectProfile::getInstance();
    EXPECT_EQ(dialog->getList()->size(), 2u);

    for (const char* way : {"Cancel", "Close", "Escape"})
        for (const WString& field : {WString(u""), WString(u"Anna")})
        {
            SCOPED_TRACE(String(way) + " with \"" + toString(field) + "\" in the field");
            typeText(u"\b\b\b\b" + field);
            leaveListBy(way, dialog);
            frames(8);
            ASSERT_EQ(cScrollableSelectProfile::getInstance(), dialog);
            EXPECT_FALSE(cMainMenu::getInstance()->isEnabled());
        }

    typeText(u"\b\b\b\bCleo");
    clickOn(dialog->getOkButton());
    ASSERT_TRUE(runUntil([] { return cScrollableSelectProfile::getInstance() == nullptr; }));
    ASSERT_TRUE(answerEveryNotice());
    EXPECT_TRUE(cMainMenu::getInstance()->isEnabled());
    EXPECT_EQ(cMainMenu::getInstance()->getProfileText()->getText(), u"Cleo");
    cApplication::onAppPaused();
    delete cPlayer::getInstance();
    for (const auto& [id, bytes] : damaged)
        EXPECT_EQ(readBytes(userFile(id + ".xml")), bytes) << id;
}

// Two damaged players met in one pass of the start, in a folder the game cannot write: Bob, current, and Abe, the
// first listed, who would take his place; each either damaged (his file cut short and left where it is) or of whom
// only a copy set aside is left.
struct sTwoDamagedCase
{
    const char* name;
    Bool bobSetAside, abeSetAside;
    const char16_t* words;
};
const sTwoDamagedCase twoDamagedCases[] = {
    {"BothSetAside", true, true,
     u"The saved progress of this player could not be read.\nA copy was kept; please choose a player."},
    {"BothLeftInPlace", false, false,
     u"The saved progress of this player could not be read.\nThe file was left where it is;\nplease choose a player."},
    {"BobSetAsideAbeLeftInPlace", true, false,
     u"The saved progress of these players\ncould not be read. Copies were kept\nof some files, the others were "
     u"left\nwhere they are; please choose a player."},
    {"BobLeftInPlaceAbeSetAside", false, true,
     u"The saved progress of these players\ncould not be read. Copies were kept\nof some files, the others were "
     u"left\nwhere they are; please choose a player."},
};

void PrintTo(const sTwoDamagedCase& row, std::ostream* out)
{
    *out << row.name;
}

class MenuTwoDamagedPlayersTest : public MenuReadOnlyFolderTest, public ::testing::WithParamInterface<sTwoDamagedCase>
{
};

// Anna, read from her own file, plays on; the notice's words say what became of the files of both.
TEST_P(MenuTwoDamagedPlayersTest, TheNoticeTellsWhatBecameOfEveryFileMet)
{
    const sTwoDamagedCase& row = GetParam();
    world.withFaultyFiles().withText();
    std::map<WString, String> ids = beginWithPlayers({{u"Abe", 300}, {u"Anna", 900}, {u"Bob", 0}});
    for (const auto& [name, setAside] :
         {std::pair<const char16_t*, Bool>{u"Bob", row.bobSetAside}, {u"Abe", row.abeSetAside}})
    {
        const std::filesystem::path file = userFile(ids[name] + ".xml");
        ASSERT_FALSE(file.empty());
        if (setAside)
            std::filesystem::rename(file, file.string() + ".broken");
        else
            writeBytes(file, readBytes(file).substr(0, 300));
    }
    world.reindexFiles();
    world.faults().readOnly = true;
    startMenu();

    cYesNo* notice = damagedPlayerNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getText()->getText(), row.words);
    EXPECT_EQ(cProfile::getInstance()->m_user, u"Anna");
    EXPECT_EQ(cPlayer::getInstance()->getStars(), 900u);
}

INSTANTIATE_TEST_SUITE_P(Met, MenuTwoDamagedPlayersTest, ::testing::ValuesIn(twoDamagedCases),
                         [](const ::testing::TestParamInfo<sTwoDamagedCase>& info) { return info.param.name; });

// Anna, Bob (damaged) and Carl, Anna current; Change player, Bob's row with a quick click (its press and release
// in one frame, as a fast hand or a tablet gives them), the notice, answered by the way of the row: Return, Escape,
// or a click on its OK.
class MenuDamagedPlayerAnswerTest : public MenuModuleTest, public ::testing::WithParamInterface<const char*>
{
};

// The list comes back without Bob and the first click on Carl's row makes him current.
TEST_P(MenuDamagedPlayerAnswerTest, TheFirstClickOnARowOfTheListThatComesBackTakes)
{
    const String way = GetParam();
    beginWithPlayers({u"Anna", u"Bob", u"Carl"});
    const std::filesystem::path bob = userFile("00000002.xml");
    ASSERT_FALSE(bob.empty());
    writeBytes(bob, readBytes(bob).substr(0, 300));
    new cPlayer(u"Anna");
    delete cPlayer::getInstance();
    world.reindexFiles();
    startMenu();
    ASSERT_TRUE(questions().empty());

    cScrollableSelectProfile* dialog = nullptr;
    ASSERT_NO_FATAL_FAILURE(meetBobInTheList(true, dialog));
    ASSERT_EQ(questions().size(), 1u);
    auto* notice = static_cast<cYesNo*>(questions().front());
    frames(4);
    if (way == "Click")
        clickOn(notice->getYesButton());
    else
        pressKey(way == "Return" ? Control::key::enter : Control::key::escape);
    ASSERT_TRUE(runUntil([] { return questions().empty(); }));
    ASSERT_TRUE(runUntil([&] { return dialog->isVisible() && dialog->isEnabled(); }));
    frames(4);
    EXPECT_EQ(cProfile::getInstance()->m_user, u"Anna");
    ASSERT_EQ(rowOf(dialog, u"Bob"), nullptr);
    cControl* carlsRow = rowOf(dialog, u"Carl");
    ASSERT_NE(carlsRow, nullptr);

    clickOn(carlsRow);
    EXPECT_EQ(cProfile::getInstance()->m_user, u"Carl");
    EXPECT_EQ(dialog->getNameEdit()->getText(), u"Carl");
}

INSTANTIATE_TEST_SUITE_P(AnsweredBy, MenuDamagedPlayerAnswerTest, ::testing::Values("Return", "Escape", "Click"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return String(info.param); });

TEST_F(MenuModuleTest, PlayRoutesBySaveAndStory)
{
    struct sCase
    {
        const char* name;
        Bool save;
        UInt comicsState;
        Int answer; // 0 none, 1 Yes, 2 No
        const char* expected;
    };
    const sCase cases[] = {
        {"new story", false, 0, 0, "comics"},
        {"story begun", false, 1, 0, "shop"},
        {"save, Yes", true, 1, 1, "level"},
        {"save, No on a new story", true, 0, 2, "shop"},
    };
    beginWithPlayers({u"Ann"});
    startMenu();
    for (const sCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        cApplication::getInstance()->startModuleForce(menu);
        ASSERT_TRUE(runUntil([&] { return menu->getStatus() == eModuleStatus::Running; }));
        cMainMenu* mainMenu = cMainMenu::getInstance();
        ASSERT_TRUE(mainMenu->isEnabled());
        cPlayer::getInstance()->setComicsState(row.comicsState);
        cFileManager& files = world.files();
        if (row.save)
        {
            const String name = cGame::getSaveFileName();
            const std::filesystem::path path(std::u16string(files.getUserPath(name)));
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path) << "save";
            files.setUserFile(name);
        }
        cMainMenu::onClick(mainMenu->getPlayButton());
        if (row.answer != 0)
        {
            ASSERT_EQ(questions().size(), 1u);
            EXPECT_FALSE(mainMenu->isEnabled());
            auto* question = static_cast<cYesNo*>(questions().front());
            if (row.answer == 1)
                cYesNo::onYes(question->getYesButton());
            else
                cYesNo::onNo(question->getNoButton());
            EXPECT_EQ(cGame::isSaveGameExist(), row.answer == 1);
            if (row.answer == 1)
                cGame::deleteSaveGame();
        }
        cModule* expected = String(row.expected) == "comics" ? static_cast<cModule*>(cComicsModule::getInstance())
                            : String(row.expected) == "shop" ? static_cast<cModule*>(cShopModule::getInstance())
                                                             : static_cast<cModule*>(cGameModule::getInstance());
        ASSERT_TRUE(runUntil([&] { return cApplication::getInstance()->getCurrentModule() == expected; }, 20));
        if (String(row.expected) == "comics")
        {
            ASSERT_NE(cComics::getInstance(), nullptr);
            EXPECT_EQ(cComics::getInstance()->getNumber(), 0);
        }
        frames(1);
        for (cView* view : questions())
            delete view;
    }
}

// The path a player took, with the real pointer and keys: Change player, a new name, New player; Change player,
// that player picked, Delete, Yes. The list comes back as it opens, with the player left in its field: Close lights
// up under the pointer, and Close, Cancel and Escape each leave the list, the menu then naming that player.
TEST_F(MenuModuleTest, AfterADeletionThePlayerListStillLeavesByCloseCancelOrEscape)
{
    beginWithPlayers({u"Ann"});
    startMenu();
    cMainMenu* mainMenu = cMainMenu::getInstance();
    auto dialogGone = [] { return cScrollableSelectProfile::getInstance() == nullptr; };
    for (const char* way : {"Close", "Cancel", "Escape"})
    {
        SCOPED_TRACE(way);
        clickOn(mainMenu->getProfilesButton());
        cScrollableSelectProfile* dialog = cScrollableSelectProfile::getInstance();
        ASSERT_NE(dialog, nullptr);
        frames(4);
        // The list dims the menu from beneath itself.
        const cPicture* veil = cModalLayer::getInstance()->getVeil();
        ASSERT_NE(veil, nullptr);
        EXPECT_TRUE(veil->isVisible());
        EXPECT_GT(veil->getDeep(), mainMenu->getProfilesButton()->getDeep());
        typeText(u"\b\b\bNewbie");
        EXPECT_EQ(dialog->getOkButton()->caption->getText(), dialog->getStringNew());
        clickOn(dialog->getOkButton());
        ASSERT_TRUE(runUntil(dialogGone));
        EXPECT_EQ(mainMenu->getProfileText()->getText(), u"Newbie");
        EXPECT_FALSE(veil->isVisible());

        clickOn(mainMenu->getProfilesButton());
        dialog = cScrollableSelectProfile::getInstance();
        ASSERT_NE(dialog, nullptr);
        frames(4);
        cControl* entry = rowOf(dialog, u"Newbie");
        ASSERT_NE(entry, nullptr);
        clickOn(entry);
        EXPECT_EQ(cProfile::getInstance()->m_user, u"Newbie");
        clickOn(dialog->getDeleteButton());
        ASSERT_EQ(questions().size(), 1u);
        frames(4);
        clickOn(static_cast<cYesNo*>(questions().front())->getYesButton());
        ASSERT_TRUE(runUntil([] { return questions().empty(); }));

        // The list is back with Ann alone and current; Close lights up under the pointer.
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->getList()->size(), 1u);
        EXPECT_EQ(dialog->getNameEdit()->getText(), u"Ann");
        pointAt(dialog->getExitButton());
        EXPECT_EQ(dialog->getExitButton()->getState(), BS_HOVER);
        leaveListBy(way, dialog);
        ASSERT_TRUE(runUntil(dialogGone, 20));
        EXPECT_TRUE(mainMenu->isEnabled());
        EXPECT_EQ(cProfile::getInstance()->m_user, u"Ann");
        EXPECT_EQ(mainMenu->getProfileText()->getText(), u"Ann");
        NAME_LIST names;
        cProfile::getInstance()->getNames(names);
        EXPECT_EQ(names, NAME_LIST{u"Ann"});
    }
}

// The main menu beneath the player list names the player now current whenever the list switches him: a pick, and
// under the question of his deletion, and after it.
TEST_F(MenuModuleTest, TheMenuBeneathThePlayerListNamesThePlayerNowCurrent)
{
    beginWithPlayers({u"Ann", u"Bob", u"Cy"});
    startMenu();
    cMainMenu* mainMenu = cMainMenu::getInstance();
    ASSERT_EQ(mainMenu->getProfileText()->getText(), u"Cy");
    clickOn(mainMenu->getProfilesButton());
    cScrollableSelectProfile* dialog = cScrollableSelectProfile::getInstance();
    ASSERT_NE(dialog, nullptr);
    frames(4);
    ASSERT_NE(rowOf(dialog, u"Bob"), nullptr);
    clickOn(rowOf(dialog, u"Bob"));
    EXPECT_EQ(cProfile::getInstance()->m_user, u"Bob");
    EXPECT_EQ(mainMenu->getProfileText()->getText(), u"Bob") << "after the pick";

    clickOn(dialog->getDeleteButton());
    ASSERT_EQ(questions().size(), 1u);
    frames(4);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(mainMenu->isVisible());
    EXPECT_EQ(mainMenu->getProfileText()->getText(), u"Bob") << "under the question";
    clickOn(static_cast<cYesNo*>(questions().front())->getYesButton());
    ASSERT_TRUE(runUntil([] { return questions().empty(); }));
    EXPECT_EQ(cProfile::getInstance()->m_user, u"Ann");
    EXPECT_EQ(mainMenu->getProfileText()->getText(), u"Ann") << "after the deletion";
}

// A damaged player list at the start, in a folder that takes writes, a read-only one or on a full disk: a notice says
// that the list could not be read and what became of it; the list is made anew from the players' own files, and the
// player who played last plays on with his own values, never a new player. Its OK opens the player list, whose OK
// leaves it with him. With the folder writable again, the exit writes the list and the damaged bytes lie on the disk
// once.
class MenuDamagedListTest : public MenuModuleTest, public ::testing::WithParamInterface<const char*>
{
protected:
    void TearDown() override
    {
        world.faults().readOnly = false;
        world.faults().diskFull = false;
        MenuModuleTest::TearDown();
    }
};

TEST_P(MenuDamagedListTest, ItIsToldMadeAnewAndTheLastPlayerPlaysOn)
{
    const String folder = GetParam();
    world.withFaultyFiles().withText();
    beginWithPlayers({{u"Anna", 900}, {u"Bob", 40}});
    const std::filesystem::path list = userFile("profiles.xml");
    ASSERT_FALSE(list.empty());
    const String damaged = readBytes(list).substr(0, 200);
    writeBytes(list, damaged);
    world.reindexFiles();
    world.faults().readOnly = folder == "ReadOnly";
    world.faults().diskFull = folder == "FullDisk";
    startMenu();

    // The notices of the start, the one about the list read last: the menu waits.
    const WString told = folder == "ReadOnly" ? u"The file was left where it is;" : u"A copy was kept;";
    cYesNo* notice = nullptr;
    ASSERT_TRUE(runUntil([&] {
        for (cView* view : questions())
            if (auto* question = static_cast<cYesNo*>(view); question->isVisible() && question->isEnabled())
            {
                if (question->getText()->getText().rfind(u"The list of players", 0) == 0)
                    notice = question;
                else
                    cYesNo::onYes(question->getYesButton());
            }
        return notice != nullptr;
    }));
    const WString words = notice->getText()->getText();
    EXPECT_EQ(words.rfind(u"The list of players could not be read;\nit was made anew from their own files.\n", 0), 0u)
        << toString(words);
    EXPECT_NE(words.find(told), WString::npos) << toString(words);
    EXPECT_FALSE(cMainMenu::getInstance()->isEnabled());
    EXPECT_EQ(cNewProfile::getInstance(), nullptr);
    ASSERT_NE(cPlayer::getInstance(), nullptr);
    EXPECT_EQ(cProfile::getInstance()->m_user, u"Bob");
    EXPECT_EQ(cPlayer::getInstance()->getStars(), 40u);
    NAME_LIST names;
    cProfile::getInstance()->getNames(names);
    EXPECT_EQ(names, (NAME_LIST{u"Anna", u"Bob"}));

    frames(4);
    clickOn(notice->getYesButton());
    cScrollableSelectProfile* dialog = nullptr;
    ASSERT_TRUE(runUntil([&] {
        dialog = cScrollableSelectProfile::getInstance();
        return questions().empty() && dialog != nullptr && dialog->isVisible() && dialog->isEnabled();
    }));
    EXPECT_EQ(dialog->getNameEdit()->getText(), u"Bob");
    EXPECT_EQ(dialog->getList()->size(), 2u);
    frames(4);
    clickOn(dialog->getOkButton());
    ASSERT_TRUE(runUntil([] { return cScrollableSelectProfile::getInstance() == nullptr; }));
    EXPECT_TRUE(cMainMenu::getInstance()->isEnabled());
    EXPECT_EQ(cMainMenu::getInstance()->getProfileText()->getText(), u"Bob");
    EXPECT_EQ(cPlayer::getInstance()->getStars(), 40u);

    world.faults().readOnly = false;
    world.faults().diskFull = false;
    cPlayer::save();
    delete cPlayer::getInstance();
    const WString header = readUtf16File(list);
    EXPECT_NE(header.find(u"CurrentUser=\"Bob\""), WString::npos) << toString(header);
    EXPECT_NE(header.find(u"<Profile Name=\"Anna\""), WString::npos) << toString(header);
    Int copies = 0;
    for (const auto& [name, bytes] : snapshot(world.user()))
        copies += bytes == damaged ? 1 : 0;
    EXPECT_EQ(copies, 1);
}

INSTANTIATE_TEST_SUITE_P(Folder, MenuDamagedListTest, ::testing::Values("Writable", "ReadOnly", "FullDisk"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return String(info.param); });

TEST_F(MenuModuleTest, PlayerCheckALostPlayerListIsMadeAnewFromThePlayersFiles)
{
    beginWithPlayers({u"Ann", u"Bob"});
    const std::filesystem::path header = userFile("profiles.xml");
    ASSERT_FALSE(header.empty());
    std::filesystem::remove(header);
    world.reindexFiles();
    startMenu();

    // No first-run question: both players are listed again and the first one plays with their own values.
    EXPECT_EQ(cNewProfile::getInstance(), nullptr);
    ASSERT_NE(cProfile::getInstance(), nullptr);
    EXPECT_EQ(cProfile::getInstance()->m_user, u"Ann");
    EXPECT_EQ(cProfile::getInstance()->getProfileID(), "00000001");
    NAME_LIST names;
    cProfile::getInstance()->getNames(names);
    EXPECT_EQ(names, (NAME_LIST{u"Ann", u"Bob"}));
    EXPECT_TRUE(cMainMenu::getInstance()->isEnabled());
}

// The user folder refuses every write from the start: a full disk or a read-only folder.
class MenuRefusingFolderTest : public MenuModuleTest, public ::testing::WithParamInterface<Bool>
{
protected:
    void refuse(Bool refusing)
    {
        if (GetParam())
            world.faults().diskFull = refusing;
        else
            world.faults().readOnly = refusing;
    }
    void TearDown() override
    {
        // The world's own stores save at its end, as the program does.
        refuse(false);
        MenuModuleTest::TearDown();
    }
};

TEST_P(MenuRefusingFolderTest, TheGameSaysSoNamesTheFolderAndLosesNothing)
{
    world.withFaultyFiles().withText();
    beginWithPlayers({u"Ann", u"Bob"});
    std::ofstream(userFile(lastId + ".xml").parent_path() / (lastId + ".save")) << "Bob's level";
    world.reindexFiles();
    const FOLDER_SNAPSHOT before = snapshot(world.user());
    refuse(true);
    startMenu();

    // No damaged-profile notice: the player was read whole and plays on; one notice names the folder.
    ASSERT_EQ(questions().size(), 1u);
    auto* notice = static_cast<cYesNo*>(questions().front());
    // The folder as shown: a "/n" in it is kept from breaking the line.
    WString folder = cProfile::getProfilesPath();
    replaceAll(folder, u"/n", u"/\u2060n");
    const WString expected =
        GetParam() ? u"The disk of the folder " + folder + u" is full." : u"The folder " + folder + u" is read-only.";
    EXPECT_EQ(notice->getText()->getText().substr(0, expected.size()), expected);
    EXPECT_EQ(cProfile::getInstance()->m_user, u"Bob");
    NAME_LIST names;
    cProfile::getInstance()->getNames(names);
    EXPECT_EQ(names, (NAME_LIST{u"Ann", u"Bob"}));
    EXPECT_TRUE(cMainMenu::getInstance()->isEnabled());

    // Saves while playing fail quietly now (the player was told); the end of the player writes nothing either.
    cPlayer::getInstance()->setStars(40);
    cPlayer::save();
    EXPECT_EQ(questions().size(), 1u);
    delete cPlayer::getInstance();
    EXPECT_EQ(snapshot(world.user()), before);
}

INSTANTIATE_TEST_SUITE_P(FullOrReadOnly, MenuRefusingFolderTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<Bool>& info) {
                             return info.param ? "FullDisk" : "ReadOnlyFolder";
                         });

TEST_F(MenuModuleTest, AFullDiskDuringPlayIsToldOnceAndTheNextSaveTriesAgain)
{
    world.withFaultyFiles().withText();
    beginWithPlayers({u"Ann"});
    startMenu();
    const std::filesystem::path values = userFile(lastId + ".xml");
    const FOLDER_SNAPSHOT before = snapshot(world.user());

    world.faults().diskFull = true;
    cPlayer::getInstance()->setStars(50);
    cPlayer::save();
    ASSERT_EQ(questions().size(), 1u);
    const WString text = static_cast<cYesNo*>(questions().front())->getText()->getText();
    const WString start = u"The disk is full: your progress since ";
    ASSERT_EQ(text.substr(0, start.size()), start);
    // The time of day of the last save, "hh:mm", then the rest of the sentence.
    const WString time = text.substr(start.size(), 5);
    EXPECT_TRUE(time.size() == 5 && time[2] == u':' && std::isdigit(time[0]) && std::isdigit(time[4]))
        << toString(text);
    EXPECT_EQ(text.substr(start.size() + 5, 15), u" is not saved.\n");
    // The next failure while the notice stands adds none; the files are as they were.
    cPlayer::save();
    EXPECT_EQ(questions().size(), 1u);
    EXPECT_EQ(snapshot(world.user()), before);

    // Room again: the next save writes the stars.
    world.faults().diskFull = false;
    cPlayer::save();
    EXPECT_NE(readUtf16File(values).find(u"Val=\"50\""), WString::npos);
    for (cView* view : questions())
        delete view;
    // A new stretch of failures is told again.
    world.faults().diskFull = true;
    cPlayer::save();
    EXPECT_EQ(questions().size(), 1u);
    world.faults().diskFull = false;
}

TEST_F(MenuModuleTest, TheNoticesKeepTheirTextsInsideThePanelAndAboveTheButton)
{
    world.withText();
    begin();
    const WString folder = u"/home/a-rather-long-user-name/.local/share/ColourCascade/some/deeper/folder/profiles";
    struct sCase
    {
        const char* file;
        const char16_t* key; // the string shown; the notice's own when null
    };
    const sCase cases[] = {
        {cPlayer::corruptedNoticeFile, nullptr},
        {cPlayer::corruptedNoticeFile, u"PROFILE_LEFT_IN_PLACE"},
        {"UI/LevelSaveCorrupted.xml", nullptr},
        {"UI/LevelSaveCorrupted.xml", u"LEVEL_SAVE_LEFT_IN_PLACE"},
        {"UI/SaveFailed.xml", u"SAVE_DISK_FULL"},
        {"UI/SaveFailed.xml", u"SAVE_READ_ONLY"},
        {"UI/SaveFailed.xml", u"SAVE_FAILED"},
        {"UI/SaveFailed.xml", u"START_DISK_FULL"},
        {"UI/SaveFailed.xml", u"START_READ_ONLY"},
        {"UI/SaveFailed.xml", u"EXIT_DISK_FULL"},
        {"UI/SaveFailed.xml", u"EXIT_READ_ONLY"},
        {"UI/SaveFailed.xml", u"EXIT_SAVE_FAILED"},
        {"UI/SaveFailed.xml", u"DELETE_DISK_FULL"},
        {"UI/SaveFailed.xml", u"DELETE_READ_ONLY"},
        {"UI/SaveFailed.xml", u"DELETE_FAILED"},
        {cPlayer::corruptedNoticeFile, u"PROFILES_PARTLY_LEFT_IN_PLACE"},
        {cPlayer::corruptedNoticeFile, u"PLAYER_LIST_CORRUPTED"},
        {cPlayer::corruptedNoticeFile, u"PLAYER_LIST_LEFT_IN_PLACE"},
    };
    for (const sCase& row : cases)
    {
        SCOPED_TRACE(String(row.file) + " " + (row.key != nullptr ? toString(WString(row.key)) : String()));
        auto* notice = new cYesNo(nullptr, row.file);
        cMultilineText* box = notice->getText();
        ASSERT_NE(box, nullptr);
        if (row.key != nullptr)
        {
            WString text = world.strings().getString(row.key);
            replaceAll(text, u"%time%", u"23:59");
            replaceAll(text, u"%folder%", folder);
            box->setLocalized(false);
            box->setText(text, true);
        }
        else
            box->makeLines();
        const Vector2 panel = notice->getSize();
        const Vector2 centre = notice->getPosition();
        const cTextAnimButton* button = notice->getYesButton();
        const Float buttonTop = button->getPosition().y - button->getSize().y / 2;
        ASSERT_GE(box->getLines().size(), 2u);
        for (cTextLine* line : box->getLines())
        {
            SCOPED_TRACE(toString(line->getText()));
            const Float half = box->getInterlinear() / 2;
            EXPECT_LE(line->getPosition().y + half, buttonTop);
            EXPECT_GE(line->getPosition().y - half, centre.y - panel.y / 2);
            EXPECT_LE(std::abs(line->getPosition().x - centre.x) + line->getWidth() / 2, panel.x / 2 - 8);
        }
        delete notice;
    }
}
