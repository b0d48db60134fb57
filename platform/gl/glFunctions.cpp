/*
 * Fills the shared table f with every entry point SDL reports for the current context, and reports
 * whether every required entry point was found.
 */
#include "platform/gl/glFunctions.h"

namespace Platform::gl
{

sFunctions f;

bool loadFunctions()
{
    // Stays true only while every required lookup returned non-null; the optional lookups below
    // never change it.
    bool complete = true;
#define KAV_GL_LOAD(type, name)                                                                                        \
    f.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                                                \
    complete = complete && f.name != nullptr;
    KAV_GL_FUNCTIONS(KAV_GL_LOAD)
#undef KAV_GL_LOAD
#define KAV_GL_LOAD_OPTIONAL(type, name) f.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));
    KAV_GL_OPTIONAL_FUNCTIONS(KAV_GL_LOAD_OPTIONAL)
#undef KAV_GL_LOAD_OPTIONAL
    return complete;
}

} // namespace Platform::gl
