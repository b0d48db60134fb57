#include "engine/stores/cProfile.h"

#include "engine/core/cLogManager.h"
#include "engine/text/conversions.h"
#include "tests/engine/stores/storeFiles.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{

using P = cProfile::eProp;

const WString declaration = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>";

void startValues()
{
    cProfile::getProperty<P::Int>("Coins") = 100;
    cProfile::getProperty<P::Bool>("Tutorial") = true;
}

class ProfileTest : public ::testing::Test
{
protected:
    ProfileTest()
    {
        world.withFaultyFiles().withConstants().start();
        cProfile::initFunc = startValues;
    }
    ~ProfileTest() override
    {
        delete cProfile::getInstance();
        cProfile::initFunc = nullptr;
    }

    cProfile& open(const WString& name)
    {
        delete cProfile::getInstance();
        return *new cProfile(name);
    }
    void close() { delete cProfile::getInstance(); }
    fs::path folder() const { return world.user() / "profiles"; }
    WString header() const { return readUtf16File(folder() / "profiles.xml"); }
    WString props(const String& id) const { return readUtf16File(folder() / (id + ".xml")); }
    std::set<String> files() const
    {
        std::set<String> names;
        for (const auto& entry : fs::directory_iterator(folder()))
            names.insert(entry.path().filename().string());
        return names;
    }
    static WString headerText(const WString& lines) { return declaration + u"\n" + lines + u"</Profiles>"; }

    cTestWorld world;
};

} // namespace

TEST_F(ProfileTest, TheFirstPlayerEverGetsIdOneAndTheHeaderSaysSo)
{
    EXPECT_FALSE(cProfile::isHeadersExist());
    EXPECT_EQ(cProfile::getCurrentUserName(), u"");
    cProfile& store = open(u"Anna");
    EXPECT_TRUE(store.m_loaded);
    EXPECT_EQ(store.getProfileID(), "00000001");
    EXPECT_EQ(cProfile::getProfilesDir(), "profiles/");
    EXPECT_TRUE(cProfile::isHeadersExist());
    EXPECT_EQ(header(), headerText(u"<Profiles NextID=\"2\" CurrentUser=\"Anna\" NowPlaying=\"1\" >\n"
                                   u"<Profile Name=\"Anna\" ID=\"1\" />\n"));
    EXPECT_EQ(cProfile::getProperty<P::Int>("Coins"), 100);

    close();
    EXPECT_EQ(header(), headerText(u"<Profiles NextID=\"2\" CurrentUser=\"Anna\" NowPlaying=\"0\" >\n"
                                   u"<Profile Name=\"Anna\" ID=\"1\" />\n"));
    // The property file names its player, so a lost list can be made anew from the files.
    EXPECT_EQ(props("00000001"), declaration + u"<Props Name=\"Anna\"><prop Name=\"Coins\" Val=\"100\" Type=\"Int\" />"
                                               u"<prop Name=\"Tutorial\" Val=\"1\" Type=\"Bool\" /></Props>");
    // The tables are emptied with the store.
    EXPECT_TRUE(cProfile::table<P::Int>().empty());
    EXPECT_EQ(cProfile::getCurrentUserName(), u"Anna");
}

TEST_F(ProfileTest, TwoPlayersGiveTheHeaderOfFiveLines)
{
    open(u"Anna");
    cProfile::getProperty<P::Int>("Coins") = 7;
    open(u"Bob");
    EXPECT_EQ(cProfile::getProperty<P::Int>("Coins"), 100); // a new player starts from the start values
    EXPECT_EQ(cProfile::getInstance()->getProfileID(), "00000002");
    close();
    EXPECT_EQ(readBytes(folder() / "profiles.xml"),
              utf16File(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
                        u"<Profiles NextID=\"3\" CurrentUser=\"Bob\" NowPlaying=\"0\" >\n"
                        u"<Profile Name=\"Anna\" ID=\"1\" />\n"
                        u"<Profile Name=\"Bob\" ID=\"2\" />\n"
                        u"</Profiles>"));

    // A known name keeps its ID and its values; values its file lacks keep the start values.
    cProfile& anna = open(u"Anna");
    EXPECT_EQ(anna.getProfileID(), "00000001");
    EXPECT_EQ(cProfile::getProperty<P::Int>("Coins"), 7);
    EXPECT_TRUE(cProfile::getProperty<P::Bool>("Tutorial"));
    NAME_LIST names{u"kept"};
    anna.getNames(names);
    EXPECT_EQ(names, (NAME_LIST{u"kept", u"Anna", u"Bob"}));
    EXPECT_EQ(cProfile::getCurrentUserName(), u"Anna");
}

