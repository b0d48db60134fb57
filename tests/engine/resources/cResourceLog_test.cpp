/*
 * Checks how the resource cache writes its contents to a UTF-16 XML resource log and loads
 * resources back from such a log by index range. It also checks how getResourceByPath picks a
 * getter from the file extension, the statistics report written to a file or to the syslog, and
 * the group recorder that writes the paths added between beginGroup and endGroup. The fixture
 * writes mesh, animation and XML data files and starts a world with its stores before each test.
 * Expected file contents are built with utf16le, because the log and the report are UTF-16 while
 * the group file is UTF-8.
 */
#include "engine/resources/cResourceLog.h"

#include "engine/core/cLogManager.h"
#include "engine/core/cString.h"
#include "engine/graphics/iMesh.h"
#include "engine/resources/cAnimation.h"
#include "engine/resources/cResourceGroupRecorder.h"
#include "engine/resources/cResourceStatistics.h"
#include "engine/resources/cTexture.h"
#include "engine/xml/iXML.h"
#include "tests/support/TestWorld.h"
#include "tests/engine/graphics/decode/imageFixtures.h"
#include "tools/meshgen/meshFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{

// A stub that only reports the atlas type. The first log shows that atlases are not written to it.
class cAtlasStub : public cResource
{
public:
    explicit cAtlasStub(const String& path) : cResource(path) {}
    eResourceType getType() const override { return RT_ATLAS; }
};

// Puts a zero byte after each character, which gives UTF-16LE for ASCII text only.
String utf16le(const String& ascii)
{
    String bytes;
    for (char c : ascii)
    {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

class ResourceLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.writeData("units/cube.mesh", meshgen::cube());
        world.writeData("units/strip.mesh", meshgen::strip());
        world.writeData("units/bend.anim", meshgen::bend());
        world.writeData("ui/panel.xml", "<panel/>");
        world.writeConstants();
        world.writeSettings();
        world.withStores().start();
        cache = &world.cache();
    }

    // Reads a file back from the user folder, where the log and the report are written.
    String userFile(const String& name) { return cTestWorld::readFile(world.user() / name); }

    cTestWorld world;
    cResourceManager* cache = nullptr;
};

} // namespace

TEST_F(ResourceLogTest, TheLogListsTheCacheAndLoadsItBack)
{
    // Only atlases: the header and the closing element.
    iResource* atlas = cache->getResource<cAtlasStub>("UI/Main.atlas", RT_ATLAS);
    // The file name is lowered as well: "Logs/Only.XML" is written as "logs/only.xml".
    cache->resourcesToLog("Logs/Only.XML");
    EXPECT_EQ(userFile("logs/only.xml"),
              utf16le("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<ResourceLog>\n</ResourceLog>"));

    iResource* mesh = cache->getMesh("Units/Cube.mesh");
    iResource* animation = cache->getAnimation("units/bend.anim");
    iXML* panel = cache->getXML("UI/Panel.xml");
    // The expected order follows the paths ("ui/" sorts before "units/"). Types are 1 for XML, 6
    // for animation and 5 for mesh.
    cache->resourcesToLog("resources.xml");
    // Path order, types in decimal, no mark, no line end after the last line.
    EXPECT_EQ(userFile("resources.xml"), utf16le("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<ResourceLog>\n"
                                                 "<Tag Path=\"ui/panel.xml\" Type=\"1\" />\n"
                                                 "<Tag Path=\"units/bend.anim\" Type=\"6\" />\n"
                                                 "<Tag Path=\"units/cube.mesh\" Type=\"5\" />\n"
                                                 "</ResourceLog>"));

    // Nobody holds them any more: gone at the end of the frame, except the document.
    mesh->release();
    animation->release();
    panel->release();
    atlas->release();
    cache->freeReleasedResources();
    // The set starts with an unrelated name that is gone afterwards, so getResourceNames replaces
    // the set's contents rather than adding to them.
    std::set<String> names = {"someone/else.png"};
    cache->getResourceNames(names);
    // Only the XML document outlives the pass, although it was released as well.
    EXPECT_EQ(names, (std::set<String>{"ui/panel.xml"}));

    iXML* log = cache->getXML("resources.xml");
    // An empty or out-of-range index range loads nothing.
    cache->logToResources(log, 1, 1);
    cache->logToResources(log, 3, 100);
    EXPECT_FALSE(cache->isResourceLoaded("units/cube.mesh"));

    // The loaded resources stay cached for the rest of the frame with a count of 0, then go.
    cache->logToResources(log, 0, 100);
    EXPECT_TRUE(cache->isResourceLoaded("units/bend.anim"));
    EXPECT_TRUE(cache->isResourceLoaded("units/cube.mesh"));
    EXPECT_TRUE(cache->isQueued(cache->getLoadedResource("units/cube.mesh")));
    cache->freeReleasedResources();
    EXPECT_FALSE(cache->isResourceLoaded("units/cube.mesh"));
    EXPECT_TRUE(cache->isResourceLoaded("ui/panel.xml"));
}

