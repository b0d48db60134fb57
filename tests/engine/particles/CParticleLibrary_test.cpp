/*
 * Tests CParticleLibrary in four areas: attaching a graphics device and the shared vertex buffer
 * it creates, the particle pool shared by all libraries, finding templates in an effect by name,
 * and loading .nova files by path or through a user file, including the error text for each
 * refused file. Two small devices act as minimal back ends: CBareDevice fails every creation, and
 * CBufferOnlyDevice offers only plain buffers, which the library must wrap. Files come from
 * writing an empty effect and are then altered byte by byte to make each bad case.
 */
#include "engine/particles/CParticleLibrary.h"

#include "engine/particles/CEffectFile.h"
#include "engine/particles/CEmitter.h"
#include "engine/particles/CException.h"
#include "engine/particles/CNovaGraphicsException.h"
#include "engine/particles/CParticlePool.h"
#include "engine/particles/CRecordingNovaDevice.h"
#include "tests/engine/particles/effectFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace NovaParticles;
using namespace NovaParticles::NovaGraphics;
using NovaFixtures::Bytes;

namespace
{

// The message of the exception of type E that body throws; "" when it throws none.
template <class E, class F> std::string Message(F body)
{
    // Only E is caught; an exception of any other type passes through and fails the test.
    try
    {
        body();
    }
    catch (const E& error)
    {
        return error.what();
    }
    return "";
}

// Writes an effect with no emitters at the given version; at the newest version this is 84 bytes.
Bytes SmallestFile(int version = CEffectFile::newestVersion)
{
    CParticleLibrary library;
    const CEffectFile effect(&library);
    return NovaFixtures::Written(effect, version);
}

// A device that makes nothing: every operation the abstract device leaves open fails.
class CBareDevice : public IDevice
{
public:
    int SetRenderState(int, unsigned) override { return 0; }
    int SetBlendFunc(int, int) override { return 0; }
    // Every create call returns -1, the code an attach is expected to carry in its exception.
    int CreateIndexBuffer(IBuffer**, unsigned, unsigned, unsigned) override { return -1; }
    int CreateTexture(ITexture**, const CImage*, unsigned) override { return -1; }
    int CreateImage(CImage**, void*, unsigned, unsigned, unsigned) override { return -1; }
    int SetWorldMatrix(const Matrix34*) override { return 0; }
    int SetTexture(unsigned, ITexture*) override { return 0; }
    bool IsColorABGR() override { return false; }
};

// Counts Lock and Unlock calls so a test can check that an upload locks once and unlocks once.
class CMemoryBuffer : public IBuffer
{
public:
    explicit CMemoryBuffer(std::size_t size) : bytes(size) {}
    int Invalidate() override { return 0; }
    int Restore() override { return 0; }
    int Lock() override
    {
        ++locks;
        return 0;
    }
    int Unlock() override
    {
        ++unlocks;
        return 0;
    }
    void* GetData() override { return bytes.data(); }
    Bytes bytes;
    int locks = 0;
    int unlocks = 0;
};

// A device that offers only lockable buffers and their draw.
class CBufferOnlyDevice : public CBareDevice
{
public:
    int CreateBuffer(IBuffer** out, unsigned vertexCount, unsigned stride, unsigned, unsigned) override
    {
        // Sizes the buffer as vertexCount * stride, multiplied in size_t, and keeps it in made so
        // a test can read what the library writes into it.
        made = new CMemoryBuffer(static_cast<std::size_t>(vertexCount) * stride);
        *out = made;
        return 0;
    }
    int DrawBufferQuads(IBuffer* buffer, unsigned firstQuad, unsigned quadCount, unsigned) override
    {
        drawn = buffer;
        drawnQuads = quadCount;
        // Returns firstQuad so a test can see which starting quad reached the device.
        return static_cast<int>(firstQuad);
    }
    CMemoryBuffer* made = nullptr;
    IBuffer* drawn = nullptr;
    unsigned drawnQuads = 0;
};

} // namespace