TEST_F(ProfileTest, ThePropertyFileHoldsEveryKindInTableOrder)
{
    cProfile::initFunc = nullptr;
    open(u"Anna");
    cProfile::getProperty<P::WString>("w") = u"\u00e9\u4e2d";
    cProfile::getProperty<P::String>("s") = "text";
    cProfile::getProperty<P::Vector2>("v") = Vector2(0.5f, -2);
    cProfile::getProperty<P::UInt16>("u16") = 65535;
    cProfile::getProperty<P::Bool>("b") = false;
    cProfile::getProperty<P::DXColor>("c") = DXColor(0, 1, 0, 0);
    cProfile::getProperty<P::LongLong>("ll") = -5000000000LL;
    cProfile::getProperty<P::ULong>("ul") = 4294967295u;
    cProfile::getProperty<P::Long>("l") = -2;
    cProfile::getProperty<P::UInt>("u") = 3;
    cProfile::getProperty<P::Int>("i2") = 2;
    cProfile::getProperty<P::Int>("i1") = 1;
    cProfile::getProperty<P::Double>("d") = 0.123456789;
    cProfile::getProperty<P::Float>("f") = 0.1f;
    cProfile::getProperty<P::Float>("big") = 16777215.0f;
    cProfile::getInstance()->save();
    EXPECT_EQ(props("00000001"), declaration + u"<Props Name=\"Anna\">"
                                               u"<prop Name=\"big\" Val=\"16777215\" Type=\"Float\" />"
                                               u"<prop Name=\"f\" Val=\"0.1\" Type=\"Float\" />"
                                               u"<prop Name=\"d\" Val=\"0.123456789\" Type=\"Double\" />"
                                               u"<prop Name=\"i1\" Val=\"1\" Type=\"Int\" />"
                                               u"<prop Name=\"i2\" Val=\"2\" Type=\"Int\" />"
                                               u"<prop Name=\"u\" Val=\"3\" Type=\"UInt\" />"
                                               u"<prop Name=\"l\" Val=\"-2\" Type=\"Long\" />"
                                               u"<prop Name=\"ul\" Val=\"4294967295\" Type=\"ULong\" />"
                                               u"<prop Name=\"ll\" Val=\"-5000000000\" Type=\"LongLong\" />"
                                               u"<prop Name=\"c\" Val=\"0xff00\" Type=\"DXColor\" />"
                                               u"<prop Name=\"b\" Val=\"0\" Type=\"Bool\" />"
                                               u"<prop Name=\"u16\" Val=\"65535\" Type=\"UInt16\" />"
                                               u"<prop Name=\"v\" Val=\"0.5 -2\" Type=\"Vector2\" />"
                                               u"<prop Name=\"s\" Val=\"text\" Type=\"String\" />"
                                               u"<prop Name=\"w\" Val=\"\u00e9\u4e2d\" Type=\"WString\" />"
                                               u"</Props>");

    // Every value reads back exactly.
    open(u"Anna");
    EXPECT_EQ(cProfile::getProperty<P::Float>("big"), 16777215.0f);
    EXPECT_EQ(cProfile::getProperty<P::Float>("f"), 0.1f);
    EXPECT_EQ(cProfile::getProperty<P::Double>("d"), 0.123456789);
    EXPECT_EQ(cProfile::getProperty<P::ULong>("ul"), 4294967295u);
    EXPECT_EQ(cProfile::getProperty<P::LongLong>("ll"), -5000000000LL);
    EXPECT_EQ(cProfile::getProperty<P::DXColor>("c"), DXColor(0, 1, 0, 0));
    EXPECT_EQ(cProfile::getProperty<P::Vector2>("v"), Vector2(0.5f, -2));
    EXPECT_EQ(cProfile::getProperty<P::UInt16>("u16"), 65535);
    EXPECT_EQ(cProfile::getProperty<P::WString>("w"), u"\u00e9\u4e2d");
    EXPECT_EQ(cProfile::table<P::Long>().at("l"), -2);
    EXPECT_EQ(cProfile::table<P::Int>().count("l"), 0u);

    // A player without values.
    cProfile::clearAllProps();
    cProfile::getInstance()->save();
    EXPECT_EQ(props("00000001"), declaration + u"<Props Name=\"Anna\"></Props>");
}

TEST(ProfileValues, ElementsOfThePropertyFileAreReadByTheirTypeName)
{
    struct Case
    {
        String type, name;
        WString value;
        std::function<bool()> check;
    };
    const Case cases[] = {
        {"Bool", "b", u"1", [] { return cProfile::table<P::Bool>().at("b"); }},
        {"Bool", "b", u"", [] { return !cProfile::table<P::Bool>().at("b"); }},
        {"ULong", "x", u"0x1F", [] { return cProfile::table<P::ULong>().at("x") == 31; }},
        {"UInt", "x", u"0x1F", [] { return cProfile::table<P::UInt>().at("x") == 0; }},
        {"DXColor", "c", u"0xff00", [] { return cProfile::table<P::DXColor>().at("c") == DXColor(0, 1, 0, 0); }},
        {"Vector2", "v", u"1,2", [] { return cProfile::table<P::Vector2>().at("v") == Vector2(1, 2); }},
        {"String", "s", u"two words", [] { return cProfile::table<P::String>().at("s") == "two words"; }},
        {"Int", "", u"5", [] { return cProfile::table<P::Int>().at("") == 5; }},
        {"Int", "i", u"abc", [] { return cProfile::table<P::Int>().at("i") == 0; }},
        {"Integer", "i", u"5", [] { return cProfile::table<P::Int>().empty(); }},
        {"float", "f", u"5", [] { return cProfile::table<P::Float>().empty(); }},
    };
    for (const auto& c : cases)
    {
        cProfile::clearAllProps();
        cProfile::setProperty(c.type, c.name, c.value);
        EXPECT_TRUE(c.check()) << c.type << " " << toString(c.value);
    }
    cProfile::clearAllProps();
}

