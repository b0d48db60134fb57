/*
 * Builds GL shader programs that stand in for the fixed-function pipeline. A key describes the
 * vertex side (transform mode, blend weights, lighting) and the texture stage's colour and alpha
 * operations. normalize folds keys that would give the same shaders into one, and pack turns the
 * key into a 64-bit number for looking programs up. build prepends #define switches to one shared
 * vertex text and writes the fragment text from the stage's operations. It then compiles and links
 * them and looks up the uniform locations; the program lives until destroy or the next build.
 */
#include "platform/gl/cGlProgram.h"

#include "platform/iRenderDevice.h"

#include <utility>

namespace Platform::gl
{

namespace
{

// The vertex stage; the switches arrive as macros before it.
const char* const vertexSource = R"(
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec4 aWeights;
layout(location = 2) in vec4 aIndices;
layout(location = 3) in vec3 aNormal;
layout(location = 4) in vec4 aColor;
layout(location = 5) in vec2 aTexCoord;

uniform vec2 uTargetSize;
uniform vec2 uGuardScale;
out vec4 vColor;
out vec2 vTexCoord;

#if MODE == 0
#if WEIGHT_COUNT > 0
layout(std140) uniform WorldBlock { mat4 uWorlds[256]; };
#else
uniform mat4 uWorld;
#endif
uniform mat4 uView;
uniform mat4 uProjection;
#elif MODE == 2
uniform mat4 uShaderTransform;
#endif

#if LIGHTING
uniform vec4 uAmbient;
uniform vec4 uMaterialDiffuse;
uniform vec4 uMaterialAmbient;
uniform vec4 uMaterialEmissive;
uniform int uLightType[8];
uniform vec4 uLightDiffuse[8];
uniform vec4 uLightAmbient[8];
uniform vec3 uLightPosition[8];
uniform vec3 uLightDirection[8];
uniform vec4 uLightShape[8];
uniform vec3 uLightAttenuation[8];

mat3 normalMatrix(mat4 m)
{
    return transpose(inverse(mat3(m)));
}

vec4 light(vec3 position, vec3 normal)
{
#if VERTEX_COLOR
    vec4 diffuseSource = aColor;
#else
    vec4 diffuseSource = uMaterialDiffuse;
#endif
    vec3 ambient = uAmbient.rgb;
    vec3 diffuse = vec3(0.0);
    for (int i = 0; i < 8; ++i)
    {
        if (uLightType[i] == 0)
            continue;
        vec3 toLight;
        float attenuation = 1.0;
        float spot = 1.0;
        if (uLightType[i] == 3)
            toLight = -normalize(uLightDirection[i]);
        else
        {
            vec3 offset = uLightPosition[i] - position;
            float distance = length(offset);
            if (distance > uLightShape[i].x)
                continue;
            toLight = offset / max(distance, 1e-6);
            vec3 a = uLightAttenuation[i];
            float denominator = a.x + a.y * distance + a.z * distance * distance;
            attenuation = denominator > 0.0 ? 1.0 / denominator : 1.0;
            if (uLightType[i] == 2)
            {
                float rho = dot(normalize(uLightDirection[i]), -toLight);
                float inner = uLightShape[i].z;
                float outer = uLightShape[i].w;
                if (rho <= outer)
                    spot = 0.0;
                else if (rho <= inner)
                    spot = pow((rho - outer) / max(inner - outer, 1e-6), uLightShape[i].y);
            }
        }
        ambient += uLightAmbient[i].rgb * attenuation * spot;
#if HAS_NORMAL
        diffuse += uLightDiffuse[i].rgb * max(dot(normal, toLight), 0.0) * attenuation * spot;
#endif
    }
    vec3 rgb = uMaterialEmissive.rgb + uMaterialAmbient.rgb * ambient + diffuseSource.rgb * diffuse;
    return vec4(clamp(rgb, 0.0, 1.0), clamp(diffuseSource.a, 0.0, 1.0));
}
#endif

#if SCREEN_INPUT
// The vertices of this draw are screen pixels as given instead of positions for the device's matrices.
uniform bool uPreTransformed;
#endif

void main()
{
    vTexCoord = aTexCoord;
    vec4 position = vec4(aPosition.xyz, 1.0);
#if MODE == 2
    // A vertex program: its first four constants are the rows of the transform.
    gl_Position = position * uShaderTransform;
    vColor = aColor;
#else
#if WEIGHT_COUNT == 0
    vec4 world = uWorld * position;
#if LIGHTING
    vec3 normal = normalMatrix(uWorld) * aNormal;
#endif
#else
    vec4 world = vec4(0.0);
    vec3 normal = vec3(0.0);
    float last = 1.0;
    for (int i = 0; i <= WEIGHT_COUNT; ++i)
    {
        float weight = i < WEIGHT_COUNT ? aWeights[i] : last;
        last -= weight;
#if INDEXED
        int index = int(aIndices[i] + 0.5);
#else
        int index = i;
#endif
        world += weight * (uWorlds[index] * position);
#if LIGHTING
        normal += weight * (normalMatrix(uWorlds[index]) * aNormal);
#endif
    }
#endif
    gl_Position = uProjection * (uView * world);
#if LIGHTING
    vColor = light(world.xyz / world.w, normal);
#else
    vColor = aColor;
#endif
#endif
    // Depth runs 0 to 1 as on the device the engine was made for, and pixel centres lie on whole numbers.
    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;
    gl_Position.xy += vec2(1.0 / uTargetSize.x, -1.0 / uTargetSize.y) * gl_Position.w;
#if SCREEN_INPUT
    // Screen pixels as given, centres on whole numbers; rhw is 1 / w. Both positions are worked out and one is
    // chosen, each by the same steps as alone: the software rasteriser runs the vertex program for many vertices at
    // once, and a branch on the uniform (returning early) cost it more there than the few steps of the other path.
    float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;
    vec2 ndc = vec2((aPosition.x + 0.5) / uTargetSize.x * 2.0 - 1.0, 1.0 - (aPosition.y + 0.5) / uTargetSize.y * 2.0);
    vec4 screen = vec4(ndc * w, (2.0 * aPosition.z - 1.0) * w, w);
    gl_Position = uPreTransformed ? screen : gl_Position;
#endif
    // The viewport is larger than the frame by the guard band.
    gl_Position.xy *= uGuardScale;
}
)";

// The fragment stage around the texture stage's expressions.
const char* const fragmentHead = R"(
in vec4 vColor;
in vec2 vTexCoord;
uniform sampler2D uTexture;
uniform vec4 uTextureFactor;
uniform float uAlphaRef;
// Which sides of the reference pass the alpha test: below, equal, above (1 where they pass).
uniform vec3 uAlphaPass;
out vec4 outColor;

void main()
{
)";

// Only the selection bits count, so a complemented or alpha-replicated texel argument still reads
// the texture.
bool readsTexture(UInt arg)
{
    return (arg & textureArg::selectMask) == textureArg::texture;
}

// An op value outside the enumeration matches no operation here.
bool isOperation(UInt op, eTextureOp which)
{
    return op == static_cast<UInt>(which);
}

// An argument of the texture stage: the diffuse colour (also for "current" and unknown selections), the texel or
// the texture factor, complemented and then its alpha replicated as the flags say.
std::string argumentExpression(UInt arg)
{
    UInt select = arg & textureArg::selectMask;
    std::string value = select == textureArg::texture  ? "texel"
                        : select == textureArg::factor ? "uTextureFactor"
                                                       : "vColor";
    // The complement is applied before the alpha is replicated: a complemented, replicated factor
    // becomes "(vec4(1.0) - uTextureFactor).aaaa", one minus the factor's alpha in every channel.
    if (arg & textureArg::complement)
        value = "(vec4(1.0) - " + value + ")";
    if (arg & textureArg::alphaReplicate)
        value += ".aaaa";
    return value;
}

std::string combineExpression(UInt op, UInt arg1, UInt arg2)
{
    std::string a = argumentExpression(arg1);
    std::string b = argumentExpression(arg2);
    // Modulate, and any op not listed (disable never reaches here from channelExpression), falls
    // to the plain product in the default case.
    switch (static_cast<eTextureOp>(op))
    {
    case eTextureOp::selectArg1:
        return a;
    case eTextureOp::selectArg2:
        return b;
    case eTextureOp::modulate2x:
        return "(" + a + " * " + b + " * 2.0)";
    case eTextureOp::modulate4x:
        return "(" + a + " * " + b + " * 4.0)";
    case eTextureOp::add:
        return "(" + a + " + " + b + ")";
    case eTextureOp::addSigned:
        return "(" + a + " + " + b + " - vec4(0.5))";
    case eTextureOp::addSigned2x:
        return "((" + a + " + " + b + " - vec4(0.5)) * 2.0)";
    case eTextureOp::subtract:
        return "(" + a + " - " + b + ")";
    default:
        return "(" + a + " * " + b + ")";
    }
}

// One channel group (".rgb" or ".a") of the stage's result. Every argument lies in 0..1, so selections and
// products do too; the other operations are clamped as the fixed-function stage does.
std::string channelExpression(UInt op, UInt arg1, UInt arg2, const char* channels)
{
    // A disabled stage passes the interpolated vertex colour through and reads neither argument.
    if (isOperation(op, eTextureOp::disable))
        return std::string("vColor") + channels;
    std::string value = combineExpression(op, arg1, arg2) + channels;
    // Selections and plain products of values in 0..1 stay in 0..1, so they skip the clamp.
    // Modulate2x of 0.8 and 0.9 gives 1.44, clamped to 1.0; addSigned of 0.2 and 0.1 gives -0.2,
    // clamped to 0.0.
    if (isOperation(op, eTextureOp::selectArg1) || isOperation(op, eTextureOp::selectArg2) ||
        isOperation(op, eTextureOp::modulate))
        return value;
    return "clamp(" + value + ", 0.0, 1.0)";
}

std::string fragmentSource(const cGlProgram::sKey& key)
{
    std::string source = "#version 330 core\n";
    source += fragmentHead;
    bool texel = false;
    // The texel is declared whenever any argument names it, since the expressions below would
    // otherwise refer to an undeclared variable.
    for (UInt arg : {key.colorArg1, key.colorArg2, key.alphaArg1, key.alphaArg2})
        texel = texel || readsTexture(arg);
    // No texture reads as opaque white.
    if (texel)
        source += key.hasTexture ? "    vec4 texel = texture(uTexture, vTexCoord);\n" : "    vec4 texel = vec4(1.0);\n";
    source += "    vec3 rgb = " + channelExpression(key.colorOp, key.colorArg1, key.colorArg2, ".rgb") + ";\n";
    source += "    float alpha = " + channelExpression(key.alphaOp, key.alphaArg1, key.alphaArg2, ".a") + ";\n";
    // Alpha 0.5 becomes level floor(128.0) = 128, so uAlphaRef is compared on the 0..255 scale.
    // With a reference of 128 and uAlphaPass (0,1,1), side is (0,1,0) and the dot is 1, so the
    // fragment is kept; only a zero dot discards it.
    if (key.alphaTest)
    {
        // The alpha as the frame stores it, on the side of the reference the comparison lets through.
        source += "    float level = floor(alpha * 255.0 + 0.5);\n"
                  "    vec3 side = vec3(level < uAlphaRef, level == uAlphaRef, level > uAlphaRef);\n"
                  "    if (dot(uAlphaPass, side) == 0.0)\n        discard;\n";
    }
    source += "    outColor = vec4(rgb, alpha);\n}\n";
    return source;
}

std::string vertexSourceOf(const cGlProgram::sKey& key)
{
    std::string source = "#version 330 core\n";
    // The switches must follow the #version line and come before the shared text, which tests them
    // with #if.
    auto define = [&](const char* name, UInt value) {
        source += std::string("#define ") + name + " " + std::to_string(value) + "\n";
    };
    define("MODE", key.vertexMode);
    // Programs of the device's matrices without lighting or blending also take pre-transformed vertices.
    define("SCREEN_INPUT", key.vertexMode == 0 && !key.lighting && key.weightCount == 0);
    define("WEIGHT_COUNT", key.weightCount);
    define("INDEXED", key.indexed);
    define("LIGHTING", key.lighting);
    define("HAS_NORMAL", key.hasNormal);
    define("VERTEX_COLOR", key.vertexColor);
    return source + vertexSource;
}

// Returns 0 on failure, with the driver's log in error, cut to 2047 characters. The failed shader
// is deleted, so the caller has nothing to free.
GLuint compile(GLenum type, const std::string& text, std::string& error)
{
    GLuint shader = f.CreateShader(type);
    const char* source = text.c_str();
    f.ShaderSource(shader, 1, &source, nullptr);
    f.CompileShader(shader);
    GLint ok = 0;
    f.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        char log[2048] = {};
        f.GetShaderInfoLog(shader, sizeof(log), nullptr, log);
        error = log;
        f.DeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

void cGlProgram::sKey::normalize()
{
    // Modes above 2 are treated as mode 0.
    if (vertexMode > 2)
        vertexMode = 0;
    // Modes 1 and 2 neither blend nor light. This is cleared while the mode is still 1, so a
    // folded mode-1 key never asks for weights or lighting, and the screen-input variant exists
    // only without them.
    if (vertexMode != 0)
    {
        weightCount = 0;
        lighting = false;
    }
    // Pre-transformed vertices share the program of untransformed ones that neither light nor blend, which
    // takes both (a uniform says which).
    if (vertexMode == 1)
        vertexMode = 0;
    // At most three weights, the fourth matrix taking 1 minus their sum in the shader; three also
    // fits the key's two bits.
    weightCount = weightCount > 3 ? 3 : weightCount;
    // Flags that matter only under another feature are cleared without it, so keys differ only
    // where the shaders differ.
    indexed = indexed && weightCount > 0;
    hasNormal = hasNormal && lighting;
    vertexColor = vertexColor && lighting;

    // Operations outside the known ones modulate; arguments keep their selection and flags only.
    auto operation = [](UInt& op) {
        // Values below disable or above subtract become modulate; this relies on the enumeration's
        // order between those two.
        if (op < static_cast<UInt>(eTextureOp::disable) || op > static_cast<UInt>(eTextureOp::subtract))
            op = static_cast<UInt>(eTextureOp::modulate);
    };
    auto argument = [](UInt& arg) {
        UInt select = arg & textureArg::selectMask;
        if (select != textureArg::texture && select != textureArg::factor)
            select = textureArg::diffuse;
        // Any other bits are dropped, so arguments the shader would write the same way compare and
        // pack equal.
        arg = select | (arg & (textureArg::complement | textureArg::alphaReplicate));
    };
    for (UInt* op : {&colorOp, &alphaOp})
        operation(*op);
    for (UInt* arg : {&colorArg1, &colorArg2, &alphaArg1, &alphaArg2})
        argument(*arg);
    // Arguments an operation does not read do not matter.
    auto unused = [](UInt op, UInt& arg1, UInt& arg2) {
        // Disable reads neither argument, selectArg2 ignores the first and selectArg1 the second.
        // Each ignored one is set to diffuse so it does not split keys.
        if (op == static_cast<UInt>(eTextureOp::disable) || op == static_cast<UInt>(eTextureOp::selectArg2))
            arg1 = textureArg::diffuse;
        if (op == static_cast<UInt>(eTextureOp::disable) || op == static_cast<UInt>(eTextureOp::selectArg1))
            arg2 = textureArg::diffuse;
    };
    unused(colorOp, colorArg1, colorArg2);
    unused(alphaOp, alphaArg1, alphaArg2);
    // The operations that add or multiply their arguments give the same result in either order.
    auto ordered = [](UInt op, UInt& arg1, UInt& arg2) {
        const bool symmetric =
            op == static_cast<UInt>(eTextureOp::modulate) || op == static_cast<UInt>(eTextureOp::modulate2x) ||
            op == static_cast<UInt>(eTextureOp::modulate4x) || op == static_cast<UInt>(eTextureOp::add) ||
            op == static_cast<UInt>(eTextureOp::addSigned) || op == static_cast<UInt>(eTextureOp::addSigned2x);
        // Modulate of (texture, diffuse) and of (diffuse, texture) become one key; subtract and
        // the selections keep their order.
        if (symmetric && arg2 < arg1)
            std::swap(arg1, arg2);
    };
    ordered(colorOp, colorArg1, colorArg2);
    ordered(alphaOp, alphaArg1, alphaArg2);
    bool texel = false;
    for (UInt arg : {colorArg1, colorArg2, alphaArg1, alphaArg2})
        texel = texel || readsTexture(arg);
    // Without an argument that reads the texel, whether a texture is bound makes no difference to
    // the program, so that flag is cleared.
    hasTexture = hasTexture && texel;
}

std::uint64_t cGlProgram::sKey::pack() const
{
    // Each field is shifted in at its fixed width, the first ending in the highest bits; 42 bits
    // are used in all. Values are masked to their width, and normalize keeps the mode and weight
    // count within theirs.
    std::uint64_t bits = 0;
    auto put = [&bits](std::uint64_t value, int width) { bits = (bits << width) | (value & ((1u << width) - 1)); };
    put(vertexMode, 2);
    put(weightCount, 2);
    put(indexed, 1);
    put(lighting, 1);
    put(hasNormal, 1);
    put(vertexColor, 1);
    put(hasTexture, 1);
    for (UInt op : {colorOp, alphaOp})
        put(op, 4);
    for (UInt arg : {colorArg1, colorArg2, alphaArg1, alphaArg2})
        put(arg, 6);
    put(alphaTest, 1);
    return bits;
}

bool cGlProgram::build(const sKey& key, std::string& error)
{
    // Any earlier program is dropped first, so a rebuild replaces it. The key is stored even when
    // building fails.
    destroy();
    m_key = key;
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexSourceOf(key), error);
    if (vertex == 0)
        return false;
    GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource(key), error);
    if (fragment == 0)
    {
        // The vertex shader is the only object made so far; it is freed before returning.
        f.DeleteShader(vertex);
        return false;
    }
    m_program = f.CreateProgram();
    f.AttachShader(m_program, vertex);
    f.AttachShader(m_program, fragment);
    f.LinkProgram(m_program);
    // Deleting the shaders after linking leaves them alive while attached, so the program keeps
    // what it was linked from.
    f.DeleteShader(vertex);
    f.DeleteShader(fragment);
    GLint ok = 0;
    f.GetProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        char log[2048] = {};
        f.GetProgramInfoLog(m_program, sizeof(log), nullptr, log);
        error = log;
        // A failed link leaves m_program at 0 and the log in error.
        destroy();
        return false;
    }
    // GL gives -1 for a uniform this variant does not declare (the light arrays without LIGHTING,
    // for instance), and GL ignores uniform calls made at -1.
    auto at = [this](const char* name) { return f.GetUniformLocation(m_program, name); };
    world = at("uWorld");
    view = at("uView");
    projection = at("uProjection");
    shaderTransform = at("uShaderTransform");
    targetSize = at("uTargetSize");
    guardScale = at("uGuardScale");
    ambient = at("uAmbient");
    materialDiffuse = at("uMaterialDiffuse");
    materialAmbient = at("uMaterialAmbient");
    materialEmissive = at("uMaterialEmissive");
    lightType = at("uLightType");
    lightDiffuse = at("uLightDiffuse");
    lightAmbient = at("uLightAmbient");
    lightPosition = at("uLightPosition");
    lightDirection = at("uLightDirection");
    lightShape = at("uLightShape");
    lightAttenuation = at("uLightAttenuation");
    textureFactor = at("uTextureFactor");
    alphaRef = at("uAlphaRef");
    alphaPass = at("uAlphaPass");
    preTransformed = at("uPreTransformed");
    // Reset so this program's pre-transformed flag is not taken as already sent.
    sentPreTransformed = -1;
    // The world block exists only in mode 0 with weights. Other variants get GL_INVALID_INDEX and
    // skip the binding to worldBinding, the point the world matrices' buffer is read through.
    GLuint block = f.GetUniformBlockIndex(m_program, "WorldBlock");
    if (block != GL_INVALID_INDEX)
        f.UniformBlockBinding(m_program, block, worldBinding);
    // glUniform acts on the program in use, so the program is made current before its sampler is
    // set to texture unit 0.
    use();
    f.Uniform1i(at("uTexture"), 0);
    // Clears the record of which uniform group versions this program has been given.
    sent.fill(0);
    return true;
}

void cGlProgram::destroy()
{
    // A zero program is skipped, and m_program is set to 0 so a later destroy or build does not
    // delete it twice.
    if (m_program != 0)
        f.DeleteProgram(m_program);
    m_program = 0;
}

} // namespace Platform::gl
