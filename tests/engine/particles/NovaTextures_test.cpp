// Shape frames and mesh bitmaps made into device images and textures on the recording device.
#include "engine/particles/NovaTextures.h"

#include "engine/particles/CEffectFile.h"
#include "engine/particles/CLayerTemplate.h"
#include "engine/particles/CMeshSet.h"
#include "engine/particles/CNovaGraphicsException.h"
#include "engine/particles/CParticleLibrary.h"
#include "engine/particles/CRecordingNovaDevice.h"
#include "tests/engine/graphics/decode/imageFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace NovaParticles;
using Fixtures::Bytes;

namespace
{

// A 2 × 1 top-down 32-bit TGA: pixels (1, 2, 3, 4) and (5, 6, 7, 8) as R, G, B, A.
const Bytes tinyTga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 32, 0x28, 3, 2, 1, 4, 7, 6, 5, 8};

// The fixture has two shapes. Shape 0 holds a TGA frame and a 2 × 2 PNG frame of bytes 200, and
// the only layer draws it. Shape 1 holds one TGA frame that no layer draws.
class TexturesTest : public ::testing::Test
{
protected:
    TexturesTest()
    {
        // Attaching the recording device here makes every later device call land in device.calls.
        library.AttachDevice(&device, nullptr);
        CShape& drawn = effect.AddShape();
        drawn.AddFrame().bytes = tinyTga;
        drawn.AddFrame().bytes = Fixtures::makePng(Bytes(16, 200), 2, 2, ePngPixels::rgba);
        effect.AddShape().AddFrame().bytes = tinyTga;
        effect.AddEmitterTemplate().AddLayer().shape = &drawn;
    }

    NovaGraphics::CRecordingNovaTexture* Texture(int shape, int frame)
    {
        // This returns null when the frame has no texture, which is how a skipped frame is
        // detected.
        return dynamic_cast<NovaGraphics::CRecordingNovaTexture*>(effect.GetShape(shape).GetFrame(frame).texture.get());
    }

    // The message and code of the graphics error body throws.
    std::pair<std::string, int> Failure(const std::function<void()>& body)
    {
        try
        {
            body();
        }
        catch (const NovaGraphics::CNovaGraphicsException& error)
        {
            return {error.what(), error.GetCode()};
        }
        // When the body throws nothing, the result is an empty message and code 0, so a missing
        // throw shows as a mismatch.
        return {"", 0};
    }

public:
    // Members are built in declaration order, so device and library exist before effect takes
    // &library and outlive it on destruction.
    NovaGraphics::CRecordingNovaDevice device;
    CParticleLibrary library;
    CEffectFile effect{&library};
};

} // namespace

TEST(NovaTextures, TheLongerSideMeasures64Units)
{
    struct SCase
    {
        int width, height;
        float x, y;
    };
    // The longer side becomes 64 and the other keeps the ratio. For 3 × 1 that is 64 by 64 / 3; a
    // square of 40 becomes 64 by 64.
    const SCase cases[] = {{256, 128, 64, 32}, {128, 256, 32, 64}, {40, 40, 64, 64}, {3, 1, 64, 64.0f / 3}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        float units[2] = {};
        SetFrameSizeFromImage(units, c.width, c.height);
        EXPECT_FLOAT_EQ(units[0], c.x);
        EXPECT_FLOAT_EQ(units[1], c.y);
    }
}

TEST_F(TexturesTest, UsedShapesGetTexturesOnceAndKeepThem)
{
    effect.CreateTextures();
    ASSERT_NE(Texture(0, 0), nullptr);
    ASSERT_NE(Texture(0, 1), nullptr);
    EXPECT_EQ(Texture(1, 0), nullptr) << "no layer draws the second shape";
    const Bytes rgba = {1, 2, 3, 4, 5, 6, 7, 8};
    // The stored BGRA bytes of tinyTga come back as RGBA 1 to 8.
    EXPECT_EQ(Bytes(Texture(0, 0)->pixels.begin(), Texture(0, 0)->pixels.end()), rgba);
    EXPECT_EQ(Texture(0, 1)->width, 2u);
    EXPECT_EQ(Texture(0, 1)->pixels[0], 200);
    // The images are dropped once the textures exist.
    EXPECT_EQ(device.Counts().images, 0);
    EXPECT_EQ(device.Counts().textures, 2);

    NovaGraphics::CRecordingNovaTexture* first = Texture(0, 0);
    const std::size_t calls = device.calls.size();
    effect.CreateTextures();
    EXPECT_EQ(Texture(0, 0), first);
    // A second call reuses the textures without any new device call.
    EXPECT_EQ(device.calls.size(), calls);

    unsigned system = 0, texture = 0;
    effect.GetMemoryUsage(system, texture);
    EXPECT_EQ(system, 24u);
    // Texture memory counts 4 bytes per pixel over both frames: (2 × 1 + 2 × 2) × 4 = 24.
    EXPECT_EQ(texture, (2u * 1 + 2 * 2) * 4);

    effect.RestoreTextures();
    EXPECT_EQ(first->restores, 1);
    effect.ReleaseTextures();
    EXPECT_EQ(device.Counts().textures, 0);
    effect.GetMemoryUsage(system, texture);
    EXPECT_EQ(texture, 0u);

    // With this flag, CreateTextures also builds textures for shapes no layer draws.
    library.SetFlags(CParticleLibrary::flagKeepAllShapes);
    effect.CreateTextures();
    EXPECT_NE(Texture(1, 0), nullptr);
}

