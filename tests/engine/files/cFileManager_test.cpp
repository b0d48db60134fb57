/*
 * Tests the file index that cFileManager builds over a test world: loose files and packs in the
 * install data folder, then a pack and loose files in the user folder. Each name is keyed in lower
 * case with '/' separators and resolves to its highest source. sIndexWorld starts the world with
 * the file manager and reads or lists through it, and failureText turns whatever was thrown into
 * one comparable line. Further cases cover how the installed constants name the user folder,
 * start-up failures that name a folder and its reason, pack filtering, user-file writes and
 * deletions, setting damaged files aside, and raw-path moves that fall back to copying.
 */
#include "engine/core/cString.h"
#include "engine/files/cFileManager.h"
#include "engine/files/writeUserFile.h"
#include "engine/text/conversions.h"
#include "engine/text/utf.h"
#include "tests/engine/files/PackWriter.h"
#include "tests/support/TestWorld.h"
#include "tests/support/cFaultyFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace fs = std::filesystem;

namespace
{

// Runs the action and returns what it threw: for a cTrace only the text before the first newline
// (the failure itself, without the call-stack lines after it), for a plain text the whole text,
// and "no failure" when nothing was thrown. Any other exception type passes through to the test.
String failureText(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const Engine::cTrace& error)
    {
        return error.substr(0, error.find('\n'));
    }
    catch (const char* error)
    {
        return error;
    }
    return "no failure";
}

// An install data folder and a user folder; the index is built on demand.
// The file index over a test world, with readers of what it finds.
struct sIndexWorld
{
    // Every helper below goes through this world; one sIndexWorld per loop round keeps the folders
    // and the file manager's single instance apart between cases.
    cTestWorld world;

    fs::path data() const { return world.data(); }
    fs::path user() const { return world.user(); }

    // The index is built during this start, so files must be written before it; files written
    // later count only after a stop and a new start, as the broken-pack case does.
    cFileManager& start(fPackFilter filter = nullptr)
    {
        world.withFiles(filter).start();
        return world.files();
    }

    String read(const String& name)
    {
        // Opens by key, so the name is folded before the look-up; a missing name throws a text
        // instead of returning a file, which is what failureText catches.
        std::unique_ptr<iFile> file(world.files().open(name));
        String bytes(file->getSize(), '\0');
        // The buffer is sized from getSize and then trimmed to the count that read returned, so a
        // short read yields fewer bytes instead of trailing zeros.
        bytes.resize(file->read(bytes.data(), static_cast<ULong>(bytes.size())));
        return bytes;
    }

    std::list<String> listed(const String& folder, Bool recursive)
    {
        // A fresh list per call keeps each listing apart from earlier ones.
        std::list<String> names;
        world.files().getIndexedFilenames(folder, names, recursive);
        return names;
    }
};

} // namespace

