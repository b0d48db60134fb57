// The peer of the game's start-up, memory and idle figures: a bare SDL2 window with an OpenGL 3.3 core context,
// made the way the game makes its own (double buffered, 24-bit depth, 8-bit stencil), cleared to grey and
// presented at the game's pace of 60 frames a second until the window is closed or the program is asked to end.
//   bare_gl_window [TITLE] [WIDTH HEIGHT]      (default "Bare Window", 800 x 600)
#include <SDL.h>

#include <cstdlib>
#include <string>

namespace
{

using fClearColor = void (*)(float, float, float, float);
using fClear = void (*)(unsigned int);
constexpr unsigned int colourBufferBit = 0x00004000;
constexpr Uint32 frameMs = 1000 / 60;

} // namespace

int main(int argc, char** argv)
{
    const std::string title = argc > 1 ? argv[1] : "Bare Window";
    const int width = argc > 3 ? std::atoi(argv[2]) : 800;
    const int height = argc > 3 ? std::atoi(argv[3]) : 600;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        SDL_Log("SDL_Init: %s", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr)
    {
        SDL_Log("window or context: %s", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    auto clearColor = reinterpret_cast<fClearColor>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<fClear>(SDL_GL_GetProcAddress("glClear"));
    if (clearColor == nullptr || clear == nullptr)
        return 1;
    clearColor(0.3f, 0.3f, 0.3f, 1.0f);
    for (bool running = true; running;)
    {
        const Uint32 start = SDL_GetTicks();
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0)
            if (event.type == SDL_QUIT)
                running = false;
        clear(colourBufferBit);
        SDL_GL_SwapWindow(window);
        const Uint32 spent = SDL_GetTicks() - start;
        if (spent < frameMs)
            SDL_Delay(frameMs - spent);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
