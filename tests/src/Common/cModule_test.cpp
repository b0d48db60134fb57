/*
 * Drives test modules through their statuses and checks, frame by frame, how a module loads the
 * files its XML lists and then builds its unions. Each case writes a module file from a root's
 * attributes and lists and holds some textures in the resource cache beforehand. It then steps one
 * frame at a time, comparing status, step counter, loaded resources and built unions, and finally
 * compares every progress the journal preloader received. The textures a case holds are released
 * and freed after its module is destroyed, so the next case starts with the cache it expects. Two
 * further tests cover the module file's defaults and list parsing, and the registry that finds a
 * module by its role.
 */
#include "src/Common/cModule.h"

#include "engine/resources/cTexture.h"
#include "tests/engine/graphics/decode/imageFixtures.h"
#include "tests/src/Common/shellFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace
{

// What a module looks like after one frame.
struct sFrame
{
    eModuleStatus status;
    // Expected step counter: entries visited while loading, then restarting from 0 and counting
    // unions built while creating.
    UInt steps;
    // Expected count of resources the module created itself; files found already cached are not
    // counted.
    size_t loaded;
    // Expected number of unions built, read from the module's record.
    size_t built;
};

struct sModuleCase
{
    const char* name;
    // The root's attributes and the lists inside it.
    const char* attributes;
    const char* lists;
    // Number of unions the module has to build, passed to cTestModule's constructor.
    UInt unions;
    // Files the cache holds before the load starts.
    std::vector<String> cached;
    // Further folders handed to the module before the load starts.
    std::vector<String> extraFolders;
    // Expected state after each frame, first frame first.
    std::vector<sFrame> frames;
    // Every progress the loading screen is given, in order.
    std::vector<Float> progress;
    // Extra checks run on the module while it still lives, or nullptr for none.
    std::function<void(cTestModule&)> after;
};

class ModuleTest : public cShellFixture
{
protected:
    // 25 pictures "mod/t00.png" to "mod/t24.png", three in "more" beside a text file no resource is made of.
    void writePictures()
    {
        // One 2x2 RGBA picture, every byte 0xFF, serves for every file.
        const auto png = Fixtures::makePng(Fixtures::Bytes(2 * 2 * 4, 0xFF), 2, 2, ePngPixels::rgba);
        for (int i = 0; i < 25; ++i)
        {
            char name[32];
            std::snprintf(name, sizeof(name), "mod/t%02d.png", i);
            world.writeData(name, png);
        }
        for (const char* name : {"more/u0.png", "more/u1.png", "more/u2.png"})
            world.writeData(name, png);
        world.writeData("more/notes.txt", "not a resource");
    }
};

const String allOfMod = R"(<Folders><Folder Path="mod"/></Folders>)";
constexpr auto Hibernating = eModuleStatus::Hibernating;
constexpr auto Loading = eModuleStatus::Loading;
constexpr auto Creating = eModuleStatus::Creating;
constexpr auto Prepared = eModuleStatus::Prepared;
constexpr auto Running = eModuleStatus::Running;
constexpr auto Finishing = eModuleStatus::Finishing;

} // namespace