// Sources rank from lowest to highest: base loose files, base packs in walk order, the user pack,
// then user loose files. Traced: a.txt lies in all four, so the user's loose copy wins; b.txt's
// best source is the user pack; c.txt's is the first base pack; d.txt lies only among the base
// loose files. Pack 2's "A.TXT" keys to "a.txt" as well.
TEST(FileIndex, OneNameMeansTheFileOfTheHighestSource)
{
    sIndexWorld w;
    // "a" lies in all four sources, "b" in all but the user's loose files, and so on down.
    writeBytes(w.data() / "a.txt", "base loose");
    writeBytes(w.data() / "b.txt", "base loose");
    writeBytes(w.data() / "c.txt", "base loose");
    writeBytes(w.data() / "d.txt", "base loose");
    writePack(w.data() / "packs" / "1.pack",
              {{"a.txt", "base pack 1"}, {"b.txt", "base pack 1"}, {"c.txt", "base pack 1"}, {"e.txt", "base pack 1"}});
    writePack(w.data() / "packs" / "2.pack", {{"A.TXT", "base pack 2"}, {"e.txt", "base pack 2"}});
    writePack(w.user() / "user.pack", {{"a.txt", "user pack"}, {"b.txt", "user pack"}});
    writeBytes(w.user() / "a.txt", "user loose");
    cFileManager& files = w.start();

    EXPECT_EQ(w.read("a.txt"), "user loose");
    EXPECT_EQ(w.read("B.txt"), "user pack");
    EXPECT_EQ(w.read("c.txt"), "base pack 1");
    EXPECT_EQ(w.read("d.txt"), "base loose");
    EXPECT_EQ(w.read("e.txt"), "base pack 2"); // the pack the walk lists later wins
    // True for a.txt, whose winner is a loose user file, and false for b.txt, whose winner is a
    // member of the user pack.
    EXPECT_TRUE(files.isCommonExist("A.txt"));
    EXPECT_FALSE(files.isCommonExist("b.txt"));

    // Deleting the user's file uncovers what it hid.
    EXPECT_TRUE(files.deleteFile("a.txt"));
    // The entry is resolved again rather than dropped: the next source down, the user pack, now
    // answers for a.txt.
    EXPECT_EQ(w.read("a.txt"), "user pack");
    EXPECT_FALSE(files.isCommonExist("a.txt"));
    EXPECT_FALSE(files.deleteFile("c.txt")); // only the user folder is ever touched
    EXPECT_EQ(w.read("c.txt"), "base pack 1");
}

// Only A to Z are lowered in keys and separators become '/'; names whose own part or any folder
// part starts with '.' are not indexed. Pack files found in the data folder, at its top or in a
// subfolder, are sources and not entries, while a pack that is a member of another pack stays an
// ordinary member.
TEST(FileIndex, KeysAndWhatIsIndexed)
{
    sIndexWorld w;
    writeBytes(w.data() / "UI" / "Menu.XML", "menu");
    writeBytes(w.data() / "ui" / "caf\xC3\xA9.txt", "accent");
    writeBytes(w.data() / ".hidden", "x");
    writeBytes(w.data() / ".svn" / "entries", "x");
    writeBytes(w.data() / "ui" / ".skip" / "deep.txt", "x");
    writeBytes(w.data() / "ui" / "note.txt.", "x");
    // A member ending in '/' is a folder entry and gets no key; the backslash in "Win\Path.txt" is
    // keyed as '/'.
    writePack(w.data() / "Extra.PACK", {{"Folder/", ""}, {"Win\\Path.txt", "backslash"}, {"inner.pack", "member"}});
    writePack(w.data() / "inner_source.pack", {{"only.txt", "x"}});
    cFileManager& files = w.start();

    EXPECT_EQ(w.read("ui/menu.xml"), "menu");
    EXPECT_EQ(w.read("UI/MENU.XML"), "menu");
    EXPECT_TRUE(files.isExist("ui/caf\xe9.txt")); // other letters are not folded
    EXPECT_FALSE(files.isExist("ui/caf\xc9.txt"));
    EXPECT_FALSE(files.isExist(".hidden"));
    EXPECT_FALSE(files.isExist(".svn/entries"));
    EXPECT_FALSE(files.isExist("ui/.skip/deep.txt"));
    EXPECT_FALSE(files.isExist("extra.pack"));      // a pack whatever the case of its extension
    EXPECT_EQ(w.read("win/path.txt"), "backslash"); // members are keyed with "/"
    EXPECT_FALSE(files.isExist("win\\path.txt"));
    EXPECT_FALSE(files.isExist("ui\\menu.xml")); // look-ups turn no separators
    EXPECT_FALSE(files.isExist("folder/"));
    EXPECT_EQ(w.read("inner.pack"), "member"); // packs inside packs stay members
    EXPECT_EQ(w.read("only.txt"), "x");

    // The two logo images are indexed whether they exist or not.
    EXPECT_TRUE(files.isExist("../logo/logo.png"));
    EXPECT_TRUE(files.isExist("../logo/fgd1024.png"));
    // The entry exists even without a file on disk, so the read fails at open with "Can't open
    // file" rather than with the not-found text.
    EXPECT_EQ(failureText([&] { w.read("../logo/logo.png"); }).rfind("Can't open file \"", 0), 0u);

    // The not-found text quotes the folded key, not the name as it was asked.
    EXPECT_EQ(failureText([&] { w.read("Missing.txt"); }), "File \"missing.txt\" not found.");
    // The base folder is reported lowered; the files are still found on this case-sensitive disk.
    String base = w.data().string() + "/";
    // Lowers only A to Z, the same folding the keys use, to build the expected base folder text.
    for (char& c : base)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // getBaseDir is wide, so the UTF-8 path is converted before the comparison.
    EXPECT_EQ(files.getBaseDir(), utf8ToWString(base));
}

