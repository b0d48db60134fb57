// The game's graphics backend: OpenGL 3.3 core on the SDL window.
#include "platform/Platform.h"
#include "platform/gl/cGlRenderSystem.h"

namespace Platform
{

std::unique_ptr<iRenderSystem> createRenderSystem()
{
    return std::make_unique<gl::cGlRenderSystem>();
}

} // namespace Platform
