#pragma once
// The renderer: owns the drawing device on the engine's window, presents one frame per drawn frame and
// switches between window and full screen on request.
#include "engine/core/cSingleton.h"
#include "engine/core/sContext.h"
#include "engine/graphics/iGraphics.h"

class cGraphics : public Engine::cSingleton<cGraphics>, public iGraphics
{
public:
    explicit cGraphics(sContext& context);
    ~cGraphics() noexcept(false) override;

    virtual void beginRender();
    virtual void endRender();
    virtual Bool isFullscreen() const { return m_fullscreen; }
    // Asks for a device reset, with the switch between window and full screen, at the next beginRender.
    virtual void setNeedReset(Bool needReset) { m_needReset = needReset; }
    virtual Bool getNeedReset() const { return m_needReset; }
    // The drawing area in screen pixels.
    virtual void getScreenPosition(Rect& rect);
    // Screen pixels relative to the drawing area into logical coordinates.
    virtual void screenToLogical(const Vector2& source, Vector2& destination);

    virtual void render(sNovaData& nova, UInt renderType);
    virtual void render(const sUnit& unit, UInt renderType, UInt alphaRef);
    virtual void render(const sElement& element, cTexture* texture, UInt renderType, UInt drawType, UInt alphaRef);
    virtual void render(const sSprite& sprite, cTexture* texture, UInt renderType, UInt alphaRef);

    virtual Bool isImageData(const void* data, UInt length);

    Int getLogicalWidth() const { return m_logicalWidth; }
    Int getLogicalHeight() const { return m_logicalHeight; }

private:
    void applyPresentation();

    Platform::WindowId m_window = 0;
    Bool m_fullscreen = false;
    Bool m_needReset = false;
    Int m_width = 800;
    Int m_height = 600;
    Int m_logicalWidth = 800;
    Int m_logicalHeight = 600;
};