TEST_F(TexturesTest, TextureErrorsCarryTheDevicesCode)
{
    // Each failure hits the second frame, after the first has its texture.
    struct SCase
    {
        const char* name;
        std::function<void(TexturesTest&)> arrange;
        std::string message;
        int code;
    };
    const SCase cases[] = {
        {"the device refuses the image",
         [](TexturesTest& t) {
             // Each list gives one result per call, in order. Here the first CreateImage returns 0
             // and the second, for frame 1, fails with -3.
             t.device.failures["CreateImage"] = {0, -3};
         },
         "Can't create shape texture", -3},
        {"the device refuses the texture",
         [](TexturesTest& t) {
             t.device.failures["CreateTexture"] = {0, -7};
         },
         "Can't create shape texture", -7},
        {"a frame that does not decode",
         [](TexturesTest& t) { t.effect.GetShape(0).GetFrame(1).bytes = {0x89, 'P', 'N', 'G', 13, 10, 26, 10}; },
         "Unable to load bitmap", -1},
        {"a mesh bitmap the device refuses",
         [](TexturesTest& t) {
             auto bitmap = std::make_unique<CMeshBitmap>(&t.effect.GetMeshSet());
             bitmap->bytes = tinyTga;
             t.effect.GetMeshSet().bitmaps.push_back(std::move(bitmap));
             // The third CreateImage fails: two calls go to the shape frames, then one to this
             // bitmap.
             t.device.failures["CreateImage"] = {0, 0, -9};
         },
         "Can't create mesh bitmap", -9},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from textures released, a valid PNG in frame 1, no mesh bitmaps and no
        // queued failures, so no case carries over into the next.
        effect.ReleaseTextures();
        effect.GetShape(0).GetFrame(1).bytes = Fixtures::makePng(Bytes(16, 200), 2, 2, ePngPixels::rgba);
        effect.GetMeshSet().bitmaps.clear();
        device.failures.clear();
        c.arrange(*this);
        EXPECT_EQ(Failure([&] { effect.CreateTextures(); }), std::make_pair(c.message, c.code));
        // What was made before the failure stays.
        EXPECT_NE(Texture(0, 0), nullptr);
        // Images made before the failure are still dropped.
        EXPECT_EQ(device.Counts().images, 0);
    }
}

TEST_F(TexturesTest, MeshBitmapsGetImagesButNoTextures)
{
    CMeshSet& set = effect.GetMeshSet();
    // One bitmap holds tinyTga bytes and the other holds none.
    for (const Bytes& bytes : {tinyTga, Bytes()})
    {
        auto bitmap = std::make_unique<CMeshBitmap>(&set);
        bitmap->bytes = bytes;
        set.bitmaps.push_back(std::move(bitmap));
    }
    effect.CreateTextures();
    ASSERT_NE(set.bitmaps[0]->image, nullptr);
    EXPECT_EQ(set.bitmaps[0]->image->width, 2u);
    EXPECT_EQ(set.bitmaps[0]->texture, nullptr);
    // A bitmap without bytes is skipped, and one with an image keeps it.
    EXPECT_EQ(set.bitmaps[1]->image, nullptr);
    const NovaGraphics::CImage* image = set.bitmaps[0]->image.get();
    effect.CreateTextures();
    // A second call keeps the same image rather than building a new one.
    EXPECT_EQ(set.bitmaps[0]->image.get(), image);
}

TEST_F(TexturesTest, MeshBufferErrorsCarryTheDevicesCode)
{
    CMeshGeometry geometry;
    // The geometry is one triangle of three vertices.
    geometry.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    geometry.faces = {0, 1, 2};
    device.failures["CreateVertexBuffer"].push_back(-4);
    EXPECT_EQ(Failure([&] { BuildMeshBuffer(geometry, device); }),
              std::make_pair(std::string("Unable to create mesh vertex buffer"), -4));
    // The vertex buffer is created this time, but copying into it fails with -6.
    device.UploadFailures().push_back(-6);
    EXPECT_EQ(Failure([&] { BuildMeshBuffer(geometry, device); }),
              std::make_pair(std::string("Can't copy buffer data to mesh vertex buffer"), -6));
    // After the failed copy, the geometry keeps no buffer.
    EXPECT_EQ(geometry.vertexBuffer, nullptr);
    // With both queued failures used up, the third build succeeds.
    BuildMeshBuffer(geometry, device);
    EXPECT_NE(geometry.vertexBuffer, nullptr);
}