TEST(CParticleLibrary, AttachingMakesTheSharedVertexBuffer)
{
    CParticleLibrary library;
    CRecordingNovaDevice device;
    // With flags 0, attaching creates one buffer of 2048 vertices of 28 bytes, plus a staging
    // block for 512 quads of 4 vertices each: 512 * 4 * 28 = 57344 bytes.
    library.AttachDevice(&device, nullptr);
    EXPECT_EQ(library.GetFlags(), 0u);
    EXPECT_EQ(library.GetMaxBatchQuads(), 512);
    ASSERT_EQ(device.calls.size(), 1u);
    EXPECT_EQ(device.calls[0], "CreateVertexBuffer(2048, 28, 0x1000D)");
    EXPECT_EQ(library.GetStaging().size(), 512u * 4 * 28);
    EXPECT_EQ(device.Counts().buffers, 1);
    // Detaching releases the device buffer and empties the staging block.
    library.DetachDevice();
    EXPECT_EQ(device.Counts().buffers, 0);
    EXPECT_EQ(library.GetVertexBuffer(), nullptr);
    EXPECT_TRUE(library.GetStaging().empty());

    // flagUntransformed shrinks the vertex to 24 bytes and changes the creation flags passed.
    library.SetFlags(CParticleLibrary::flagUntransformed);
    library.AttachDevice(&device, nullptr);
    EXPECT_EQ(device.calls.back(), "CreateVertexBuffer(2048, 24, 0x10009)");
}

TEST(CParticleLibrary, ARefusedVertexBufferCarriesTheDevicesCode)
{
    CParticleLibrary library;
    CRecordingNovaDevice device;
    // Makes the recording device fail CreateVertexBuffer with -5.
    device.failures["CreateVertexBuffer"].push_back(-5);
    try
    {
        library.AttachDevice(&device, nullptr);
        FAIL() << "the refusal passed";
    }
    catch (const CNovaException& error)
    {
        EXPECT_STREQ(error.GetMessage(), "Can't particles vertex buffer");
        ASSERT_NE(dynamic_cast<const CNovaGraphicsException*>(&error), nullptr);
        EXPECT_EQ(dynamic_cast<const CNovaGraphicsException&>(error).GetCode(), -5);
    }
    // A failed attach leaves no buffer behind.
    EXPECT_EQ(device.Counts().buffers, 0);

    // The abstract device supports no buffer at all: -1, and nothing made.
    CBareDevice bare;
    IVertexBuffer* buffer = nullptr;
    EXPECT_EQ(bare.CreateVertexBuffer(&buffer, 4, 28, 0x1000D, 0), -1);
    EXPECT_EQ(buffer, nullptr);
    try
    {
        library.AttachDevice(&bare, nullptr);
        FAIL() << "a device without buffers was taken";
    }
    catch (const CNovaGraphicsException& error)
    {
        EXPECT_EQ(error.GetCode(), -1);
    }
}

TEST(CParticleLibrary, ABufferOnlyDeviceIsServedThroughBufferVertexBuffers)
{
    CParticleLibrary library;
    CBufferOnlyDevice device;
    library.AttachDevice(&device, nullptr);
    // The device has no CreateVertexBuffer of its own, so the library's vertex buffer is a
    // CBufferVertexBuffer wrapped around the 2048 * 28 byte buffer made through CreateBuffer.
    auto* wrapper = dynamic_cast<CBufferVertexBuffer*>(library.GetVertexBuffer());
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->GetBuffer(), device.made);
    ASSERT_EQ(device.made->bytes.size(), 2048u * 28);

    const Bytes quad(112, 0x5A);
    // Uploading 112 bytes at offset 224 locks and unlocks once and writes only bytes 224..335; the
    // bytes on either side stay 0.
    EXPECT_EQ(wrapper->Upload(quad.data(), 224, 112, false), 0);
    EXPECT_EQ(device.made->locks, 1);
    EXPECT_EQ(device.made->unlocks, 1);
    EXPECT_EQ(device.made->bytes[224], 0x5A);
    EXPECT_EQ(device.made->bytes[223], 0);
    EXPECT_EQ(device.made->bytes[336], 0);

    // DrawQuads on the wrapper reaches DrawBufferQuads with the wrapped buffer; the 2 returned is
    // the first quad passed through.
    EXPECT_EQ(device.DrawQuads(wrapper, 2, 1, 0), 2);
    EXPECT_EQ(device.drawn, device.made);
    EXPECT_EQ(device.drawnQuads, 1u);
}