TEST(ProfileValues, NamesThatSaveAlikeAreHeldAsOneValue)
{
    // A control byte saves as '?' and a name ends at a zero byte: names read in that would save alike are one
    // value (the later read wins), so the property file never names a value twice and reads back as written.
    const String withZero("a?\0after", 8);
    cProfile::clearAllProps();
    cProfile::setProperty("Int", "a\x01", u"1");
    cProfile::setProperty("Int", withZero, u"2");
    cProfile::setProperty("String", "t\x1F\tx", u"v");
    EXPECT_EQ(cProfile::table<P::Int>(), (cProfile::TABLE<P::Int>{{"a?", 2}}));
    EXPECT_EQ(cProfile::table<P::String>(), (cProfile::TABLE<P::String>{{"t?\tx", "v"}}));
    EXPECT_EQ(cProfile::makePropsText(), declaration + u"<Props><prop Name=\"a?\" Val=\"2\" Type=\"Int\" />"
                                                       u"<prop Name=\"t?&#9;x\" Val=\"v\" Type=\"String\" /></Props>");
    cProfile::clearAllProps();
}

TEST_F(ProfileTest, NamesAndValuesWithMarkupCharactersComeBackUnchanged)
{
    const WString name = u"A&B 'quoted' \"<tag>\"\tand\nmore";
    open(name);
    cProfile::getProperty<P::WString>("say \"<&>\"") = u"'<a href=\"x\">&amp;</a>'";
    cProfile::getProperty<P::String>("s&") = "<\"";
    close();
    EXPECT_EQ(header(),
              headerText(u"<Profiles NextID=\"2\" CurrentUser=\"A&amp;B &apos;quoted&apos; "
                         u"&quot;&lt;tag&gt;&quot;&#9;and&#10;more\" NowPlaying=\"0\" >\n"
                         u"<Profile Name=\"A&amp;B &apos;quoted&apos; &quot;&lt;tag&gt;&quot;&#9;and&#10;more\""
                         u" ID=\"1\" />\n"));
    EXPECT_EQ(cProfile::getCurrentUserName(), name);
    cProfile& store = open(name);
    EXPECT_TRUE(store.m_loaded);
    EXPECT_EQ(store.getProfileID(), "00000001");
    EXPECT_EQ(cProfile::getProperty<P::WString>("say \"<&>\""), u"'<a href=\"x\">&amp;</a>'");
    EXPECT_EQ(cProfile::getProperty<P::String>("s&"), "<\"");
}

TEST_F(ProfileTest, ByteStringsWithControlBytesSaveAsQuestionMarksAndStayThatWay)
{
    // A name or narrow value is a byte string: a control byte is saved as '?', which reads back as the same bytes,
    // so a second save writes what the first did; other bytes, Latin-1 ones too, are kept.
    open(u"Bytes");
    cProfile::getProperty<P::String>("a\x01\351b") = "v\x1F\xE9\tw";
    close();
    cProfile::clearAllProps();
    open(u"Bytes");
    EXPECT_EQ(cProfile::getProperty<P::String>("a?\351b"), "v?\xE9\tw");
    const WString first = cProfile::makePropsText();
    close();
    cProfile::clearAllProps();
    open(u"Bytes");
    EXPECT_EQ(cProfile::makePropsText(), first);
}

TEST_F(ProfileTest, DeletingPlayersTakesOnlyTheirFiles)
{
    open(u"Anna");
    open(u"Bob");
    open(u"Cleo");
    // A level save of Bob, a damaged copy kept aside, and a file of a player whose ID merely starts the same.
    writeBytes(folder() / "00000002.save", "level");
    writeBytes(folder() / "00000002.xml.broken", "old");
    writeBytes(folder() / "000000020.xml", "other");
    world.restart();

    cProfile& store = open(u"Cleo");
    store.deleteProfile(u"Nobody");
    EXPECT_EQ(store.m_user, u"Cleo");
    store.deleteProfile(u"Bob");
    EXPECT_EQ(store.m_user, u"Anna"); // the first remaining name
    EXPECT_EQ(files(), (std::set<String>{"00000001.xml", "00000002.xml.broken", "000000020.xml", "00000003.xml",
                                         "profiles.xml"}));
    EXPECT_EQ(header(), headerText(u"<Profiles NextID=\"4\" CurrentUser=\"Anna\" NowPlaying=\"1\" >\n"
                                   u"<Profile Name=\"Anna\" ID=\"1\" />\n<Profile Name=\"Cleo\" ID=\"3\" />\n"));
    // After a deletion the store writes nothing more.
    fs::remove(folder() / "00000001.xml");
    close();
    EXPECT_FALSE(fs::exists(folder() / "00000001.xml"));

    // Deleting the last player deletes the header.
    cProfile& last = open(u"Anna");
    last.deleteProfile(u"Anna");
    last.deleteProfile(u"Cleo");
    EXPECT_EQ(last.m_user, u"");
    EXPECT_FALSE(cProfile::isHeadersExist());
    close();
    EXPECT_EQ(files(), (std::set<String>{"00000002.xml.broken", "000000020.xml"}));
}

