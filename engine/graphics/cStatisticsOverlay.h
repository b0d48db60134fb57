#pragma once
// The renderer's statistics overlay: the lines handed to textOut during a frame and the statistics block of the
// frame's end, drawn over everything with the engine's own bitmap font (glyphs of 5 x 7 pixels shown twice their
// size, 12 x 16 pixels a character) through the device, then emptied. Its device objects are made when text is
// first drawn; the device states are put back as they were after drawing.
#include "platform/iRenderDevice.h"

class cStatisticsOverlay
{
public:
    // What the statistics block shows, and which of its lines.
    struct sFigures
    {
        Bool showTextureMemory = false;
        Bool showFps = false;
        Bool showTriangles = false;
        Bool showCursorPos = false;
        UInt textureMemory = 0;
        Float fps = 0;
        Float processRate = 0;
        Float ticksPerSecond = 0;
        UInt triangles = 0;
        UInt chunks = 0;
        // The cursor is shown only when the frame driver exists.
        Bool hasCursor = false;
        Vector2 cursor;
    };

    // Screen pixels of one character cell.
    static constexpr Int cellWidth = 12;
    static constexpr Int cellHeight = 16;
    // 16-bit indices address four corners of at most this many characters.
    static constexpr UInt maxGlyphs = 16384;

    cStatisticsOverlay() = default;
    ~cStatisticsOverlay();
    cStatisticsOverlay(const cStatisticsOverlay&) = delete;
    cStatisticsOverlay& operator=(const cStatisticsOverlay&) = delete;

    // The statistics block: the lines of the switches that are on, each ending with a line break; empty with all
    // of them off. Numbers as a text stream writes them by default.
    static WString statisticsText(const sFigures& figures);

    // Appends a line.
    void textOut(const WString& text) { m_text += text + u"\n"; }
    const WString& getText() const { return m_text; }
    // Draws the text from the top-left corner of the back buffer, clipped to width x height pixels, in the colour
    // (A8R8G8B8), then empties it. Characters outside printable ASCII are drawn as "?"; a tab as a space.
    void draw(Platform::iRenderDevice& device, Int width, Int height, UInt color);
    // The number of characters the last draw put on the screen.
    UInt getDrawnGlyphs() const { return m_drawn; }
    // The character corners of the last draw: position, colour and texture coordinates, four per character.
    Platform::iVertexBuffer* getVertexBuffer() const { return m_vertices; }
    // Releases the device objects (before a device reset and at the end); the next draw makes them again.
    void releaseFont();

private:
    void makeFont(Platform::iRenderDevice& device);
    void makeBuffers(Platform::iRenderDevice& device, UInt glyphs);
    // Writes the state only when the device holds another value.
    static void setState(Platform::iRenderDevice& device, Platform::eRenderState state, UInt value);
    static void setStage(Platform::iRenderDevice& device, Platform::eStageState state, UInt value);

    WString m_text;
    Platform::iDeviceTexture* m_font = nullptr;
    Platform::iVertexBuffer* m_vertices = nullptr;
    Platform::iIndexBuffer* m_indices = nullptr;
    UInt m_capacity = 0;
    UInt m_drawn = 0;
};
