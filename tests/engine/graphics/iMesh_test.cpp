/*
 * Tests how mesh files load through iMesh::create. Each vertex format yields its own class with
 * the right counts, bones and vertex records, and each kind of damaged file yields a specific
 * error. With a renderer, the resource cache builds device buffers from the kept blocks and
 * rebuilds them around a graphics reset. The files come from the meshgen writers. errorOf reduces
 * a thrown cTrace to its first line so that errors compare as strings.
 */
#include "engine/graphics/iMesh.h"

#include "engine/core/cString.h"
#include "engine/graphics/cAniMesh.h"
#include "tests/support/TestWorld.h"
#include "tools/meshgen/meshFiles.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Platform;

namespace
{

// Returns "no error" when the action does not throw, so a case that expects an error fails with a
// readable value.
String errorOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const Engine::cTrace& trace)
    {
        return trace.substr(0, trace.find('\n'));
    }
    return "no error";
}

iMesh* make(const std::vector<std::uint8_t>& bytes, const String& name = "test.mesh")
{
    return iMesh::create(name, bytes);
}

// Four vertices and two triangles of format 0x112: 20 + 4 x 32 + 4 + 12 + 4 = 168 bytes.
std::vector<std::uint8_t> quad(std::uint32_t indexCount = 6)
{
    std::vector<meshgen::sVertex> vertices(4);
    for (int i = 0; i < 4; ++i)
        vertices[i].position[0] = static_cast<float>(i);
    std::vector<std::uint16_t> indices = {0, 1, 2, 0, 2, 3};
    // Trims the indices to whole triangles, while meshFile still writes the given count. quad(7)
    // therefore declares 7 indices but stores 6.
    indices.resize(indexCount / 3 * 3);
    return meshgen::meshFile(meshgen::litTexturedFormat, vertices, indices, indexCount);
}

} // namespace

TEST(MeshTest, EachVertexFormatLoadsAsItsClass)
{
    struct sCase
    {
        std::uint32_t format;
        std::vector<std::uint8_t> bytes;
        UInt vertexSize;
        UInt vertices;
        UInt triangles;
        size_t bones;
    };
    const sCase cases[] = {
        {0x112, meshgen::cube(0x112), 32, 24, 12, 0},
        {0x12, meshgen::cube(0x12), 24, 24, 12, 0},
        {0x102, meshgen::cube(0x102), 20, 24, 12, 0},
        {0x111C, meshgen::strip(), 48, 10, 8, 2},
    };
    for (const sCase& c : cases)
    {
        iMesh* mesh = make(c.bytes);
        EXPECT_EQ(mesh->getType(), RT_MESH);
        EXPECT_EQ(mesh->getFVF(), c.format);
        EXPECT_EQ(mesh->getVertexSize(), c.vertexSize);
        EXPECT_EQ(mesh->getVerticesCount(), c.vertices);
        EXPECT_EQ(mesh->getTrianglesCount(), c.triangles);
        // Without a renderer the mesh keeps its blocks only.
        EXPECT_EQ(mesh->getVertexBuffer(), nullptr);
        if (c.bones == 0)
        {
            EXPECT_EQ(mesh->getBoneMatrices(), nullptr);
            EXPECT_EQ(mesh->getVertexRecord(0), nullptr);
        }
        else
        {
            ASSERT_NE(mesh->getBoneMatrices(), nullptr);
            EXPECT_EQ(mesh->getBoneMatrices()->size(), c.bones);
            // The strip's second bone matrix carries 1 in m[3][0].
            EXPECT_EQ((*mesh->getBoneMatrices())[1].m[3][0], 1.0f);
            // The strip has 10 vertices, so records exist for indices 0 to 9 and index 10 has
            // none.
            ASSERT_NE(mesh->getVertexRecord(9), nullptr);
            EXPECT_EQ(mesh->getVertexRecord(9)->value, 0u);
            EXPECT_EQ(mesh->getVertexRecord(10), nullptr);
        }
        mesh->release();
    }
}