// A loading frame visits entries until one of them creates a resource, up to 11 when none does: in
// the fourth case three cached files, a missing one and a text file are passed and t03.png is
// created, 6 steps in all.
TEST_F(ModuleTest, LoadsAFewFilesAFrameThenBuildsOneUnionAFrame)
{
    // Each expected progress is the entries visited over the list's length plus the number of
    // unions. The second case's 0.5 is 2 files over 2 files and 2 unions. The fourth's 6/8 is 6
    // visits over 7 listed files, the empty path adding none, plus 1 union. With ShowPreload the
    // reports run from 0 up to 1; without it only the end of the list is reported, once.
    const std::vector<sModuleCase> cases = {
        {"without NeedPreload the listed files are never visited",
         R"(NeedPreload="0" ShowPreload="1")",
         R"(<Folders><Folder Path="mod"/></Folders>)",
         1,
         {},
         {},
         {{Creating, 0, 0, 0}, {Creating, 1, 0, 1}, {Prepared, 1, 0, 1}},
         {0.0f, 1.0f},
         [](cTestModule& module) {
             // Without NeedPreload the load entry still runs, but the first frame is already in
             // Creating and the second builds the only union.
             EXPECT_EQ(module.journal, (std::vector<String>{"startLoading", "startCreating", "onPrepared"}));
         }},
        {"without NeedContinuousCtor no union is built",
         R"(NeedPreload="1" NeedContinuousCtor="0")",
         R"(<Files><File Path="mod/t00.png"/><File Path="mod/t01.png"/></Files>)",
         2,
         {},
         {},
         {{Loading, 1, 1, 0}, {Loading, 2, 2, 0}, {Creating, 0, 2, 0}, {Prepared, 0, 2, 0}},
         // The end of the list is reported whatever ShowPreload says.
         {0.5f},
         nullptr},
        {"25 cached files are visited 11, 11 and 3 in three frames",
         R"(NeedPreload="1" ShowPreload="1")",
         R"(<Folders><Folder Path="mod"/></Folders>)",
         1,
         {"*"},
         {},
         {{Loading, 11, 0, 0}, {Loading, 22, 0, 0}, {Creating, 0, 0, 0}, {Creating, 1, 0, 1}, {Prepared, 1, 0, 1}},
         {0.0f, 11.0f / 26, 22.0f / 26, 25.0f / 26, 1.0f},
         nullptr},
        {"a frame ends at the resource it creates; missing files and other kinds count as visited",
         R"(NeedPreload="1" ShowPreload="1")",
         R"(<Files><File Path="mod/t00.png"/><File Path="mod/t01.png"/><File Path="mod/t02.png"/>
                   <File Path="mod/missing.png"/><File Path="more/notes.txt"/><File Path=""/>
                   <File Path="mod/t03.png"/><File Path="mod/t04.png"/></Files>)",
         1,
         {"mod/t00.png", "mod/t01.png", "mod/t02.png"},
         {},
         {{Loading, 6, 1, 0}, {Loading, 7, 2, 0}, {Creating, 0, 2, 0}, {Creating, 1, 2, 1}, {Prepared, 1, 2, 1}},
         {0.0f, 6.0f / 8, 7.0f / 8, 7.0f / 8, 1.0f},
         [](cTestModule& module) {
             // Hibernating releases what the load made, and the cache lets it go.
             module.setStatus(Hibernating);
             EXPECT_TRUE(module.getLoadedResources().empty());
             EXPECT_TRUE(module.getLoadList().empty());
             // t03.png was created by the load and never held by the case, unlike t00 to t02.
             EXPECT_EQ(cResourceManager::getInstance()->getLoadedResource("mod/t03.png"), nullptr);
             EXPECT_FALSE(module.isVisible());
         }},
        {"three unions are built in three frames and the module is prepared in the fourth",
         R"(NeedPreload="1")",
         "",
         3,
         {},
         {},
         {{Creating, 0, 0, 0}, {Creating, 1, 0, 1}, {Creating, 2, 0, 2}, {Creating, 3, 0, 3}, {Prepared, 3, 0, 3}},
         {0.0f},
         [](cTestModule& module) {
             // Union indexes are built in order from 0, one per frame.
             EXPECT_EQ(module.built, (std::vector<UInt>{0, 1, 2}));
             // A status the module already has runs no entry operation.
             module.setStatus(Prepared);
             module.setStatus(Finishing);
             module.setStatus(Finishing);
             // Prepared and the second Finishing changed nothing, so only one entry was added.
             EXPECT_EQ(module.journal,
                       (std::vector<String>{"startLoading", "startCreating", "onPrepared", "onRunFinish"}));
             // Finishing also disables the module.
             EXPECT_FALSE(module.isEnabled());
         }},
        {"addFolder takes every entry the cache holds off the whole list",
         R"(NeedPreload="1")",
         R"(<Files><File Path="mod/t00.png"/><File Path="mod/t01.png"/></Files>)",
         1,
         {"mod/t00.png", "more/u1.png"},
         {"more"},
         {{Loading, 1, 1, 0}, {Loading, 3, 2, 0}, {Loading, 4, 3, 0}, {Creating, 0, 3, 0}},
         {4.0f / 5},
         [](cTestModule& module) {
             // t00.png and u1.png were cached and are gone from the list; t01.png from the file
             // list comes first and the folder's entries follow by name, notes.txt included, and
             // these four plus one union give the 4/5 reported.
             EXPECT_EQ(module.getLoadList(),
                       (std::vector<String>{"mod/t01.png", "more/notes.txt", "more/u0.png", "more/u2.png"}));
         }},
        {"without ClearUnused the loaded resources stay and are passed over as cached by the next load",
         R"(NeedPreload="1" ClearUnused="0")",
         R"(<Files><File Path="mod/t00.png"/><File Path="mod/t01.png"/></Files>)",
         1,
         {},
         {},
         {{Loading, 1, 1, 0}, {Loading, 2, 2, 0}, {Creating, 0, 2, 0}},
         {2.0f / 3},
         [this](cTestModule& module) {
             // The module is run and then hibernated; with ClearUnused="0" both resources it
             // loaded survive, still in the cache.
             module.setStatus(Running);
             module.setStatus(Hibernating);
             EXPECT_EQ(module.getLoadedResources().size(), 2u);
             EXPECT_NE(cResourceManager::getInstance()->getLoadedResource("mod/t00.png"), nullptr);
             // Loading again, both files are already cached, so one frame passes over them to
             // Creating and the count stays at 2.
             module.setStatus(Loading);
             frames(1);
             EXPECT_EQ(module.getStatus(), Creating);
             EXPECT_EQ(module.getLoadedResources().size(), 2u);
         }},
    };

    // Every case's module file is written before begin(), as modules/caseN.xml with N its index.
    writePictures();
    for (size_t i = 0; i < cases.size(); ++i)
        world.writeData("modules/case" + std::to_string(i) + ".xml",
                        String("<Module ") + cases[i].attributes + ">" + cases[i].lists + "</Module>");
    begin();
    // The journal preloader records each progress it is given in given, which is cleared for every
    // case.
    auto* preloader = new cJournalPreloader();
    auto* cache = cResourceManager::getInstance();

    for (size_t i = 0; i < cases.size(); ++i)
    {
        const sModuleCase& row = cases[i];
        SCOPED_TRACE(row.name);
        // Textures taken here keep their files cached through the load; "*" stands for all 25 in
        // mod.
        std::vector<iResource*> held;
        for (const String& path : row.cached)
        {
            if (path != "*")
                held.push_back(cache->getTexture(path));
            else
                for (int n = 0; n < 25; ++n)
                {
                    char name[32];
                    std::snprintf(name, sizeof(name), "mod/t%02d.png", n);
                    held.push_back(cache->getTexture(name));
                }
        }
        preloader->given.clear();
        {
            // The module lives in its own scope so it is destroyed before the held textures are
            // released.
            cTestModule module("modules/case" + std::to_string(i) + ".xml", row.unions);
            module.extraFolders = row.extraFolders;
            module.setStatus(Loading);
            for (size_t f = 0; f < row.frames.size(); ++f)
            {
                SCOPED_TRACE("frame " + std::to_string(f + 1));
                frames(1);
                const sFrame& want = row.frames[f];
                EXPECT_EQ(module.getStatus(), want.status);
                EXPECT_EQ(module.getStepCounter(), want.steps);
                EXPECT_EQ(module.getLoadedResources().size(), want.loaded);
                EXPECT_EQ(module.built.size(), want.built);
            }
            // ASSERT stops the case before the loop below would read past either list.
            ASSERT_EQ(preloader->given.size(), row.progress.size());
            for (size_t p = 0; p < row.progress.size(); ++p)
                EXPECT_FLOAT_EQ(preloader->given[p], row.progress[p]) << "report " << p;
            if (row.after)
                row.after(module);
        }
        for (iResource* resource : held)
            resource->release();
        // Freeing what was released takes this case's textures out of the cache before the next
        // case sets up its own.
        cache->freeReleasedResources();
    }
}