TEST_F(ResourceLogTest, TagsWithoutAUsableTypeLoadNothing)
{
    // Four children: a Tag with no Type, a Tag with Type 9, an element named Other, and a Tag for
    // a file that does not exist.
    world.writeData("odd.xml", "<ResourceLog><Tag Path=\"units/cube.mesh\"/>"
                               "<Tag Path=\"units/strip.mesh\" Type=\"9\"/>"
                               "<Other Path=\"units/bend.anim\" Type=\"6\"/>"
                               "<Tag Path=\"units/missing.mesh\" Type=\"5\"/></ResourceLog>");
    world.reindexFiles();
    iXML* log = cache->getXML("odd.xml");
    // Children come by element name first: Other, then the Tags in file order. The missing file ends the call.
    EXPECT_THROW(cache->logToResources(log, 0, 4), Engine::cTrace);
    EXPECT_TRUE(cache->isResourceLoaded("units/bend.anim"));
    EXPECT_FALSE(cache->isResourceLoaded("units/cube.mesh"));
    EXPECT_FALSE(cache->isResourceLoaded("units/strip.mesh"));
}

TEST_F(ResourceLogTest, PreloadingPicksTheGetterByExtension)
{
    // The extension is recognised whatever its case, although getExtensionType itself rejects
    // upper case. The resource is cached under the lowered path.
    iResource* mesh = cache->getResourceByPath("Units/Strip.MESH");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getType(), RT_MESH);
    // The path is looked up exactly as given.
    EXPECT_FALSE(cache->isResourceLoaded("Units/Strip.MESH"));
    EXPECT_TRUE(cache->isResourceLoaded("units/strip.mesh"));
    // The same mixed-case path gives the same object again instead of a second copy.
    EXPECT_EQ(cache->getResourceByPath("Units/Strip.MESH"), mesh);

    iResource* document = cache->getResourceByPath("ui/panel.xml");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->getType(), RT_XML);
    EXPECT_EQ(dynamic_cast<iXML*>(document), cache->getXML("ui/panel.xml"));
    EXPECT_EQ(cache->getResourceByPath("units/bend.anim")->getType(), RT_ANIMATION);

    // An unknown extension, no extension or an empty one after the dot gives nullptr and caches
    // nothing.
    for (const char* unknown : {"notes.txt", "no_extension", "ends_with_dot."})
        EXPECT_EQ(cache->getResourceByPath(unknown), nullptr) << unknown;
    EXPECT_FALSE(cache->isResourceLoaded("notes.txt"));
}