TEST_F(ProfileTest, HeadersAreReadAsTheyAre)
{
    // No NextID, a name twice (the first ID wins), elements of any name, and a file left under ID 2.
    writeBytes(folder() / "profiles.xml",
               utf16File(u"<P CurrentUser=\"Bob\" NowPlaying=\"1\"><Profile Name=\"Anna\" ID=\"0x1\"/>"
                         u"<x Name=\"Bob\" ID=\"5\"/><x Name=\"Anna\" ID=\"9\"/></P>"));
    writeBytes(folder() / "00000002.save", "left over");
    world.restart();
    EXPECT_EQ(cProfile::getCurrentUserName(), u"Bob");
    cProfile& anna = open(u"Anna");
    EXPECT_EQ(anna.getProfileID(), "00000001");
    EXPECT_EQ(header(), headerText(u"<Profiles NextID=\"1\" CurrentUser=\"Anna\" NowPlaying=\"1\" >\n"
                                   u"<Profile Name=\"Anna\" ID=\"1\" />\n<Profile Name=\"Bob\" ID=\"5\" />\n"));
    // A new player takes no ID that a player or a left-over file has.
    cProfile& cleo = open(u"Cleo");
    EXPECT_EQ(cleo.getProfileID(), "00000003");

    // save writes the header even when nothing changed.
    fs::remove(folder() / "profiles.xml");
    cleo.save();
    EXPECT_TRUE(fs::exists(folder() / "profiles.xml"));
}

TEST_F(ProfileTest, ANameTheFileCannotCarryIsHeldAsItIsSaved)
{
    // Half a surrogate pair is saved as U+FFFD: the list holds it so from the reading on, and the header keeps its
    // order from one save to the next.
    writeBytes(folder() / "profiles.xml", utf16File(u"<P><Profile Name=\"\xD8D8l\" ID=\"1\"/>"
                                                    u"<Profile Name=\"\xF765\" ID=\"2\"/></P>"));
    world.restart();
    open(u"Zed");
    const WString expected = headerText(u"<Profiles NextID=\"4\" CurrentUser=\"Zed\" NowPlaying=\"1\" >\n"
                                        u"<Profile Name=\"Zed\" ID=\"3\" />\n<Profile Name=\"\xF765\" ID=\"2\" />\n"
                                        u"<Profile Name=\"\uFFFDl\" ID=\"1\" />\n");
    EXPECT_EQ(header(), expected);
    world.restart();
    open(u"Zed");
    EXPECT_EQ(header(), expected);
}

TEST_F(ProfileTest, DamagedFilesAreKeptAsideAndTheGameGoesOn)
{
    open(u"Anna");
    cProfile::getProperty<P::Int>("Coins") = 5;
    close();
    const String damagedProps = readBytes(folder() / "00000001.xml").substr(0, 40);
    writeBytes(folder() / "00000001.xml", damagedProps);
    world.restart();

    cProfile* store = &open(u"Anna");
    EXPECT_FALSE(store->m_loaded);
    EXPECT_EQ(store->getProfileID(), "00000001");
    EXPECT_EQ(cProfile::getProperty<P::Int>("Coins"), 100);
    EXPECT_EQ(readBytes(folder() / "00000001.xml.broken"), damagedProps);
    close();
    // The store that could not read her writes nothing in her file's place: her start values are no reading of it.
    EXPECT_FALSE(fs::exists(folder() / "00000001.xml"));

    // A damaged player list is kept aside and made anew from the property files, which name their players.
    writeBytes(folder() / "00000001.xml", utf16File(declaration + u"<Props Name=\"Anna\"></Props>"));
    const String damagedHeader = utf16File(u"<Profiles NextID=\"2\"><Profile Name=\"Anna\" ID=\"1\"");
    writeBytes(folder() / "profiles.xml", damagedHeader);
    world.restart();
    EXPECT_EQ(cProfile::getCurrentUserName(), u"Anna");
    EXPECT_EQ(readBytes(folder() / "profiles.xml.broken"), damagedHeader);
    EXPECT_EQ(header(), headerText(u"<Profiles NextID=\"2\" CurrentUser=\"Anna\" NowPlaying=\"0\" >\n"
                                   u"<Profile Name=\"Anna\" ID=\"1\" />\n"));
    // A store that meets the damaged list itself does the same: Anna stays listed, Bob takes a new ID.
    writeBytes(folder() / "profiles.xml", damagedHeader);
    world.restart();
    store = &open(u"Bob");
    EXPECT_TRUE(store->m_loaded);
    EXPECT_EQ(store->getProfileID(), "00000002");
    close();
    EXPECT_EQ(header(), headerText(u"<Profiles NextID=\"3\" CurrentUser=\"Bob\" NowPlaying=\"0\" >\n"
                                   u"<Profile Name=\"Anna\" ID=\"1\" />\n<Profile Name=\"Bob\" ID=\"2\" />\n"));
    EXPECT_EQ(readBytes(folder() / "profiles.xml.broken1"), damagedHeader);
    cLogManager::get().closeAll();
    String log = world.syslog();
    EXPECT_NE(log.find("profiles.xml.broken1"), String::npos);
}

