#pragma once
// The renderer as the frame driver, the UI and the game see it: the frame, the draw records, the logical screen
// and the switch between window and full screen.
#include "engine/core/Types.h"
#include "platform/iRenderDevice.h"

#include <vector>

struct sNovaData;
namespace NovaParticles
{
class CParticleLibrary;
}
class cAnimation;
class cTexture;
class iMesh;
class iResource;
class cMask;

// One entry of a draw record's extra vertex-shader constants: count registers of four floats from reg on.
struct sShaderConstant
{
    UInt reg = 0;
    const Float* data = nullptr;
    UInt count = 0;
};
using SHADER_CONSTANTS = std::vector<sShaderConstant>;

class iGraphics
{
public:
    // A quad: four corners in logical pixels (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right) with their
    // A8R8G8B8 colours, cut into subdivision x subdivision cells; uv's (left, top) belongs to corner 0 and
    // (right, bottom) to corner 3. The shader is a vertex-shader resource (type 3) or null; every copy of the
    // record holds a reference of its own. The constants are not owned and are compared by address.
    struct sSprite
    {
        struct sCorner
        {
            Float x = 0;
            Float y = 0;
            UInt color = 0xFFFFFFFFu;
        };
        struct sUV
        {
            Float left = 0;
            Float top = 0;
            Float right = 1;
            Float bottom = 1;
        };

        sCorner corner[4];
        UInt subdivision = 1;
        iResource* shader = nullptr;
        sUV uv;
        const SHADER_CONSTANTS* constants = nullptr;

        sSprite() = default;
        sSprite(const sSprite& other);
        sSprite& operator=(const sSprite& other);
        ~sSprite();
    };

    // One vertex of an element: logical pixels, A8R8G8B8 colour, final texture coordinates.
    struct sElementVertex
    {
        Float x = 0;
        Float y = 0;
        UInt color = 0xFFFFFFFFu;
        Float u = 0;
        Float v = 0;
    };

    // A free run of vertices drawn as one primitive of the draw type it is handed with (a list, fan or strip).
    // The shader and the constants behave as in the sprite.
    struct sElement
    {
        std::vector<sElementVertex> vertices;
        iResource* shader = nullptr;
        const SHADER_CONSTANTS* constants = nullptr;

        sElement() = default;
        sElement(const sElement& other);
        sElement& operator=(const sElement& other);
        ~sElement();
    };

    // A mesh drawn between the sprites, in a chunk of its own: placed by world (object to logical pixels, row
    // vectors), lit by the renderer's light table light_table when lighting is on, drawn with material and
    // texture, and skinned when it has an animation: the animation's poses at time, cross-faded with blend_from
    // by blend (1 shows blend_from alone, 0 or less the animation alone). key_cursors are the animation's key
    // search cursors, one per track, kept between frames; the renderer sizes and advances them. color is the
    // control's colour; the renderer does not read it.
    struct sUnit
    {
        iMesh* mesh = nullptr;
        cAnimation* animation = nullptr;
        cTexture* texture = nullptr;
        Float time = 0;
        Platform::sMatrix world = Platform::sMatrix::identity();
        Platform::sMaterial material;
        Bool lighting = false;
        UInt light_table = 0;
        std::vector<Platform::sMatrix> blend_from;
        Float blend = 0;
        UInt color = 0;
        mutable std::vector<UInt> key_cursors;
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

    // The records are turned into the frame's vertices at once; what they point to (constants, units, particle
    // data) must stay alive and unchanged until endRender returns. Outside a frame they do nothing.
    virtual void render(const sElement& element, cTexture* texture, UInt renderType, UInt drawType, UInt alphaRef) = 0;
    virtual void render(sNovaData& nova, UInt renderType) = 0;
    virtual void render(const sUnit& unit, UInt renderType, UInt alphaRef) = 0;
    virtual void render(const sSprite& sprite, cTexture* texture, UInt renderType, UInt alphaRef) = 0;
    // The texture by name from the resource cache (empty: no texture, the given alpha reference; else the
    // alpha reference 0).
    virtual void render(const sSprite& sprite, const String& textureName, UInt renderType, UInt alphaRef) = 0;
    // Draws the frame's chunks; called by endRender only.
    virtual void renderScene() = 0;
    // The particle library effects load their files through (null without one), and the request that every
    // effect of the frame places itself again.
    virtual NovaParticles::CParticleLibrary* getNovaLibrary() const { return nullptr; }
    virtual void refreshNovaChunks() {}

    virtual Bool isFullscreen() const { return false; }
    // Appends a line to this frame's overlay text.
    virtual void textOut(const WString& text) = 0;
    // The window's rectangle in full screen, else its client rectangle, in desktop pixels.
    virtual void getScreenPosition(Rect& rect) = 0;
    // Wireframe drawing on or off.
    virtual void showTriangles(Bool show) = 0;
    virtual void reservedOperation(UInt value) = 0;
    virtual Bool getReservedFlag() const = 0;
    // The opacity bits of an image file (alpha above 0); the mask is left as it was for data that gives none.
    virtual void getMask(const String& texture, cMask& result) = 0;
    // The colour of every pixel of an image file, row by row; the outputs are left as they were for data that
    // gives none.
    virtual void getColorMask(const String& file, std::vector<DXColor>& colors, UInt& width, UInt& height) = 0;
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
    // Whether a block looks like image data the engine decodes itself (by its first bytes).
    virtual Bool isImageData(const void* data, UInt length) = 0;
};