TEST(MeshTest, CountsAndCodesAreHeldAgainstTheBytes)
{
    std::vector<std::uint8_t> good = quad();
    // Every offset spoiled below depends on this 168-byte layout.
    ASSERT_EQ(good.size(), 168u);
    struct sCase
    {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> spoil;
        String error;
    };
    // Layout: bytes 0 to 3 hold the leading code and 4 to 7 the format. The vertex count ends at
    // byte 11 and the index count at byte 15, followed by a code at 16. Four 32-byte vertices
    // follow, then a code at 148, indices from 152 and the last code at 164. Raising the high byte
    // of a count pushes it far past the end of the data. An index of 4 names a fifth vertex, which
    // does not exist.
    const sCase cases[] = {
        {"one byte short", [](auto& b) { b.pop_back(); }, "Unexpected end of source"},
        {"wrong last code", [](auto& b) { b.back() = 'x'; }, "Invalid resource format"},
        {"wrong code after the header", [](auto& b) { b[16] = 0; }, "Invalid resource format"},
        {"wrong code after the vertices", [](auto& b) { b[148] = 0; }, "Invalid resource format"},
        {"vertex count past the bytes", [](auto& b) { b[11] = 0x40; }, "Unexpected end of source"},
        {"index count past the bytes", [](auto& b) { b[15] = 0x40; }, "Unexpected end of source"},
        {"an index naming a missing vertex", [](auto& b) { b[152] = 4; }, "Invalid resource format"},
        {"not starting with the code", [](auto& b) { b[3] = 'x'; }, "Invalid mesh format. File:bad.mesh"},
        {"too short for the format", [](auto& b) { b.resize(6); }, "Invalid mesh format. File:bad.mesh"},
        {"empty", [](auto& b) { b.clear(); }, "Invalid mesh format. File:bad.mesh"},
        {"the sprite format",
         [](auto& b) {
             // Sets the low bytes of the format to 0x142, which create refuses as an undefined
             // vertex format.
             b[4] = 0x42;
             b[5] = 0x01;
         },
         "Undefined vertex format. Resource:bad.mesh"},
    };
    for (const sCase& c : cases)
    {
        std::vector<std::uint8_t> bytes = good;
        c.spoil(bytes);
        EXPECT_EQ(errorOf([&] { make(bytes, "bad.mesh"); }), c.error) << c.what;
    }

    // Only whole triangles are stored: with an index count of 7 the codes follow 6 indices.
    iMesh* seven = make(quad(7));
    EXPECT_EQ(seven->getTrianglesCount(), 2u);
    seven->release();
    // Bytes after the last code are ignored.
    std::vector<std::uint8_t> longer = good;
    longer.resize(200, 0xAB);
    make(longer)->release();

    // The skinned format's bone count is held against the bytes too.
    std::vector<std::uint8_t> strip = meshgen::strip();
    std::vector<std::uint8_t> manyBones = strip;
    // This is the offset of the four bytes that come before the two 64-byte bone matrices and the
    // closing code. Setting the third byte of that field to 1 raises the count by 65536.
    size_t boneCount = manyBones.size() - 4 - 2 * 64 - 4;
    manyBones[boneCount + 2] = 1;
    EXPECT_EQ(errorOf([&] { make(manyBones); }), "Unexpected end of source");
    // Cutting one byte from the end leaves the final code incomplete.
    strip.resize(strip.size() - 1);
    EXPECT_EQ(errorOf([&] { make(strip); }), "Unexpected end of source");
}

TEST(MeshTest, DeviceBuffersFollowTheBlocksThroughReleaseAndRebuild)
{
    cTestWorld world;
    world.writeData("units/cube.mesh", meshgen::cube());
    world.writeData("units/strip.mesh", meshgen::strip());
    world.writeConstants();
    world.writeSettings();
    world.withRenderer().start();
    // The number of managed device objects before any mesh loads, so later counts can be compared
    // against it.
    Int before = world.device().liveObjects[ePool::managed];

    // The lookup ignores case, and the stored name is lowercase.
    auto* cube = static_cast<iMesh*>(world.cache().getMesh("Units/Cube.MESH"));
    EXPECT_EQ(cube->getName(), "units/cube.mesh");
    EXPECT_EQ(world.cache().getMesh("units/cube.mesh"), cube);
    EXPECT_TRUE(world.cache().isDeviceResource(cube));
    // The two new objects are the cube's vertex buffer and its index buffer.
    EXPECT_EQ(world.device().liveObjects[ePool::managed], before + 2);

    auto* vertices = dynamic_cast<cRecordingVertexBuffer*>(cube->getVertexBuffer());
    auto* indices = dynamic_cast<cRecordingIndexBuffer*>(cube->getIndexBuffer());
    ASSERT_NE(vertices, nullptr);
    ASSERT_NE(indices, nullptr);
    auto* kept = dynamic_cast<cMesh<0x112>*>(cube);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(vertices->bytes, kept->getVertexBlock());
    EXPECT_EQ(indices->bytes, kept->getIndexBlock());
    EXPECT_EQ(vertices->format, 0x112u);
    // The cube has 24 vertices of 32 bytes each and 36 two-byte indices, which make 12 triangles.
    EXPECT_EQ(vertices->bytes.size(), 24u * 32u);
    EXPECT_EQ(indices->bytes.size(), 36u * 2u);

    // The cache's reset walk releases and rebuilds every device resource from the kept blocks.
    std::filesystem::remove(world.data() / "units" / "cube.mesh");
    world.cache().preResetGraphics();
    EXPECT_EQ(cube->getVertexBuffer(), nullptr);
    EXPECT_EQ(world.device().liveObjects[ePool::managed], before);
    world.cache().restoreGraphics();
    auto* rebuilt = dynamic_cast<cRecordingVertexBuffer*>(cube->getVertexBuffer());
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->bytes, kept->getVertexBlock());

    // A buffer the device refuses is reported, and nothing is left behind.
    world.device().failures["createVertexBuffer"].push_back(eResult::outOfVideoMemory);
    EXPECT_NE(errorOf([&] { world.cache().getMesh("units/strip.mesh"); }).find("Direct3D function call failed"),
              String::npos);
    EXPECT_EQ(world.cache().getLoadedResource("units/strip.mesh"), nullptr);
    // Only the cube's two objects remain, so the failed load left nothing behind.
    EXPECT_EQ(world.device().liveObjects[ePool::managed], before + 2);

    // The failure was used up, so this second load succeeds.
    auto* strip = static_cast<iMesh*>(world.cache().getMesh("units/strip.mesh"));
    EXPECT_EQ(dynamic_cast<cRecordingVertexBuffer*>(strip->getVertexBuffer())->format, 0x111Cu);
    strip->release();
    cube->release();
    // The cube was taken twice, at the two getMesh calls, so it is released twice before the cache
    // frees it.
    cube->release();
    world.cache().freeReleasedResources();
    EXPECT_EQ(world.device().liveObjects[ePool::managed], before);
}