TEST_F(ResourceLogTest, StatisticsReport)
{
    cResourceStatistics statistics;
    // Each entry is a name, width, height and byte count; each byte count is width times height
    // times 4, for example 64 by 64 gives 16384.
    statistics.atlases = {
        {"small.atlas", 64, 64, 16384}, {"big.atlas", 128, 128, 65536}, {"wide.atlas", 1024, 512, 2097152}};
    std::vector<cResourceStatistics::sBlock> blocks = statistics.blocks();
    // Only the first five blocks are checked here.
    ASSERT_EQ(blocks.size(), 8u);
    EXPECT_EQ(blocks[0].text, u"=============== ATLAS LIST");
    // Sorted by area; a size of at most seven characters gets a second tab.
    EXPECT_EQ(blocks[1].text, u" 1024x512\twide.atlas (2048 KiB)");
    EXPECT_EQ(blocks[2].text, u" 128x128\tbig.atlas (64 KiB)");
    // " 64x64" has six characters, so it gets a second tab, while " 128x128" has eight and gets
    // one.
    EXPECT_EQ(blocks[3].text, u" 64x64\t\tsmall.atlas (16 KiB)");
    // The memory figure is the sum 16384 + 65536 + 2097152 = 2179072 bytes.
    EXPECT_EQ(blocks[4].text, u"Atlas count = 3, memory = 2179072");

    iResource* cube = cache->getMesh("units/cube.mesh");
    iResource* strip = cache->getMesh("units/strip.mesh");
    cache->getXML("ui/panel.xml");
    std::unique_ptr<iFile> file(world.files().create("stats.txt", true));
    cache->printStatistics(file.get());
    // Closing the file before reading it back makes the whole report present on disk.
    file.reset();
    EXPECT_EQ(userFile("stats.txt"),
              utf16le("=============== ATLAS LIST\r\n"
                      "Atlas count = 0, memory = 0\r\n\r\n"
                      "Texture count = 0\r\n\r\n"
                      "Mesh count = 2, vertex_count=24, anim_vertex_count=10, bone_count=2\r\n\r\n"
                      "Font count = 0\r\nSound count = 0\r\nXml count = 1\r\nDone."));

    // Without a file every block is one entry of the log "syslog".
    cache->printStatistics(nullptr);
    // Closing the logs makes the syslog readable with everything written so far.
    cLogManager::get().closeAll();
    String log = world.syslog();
    EXPECT_NE(log.find("]\tMesh count = 2, vertex_count=24, anim_vertex_count=10, bone_count=2\r\n"), String::npos);
    EXPECT_NE(log.find("]\tFont count = 0\r"), String::npos);
    EXPECT_NE(log.find("Xml count = 1\r\r\nDone.\r\n"), String::npos);
    cube->release();
    strip->release();
}

