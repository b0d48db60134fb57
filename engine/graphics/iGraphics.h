#pragma once
// The renderer as the frame driver, the UI and the game see it: the frame, the draw records, the logical screen
// and the switch between window and full screen.
#include "engine/core/Types.h"
#include "platform/iRenderDevice.h"

struct sNovaData;
class cTexture;

class iGraphics
{
public:
    // One textured quad: four corners with texture coordinates and colours.
    struct sSprite
    {
        Vector3 points[4];
        Vector2 uv[4];
        DXColor colors[4];
    };
    // A mesh unit drawn between the sprites.
    struct sUnit
    {
        void* mesh = nullptr;
    };
    // A free-form element: a triangle list.
    struct sElement
    {
        UInt vertexCount = 0;
    };

    virtual ~iGraphics() noexcept(false) = default;

    // Presents the previous frame, handles a lost device or a pending reset and opens the frame.
    virtual void beginRender() = 0;
    // Closes the frame and draws it; it is presented by the next beginRender.
    virtual void endRender() = 0;
    // The logical screen size in pixels.
    virtual Int getHeight() const = 0;
    virtual Int getWidth() const = 0;
    // Asks for a device reset, with the switch between window and full screen, at the next beginRender.
    virtual void setNeedReset(Bool needReset) = 0;
    virtual Bool isNeedReset() const = 0;
    // The sprite capacity of the frame's buffers.
    virtual UInt getReserveSpriteCount() const = 0;
    virtual void resizeBuffers(UInt sprites) = 0;
    // Saves the logical rectangle (all 0: the whole logical screen) of the last presented frame as the JPEG file
    // name in the user folder; fails silently, leaving no file.
    virtual void screenshot(const WString& name, Float left, Float top, Float right, Float bottom) = 0;

    virtual void render(const sElement& element, cTexture* texture, UInt renderType, UInt drawType, UInt alphaRef) = 0;
    virtual void render(sNovaData& nova, UInt renderType) = 0;
    virtual void render(const sUnit& unit, UInt renderType, UInt alphaRef) = 0;
    virtual void render(const sSprite& sprite, cTexture* texture, UInt renderType, UInt alphaRef) = 0;
    // Draws the frame's chunks; called by endRender only.
    virtual void renderScene() = 0;

    virtual Bool isFullscreen() const { return false; }
    // Appends a line to this frame's overlay text.
    virtual void textOut(const WString& text) = 0;
    // The window's rectangle in full screen, else its client rectangle, in desktop pixels.
    virtual void getScreenPosition(Rect& rect) = 0;
    // Wireframe drawing on or off.
    virtual void showTriangles(Bool show) = 0;
    virtual void reservedOperation(UInt value) = 0;
    virtual Bool getReservedFlag() const = 0;
    // Whether a window of the logical size, frame included, fits the desktop work area.
    virtual Bool canFitWindow() = 0;
    virtual const Platform::sMatrix* getViewMatrix() const = 0;
    // A position in the window's client area (the screen in full screen) into logical pixels.
    virtual void screenToLogical(const Vector2& source, Vector2& destination) = 0;
    // Logical pixels into a desktop position.
    virtual void logicalToScreen(const Vector2& source, Vector2& destination) = 0;
    // Logical pixels to back-buffer pixels.
    virtual const Platform::sMatrix* getScreenMatrix() const = 0;
    virtual const Platform::sMatrix* getProjectionMatrix() const = 0;
    virtual Bool isImageData(const void* data, UInt length) = 0;
};