// Bob's property file is damaged; the folder refuses to set it aside, or takes the copy. Met again in the same run,
// once the folder takes writes too, Bob still fails to load, and no save or end of a store writes his values in
// place of his file: the damaged bytes stay under their name (read-only) or in the copy.
TEST_F(ProfileTest, APlayerWhoseFileCouldNotBeReadIsNeverWrittenInItsPlace)
{
    for (const Bool readOnly : {true, false})
    {
        SCOPED_TRACE(readOnly ? "a read-only folder" : "a folder that takes the copy");
        fs::remove_all(folder());
        world.restart();
        open(u"Anna");
        open(u"Bob");
        for (int i = 0; i < 20; ++i)
            cProfile::getProperty<P::Int>("Value" + std::to_string(i)) = i;
        close();
        const String damaged = readBytes(folder() / "00000002.xml").substr(0, 300);
        writeBytes(folder() / "00000002.xml", damaged);
        world.restart();
        const fs::path kept = folder() / (readOnly ? "00000002.xml" : "00000002.xml.broken");

        world.faults().readOnly = readOnly;
        for (const char* when : {"met", "met again", "met once the folder takes writes"})
        {
            SCOPED_TRACE(when);
            if (String(when) == "met once the folder takes writes")
                world.faults().readOnly = false;
            cProfile& bob = open(u"Bob");
            EXPECT_FALSE(bob.m_loaded);
            EXPECT_EQ(bob.m_leftInPlace, readOnly);
            EXPECT_EQ(bob.getProfileID(), "00000002");
            cProfile::getProperty<P::Int>("Coins") = 5;
            failureOf([&] { bob.save(); });
            if (readOnly && String(when) != "met once the folder takes writes")
            {
                // Forgotten while the folder refuses the list: the list stays as it is on the disk, with him.
                bob.forgetProfile(bob.m_user);
                NAME_LIST names;
                bob.getNames(names);
                EXPECT_EQ(names, (NAME_LIST{u"Anna", u"Bob"}));
                EXPECT_EQ(bob.m_user, u"Bob");
            }
            close();
            EXPECT_EQ(readBytes(kept), damaged);
            EXPECT_EQ(fs::exists(folder() / "00000002.xml"), readOnly);
        }
        // Forgotten, he leaves the list; his file stays where it is.
        cProfile& bob = open(u"Bob");
        bob.forgetProfile(u"Bob");
        EXPECT_EQ(bob.m_user, u"Anna");
        close();
        EXPECT_EQ(readBytes(kept), damaged);
    }
    EXPECT_NE(world.syslog().find("\"profiles/00000002.xml\" was passed over as unreadable"), String::npos);
}

TEST_F(ProfileTest, AFailedSaveKeepsTheFilesThatWereThere)
{
    open(u"Anna");
    cProfile::getProperty<P::Int>("Coins") = 5;
    cProfile::getInstance()->save();
    const String header = readBytes(folder() / "profiles.xml");
    const String values = readBytes(folder() / "00000001.xml");

    cProfile::getProperty<P::Int>("Coins") = 6;
    world.faults().failRename = true;
    EXPECT_EQ(failureOf([] { cProfile::getInstance()->save(); }),
              "File \"profiles/profiles.xml\" was not saved: the new copy could not replace the old.");
    world.faults().writeBudget = 10;
    world.faults().failRename = false;
    EXPECT_NE(failureOf([] { cProfile::getInstance()->save(); }), "no failure");
    world.faults().writeBudget = std::numeric_limits<size_t>::max();
    EXPECT_EQ(readBytes(folder() / "profiles.xml"), header);
    EXPECT_EQ(readBytes(folder() / "00000001.xml"), values);
}

TEST_F(ProfileTest, TheProfilesFolderStaysInsideTheUserFolder)
{
    struct Case
    {
        const char* value;
        String folder; // "!" + failure
    };
    const Case cases[] = {
        {"profiles", "profiles/"},
        {"a/b/", "a/b/"},
        {"../elsewhere", "!The profiles folder \"../elsewhere/\" leaves the user folder."},
        {"/tmp", "!The profiles folder \"/tmp/\" leaves the user folder."},
        {"a\\..\\..", "!The profiles folder \"a\\..\\../\" leaves the user folder."},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        world.writeData("sys/constants.xml",
                        String("<c><game app_directory='ColourCascade' profiles='") + c.value + "'/></c>");
        world.restart();
        if (c.folder[0] == '!')
            EXPECT_EQ(failureOf([] { cProfile::getProfilesDir(); }), c.folder.substr(1));
        else
            EXPECT_EQ(cProfile::getProfilesDir(), c.folder);
    }
    // The last, empty folder puts the files at the top of the user folder.
    open(u"Anna");
    close();
    EXPECT_TRUE(fs::exists(world.user() / "profiles.xml"));
    EXPECT_TRUE(fs::exists(world.user() / "00000001.xml"));
}

TEST_F(ProfileTest, AStoreOfNoNameReadsAndWritesNothing)
{
    open(u"Anna");
    close();
    const String header = readBytes(folder() / "profiles.xml");
    cProfile& store = open(u"");
    EXPECT_TRUE(store.m_loaded);
    EXPECT_EQ(failureOf([&] { store.getProfileID(); }), "ProfileID error.");
    store.save();
    close();
    EXPECT_EQ(readBytes(folder() / "profiles.xml"), header);
    open(u"x");
    EXPECT_EQ(failureOf([] { cProfile second(u"y"); }), "Object already exist.");
}

