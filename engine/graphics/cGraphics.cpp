#include "engine/graphics/cGraphics.h"

#include "engine/core/Guard.h"
#include "engine/stores/cConstants.h"
#include "engine/stores/cSettings.h"
#include "platform/Platform.h"

cGraphics::cGraphics(sContext& context) : m_window(context.hWnd)
{
    Engine::guard("cGraphics::cGraphics(sContext &_context)", [&] {
        if (auto* settings = cSettings::getInstance())
        {
            settings->getPropertyT("graphics", "width", m_width);
            settings->getPropertyT("graphics", "height", m_height);
            settings->getPropertyT("graphics", "fullscreen", m_fullscreen);
        }
        if (auto* constants = cConstants::getInstance())
        {
            Bool onlyWindowed = false;
            constants->getPropertyT("graphics", "only_windowed", onlyWindowed);
            if (onlyWindowed)
                m_fullscreen = false;
        }
        m_logicalWidth = m_width;
        m_logicalHeight = m_height;
        applyPresentation();
        Platform::windows().showWindow(m_window);
    });
}

cGraphics::~cGraphics() noexcept(false) = default;

void cGraphics::applyPresentation()
{
    Platform::windows().setClientSize(m_window, m_width, m_height);
    Platform::windows().setFullscreen(m_window, m_fullscreen);
}

void cGraphics::beginRender()
{
    if (m_needReset)
    {
        m_needReset = false;
        Bool fullscreen = false;
        if (auto* settings = cSettings::getInstance())
            settings->getPropertyT("graphics", "fullscreen", fullscreen);
        m_fullscreen = fullscreen;
        applyPresentation();
    }
}

void cGraphics::endRender() {}

void cGraphics::getScreenPosition(Rect& rect)
{
    Int x = 0;
    Int y = 0;
    Int width = 0;
    Int height = 0;
    Platform::windows().getClientOrigin(m_window, x, y);
    Platform::windows().getClientSize(m_window, width, height);
    rect = Rect{static_cast<Float>(x), static_cast<Float>(y), static_cast<Float>(x + width),
                static_cast<Float>(y + height)};
}

void cGraphics::screenToLogical(const Vector2& source, Vector2& destination)
{
    Int width = 0;
    Int height = 0;
    Platform::windows().getClientSize(m_window, width, height);
    Float sx = width > 0 ? static_cast<Float>(m_logicalWidth) / width : 1.0f;
    Float sy = height > 0 ? static_cast<Float>(m_logicalHeight) / height : 1.0f;
    destination = Vector2(source.x * sx, source.y * sy);
}

void cGraphics::render(sNovaData&, UInt) {}
void cGraphics::render(const sUnit&, UInt, UInt) {}
void cGraphics::render(const sElement&, cTexture*, UInt, UInt, UInt) {}
void cGraphics::render(const sSprite&, cTexture*, UInt, UInt) {}

Bool cGraphics::isImageData(const void*, UInt)
{
    return false;
}