TEST(CParticleLibrary, ThePoolHandsOutAChunkInOrderAndReusesTheLastReturned)
{
    CParticleLibrary library;
    // The pool is static, so it is emptied first to make the chunk and free counts predictable.
    CParticlePool::ReleaseAll();
    CParticle* first = CParticlePool::NewParticle();
    CParticle* second = CParticlePool::NewParticle();
    CParticle* third = CParticlePool::NewParticle();
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(third, first + 2);
    EXPECT_EQ(CParticlePool::GetChunkCount(), 1);
    // Three particles of a 64-particle chunk are taken, leaving 61 free.
    EXPECT_EQ(CParticlePool::GetFreeCount(), 61);
    CParticlePool::DeleteParticle(first);
    CParticlePool::DeleteParticle(third);
    // Freed particles come back in reverse order of freeing: third, then first.
    EXPECT_EQ(CParticlePool::NewParticle(), third);
    EXPECT_EQ(CParticlePool::NewParticle(), first);
    // 64 more need a second chunk.
    for (int i = 0; i < 64; ++i)
        CParticlePool::NewParticle();
    EXPECT_EQ(CParticlePool::GetChunkCount(), 2);
}

TEST(CParticleLibrary, TheLastLibraryFreesThePool)
{
    // Other libraries may exist, so counts are compared with this starting value, and the pool
    // checks run only when this test's libraries are the only ones.
    const int before = CParticleLibrary::GetLibraryCount();
    {
        auto first = std::make_unique<CParticleLibrary>();
        auto second = std::make_unique<CParticleLibrary>();
        EXPECT_EQ(CParticleLibrary::GetLibraryCount(), before + 2);
        CParticlePool::DeleteParticle(CParticlePool::NewParticle());
        // Deleting one of two libraries keeps the pool's chunks.
        first.reset();
        if (before == 0)
        {
            EXPECT_GT(CParticlePool::GetChunkCount(), 0);
        }
    }
    EXPECT_EQ(CParticleLibrary::GetLibraryCount(), before);
    if (before == 0)
    {
        // Once the last library is gone, the pool has no chunks.
        EXPECT_EQ(CParticlePool::GetChunkCount(), 0);
    }
}

TEST(CParticleLibrary, TemplatesAreFoundByExactNameFirstMatchFirst)
{
    CParticleLibrary library;
    CEffectFile effect(&library);
    CEmitterTemplate& first = effect.AddEmitterTemplate();
    first.name = "Glow";
    CEmitterTemplate& lower = effect.AddEmitterTemplate();
    lower.name = "glow";
    CEmitterTemplate& again = effect.AddEmitterTemplate();
    again.name = "Glow";
    // The fourth template is left unnamed: its GetName is null, and a search for the empty string
    // does not match it.
    effect.AddEmitterTemplate();

    EXPECT_EQ(effect.GetNumEmitters(), 4);
    // Lookup is case-sensitive and returns the first of two templates with the same name.
    EXPECT_EQ(effect.FindEmitterTemplate("Glow"), &first);
    EXPECT_EQ(effect.FindEmitterTemplate("glow"), &lower);
    EXPECT_EQ(effect.FindEmitterTemplate("GLOW"), nullptr);
    EXPECT_EQ(effect.FindEmitterTemplate(""), nullptr);
    EXPECT_EQ(effect.GetEmitterTemplate(3)->GetName(), nullptr);

    // Creating an emitter by name uses the same lookup, so "glow" gives an emitter of the
    // lowercase template.
    IEmitter* emitter = effect.CreateEmitter("glow");
    ASSERT_NE(dynamic_cast<CEmitter*>(emitter), nullptr);
    EXPECT_EQ(static_cast<CEmitter*>(emitter)->GetTemplate(), &lower);
    effect.DestroyEmitter(emitter);
    // DestroyEmitter accepts null.
    effect.DestroyEmitter(nullptr);

    EXPECT_EQ(Message<CNovaException>([&] { effect.CreateEmitter("Spark"); }), "Unable to find Nova emitter 'Spark'");
}