TEST_F(ProfileTest, AFolderThatRefusesWritingLosesNothingAndIsNoDamagedProfile)
{
    struct sCase
    {
        const char* name;
        Bool diskFull, readOnly;
        Platform::eFileFault fault;
    };
    const sCase cases[] = {
        {"full disk", true, false, Platform::eFileFault::Full},
        {"read-only folder", false, true, Platform::eFileFault::ReadOnly},
    };
    for (const sCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        fs::remove_all(folder());
        world.restart();
        open(u"Anna");
        cProfile::getProperty<P::Int>("Coins") = 7;
        open(u"Bob");
        close();
        writeBytes(folder() / "00000001.save", "Anna's level");
        world.restart();
        const FOLDER_SNAPSHOT before = snapshot(world.user());

        world.faults().diskFull = row.diskFull;
        world.faults().readOnly = row.readOnly;
        // The player is read whole: what cannot be written is told apart from what cannot be read.
        cProfile& store = open(u"Anna");
        EXPECT_TRUE(store.m_loaded);
        EXPECT_EQ(store.getSaveFault(), row.fault);
        EXPECT_EQ(cProfile::getProperty<P::Int>("Coins"), 7);
        NAME_LIST names;
        store.getNames(names);
        EXPECT_EQ(names, (NAME_LIST{u"Anna", u"Bob"}));
        // A save raises and keeps the old files; the end of the store only logs.
        cProfile::getProperty<P::Int>("Coins") = 8;
        EXPECT_NE(failureOf([&] { store.save(); }), "no failure");
        EXPECT_EQ(store.getSaveFault(), row.fault);
        close();
        // A new player cannot be written either, and nothing of the others goes.
        open(u"Cleo");
        close();
        EXPECT_EQ(snapshot(world.user()), before);

        // Room again: the next save writes.
        world.faults().diskFull = false;
        world.faults().readOnly = false;
        cProfile& again = open(u"Anna");
        EXPECT_EQ(cProfile::getProperty<P::Int>("Coins"), 7);
        cProfile::getProperty<P::Int>("Coins") = 9;
        again.save();
        EXPECT_EQ(again.getSaveFault(), Platform::eFileFault::None);
        close();
        EXPECT_NE(props("00000001").find(u"Val=\"9\""), WString::npos);
    }
    EXPECT_NE(world.syslog().find("The files of the player \"Anna\" were not saved"), String::npos);
}

TEST_F(ProfileTest, PlayersSharingAnIdInTheListGetFreshIdsAboveEveryFile)
{
    // Bob and Cleo claim Anna's ID; a level save lies under ID 7.
    writeBytes(folder() / "profiles.xml",
               utf16File(u"<Profiles NextID=\"2\" CurrentUser=\"Bob\"><Profile Name=\"Anna\" ID=\"1\"/>"
                         u"<Profile Name=\"Bob\" ID=\"1\"/><Profile Name=\"Cleo\" ID=\"1\"/></Profiles>"));
    writeBytes(folder() / "00000001.xml", utf16File(u"<Props Name=\"Anna\"><prop Name=\"Coins\" Val=\"5\" "
                                                    u"Type=\"Int\"/></Props>"));
    writeBytes(folder() / "00000007.save", "someone's level");
    world.restart();

    cProfile& bob = open(u"Bob");
    EXPECT_EQ(bob.getProfileID(), "00000008");
    // Bob does not read Anna's values, and his save does not write over them.
    EXPECT_EQ(cProfile::getProperty<P::Int>("Coins"), 100);
    close();
    EXPECT_EQ(header(), headerText(u"<Profiles NextID=\"10\" CurrentUser=\"Bob\" NowPlaying=\"0\" >\n"
                                   u"<Profile Name=\"Anna\" ID=\"1\" />\n<Profile Name=\"Bob\" ID=\"8\" />\n"
                                   u"<Profile Name=\"Cleo\" ID=\"9\" />\n"));
    EXPECT_NE(props("00000001").find(u"Val=\"5\""), WString::npos);
    EXPECT_NE(props("00000008").find(u"Name=\"Bob\""), WString::npos);
    EXPECT_EQ(open(u"Anna").getProfileID(), "00000001");
    EXPECT_EQ(cProfile::getProperty<P::Int>("Coins"), 5);
}

TEST_F(ProfileTest, ALostPlayerListIsMadeAnewFromThePropertyFiles)
{
    open(u"Anna");
    cProfile::getProperty<P::Int>("Coins") = 11;
    open(u"Bob");
    cProfile::getProperty<P::Int>("Coins") = 22;
    close();
    writeBytes(folder() / "00000002.save", "Bob's level");
    // A file of another kind under a high ID, and a property file that names nobody.
    writeBytes(folder() / "00000009.save", "orphan");
    // A property file that names nobody (the form written before the files named their players) is listed under
    // a name made from its ID; it is not written until that player plays.
    const String unnamed = utf16File(u"<Props><prop Name=\"Coins\" Val=\"4\" Type=\"Int\"/></Props>");
    writeBytes(folder() / "00000004.xml", unnamed);
    fs::remove(folder() / "profiles.xml");
    world.restart();

    EXPECT_FALSE(cProfile::isHeadersExist());
    EXPECT_TRUE(cProfile::restoreHeaders());
    EXPECT_EQ(header(), headerText(u"<Profiles NextID=\"10\" CurrentUser=\"Anna\" NowPlaying=\"0\" >\n"
                                   u"<Profile Name=\"Anna\" ID=\"1\" />\n<Profile Name=\"Bob\" ID=\"2\" />\n"
                                   u"<Profile Name=\"Player 4\" ID=\"4\" />\n"));
    EXPECT_EQ(cProfile::getCurrentUserName(), u"Anna");
    EXPECT_EQ(open(u"Bob").getProfileID(), "00000002");
    EXPECT_EQ(cProfile::getProperty<P::Int>("Coins"), 22);

    // A store that finds no list reads the players from their files as well; a new player takes an ID above
    // every file of the folder.
    close();
    fs::remove(folder() / "profiles.xml");
    world.restart();
    EXPECT_EQ(open(u"Anna").getProfileID(), "00000001");
    EXPECT_EQ(cProfile::getProperty<P::Int>("Coins"), 11);
    EXPECT_EQ(open(u"Dora").getProfileID(), "00000010");
    close();
    EXPECT_EQ(header(), headerText(u"<Profiles NextID=\"11\" CurrentUser=\"Dora\" NowPlaying=\"0\" >\n"
                                   u"<Profile Name=\"Anna\" ID=\"1\" />\n<Profile Name=\"Bob\" ID=\"2\" />\n"
                                   u"<Profile Name=\"Dora\" ID=\"10\" />\n<Profile Name=\"Player 4\" ID=\"4\" />\n"));
    EXPECT_EQ(readBytes(folder() / "00000002.save"), "Bob's level");
    EXPECT_EQ(readBytes(folder() / "00000004.xml"), unnamed);
    // Played, he is read from his file, which names him from then on.
    EXPECT_EQ(open(u"Player 4").getProfileID(), "00000004");
    EXPECT_EQ(cProfile::getProperty<P::Int>("Coins"), 4);
    close();
    EXPECT_NE(props("00000004").find(u"<Props Name=\"Player 4\">"), WString::npos);

    // Without a single property file there is nothing to restore: a first run.
    fs::remove_all(folder());
    writeBytes(folder() / "00000004.save", "someone's level");
    world.restart();
    EXPECT_FALSE(cProfile::restoreHeaders());
    EXPECT_FALSE(cProfile::isHeadersExist());
}