TEST(FileIndex, FolderListings)
{
    // A folder of the test's own: the game's data, copied into the world, has folders of its own.
    sIndexWorld w;
    for (const char* name : {"lists/menu/a.xml", "lists/menu/b/c.xml", "lists/menux.xml", "lists/other.xml", "top.xml"})
        writeBytes(w.data() / name, "x");
    w.start();

    using L = std::list<String>;
    // Without recursion only files directly in the folder are listed; "lists/menux.xml" shares the
    // text prefix but not the folder, so it stays out.
    EXPECT_EQ(w.listed("lists/menu", false), (L{"lists/menu/a.xml"}));
    EXPECT_EQ(w.listed("Lists/Menu", true), (L{"lists/menu/a.xml", "lists/menu/b/c.xml"}));
    // With a trailing '/' on the folder, only direct files come back even though recursion is
    // asked for: "b/c.xml" is missing here.
    EXPECT_EQ(w.listed("lists/menu/", true), (L{"lists/menu/a.xml"}));
    EXPECT_EQ(w.listed("lists", false), (L{"lists/menux.xml", "lists/other.xml"}));
    // An empty folder name lists nothing, even recursively, though top.xml lies at the top.
    EXPECT_EQ(w.listed("", true), L{});
    // The listing appends after what the list already holds.
    L kept{"earlier"};
    w.world.files().getIndexedFilenames("lists/menu", kept, false);
    EXPECT_EQ(kept, (L{"earlier", "lists/menu/a.xml"}));

    std::list<WString> paths;
    // getFileList takes a full wide disk path, not a key; without recursion it finds the two files
    // directly in lists, menux.xml first.
    w.world.files().getFileList(utf8ToWString((w.data() / "lists").string()), paths, false);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths.front(), utf8ToWString((w.data() / "lists" / "menux.xml").string()));
}

