#include "platform/Platform.h"
#include "tests/engine/files/PackWriter.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(PosixFileSystem, ListsFilesAndFoldersInOneFoldedOrder)
{
    cTestWorld world(cTestWorld::emptyData);
    fs::path folder = world.root / "list";
    for (const char* name : {"b.txt", "B.txt", "a.txt", "C", "_x", ".hidden"})
        writeBytes(folder / name, "x");
    fs::create_directories(folder / "sub");
    fs::create_symlink(folder / "sub", folder / "linked");

    std::vector<Platform::sFolderEntry> entries;
    ASSERT_TRUE(Platform::files().listFolder(folder.string(), entries));
    std::vector<String> names;
    for (const auto& entry : entries)
        names.push_back(entry.name + (entry.isFolder ? "/" : ""));
    // Folded names first ("_" sorts after the letters), then bytes: "B.txt" before "b.txt".
    EXPECT_EQ(names, (std::vector<String>{".hidden", "a.txt", "B.txt", "b.txt", "C", "linked/", "sub/", "_x"}));

    EXPECT_FALSE(Platform::files().listFolder((folder / "missing").string(), entries));
}

TEST(PosixFileSystem, ResolvesExistingComponentsWhateverTheirCase)
{
    cTestWorld world(cTestWorld::emptyData);
    writeBytes(world.root / "Data" / "UI" / "Menu.xml", "menu");
    String asked = (world.root / "data" / "ui" / "menu.XML").string();

    EXPECT_EQ(Platform::files().resolve(asked), (world.root / "Data" / "UI" / "Menu.xml").string());
    // Components after the first missing one stay as given.
    EXPECT_EQ(Platform::files().resolve((world.root / "data" / "new" / "File").string()),
              (world.root / "Data" / "new" / "File").string());

    Int file = Platform::files().open(asked, Platform::eFileAccess::Read, false);
    ASSERT_GE(file, 0);
    char buffer[8] = {};
    EXPECT_EQ(Platform::files().read(file, buffer, sizeof(buffer)), 4u);
    EXPECT_EQ(String(buffer, 4), "menu");
    EXPECT_EQ(Platform::files().size(file), 4);
    Platform::files().close(file);

    // Creating through a differently spelled existing file reuses it instead of making a twin.
    file = Platform::files().open(asked, Platform::eFileAccess::ReadWrite, true);
    ASSERT_GE(file, 0);
    EXPECT_EQ(Platform::files().write(file, "new", 3), 3u);
    Platform::files().close(file);
    EXPECT_EQ(readBytes(world.root / "Data" / "UI" / "Menu.xml"), "new");
    EXPECT_FALSE(fs::exists(world.root / "Data" / "UI" / "menu.XML"));
}

TEST(PosixFileSystem, FoldersArePrivateAndNeverOpenAsFiles)
{
    cTestWorld world(cTestWorld::emptyData);
    String folder = (world.root / "private").string();
    ASSERT_TRUE(Platform::files().makeFolder(folder));
    EXPECT_TRUE(Platform::files().makeFolder(folder));
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    Bool isFolder = false;
    EXPECT_TRUE(Platform::files().exists(folder, &isFolder));
    EXPECT_TRUE(isFolder);
    EXPECT_LT(Platform::files().open(folder, Platform::eFileAccess::Read, false), 0);
    EXPECT_FALSE(Platform::files().makeFolder((world.root / "no" / "parent").string()));

    Int file = Platform::files().open(folder + "/f", Platform::eFileAccess::Write, true);
    ASSERT_GE(file, 0);
    Platform::files().close(file);
    EXPECT_EQ(fs::status(folder + "/f").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(Platform::files().rename(folder + "/f", folder + "/g"));
    EXPECT_TRUE(Platform::files().unlink(folder + "/G"));
    EXPECT_FALSE(Platform::files().exists(folder + "/g"));
}