// A damaged player list, met in a folder that takes writes, a read-only one and on a full disk: the list is made anew
// from the players' own files (in memory while the disk refuses it), the player it named is current again where
// its bytes still tell him (by name, or by his entry's ID when his file names nobody), and no new player is made in
// his place. A file without a name is listed under a name made from its ID and stays as it is until he plays. With
// the folder writable again, the list is written and the damaged bytes lie on the disk once.
TEST_F(ProfileTest, ADamagedPlayerListIsMadeAnewFromThePlayersOwnFilesInEveryFolder)
{
    using eListRead = cProfile::eListRead;
    struct sCase
    {
        const char* name;
        Bool readOnly, diskFull;
        const char16_t* named; // the list's CurrentUser
        size_t kept;           // its bytes left
        eListRead found;
        const char16_t* current;
        Int coins;
    };
    // The list's first tag ends at byte 192 (Bob) or 194 (Cleo); Cleo's entry, the last, ends at byte 378.
    const sCase cases[] = {
        {"a folder that takes writes", false, false, u"Bob", 200, eListRead::SetAside, u"Bob", 22},
        {"a read-only folder", true, false, u"Bob", 200, eListRead::LeftInPlace, u"Bob", 22},
        {"a full disk", false, true, u"Bob", 200, eListRead::SetAside, u"Bob", 22},
        {"cut in its first tag, writable", false, false, u"Bob", 120, eListRead::SetAside, u"Anna", 11},
        {"cut in its first tag, read-only", true, false, u"Bob", 120, eListRead::LeftInPlace, u"Anna", 11},
        {"the unnamed player's entry read", false, false, u"Cleo", 390, eListRead::SetAside, u"Player 3", 33},
        {"the unnamed player's entry read, read-only", true, false, u"Cleo", 390, eListRead::LeftInPlace, u"Player 3",
         33},
        {"the unnamed player's entry cut", false, false, u"Cleo", 200, eListRead::SetAside, u"Anna", 11},
    };
    const String unnamed = utf16File(declaration + u"<Props><prop Name=\"Coins\" Val=\"33\" Type=\"Int\" /></Props>");
    for (const sCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        fs::remove_all(folder());
        world.restart();
        open(u"Anna");
        cProfile::getProperty<P::Int>("Coins") = 11;
        open(u"Bob");
        cProfile::getProperty<P::Int>("Coins") = 22;
        close();
        writeBytes(folder() / "00000003.xml", unnamed);
        const String damaged =
            utf16File(declaration + u"\n<Profiles NextID=\"4\" CurrentUser=\"" + row.named +
                      u"\" NowPlaying=\"0\" >\n<Profile Name=\"Anna\" ID=\"1\" />\n<Profile Name=\"Bob\" ID=\"2\" />\n"
                      u"<Profile Name=\"Cleo\" ID=\"3\" />\n</Profiles>")
                .substr(0, row.kept);
        writeBytes(folder() / "profiles.xml", damaged);
        world.restart();
        world.faults().readOnly = row.readOnly;
        world.faults().diskFull = row.diskFull;

        eListRead found = eListRead::Read;
        EXPECT_EQ(cProfile::getCurrentUserName(&found), row.current);
        EXPECT_EQ(found, row.found);
        for (int meeting = 0; meeting < 2; ++meeting)
        {
            SCOPED_TRACE(meeting == 0 ? "met" : "met again");
            cProfile& store = open(row.current);
            EXPECT_TRUE(store.m_loaded);
            EXPECT_EQ(cProfile::getProperty<P::Int>("Coins"), row.coins);
            NAME_LIST names;
            store.getNames(names);
            EXPECT_EQ(names, (NAME_LIST{u"Anna", u"Bob", u"Player 3"}));
            EXPECT_EQ(store.getSaveFault(), row.readOnly   ? Platform::eFileFault::ReadOnly
                                            : row.diskFull ? Platform::eFileFault::Full
                                                           : Platform::eFileFault::None);
            close();
        }
        if (WString(row.current) != u"Player 3" || row.readOnly)
        {
            EXPECT_EQ(readBytes(folder() / "00000003.xml"), unnamed);
        }

        world.faults().readOnly = false;
        world.faults().diskFull = false;
        open(row.current);
        close();
        EXPECT_EQ(header(), headerText(u"<Profiles NextID=\"4\" CurrentUser=\"" + WString(row.current) +
                                       u"\" NowPlaying=\"0\" >\n<Profile Name=\"Anna\" ID=\"1\" />\n"
                                       u"<Profile Name=\"Bob\" ID=\"2\" />\n<Profile Name=\"Player 3\" ID=\"3\" />\n"));
        Int copies = 0;
        for (const auto& [name, bytes] : snapshot(folder()))
            copies += bytes == damaged ? 1 : 0;
        EXPECT_EQ(copies, 1);
    }
}