TEST_F(ModuleTest, TheModuleFileIsOptionalAndEmptyPathsAddNothing)
{
    // The root and entry elements carry arbitrary names (M, A, B, F), yet the flags and paths are
    // still read.
    world.writeData("modules/flags.xml", R"(<M NeedPreload="1" NeedContinuousCtor="0" ShowPreload="1" ClearUnused="0">
        <Folders><A Path="" Recursive="1"/><B Path="more"/></Folders><Files><F/><F Path="  x.png  y"/></Files></M>)");
    writePictures();
    begin();

    // Without a module file every flag keeps its default and the list stays empty; an empty path
    // behaves the same.
    cTestModule missing("modules/none.xml", 1);
    EXPECT_FALSE(missing.NeedPreload);
    EXPECT_TRUE(missing.NeedContinuousCtor);
    EXPECT_FALSE(missing.ShowPreload);
    EXPECT_TRUE(missing.ClearUnused);
    EXPECT_TRUE(missing.getFileList().empty());
    cTestModule unnamed("", 1);
    EXPECT_TRUE(unnamed.getFileList().empty());

    // A's empty path, though recursive, and F without a path add nothing to the list.
    cTestModule flags("modules/flags.xml", 1);
    EXPECT_TRUE(flags.NeedPreload);
    EXPECT_FALSE(flags.NeedContinuousCtor);
    EXPECT_TRUE(flags.ShowPreload);
    EXPECT_FALSE(flags.ClearUnused);
    // Folder entries first (the folder's files by name), then the files; a path is its first word.
    EXPECT_EQ(flags.getFileList(),
              (std::vector<String>{"more/notes.txt", "more/u0.png", "more/u1.png", "more/u2.png", "x.png"}));
}

// Screens start and find a module by its role: the first module of a role holds it while it lives, a second one of
// the same role never takes it over, and a module without a role is never found.
TEST_F(ModuleTest, AModuleIsFoundByItsRoleWhileItLives)
{
    begin();
    EXPECT_EQ(cModule::find(eModuleRole::Shop), nullptr);

    auto* shop = new cModule("", eModuleRole::Shop);
    auto* second = new cModule("", eModuleRole::Shop);
    // A module made with only a path has no role, so it is never found; it lives on the stack
    // until the test ends.
    cModule plain("");
    EXPECT_EQ(cModule::find(eModuleRole::Shop), shop);
    EXPECT_EQ(cModule::find(eModuleRole::Menu), nullptr);
    EXPECT_EQ(cModule::find(eModuleRole::None), nullptr);

    // The one that never held the role leaves it alone when it goes.
    delete second;
    EXPECT_EQ(cModule::find(eModuleRole::Shop), shop);
    delete shop;
    EXPECT_EQ(cModule::find(eModuleRole::Shop), nullptr);

    // Once the holder is gone the role is free, and the next module of that role takes it.
    auto* next = new cModule("", eModuleRole::Shop);
    EXPECT_EQ(cModule::find(eModuleRole::Shop), next);
    delete next;
}