TEST_F(ResourceLogTest, TexturesAndAtlasesGoThroughTheirGettersAndTheReport)
{
    auto picture = [](UInt side) {
        // A square RGBA picture of side by side pixels, every byte 0x80.
        std::vector<Byte> png =
            Fixtures::makePng(std::vector<Byte>(side * side * 4, 0x80), side, side, ePngPixels::rgba);
        return String(png.begin(), png.end());
    };
    world.writeData("textures/a64.png", picture(64));
    world.writeData("textures/b128.png", picture(128));
    world.writeData("ui/sheet.atlas", R"(<sheet texture="textures/b128.png"><f id="Play" rect="0,0,31,31"/></sheet>)");
    world.reindexFiles();

    iResource* plain = cache->getResourceByPath("Textures/A64.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getType(), RT_TEXTURE);
    iResource* sheet = cache->getResourceByPath("ui/sheet.atlas");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->getType(), RT_ATLAS);
    // The frame id "Play" of the atlas file is looked up as "play" after lowering.
    cTexture* frame = cache->getTexture("ui/sheet.atlas:play");

    // Every atlas once, the largest texture first, with the memory it counts.
    std::unique_ptr<iFile> file(world.files().create("stats.txt", true));
    cache->printStatistics(file.get());
    file.reset();
    // Memory is 128*128*4 = 65536 plus 64*64*4 = 16384, which is 81920. A plain texture has an
    // atlas of its own, listed as "textures/a64.png>null_atlas".
    EXPECT_EQ(userFile("stats.txt"), utf16le("=============== ATLAS LIST\r\n"
                                             " 128x128\tui/sheet.atlas (64 KiB)\r\n"
                                             " 64x64\t\ttextures/a64.png>null_atlas (16 KiB)\r\n"
                                             "Atlas count = 2, memory = 81920\r\n\r\n"
                                             "Texture count = 2\r\n\r\n"
                                             "Mesh count = 0, vertex_count=0, anim_vertex_count=0, bone_count=0\r\n\r\n"
                                             "Font count = 0\r\nSound count = 0\r\nXml count = 1\r\nDone."));

    // The log lists the textures and the description, not the atlases; loading it makes the textures again.
    cache->resourcesToLog("textures.xml");
    // The atlas description is written as an XML entry (Type 1) under "ui/sheet.atlas>xml_atlas",
    // and the atlas resource itself is not written.
    EXPECT_EQ(userFile("textures.xml"), utf16le("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<ResourceLog>\n"
                                                "<Tag Path=\"textures/a64.png\" Type=\"0\" />\n"
                                                "<Tag Path=\"ui/sheet.atlas:play\" Type=\"0\" />\n"
                                                "<Tag Path=\"ui/sheet.atlas>xml_atlas\" Type=\"1\" />\n"
                                                "</ResourceLog>"));
    plain->release();
    sheet->release();
    frame->release();
    cache->freeReleasedResources();
    EXPECT_FALSE(cache->isResourceLoaded("textures/a64.png"));
    EXPECT_FALSE(cache->isResourceLoaded("ui/sheet.atlas"));
    // Loading the frame tag also loads the atlas it belongs to.
    cache->logToResources(cache->getXML("textures.xml"), 0, 3);
    EXPECT_TRUE(cache->isResourceLoaded("textures/a64.png"));
    EXPECT_TRUE(cache->isResourceLoaded("ui/sheet.atlas:play"));
    EXPECT_TRUE(cache->isResourceLoaded("ui/sheet.atlas"));
    // Everything loaded from the log has a count of 0, so this pass deletes the frame and its
    // atlas.
    cache->freeReleasedResources();
    EXPECT_FALSE(cache->isResourceLoaded("ui/sheet.atlas:play"));
    EXPECT_FALSE(cache->isResourceLoaded("ui/sheet.atlas"));
}

TEST(ResourceGroupRecorderTest, RecordsBetweenBeginAndEnd)
{
    cTestWorld world;
    cResourceGroupRecorder recorder;
    // While one recorder exists, constructing another throws a const char*.
    EXPECT_THROW(cResourceGroupRecorder(), const char*);
    cAtlasStub button("ui/button.png");
    cAtlasStub back("ui/back.png");

    // An add before any beginGroup, and an endGroup with no group open, leave nothing in the file.
    recorder.add(&button);
    recorder.endGroup();
    recorder.beginGroup("first.xml");
    // A second begin while recording keeps the first file and the names so far.
    recorder.add(&button);
    // Ignored while a group is open, so second.xml is never written.
    recorder.beginGroup("second.xml");
    recorder.add(&back);
    recorder.add(&button);
    EXPECT_EQ(recorder.getFileName(), "first.xml");
    recorder.endGroup();
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_TRUE(recorder.getNames().empty());
    // The group is written to the current folder in UTF-8, with CRLF line ends, a three-space
    // indent and every add kept, duplicates included.
    EXPECT_EQ(
        cTestWorld::readFile(world.current / "first.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Group>\r\n"
        "   <Res path=\"ui/button.png\"/>\r\n   <Res path=\"ui/back.png\"/>\r\n   <Res path=\"ui/button.png\"/>\r\n"
        "</Group>\r\n");
    EXPECT_FALSE(std::filesystem::exists(world.current / "second.xml"));

    recorder.beginGroup("empty.xml");
    recorder.endGroup();
    EXPECT_EQ(cTestWorld::readFile(world.current / "empty.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Group>\r\n</Group>\r\n");

    // A file that cannot be written ends the recording and is reported.
    recorder.beginGroup("no/such/folder/group.xml");
    recorder.add(&back);
    recorder.endGroup();
    EXPECT_FALSE(recorder.isRecording());
    cLogManager::get().closeAll();
    EXPECT_NE(world.syslog().find("no/such/folder/group.xml"), String::npos);
}
