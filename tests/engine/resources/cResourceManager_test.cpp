/*
 * Checks the reference-counted cache in cResourceManager using stub resources that record, in a
 * static list, the name of each one as it is deleted. A resource lives under its lowered path, one
 * object per path. A release that brings the count to exactly 0 queues the resource, and
 * freeReleasedResources deletes the queue later unless the resource was asked for again in the
 * meantime. The tests also cover type clashes, constructors that throw, the extension table,
 * deletions that cascade within one pass, the order of deletion when the cache is destroyed, and
 * XML documents, which stay cached after release.
 */
#include "engine/resources/cResourceManager.h"

#include "engine/core/cString.h"
#include "engine/files/cFileManager.h"
#include "engine/resources/cResource.h"
#include "engine/text/utf.h"
#include "engine/xml/iXML.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// Names of the stub resources in the order they were deleted.
std::vector<String>& deleted()
{
    // Shared by every test, which is why SetUp clears it.
    static std::vector<String> names;
    return names;
}

template <eResourceType type> class cStub : public cResource
{
public:
    explicit cStub(const String& path) : cResource(path)
    {
        // Any path containing "broken" makes construction fail with a const char*, which the cache
        // reports as an Engine::cTrace.
        if (path.find("broken") != String::npos)
            throw "Cannot load.";
    }
    ~cStub() noexcept(false) override
    {
        // The name is recorded before the dependent resource is released, so a cascade lists the
        // frame before its atlas.
        deleted().push_back(getName());
        if (m_releasesOnDelete != nullptr)
            m_releasesOnDelete->release();
    }
    eResourceType getType() const override { return type; }

    // A texture releases its atlas when it goes.
    iResource* m_releasesOnDelete = nullptr;
};

using cTextureStub = cStub<RT_TEXTURE>;
using cFontStub = cStub<RT_FONT>;
using cAtlasStub = cStub<RT_ATLAS>;
using cSoundStub = cStub<RT_SOUND>;

class ResourceCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        deleted().clear();
        cache = std::make_unique<cResourceManager>();
    }
    void TearDown() override { cache.reset(); }

    iResource* texture(const String& path) { return cache->getResource<cTextureStub>(path, RT_TEXTURE); }
    // Reads the reference count through cResource, where getRefCount is declared.
    static Int count(iResource* resource) { return static_cast<cResource*>(resource)->getRefCount(); }

    std::unique_ptr<cResourceManager> cache;
};

TEST_F(ResourceCacheTest, OnePathOneObjectUnderItsLoweredName)
{
    iResource* first = texture("UI/Button.PNG");
    iResource* second = texture("ui/button.png");
    EXPECT_EQ(first, second);
    // Both requests return one object with a count of 2, named by its lowered path.
    EXPECT_EQ(count(first), 2);
    EXPECT_EQ(first->getName(), "ui/button.png");
    EXPECT_EQ(cache->getResourceName(first), "ui/button.png");

    // Only getLoadedResource lowers its argument; forgetting and unloading take the path as given.
    EXPECT_EQ(cache->getLoadedResource("UI/BUTTON.png"), first);
    EXPECT_EQ(count(first), 2);
    // The mixed-case path matches nothing, so the count stays 2. The exact lowered path drops it
    // to 1.
    cache->unloadUselessResource("UI/Button.PNG");
    EXPECT_EQ(count(first), 2);
    cache->unloadUselessResource("ui/button.png");
    EXPECT_EQ(count(first), 1);
    cache->removeResourceFromList("UI/Button.PNG");
    EXPECT_EQ(cache->getLoadedResource("ui/button.png"), first);
    cache->removeResourceFromList("ui/button.png");
    EXPECT_EQ(cache->getLoadedResource("ui/button.png"), nullptr);
    // Once the resource is forgotten the cache no longer knows its name and throws a const char*.
    EXPECT_THROW(cache->getResourceName(first), const char*);
    // Forgotten, not deleted: the holder still owns it, and the next request makes a new one.
    iResource* third = texture("ui/button.png");
    EXPECT_NE(third, first);
    // The cache no longer tracks first, so the holder must delete it directly.
    first->destroy();
    third->release();
}

TEST_F(ResourceCacheTest, ReleasedResourceWaitsForTheHousekeepingPass)
{
    iResource* kept = texture("kept.png");
    iResource* dropped = texture("dropped.png");
    // Both releases bring the count to 0 and queue the resources without deleting them yet.
    EXPECT_TRUE(kept->release());
    EXPECT_TRUE(dropped->release());
    EXPECT_TRUE(cache->isQueued(kept));

    // Asked for again within the frame: the same object, with a count of 1, that survives the pass.
    EXPECT_EQ(texture("KEPT.png"), kept);
    EXPECT_EQ(count(kept), 1);
    EXPECT_TRUE(deleted().empty());

    cache->freeReleasedResources();
    EXPECT_EQ(deleted(), std::vector<String>{"dropped.png"});
    EXPECT_EQ(cache->getLoadedResource("dropped.png"), nullptr);
    EXPECT_EQ(cache->getLoadedResource("kept.png"), kept);
    EXPECT_FALSE(cache->isQueued(kept));

    // Only the release that reaches exactly 0 queues; a count below 0 queues nothing.
    EXPECT_TRUE(kept->release());
    EXPECT_FALSE(kept->release());
    cache->freeReleasedResources();
    EXPECT_EQ(deleted().back(), "kept.png");
}

TEST_F(ResourceCacheTest, ReleaseWithoutCacheDeletesAtOnce)
{
    auto* loose = new cTextureStub("loose.png");
    // With no cache left, the release that reaches 0 deletes the resource at once.
    cache.reset();
    EXPECT_TRUE(loose->release());
    EXPECT_EQ(deleted(), std::vector<String>{"loose.png"});
}