TEST(CParticleLibrary, TheSmallestFileByNameAndThroughAUserFile)
{
    const Bytes bytes = SmallestFile();
    ASSERT_EQ(bytes.size(), 84u);
    CParticleLibrary library;

    const NovaFixtures::CTempFile temp("empty.nova", bytes);
    // LoadFile returns an effect the caller must delete; unique_ptr does that here.
    std::unique_ptr<IEffectFile> byName(library.LoadFile(temp.path.string().c_str()));
    EXPECT_EQ(byName->GetNumEmitters(), 0);

    NovaFixtures::CMemoryUserFile user(bytes);
    std::unique_ptr<IEffectFile> byUserFile(library.LoadFile(&user));
    EXPECT_EQ(byUserFile->GetNumEmitters(), 0);
    // Both start at 1 so the test sees GetMemoryUsage write 0 to each.
    unsigned system = 1, texture = 1;
    byUserFile->GetMemoryUsage(system, texture);
    EXPECT_EQ(system, 0u);
    EXPECT_EQ(texture, 0u);
    byUserFile->SetUserData(17);
    EXPECT_EQ(byUserFile->GetUserData(), 17);

    // Both oldest and newest versions load.
    NovaFixtures::CMemoryUserFile oldest(SmallestFile(CEffectFile::oldestVersion));
    // The result is deleted at once; loading without an exception is the check.
    delete library.LoadFile(&oldest);
}

TEST(CParticleLibrary, RefusedFiles)
{
    CParticleLibrary library;
    const Bytes good = SmallestFile();
    Bytes trailing = good;
    trailing.push_back(0);
    Bytes badMagic = good;
    badMagic[0] = 'X';
    // Keeps the first eight bytes, which end after the version field that versioned writes at
    // offset 4.
    const Bytes cut(good.begin(), good.begin() + 8);
    // Writes the low three bytes of version into bytes 4..6, lowest byte first, and leaves byte 7
    // as written.
    auto versioned = [&](int version) {
        Bytes bytes = good;
        bytes[4] = static_cast<unsigned char>(version);
        bytes[5] = static_cast<unsigned char>(version >> 8);
        bytes[6] = static_cast<unsigned char>(version >> 16);
        return bytes;
    };

    struct SCase
    {
        const char* name;
        Bytes bytes;
        std::string byName;
        std::string byUserFile;
    };
    const std::string tooOld = "File was saved using old Nova editor. Please, update this .nova file.";
    const std::string tooNew = "File was saved using new Nova editor. Please, make sure your are using SDK from the "
                               "same distribution.";
    const std::string cutText = "Archive serialization error: Cannot read 4 bytes, 0 readed";
    // Loading by name puts the path where %s stands. Through a user file the same message ends
    // after "file " with no name.
    const SCase cases[] = {
        {"a trailing byte", trailing, "Invalid or corrupted .nova file '%s'", "Invalid or corrupted .nova file "},
        {"bad magic", badMagic, "Invalid .nova file ID", "Invalid .nova file ID"},
        {"one version too old", versioned(0x23FFF), tooOld, tooOld},
        {"one version too new", versioned(0x28001), tooNew, tooNew},
        {"cut after the version", cut, "", cutText},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const NovaFixtures::CTempFile temp("bad.nova", c.bytes);
        const std::string path = temp.path.string();
        std::string byName = c.byName;
        if (const std::size_t at = byName.find("%s"); at != std::string::npos)
            byName.replace(at, 2, path);
        // An empty expected text marks the case where the by-name load throws something other than
        // CNovaException; that case is checked after the loop.
        if (!byName.empty())
        {
            EXPECT_EQ(Message<CNovaException>([&] { delete library.LoadFile(path.c_str()); }), byName);
        }
        NovaFixtures::CMemoryUserFile user(c.bytes);
        EXPECT_EQ(Message<CNovaException>([&] { delete library.LoadFile(&user); }), c.byUserFile);
    }
    // By name, an input error stays what the archive threw.
    const NovaFixtures::CTempFile temp("cut.nova", cut);
    EXPECT_EQ(Message<Engine::CException>([&] { delete library.LoadFile(temp.path.string().c_str()); }), cutText);
    // A path that does not exist gives a CNovaException that names it.
    EXPECT_EQ(Message<CNovaException>([&] { delete library.LoadFile("no/such.nova"); }),
              "Unable to open .nova file 'no/such.nova'");
}
