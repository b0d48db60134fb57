/*
 * Both lists below are X-macros, and each entry is a pointer type and a name. The same list
 * expands once into the members of sFunctions and once, in glFunctions.cpp, into the lookups that
 * fill them, so adding or removing an entry point is a one-line edit. The loader puts "gl" in
 * front of the stringized name, so the name must be the GL function's own name minus that prefix:
 * X(..., GetError) loads "glGetError". The device calls through the shared table f, as
 * f.Clear(...), after loadFunctions has filled it. Before that, every member is null.
 */
#pragma once
// The OpenGL 3.3 core entry points the device uses, loaded through SDL once a context is current.
#include <SDL.h>
#include <SDL_opengl.h>

namespace Platform::gl
{

// These are the required entry points: a null lookup for any of them makes loadFunctions return
// false. Every other entry is still looked up and stored, because the loader does not stop early.
// The first group is declared as prototypes by the OpenGL header included above, so it takes its
// pointer type with decltype of the function's address and the member matches that declaration
// exactly. The rest use the PFNGL...PROC pointer typedefs. The whole list is one macro, so every
// line but the last must end in a backslash, or the entries after it fall outside the macro and
// break the build.
#define KAV_GL_FUNCTIONS(X)                                                                                            \
    X(decltype(&glGetError), GetError)                                                                                 \
    X(decltype(&glGetIntegerv), GetIntegerv)                                                                           \
    X(decltype(&glGetString), GetString)                                                                               \
    X(decltype(&glViewport), Viewport)                                                                                 \
    X(decltype(&glScissor), Scissor)                                                                                   \
    X(decltype(&glClearColor), ClearColor)                                                                             \
    X(decltype(&glClearDepth), ClearDepth)                                                                             \
    X(decltype(&glClearStencil), ClearStencil)                                                                         \
    X(decltype(&glClear), Clear)                                                                                       \
    X(decltype(&glEnable), Enable)                                                                                     \
    X(decltype(&glDisable), Disable)                                                                                   \
    X(decltype(&glBlendFunc), BlendFunc)                                                                               \
    X(decltype(&glDepthFunc), DepthFunc)                                                                               \
    X(decltype(&glDepthMask), DepthMask)                                                                               \
    X(decltype(&glStencilFunc), StencilFunc)                                                                           \
    X(decltype(&glStencilOp), StencilOp)                                                                               \
    X(decltype(&glStencilMask), StencilMask)                                                                           \
    X(decltype(&glColorMask), ColorMask)                                                                               \
    X(decltype(&glCullFace), CullFace)                                                                                 \
    X(decltype(&glFrontFace), FrontFace)                                                                               \
    X(decltype(&glPolygonMode), PolygonMode)                                                                           \
    X(decltype(&glPixelStorei), PixelStorei)                                                                           \
    X(decltype(&glReadPixels), ReadPixels)                                                                             \
    X(decltype(&glGenTextures), GenTextures)                                                                           \
    X(decltype(&glDeleteTextures), DeleteTextures)                                                                     \
    X(decltype(&glBindTexture), BindTexture)                                                                           \
    X(decltype(&glTexImage2D), TexImage2D)                                                                             \
    X(decltype(&glTexSubImage2D), TexSubImage2D)                                                                       \
    X(decltype(&glGetTexImage), GetTexImage)                                                                           \
    X(decltype(&glTexParameteri), TexParameteri)                                                                       \
    X(decltype(&glFinish), Finish)                                                                                     \
    X(decltype(&glFlush), Flush)                                                                                       \
    X(PFNGLBLENDEQUATIONPROC, BlendEquation)                                                                           \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                                                           \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                                                                 \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                                                           \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                                                                 \
    X(PFNGLBUFFERDATAPROC, BufferData)                                                                                 \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                                                           \
    X(PFNGLGETBUFFERSUBDATAPROC, GetBufferSubData)                                                                     \
    X(PFNGLBINDBUFFERBASEPROC, BindBufferBase)                                                                         \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                                                       \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                                                                 \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                                                       \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                                       \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)                                                     \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                                               \
    X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)                                                                         \
    X(PFNGLCREATESHADERPROC, CreateShader)                                                                             \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                                                             \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                                                           \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                                                               \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                                                     \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                                                             \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                                                           \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                                                             \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                                                                 \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                                                               \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                                                             \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                                                   \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                                                                 \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                                                           \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                                                                 \
    X(PFNGLGETUNIFORMBLOCKINDEXPROC, GetUniformBlockIndex)                                                             \
    X(PFNGLUNIFORMBLOCKBINDINGPROC, UniformBlockBinding)                                                               \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                                                                   \
    X(PFNGLUNIFORM1IVPROC, Uniform1iv)                                                                                 \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                                                                   \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                                                                   \
    X(PFNGLUNIFORM3FVPROC, Uniform3fv)                                                                                 \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                                                                   \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                                                                 \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                                                                     \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                                                                       \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                                                                 \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                                                       \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)                                                       \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                                                             \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                                                         \
    X(PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC, GetFramebufferAttachmentParameteriv)                               \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                                                                     \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                                                               \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                                                                     \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                                                               \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                                                                       \
    X(PFNGLDRAWELEMENTSBASEVERTEXPROC, DrawElementsBaseVertex)                                                         \
    X(PFNGLGENSAMPLERSPROC, GenSamplers)                                                                               \
    X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)                                                                         \
    X(PFNGLBINDSAMPLERPROC, BindSampler)                                                                               \
    X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri)                                                                   \
    X(PFNGLSAMPLERPARAMETERFVPROC, SamplerParameterfv)

// Entry points of later versions that the device does without where the driver lacks them (null then).
#define KAV_GL_OPTIONAL_FUNCTIONS(X) X(PFNGLRELEASESHADERCOMPILERPROC, ReleaseShaderCompiler)

// Holds one function pointer per entry of both lists, named as in the list without the "gl"
// prefix, so calls read f.Viewport(...) and the like. Members are declared in list order, required
// ones first, then the optional ones. loadFunctions overwrites every member on each call. A second
// call made while another context is current therefore refreshes the whole table, and any name
// that lookup cannot find becomes null even if an earlier call had found it.
struct sFunctions
{
// The default member initializer means an sFunctions that loadFunctions has not filled holds only
// null pointers. An optional member the driver lacks is also null, so a test against null tells
// absent from present.
#define KAV_GL_MEMBER(type, name) type name = nullptr;
    // Expands each entry into one member; the optional entries follow the required ones.
    // loadFunctions does not check the optional entries, so code must test a member such as
    // f.ReleaseShaderCompiler against null before calling it. Moving an entry from one list to the
    // other changes only whether its absence makes loading fail. It changes neither how the member
    // is declared nor how it is looked up.
    KAV_GL_FUNCTIONS(KAV_GL_MEMBER)
    KAV_GL_OPTIONAL_FUNCTIONS(KAV_GL_MEMBER)
#undef KAV_GL_MEMBER
};

// The entry points of the current context.
extern sFunctions f;

// Loads every entry point; false when one that is not optional is missing.
bool loadFunctions();

} // namespace Platform::gl
