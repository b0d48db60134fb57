/*
 * Checks cShader: readTokens parses a vertex-shader token stream and rejects streams that are cut
 * short or are the wrong kind, and the cache turns a .vsh file into a device shader. That shader
 * keeps its bytes, so after preUpdate frees the device object, update can make it again without
 * the file. The last test draws a sprite that names the shader and checks that it gets its own
 * chunk, drawn with the shader's handle and with its constants loaded. The helpers turn token
 * lists into bytes and take the first line of any error.
 */
#include "engine/resources/cShader.h"

#include "engine/core/cString.h"
#include "tests/support/TestWorld.h"
#include "tools/meshgen/meshFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace Platform;

namespace
{

// Returns the first line of the cTrace message, or "no error" if the action did not throw.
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

// Writes each token as a 32-bit value; the "half a token" case shows the bytes of 0xFFFE0101 as 01
// 01 FE FF, least significant byte first.
std::vector<std::uint8_t> bytesOf(const std::vector<UInt>& tokens)
{
    meshgen::cBytes out;
    for (UInt token : tokens)
        out.u32(token);
    return out.data;
}

// A pass-through program: version 1.1, a comment of two tokens, three instructions, the end.
const std::vector<UInt> passThrough = {0xFFFE0101, 0x0002FFFE, 0x12345678, 0x9ABCDEF0, 0x00000014,
                                       0xC00F0000, 0x90E40000, 0x00000001, 0xD00F0000, 0x90E40005,
                                       0x00000001, 0xE0030000, 0x90E40007, 0x0000FFFF};

} // namespace

TEST(ShaderTest, TokenStreamsAreCheckedUpToTheirEnd)
{
    EXPECT_EQ(cShader::readTokens(bytesOf(passThrough)), passThrough);
    // Bytes after the end token are not part of the program.
    std::vector<UInt> trailing = passThrough;
    trailing.push_back(0xDEADBEEF);
    // The extra token after the end token is dropped, so the result is passThrough again.
    EXPECT_EQ(cShader::readTokens(bytesOf(trailing)), passThrough);

    struct sCase
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* error;
    };
    const sCase cases[] = {
        {"empty", {}, "Unexpected end of source"},
        {"not a vertex shader", bytesOf({0xFFFF0101, 0x0000FFFF}), "Invalid resource format"},
        {"no end token", bytesOf({0xFFFE0101, 0x00000001, 0xC00F0000}), "Unexpected end of source"},
        {"a comment longer than the file", bytesOf({0xFFFE0101, 0x7FFFFFFE, 0x0000FFFF}), "Unexpected end of source"},
        {"a comment hiding the end", bytesOf({0xFFFE0101, 0x0001FFFE, 0x0000FFFF}), "Unexpected end of source"},
        {"half a token", {0x01, 0x01, 0xFE, 0xFF, 0xFF, 0xFF}, "Unexpected end of source"},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(errorOf([&] { cShader::readTokens(c.bytes); }), c.error) << c.what;
}

TEST(ShaderTest, TheDeviceShaderIsMadeAgainFromTheKeptBytes)
{
    cTestWorld world;
    world.writeData("shaders/wave.vsh", bytesOf(passThrough));
    // A stream with only a version token and no end token.
    world.writeData("shaders/broken.vsh", bytesOf({0xFFFE0101}));
    world.writeConstants();
    world.writeSettings();
    world.withRenderer().start();
    cRecordingDevice& device = world.device();

    auto* shader = static_cast<cShader*>(world.cache().getShader("Shaders/Wave.vsh"));
    EXPECT_EQ(shader->getType(), RT_SHADER);
    EXPECT_TRUE(world.cache().isDeviceResource(shader));
    SHADER first = shader->getHandle();
    EXPECT_NE(first, 0u);
    EXPECT_EQ(device.shaders.count(first), 1u);
    EXPECT_NE(std::find(device.calls.begin(), device.calls.end(), "createVertexShader 3 14"), device.calls.end());
    ASSERT_NE(shader->getCode(), nullptr);
    // The kept code is 14 tokens of 4 bytes each, 56 bytes.
    EXPECT_EQ(shader->getCode()->size, passThrough.size() * 4);

    // Released and made again without the file: a new handle from the same bytes.
    std::filesystem::remove(world.data() / "shaders" / "wave.vsh");
    shader->preUpdate();
    EXPECT_EQ(shader->getHandle(), 0u);
    EXPECT_TRUE(device.shaders.empty());
    shader->update();
    EXPECT_NE(shader->getHandle(), 0u);
    EXPECT_NE(shader->getHandle(), first);

    // Deleting a shader whose device object is gone deletes nothing more.
    shader->preUpdate();
    device.calls.clear();
    shader->release();
    world.cache().freeReleasedResources();
    EXPECT_TRUE(device.calls.empty());

    // A stream that is no program is refused before the device sees it, and nothing is cached.
    EXPECT_EQ(errorOf([&] { world.cache().getShader("shaders/broken.vsh"); }), "Unexpected end of source");
    EXPECT_EQ(world.cache().getLoadedResource("shaders/broken.vsh"), nullptr);
    EXPECT_TRUE(device.shaders.empty());
}

TEST(ShaderTest, DrawRecordsNamingTheShaderAreDrawnWithItsHandle)
{
    cTestWorld world;
    world.writeData("shaders/wave.vsh", bytesOf(passThrough));
    world.writeConstants();
    world.writeSettings();
    world.withRenderer().start();
    cRecordingDevice& device = world.device();
    iResource* shader = world.cache().getResourceByPath("shaders/wave.vsh");
    const SHADER handle = static_cast<cShader*>(shader)->getHandle();

    const Float wave[4] = {1, 2, 3, 4};
    // From the check below, the four values of wave end up in constant register 4.
    const SHADER_CONSTANTS constants = {{4, wave, 1}};
    iGraphics::sSprite sprite;
    sprite.shader = shader;
    sprite.constants = &constants;
    iGraphics::sSprite plain;
    device.draws.clear();
    world.graphics().beginRender();
    // Both sprites have no texture: the first names the shader, and the plain one uses the default
    // sprite vertex format.
    world.graphics().render(sprite, static_cast<cTexture*>(nullptr), 0, 0);
    world.graphics().render(plain, static_cast<cTexture*>(nullptr), 0, 0);
    world.graphics().endRender();

    // Its own chunk, drawn with the handle and with the view-projection and the record's constants loaded.
    const auto& chunks = world.graphics().getChunks();
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks.front().shader, handle);
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[0].vertexShader, handle);
    EXPECT_EQ(device.draws[1].vertexShader, cGraphics::spriteVertexFormat);
    EXPECT_EQ(device.state.constants.at(4), (std::array<Float, 4>{1, 2, 3, 4}));
    EXPECT_NE(std::find(device.calls.begin(), device.calls.end(), "setVertexShaderConstant 0 4"), device.calls.end());
}