TEST_F(ProfileTest, AForgottenPlayerLeavesTheListAndKeepsEveryFile)
{
    open(u"Anna");
    open(u"Bob");
    close();
    writeBytes(folder() / "00000002.save", "Bob's level");
    writeBytes(folder() / "00000002.xml.broken", "damaged");
    world.restart();
    const FOLDER_SNAPSHOT before = snapshot(folder());

    cProfile& store = open(u"Bob");
    store.forgetProfile(u"Bob");
    EXPECT_EQ(store.m_user, u"Anna");
    close();
    EXPECT_EQ(header(), headerText(u"<Profiles NextID=\"3\" CurrentUser=\"Anna\" NowPlaying=\"1\" >\n"
                                   u"<Profile Name=\"Anna\" ID=\"1\" />\n"));
    FOLDER_SNAPSHOT after = snapshot(folder());
    after.erase("profiles.xml");
    FOLDER_SNAPSHOT expected = before;
    expected.erase("profiles.xml");
    EXPECT_EQ(after, expected);
    // No new player takes the ID the kept files are named after.
    EXPECT_EQ(open(u"Cleo").getProfileID(), "00000003");
}

// A player whose property file cannot be read leaves the list; what the failed load holds (the start values, or
// what was read before the damage) is his and never reaches the file of the player who became current.
TEST_F(ProfileTest, AfterADamagedPlayerIsForgottenNoSaveWritesTheOtherPlayersFile)
{
    open(u"Anna");
    cProfile::getProperty<P::Int>("Coins") = 900;
    cProfile::getProperty<P::WString>("Story") = u"begun";
    open(u"Bob");
    for (int i = 0; i < 20; ++i)
        cProfile::getProperty<P::Int>("Value" + std::to_string(i)) = i;
    close();
    String bob = readBytes(folder() / "00000002.xml");
    ASSERT_GT(bob.size(), 300u);
    writeBytes(folder() / "00000002.xml", bob.substr(0, 300));
    world.restart();
    const String anna = readBytes(folder() / "00000001.xml");

    cProfile& store = open(u"Bob");
    ASSERT_FALSE(store.m_loaded);
    store.forgetProfile(u"Bob");
    EXPECT_EQ(store.m_user, u"Anna");
    store.save();
    EXPECT_EQ(readBytes(folder() / "00000001.xml"), anna);
    close();
    EXPECT_EQ(readBytes(folder() / "00000001.xml"), anna);
    EXPECT_EQ(readBytes(folder() / "00000002.xml.broken"), bob.substr(0, 300));

    // Anna, read from her own file, has what she had.
    open(u"Anna");
    EXPECT_EQ(cProfile::getProperty<P::Int>("Coins"), 900);
    EXPECT_EQ(cProfile::getProperty<P::WString>("Story"), u"begun");
}

// A listed player without a property file is read with the start values (a player whose file was never written);
// one of whom only a copy set aside as unreadable is left (a run stopped before the list was written without him)
// failed to load: his start values are no reading of his file.
TEST_F(ProfileTest, APlayerOfWhomOnlyACopySetAsideIsLeftFailsToLoad)
{
    struct sCase
    {
        const char* name;
        Bool ownFile;                    // his property file, Coins 40, stays
        std::vector<const char*> others; // files written beside it
        Bool loaded;
        Int coins;
    };
    const sCase cases[] = {
        {"no file ever written", false, {}, true, 100},
        {"his file beside an older copy set aside", true, {"00000002.xml.broken"}, true, 40},
        {"a copy set aside", false, {"00000002.xml.broken"}, false, 100},
        {"a numbered copy set aside", false, {"00000002.xml.broken2"}, false, 100},
        {"his level save set aside", false, {"00000002.save.broken"}, true, 100},
        {"another ID's copy set aside", false, {"00000003.xml.broken", "000000020.xml.broken"}, true, 100},
    };
    for (const sCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        fs::remove_all(folder());
        world.restart();
        open(u"Anna");
        open(u"Bob");
        cProfile::getProperty<P::Int>("Coins") = 40;
        close();
        if (!row.ownFile)
            fs::remove(folder() / "00000002.xml");
        for (const char* name : row.others)
            writeBytes(folder() / name, "<Props><prop Name=");
        world.restart();

        cProfile& bob = open(u"Bob");
        EXPECT_EQ(bob.m_loaded, row.loaded);
        EXPECT_EQ(bob.getProfileID(), "00000002");
        EXPECT_EQ(cProfile::getProperty<P::Int>("Coins"), row.coins);
        close();
    }
    EXPECT_NE(world.syslog().find("\"profiles/00000002.xml\" was set aside as unreadable"), String::npos);
}
