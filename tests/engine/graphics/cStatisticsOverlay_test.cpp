/*
 * Tests the statistics overlay in two ways. statisticsText is checked as a pure function that
 * turns an sFigures set into text lines. The draw tests start a test world with a recording device
 * and run frames through beginRender and endRender. They then read the recorded vertex buffer and
 * font texture back to check glyph positions, colour, texture cells, clipping, restored device
 * states, wireframe switching and the triangle and chunk counts.
 */
#include "engine/graphics/cStatisticsOverlay.h"

#include "engine/core/cLogic.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Platform;

TEST(StatisticsOverlayTest, StatisticsLinesFollowTheSwitches)
{
    using sFigures = cStatisticsOverlay::sFigures;
    // Each case pairs one set of figures with the exact text expected, so an empty string means
    // every line was suppressed.
    struct sCase
    {
        sFigures figures;
        WString text;
    };
    // Only the texture-memory switch is on. The unit is the largest whole one and the value is cut
    // down, not rounded: 1572864 bytes, which is 1.5 MBytes, shows as 1 MBytes.
    auto memory = [](UInt bytes) {
        sFigures f;
        f.showTextureMemory = true;
        f.textureMemory = bytes;
        return f;
    };
    sFigures rates;
    rates.showFps = true;
    // The expected text prints 59.940063 as 59.9401 and 1234567 as 1.23457e+06, which is six
    // significant digits.
    rates.fps = 59.940063f;
    rates.processRate = 60;
    rates.ticksPerSecond = 1234567.0f;
    sFigures counts;
    counts.showTriangles = true;
    counts.triangles = 1234;
    counts.chunks = 7;
    sFigures cursor;
    cursor.showCursorPos = true;
    cursor.cursor = Vector2(12.5f, 300);
    // noDriver is copied before hasCursor is set, so its cursor switch is on but it has no cursor,
    // and it expects no text.
    sFigures noDriver = cursor;
    cursor.hasCursor = true;
    const sCase cases[] = {
        {sFigures{}, u""},
        {memory(1023), u"Tex mem: 1023 Bytes\n"},
        {memory(1024), u"Tex mem: 1 KBytes\n"},
        {memory(1572864), u"Tex mem: 1 MBytes\n"},
        {memory(3u << 30), u"Tex mem: 3 GBytes\n"},
        {rates, u"FPS: 59.9401\nPPS: 60\nTPS: 1.23457e+06\n"},
        {counts, u"Triangles: 1234\nChunks: 7\n"},
        {cursor, u"X: 12.5\nY: 300\n"},
        {noDriver, u""},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(cStatisticsOverlay::statisticsText(c.figures), c.text);
}

class OverlayDrawTest : public ::testing::Test
{
protected:
    // The optional callback runs between beginRender and endRender, so textOut calls land inside a
    // frame.
    void frame(const std::function<void()>& during = {})
    {
        world.graphics().beginRender();
        if (during)
            during();
        world.graphics().endRender();
    }

    // The screen position of the top-left corner of the n-th character drawn.
    Vector2 corner(UInt glyph)
    {
        // Each glyph is four vertices of 24 bytes, and the first vertex's position is its first 8
        // bytes.
        auto* vertices = dynamic_cast<cRecordingVertexBuffer*>(world.graphics().getOverlay().getVertexBuffer());
        Float xy[2];
        std::memcpy(xy, vertices->bytes.data() + glyph * 4 * 24, 8);
        return Vector2(xy[0], xy[1]);
    }

    // The characters the last draw put on the screen, read back from their texture cells (blanks are not drawn).
    String drawnText()
    {
        auto* vertices = dynamic_cast<cRecordingVertexBuffer*>(world.graphics().getOverlay().getVertexBuffer());
        String text;
        for (UInt glyph = 0; glyph < world.graphics().getOverlay().getDrawnGlyphs(); ++glyph)
        {
            Float uv[2];
            std::memcpy(uv, vertices->bytes.data() + glyph * 4 * 24 + 16, 8);
            // The font is a grid of 16 by 8 cells, and cell n holds the character 32 + n. For
            // example, uv (1/16, 0) gives cell 1, which is '!'.
            const UInt cell = static_cast<UInt>(uv[0] * 16.0f + 0.5f) + 16 * static_cast<UInt>(uv[1] * 8.0f + 0.5f);
            text += static_cast<char>(32 + cell);
        }
        return text;
    }

    cTestWorld world;
};

TEST_F(OverlayDrawTest, NothingIsDrawnWithTheSwitchesOff)
{
    world.writeConstants();
    world.writeSettings();
    world.withRenderer().start();
    // The draw count is taken before the frame, so any draw that the frame adds would show as a
    // difference.
    size_t draws = world.device().draws.size();
    frame();
    EXPECT_EQ(world.device().draws.size(), draws);
    EXPECT_TRUE(world.graphics().getOverlay().getText().empty());
}

TEST_F(OverlayDrawTest, LinesOfTheFrameComeFirstAndTheStatesArePutBack)
{
    world.writeConstants(R"(<graphics show_triangles="1" sys_font_color="FF00FF00"/>)");
    world.writeSettings();
    world.withRenderer().start();
    cRecordingDevice& device = world.device();
    frame();
    frame([&] {
        world.graphics().textOut(u"a");
        world.graphics().textOut(u"b\u00e9");
    });
    EXPECT_TRUE(world.graphics().getOverlay().getText().empty());
    // "a", "b?", "Triangles: 0" and "Chunks: 0" without their spaces.
    ASSERT_FALSE(device.draws.empty());
    const sRecordedDraw draw = device.draws.back();
    // a (1), b? (2), Triangles:0 (11) and Chunks:0 (8) make 22 glyphs, drawn as two triangles
    // each, which is 44 primitives.
    EXPECT_EQ(world.graphics().getOverlay().getDrawnGlyphs(), 22u);
    EXPECT_EQ(draw.primitiveCount, 44u);
    EXPECT_NE(draw.texture, nullptr);
    EXPECT_EQ(draw.renderStates[static_cast<size_t>(eRenderState::zEnable)], 0u);
    EXPECT_EQ(draw.stage0[static_cast<size_t>(eStageState::magFilter)], static_cast<UInt>(eFilter::point));
    // Characters on 12 x 16 cells, half a pixel before the first pixel.
    EXPECT_EQ(corner(0), Vector2(-0.5f, -0.5f));
    EXPECT_EQ(corner(1), Vector2(-0.5f, 15.5f));
    EXPECT_EQ(corner(2), Vector2(11.5f, 15.5f));
    EXPECT_EQ(corner(3), Vector2(-0.5f, 31.5f));
    UInt color = 0;
    // Bytes 12 to 15 of the first vertex hold its colour, which must equal sys_font_color.
    std::memcpy(
        &color,
        dynamic_cast<cRecordingVertexBuffer*>(world.graphics().getOverlay().getVertexBuffer())->bytes.data() + 12, 4);
    EXPECT_EQ(color, 0xFF00FF00u);

    // The '!' glyph: its column 2 is opaque white, column 0 clear.
    auto* font = dynamic_cast<cRecordingTexture*>(draw.texture);
    ASSERT_NE(font, nullptr);
    // The font level is 128 texels wide at 4 bytes each, so the cells are 8 texels wide, and '!'
    // spans x from 8 to 15.
    auto texel = [&](UInt x, UInt y) {
        UInt value = 0;
        std::memcpy(&value, font->levels[0].bytes.data() + (y * 128 + x) * 4, 4);
        return value;
    };
    EXPECT_EQ(texel(10, 0), 0xFFFFFFFFu);
    EXPECT_EQ(texel(8, 0), 0u);

    // Drawing leaves the device as it found it; the next frame's draw reuses the font.
    EXPECT_EQ(device.state.render[static_cast<size_t>(eRenderState::zEnable)], 0u);
    // Stage 0 no longer holds the font after the draw.
    EXPECT_NE(device.state.textures[0], draw.texture);
    frame();
    EXPECT_EQ(device.draws.back().texture, draw.texture);
}

TEST_F(OverlayDrawTest, TextBeyondTheScreenIsClippedAndWireframeSwitches)
{
    world.writeConstants();
    world.writeSettings();
    world.withRenderer().start();
    frame([&] { world.graphics().textOut(WString(100, u'x') + u"\n" + WString(40, u'\n') + u"y"); });
    // 800 pixels hold 66 characters; the line after the 37th is below the screen.
    EXPECT_EQ(world.graphics().getOverlay().getDrawnGlyphs(), 66u);

    // showTriangles also sets the device's fill mode, so the render-state checks follow the switch
    // each way.
    world.graphics().showTriangles(true);
    EXPECT_TRUE(world.graphics().isWireframe());
    EXPECT_EQ(world.device().state.render[static_cast<size_t>(eRenderState::fillMode)],
              static_cast<UInt>(eFill::wireframe));
    world.graphics().showTriangles(false);
    EXPECT_EQ(world.device().state.render[static_cast<size_t>(eRenderState::fillMode)],
              static_cast<UInt>(eFill::solid));
}

TEST_F(OverlayDrawTest, AFrameDrawnInPartsCountsEveryChunk)
{
    // Buffers of four sprites: ten sprites are drawn as two full parts and a last one of two.
    world.writeConstants(R"(<graphics show_triangles="1"/>)");
    world.writeSettings(R"(<main><graphics width="800" height="600" fullscreen="0" reserve_sprite_count="4"/></main>)");
    world.withRenderer().start();
    frame([&] {
        for (int i = 0; i < 10; ++i)
        {
            iGraphics::sSprite sprite;
            const Float x = static_cast<Float>(i * 4);
            const Float xs[4] = {x, x + 2, x, x + 2};
            const Float ys[4] = {0, 0, 2, 2};
            for (int corner = 0; corner < 4; ++corner)
                sprite.corner[corner] = {xs[corner], ys[corner], 0xFFFFFFFFu};
            // Each sprite is 2 by 2 and spaced 4 apart, and every sprite is two triangles, so ten
            // sprites give 20.
            world.graphics().render(sprite, nullptr, 0, 0);
        }
    });
    // drawnText skips blanks. With four sprites per buffer, 4 + 4 + 2 makes three chunks.
    EXPECT_EQ(drawnText(), "Triangles:20Chunks:3");
}