TEST_F(ResourceCacheTest, WrongTypeLeavesTheCachedResourceAlone)
{
    iResource* image = texture("Font.png");
    try
    {
        // A texture is already cached as "font.png", so asking for a font there throws without
        // changing the texture's count.
        cache->getResource<cFontStub>("font.PNG", RT_FONT);
        FAIL() << "no error";
    }
    catch (const Engine::cTrace& trace)
    {
        EXPECT_EQ(trace.rfind("Wrong resource type.", 0), 0u) << trace;
    }
    EXPECT_EQ(count(image), 1);
    EXPECT_EQ(cache->getLoadedResource("font.png"), image);

    // A constructor that throws leaves nothing behind.
    EXPECT_THROW(texture("broken.png"), Engine::cTrace);
    EXPECT_EQ(cache->getLoadedResource("broken.png"), nullptr);
    image->release();
}

TEST_F(ResourceCacheTest, ExtensionTable)
{
    // Matching is case-sensitive and exact: "PNG", "jpeg" and the empty extension are all unknown.
    const std::pair<String, eResourceType> cases[] = {
        {"dds", RT_TEXTURE},    {"jng", RT_TEXTURE}, {"png", RT_TEXTURE}, {"png4444", RT_TEXTURE},
        {"png565", RT_TEXTURE}, {"jpg", RT_TEXTURE}, {"tga", RT_TEXTURE}, {"bmp", RT_TEXTURE},
        {"atlas", RT_ATLAS},    {"xml", RT_XML},     {"fnt", RT_FONT},    {"vsh", RT_SHADER},
        {"ogg", RT_SOUND},      {"wav", RT_SOUND},   {"mesh", RT_MESH},   {"anim", RT_ANIMATION},
        {"", RT_UNKNOWN},       {"txt", RT_UNKNOWN}, {"PNG", RT_UNKNOWN}, {"jpeg", RT_UNKNOWN},
    };
    for (const auto& [extension, type] : cases)
        EXPECT_EQ(cResourceManager::getExtensionType(extension), type) << extension;
}

TEST_F(ResourceCacheTest, DeletionCascadesWithinOnePass)
{
    iResource* atlas = cache->getResource<cAtlasStub>("sheet.atlas", RT_ATLAS);
    cache->addDeviceResource(atlas);
    auto* frame = static_cast<cTextureStub*>(texture("sheet.atlas:frame"));
    cache->addDeviceResource(frame);
    frame->m_releasesOnDelete = atlas;

    // The pass deletes the frame, whose destructor releases the atlas to 0, and the same pass then
    // deletes the atlas and removes it from the device resources.
    frame->release();
    cache->freeReleasedResources();
    EXPECT_EQ(deleted(), (std::vector<String>{"sheet.atlas:frame", "sheet.atlas"}));
    EXPECT_EQ(cache->getLoadedResource("sheet.atlas"), nullptr);
    EXPECT_FALSE(cache->isDeviceResource(atlas));
}

TEST_F(ResourceCacheTest, ResourceDeletedWhileQueuedIsNotLookedAtAgain)
{
    iResource* sound = cache->getResource<cSoundStub>("click.wav", RT_SOUND);
    sound->release();
    EXPECT_TRUE(cache->isQueued(sound));
    // Destroying a queued resource takes it out of the queue, so the pass does not touch it and it
    // is deleted only once.
    sound->destroy();
    EXPECT_FALSE(cache->isQueued(sound));
    cache->freeReleasedResources();
    EXPECT_EQ(deleted(), std::vector<String>{"click.wav"});
}

TEST_F(ResourceCacheTest, DestructionDeletesEverythingThenAtlasesThenDocuments)
{
    iResource* atlas = cache->getResource<cAtlasStub>("a.atlas", RT_ATLAS);
    auto* frame = static_cast<cTextureStub*>(texture("a.atlas:b"));
    frame->m_releasesOnDelete = atlas;
    // Counts above 0 do not keep anything but atlases alive.
    texture("z.png")->addRef();
    cache->getResource<cSoundStub>("m.wav", RT_SOUND);
    cache->getResource<cStub<RT_XML>>("doc.xml", RT_XML);

    cache.reset();
    // Non-atlas resources go first in path order, whatever their counts. Then come the atlases,
    // which the frame has already released, and then the documents.
    EXPECT_EQ(deleted(), (std::vector<String>{"a.atlas:b", "m.wav", "z.png", "a.atlas", "doc.xml"}));
}

TEST(ResourceCacheXml, DocumentsStayCachedWhenReleased)
{
    cTestWorld world;
    world.writeData("ui/panel.xml", "<panel><item name=\"a\"/></panel>");
    world.withFiles().start();
    cResourceManager& cache = world.cache();

    iXML* document = cache.getXML("UI/Panel.xml");
    ASSERT_NE(document, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cache.getXML("ui/panel.xml"), document);
    // One getXML and four more make a count of 5, so five releases bring it to 0, yet the document
    // survives the pass.
    for (int i = 0; i < 5; ++i)
        document->release();
    cache.freeReleasedResources();
    EXPECT_EQ(cache.getXML("ui/panel.xml"), document);

    // A document cached under a path cannot be taken as another type.
    EXPECT_THROW((cache.getResource<cTextureStub>("ui/panel.xml", RT_TEXTURE)), Engine::cTrace);
    // Deleting a document takes it out of the cache.
    delete document;
    EXPECT_EQ(cache.getLoadedResource("ui/panel.xml"), nullptr);
}

} // namespace