// getFileName lowers the path and keeps what follows the last '/'; getFileExt keeps what follows
// the last '.' of the whole path, even across a '/'. Traced: "folder.d/File" gives the name "file"
// and the extension "d/file"; "ends." keeps its dot in the name and has an empty extension; "dir/"
// gives an empty name.
TEST(FileIndex, PathHelpers)
{
    struct Case
    {
        String path, name, ext;
    };
    const Case cases[] = {
        {"UI/Menu.XML", "menu.xml", "xml"},
        {"plain", "plain", ""},
        {"folder.d/File", "file", "d/file"}, // the last "." may stand in a folder's name
        {"ends.", "ends.", ""},
        {"dir/", "", ""},
        {"a.b.Pack", "a.b.pack", "pack"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(cFileManager::getFileName(c.path), c.name) << c.path;
        EXPECT_EQ(cFileManager::getFileExt(c.path), c.ext) << c.path;
    }
}

// The user folder is the application-data folder joined with app_directory from the installed
// sys/constants.xml, or with window_title when app_directory is empty, with backslashes turned
// into '/'. A missing game element or attribute, or a value naming a place outside the
// application-data folder, fails the start with the text shown.
TEST(FileIndex, TheUserFolderIsNamedByTheInstalledConstants)
{
    struct Case
    {
        String game;
        String folder; // empty: construction fails with the text
        String failure;
    };
    const Case cases[] = {
        {"<game app_directory='Mine' window_title='Title'/>", "Mine", ""},
        {"<game app_directory='' window_title='My Title'/>", "My Title", ""},
        {"<game app_directory='Deep\\Nest'/>", "Deep/Nest", ""},
        {"<game/>", "", "app_directory not defined."},
        {"<other/>", "", "app_directory not defined."},
        {"<game app_directory='../outside'/>", "",
         "app_directory \"../outside\" does not name a folder inside the application-data folder."},
        {"<game app_directory='/etc'/>", "",
         "app_directory \"/etc\" does not name a folder inside the application-data folder."},
    };
    for (const auto& c : cases)
    {
        sIndexWorld w;
        w.world.writeData("sys/constants.xml", "<constants>" + c.game + "</constants>");
        if (c.failure.empty())
        {
            cFileManager& files = w.start();
            fs::path folder = w.world.appData / c.folder;
            // getAppDir is wide and ends with '/'.
            EXPECT_EQ(files.getAppDir(), utf8ToWString(folder.string() + "/"));
            EXPECT_TRUE(fs::is_directory(folder));
            // Masking with perms::all and comparing with owner_all requires owner-only
            // permissions: no group or other bits on the made folder.
            EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << c.game;
        }
        else
            EXPECT_EQ(failureText([&] { w.start(); }), c.failure) << c.game;
        // A failed start leaves no file-manager instance; a good one registers the world's own
        // manager as the single instance.
        EXPECT_EQ(cFileManager::getInstance(), c.failure.empty() ? &w.world.files() : nullptr);
    }

    // A user copy of the constants has no say in the folder's name.
    sIndexWorld w;
    writeBytes(w.user() / "sys" / "constants.xml", "<c><game app_directory='Other'/></c>");
    cFileManager& files = w.start();
    // The folder stays the world's default user folder and not appData/Other, even though the
    // user's copy of the constants is indexed.
    EXPECT_EQ(files.getAppDir(), utf8ToWString(w.user().string() + "/"));
    EXPECT_TRUE(files.isCommonExist("sys/constants.xml"));
    // A second manager while one lives throws the same text as the other single-instance classes.
    EXPECT_EQ(failureText([&] { cFileManager second("pack", nullptr, u"/x"); }), "Object already exist.");
}

// Every save goes into the user folder: one that cannot be made ends the start at once, naming the folder, the
// level that failed when it is another, and the reason; a data folder that cannot be read is named likewise.
TEST(FileIndex, AFolderTheStartCannotUseIsNamedWithItsReason)
{
    struct Case
    {
        const char* name;
        std::function<String(sIndexWorld&)> prepare; // returns the expected first line
    };
    const Case cases[] = {
        {"the application-data folder is a file",
         [](sIndexWorld& w) {
             writeBytes(w.world.root / "plain", "a file");
             // With the application-data folder pointing at a plain file, the level above the user
             // folder fails, so the text names that level apart from the whole folder.
             w.world.system().appData = utf8ToWString((w.world.root / "plain").string());
             return "The user folder \"" + (w.world.root / "plain" / "ColourCascade").string() +
                    "\" cannot be made: \"" + (w.world.root / "plain").string() +
                    "\": a file of that name is in the way.";
         }},
        {"the user folder is a file",
         [](sIndexWorld& w) {
             // Here the user folder's own level is the file, so no separate level is named.
             writeBytes(w.user(), "a file");
             return "The user folder \"" + w.user().string() + "\" cannot be made: a file of that name is in the way.";
         }},
        {"the system's reason for a level",
         [](sIndexWorld& w) {
             const fs::path longName = w.world.root / String(300, 'n');
             w.world.system().appData = utf8ToWString(longName.string());
             // The system's reason comes with a trailing newline; the expected text has a '.'
             // after the reason instead, so the newline is trimmed.
             w.world.system().lastError = "File name too long\n";
             return "The user folder \"" + (longName / "ColourCascade").string() + "\" cannot be made: \"" +
                    longName.string() + "\": File name too long.";
         }},
        {"the data folder is missing",
         [](sIndexWorld& w) {
             // Removing the data folder makes the start fail while reading it, not while making
             // the user folder.
             fs::remove_all(w.data());
             w.world.system().lastError = "No such file or directory\n";
             return "The data folder \"" + w.data().string() + "\" cannot be read: No such file or directory.";
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        sIndexWorld w;
        const String expected = c.prepare(w);
        EXPECT_EQ(failureText([&] { w.start(); }), expected);
        // Whichever folder fails, the start leaves no instance behind.
        EXPECT_EQ(cFileManager::getInstance(), nullptr);
    }
}

// The filter rejects skip.pack, so its members are never indexed. In the other pack, names that
// are absolute or climb above the root through ".." are dropped while the rest of that pack is
// kept, and two dots inside a file name are kept.
TEST(FileIndex, PacksAreFilteredAndTheirNamesKeptInside)
{
    sIndexWorld w;
    writePack(w.data() / "skip.pack", {{"skipped.txt", "x"}});
    writePack(w.data() / "evil.pack", {{"../escape.txt", "x"},
                                       {"/abs.txt", "x"},
                                       {"ok/../../up.txt", "x"},
                                       {"fine..txt", "fine"},
                                       {"sys/constants.xml", "<c><game app_directory='X'/></c>"}});
    cFileManager& files = w.start([](const String& pack) { return pack != "skip.pack"; });

    EXPECT_FALSE(files.isExist("skipped.txt"));
    EXPECT_FALSE(files.isExist("../escape.txt"));
    EXPECT_FALSE(files.isExist("/abs.txt"));
    EXPECT_FALSE(files.isExist("ok/../../up.txt"));
    EXPECT_EQ(w.read("fine..txt"), "fine");
    // A base pack's constants count for the user folder, as the installed ones.
    EXPECT_EQ(files.getAppDir(), utf8ToWString((w.world.appData / "X").string() + "/"));

    // A file ending in .pack that is not a zip fails the next start with a text naming its path.
    writeBytes(w.data() / "broken.pack", "PK not really");
    // Stopping first lets start build the index again, since a second live manager would throw.
    w.world.stop();
    EXPECT_EQ(failureText([&] { w.start(); }), (w.data() / "broken.pack").string() +
                                                   " is cannot be opened. It is not a zip archive, or its directory is "
                                                   "damaged.");
}

TEST(FileIndex, UserFilesAreCreatedDeletedAndListed)
{
    sIndexWorld w;
    writeBytes(w.data() / "sys" / "settings.xml", "installed");
    cFileManager& files = w.start();

    {
        // create keys the name, so the backslash becomes '/' and letters are lowered, and the file
        // lands at profiles/player.xml on disk; with false (below) a missing file fails to open
        // and gets no entry.
        std::unique_ptr<iFile> file(files.create("Profiles\\Player.XML", true));
        file->write("saved", 5);
    }
    EXPECT_EQ(readBytes(w.user() / "profiles" / "player.xml"), "saved");
    EXPECT_EQ(w.read("PROFILES/player.xml"), "saved");
    EXPECT_TRUE(files.isCommonExist("profiles/player.xml"));
    EXPECT_EQ(failureText([&] { files.create("none.xml", false); }).rfind("Can't open file", 0), 0u);
    EXPECT_FALSE(files.isExist("none.xml"));

    // A user file made under an installed name hides the installed one until it is deleted.
    delete files.create("sys/settings.xml", true);
    EXPECT_EQ(w.read("sys/settings.xml"), "");
    EXPECT_TRUE(files.deleteFile("sys/settings.xml"));
    EXPECT_EQ(w.read("sys/settings.xml"), "installed");

    delete files.create("profiles/1.xml", true);
    delete files.create("profiles/2.pack", true);
    std::list<String> names{"old.pack"};
    // The list's earlier "old.pack" is gone afterwards, and the user's 2.pack is not listed; names
    // come relative to the asked folder.
    files.getFilesNames("profiles/", names);
    EXPECT_EQ(names, (std::list<String>{"1.xml", "player.xml"}));
    names.clear();
    // Without the trailing '/' on the folder, each name keeps the separator that follows the
    // folder.
    files.getFilesNames("profiles", names);
    EXPECT_EQ(names, (std::list<String>{"/1.xml", "/player.xml"}));

    EXPECT_TRUE(files.deleteFile("profiles/1.xml"));
    EXPECT_FALSE(files.isExist("profiles/1.xml"));
    // A second deletion of the same name reports false.
    EXPECT_FALSE(files.deleteFile("profiles/1.xml"));

    // Names given for the user folder stay inside it.
    EXPECT_EQ(failureText([&] { files.create("../escape.xml", true); }),
              "File name \"../escape.xml\" leaves the user folder.");
    EXPECT_EQ(failureText([&] { files.deleteFile("/etc/passwd"); }),
              "File name \"/etc/passwd\" leaves the user folder.");
    // The refused name made no file next to the user folder.
    EXPECT_FALSE(fs::exists(w.world.appData / "escape.xml"));
}

// A user file that could be neither read nor set aside stays where it is; every way of writing or removing a file
// under its name sets it aside first, and where that still fails, leaves it alone and says so. Its bytes are on the
// disk exactly once whatever came after.
TEST(FileIndex, EveryWriteOrRemovalUnderADamagedFilesNameSetsItAsideFirst)
{
    struct sPath
    {
        const char* name;
        // Writes or removes under the name; whether it said it did.
        std::function<Bool(cFileManager&, const String&)> take;
    };
    const sPath paths[] = {
        {"the saving write",
         [](cFileManager&, const String& name) {
             return writeUserFile(name, "fresh", 5).fault == Platform::eFileFault::None;
         }},
        {"a file made under the name",
         [](cFileManager& files, const String& name) {
             try
             {
                 std::unique_ptr<iFile> file(files.create(name, true));
                 file->write("fresh", 5);
                 return true;
             }
             catch (const Engine::cTrace&)
             {
                 return false;
             }
         }},
        {"a deletion", [](cFileManager& files, const String& name) { return files.deleteFile(name); }},
        {"a removal told its reason",
         [](cFileManager& files, const String& name) {
             String failure;
             return files.removeUserFile(name, failure) == Platform::eFileFault::None;
         }},
    };
    const String damaged = "<damaged";
    for (const sPath& path : paths)
        for (const Bool stillRefused : {false, true})
        {
            SCOPED_TRACE(std::string(path.name) + (stillRefused ? ", the copy still refused" : ", the copy taken"));
            cFaultyFilesScope scope;
            sIndexWorld w;
            const fs::path file = w.user() / "sys" / "settings.xml";
            writeBytes(file, damaged);
            cFileManager& files = w.start();
            // With renames failing, moveAside cannot set the damaged file aside, so the index
            // marks it as left in place. The switch is then set for the route's own attempt: off
            // lets the copy be set aside, on keeps it refused.
            scope.faults().failRename = true;
            ASSERT_FALSE(files.moveAside("sys/settings.xml"));
            ASSERT_TRUE(files.isLeftInPlace("sys/settings.xml"));
            scope.faults().failRename = stillRefused;

            const Bool took = path.take(files, "sys/settings.xml");
            // Each route reports success exactly when the damaged copy could be set aside first.
            EXPECT_EQ(took, !stillRefused);
            Int copies = 0;
            // Counts every file in the user folder holding the damaged bytes; there must be one,
            // either under the name itself or under the name with ".broken" added.
            for (const auto& entry : fs::recursive_directory_iterator(w.user()))
                if (entry.is_regular_file() && readBytes(entry.path()) == damaged)
                    ++copies;
            EXPECT_EQ(copies, 1) << "the damaged bytes are not on the disk once";
            EXPECT_EQ(readBytes(stillRefused ? file : fs::path(file.string() + ".broken")), damaged);
            // The left-in-place mark clears only when the copy was taken.
            EXPECT_EQ(files.isLeftInPlace("sys/settings.xml"), stillRefused);
        }
}

TEST(FileIndex, RawPathOperations)
{
    sIndexWorld w;
    cFileManager& files = w.start();
    fs::path folder = w.world.root / "raw";
    String source = (folder / "from.bin").string();
    writeBytes(source, "payload");

    // Looks at the raw disk path and is true only for a file: the folder and a missing path both
    // give false.
    EXPECT_TRUE(files.isExistUnindexed(source));
    EXPECT_FALSE(files.isExistUnindexed(folder.string()));
    EXPECT_FALSE(files.isExistUnindexedW(utf8ToWString((folder / "none").string())));

    String target = (folder / "sub" / "to.bin").string();
    writeBytes(target, "old");
    // The move replaces the existing target and takes the source away.
    files.moveFile(source, target);
    EXPECT_EQ(readBytes(target), "payload");
    EXPECT_FALSE(fs::exists(source));
    // toKey turns the raw path into its index key; after the move the target has an index entry.
    EXPECT_TRUE(files.isCommonExist(cFileManager::toKey(target)));

    std::unique_ptr<iFile> made(files.createUnindexed((folder / "New" / "Made.BIN").string(), true));
    // Either case for the made folder "New" is accepted on disk; the file's own name is lowered in
    // both.
    EXPECT_TRUE(fs::exists(folder / "new" / "made.bin") || fs::exists(folder / "New" / "made.bin"));
}

TEST(FileIndex, AMoveWhoseRenameFailsCopiesTheContent)
{
    cFaultyFilesScope scope;
    cFaultyFiles& faults = scope.faults();
    {
        sIndexWorld w;
        cFileManager& files = w.start();
        fs::path folder = w.world.root / "raw";
        String source = (folder / "from.bin").string();
        String target = (folder / "copy" / "to.bin").string();
        // 300000 bytes ending in a different byte, so a copy in chunks that lost or cut the tail
        // would not compare equal.
        String big(300000, 'x');
        big[299999] = 'y';
        writeBytes(source, big);
        faults.failRename = true;

        // With the rename refused, the move copies the content into the target folder and leaves
        // the source where it is.
        files.moveFile(source, target);
        EXPECT_EQ(readBytes(target), big);
        EXPECT_EQ(readBytes(source), big); // only a rename takes the source away
        EXPECT_TRUE(files.isCommonExist(cFileManager::toKey(target)));

        // An empty source is copied without a read or a write.
        writeBytes(source, "");
        // Counters are reset so that only the empty copy's reads and writes are counted.
        faults.reads = faults.writes = 0;
        files.moveFileW(utf8ToWString(source), utf8ToWString(target));
        EXPECT_EQ(faults.reads + faults.writes, 0);
        EXPECT_TRUE(fs::exists(target));
        EXPECT_EQ(fs::file_size(target), 0u);

        // A chunk written short fails the move.
        writeBytes(source, big);
        // With a 1000-byte write budget the 300000-byte copy is written short, so the move fails
        // with a text naming both paths.
        faults.writeBudget = 1000;
        EXPECT_EQ(failureText([&] { files.moveFile(source, target); }),
                  "File \"" + source + "\" can't be moved into \"" + target + "\".");
        // The budget is lifted again before the world ends.
        faults.writeBudget = std::numeric_limits<size_t>::max();
    }
}
