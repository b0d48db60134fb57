#include "platform/gl/cGlProgram.h"

namespace Platform::gl
{

namespace
{

const char* const vertexSource = R"(#version 330 core
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec4 aWeights;
layout(location = 2) in vec4 aIndices;
layout(location = 3) in vec3 aNormal;
layout(location = 4) in vec4 aColor;
layout(location = 5) in vec2 aTexCoord;

layout(std140) uniform WorldBlock { mat4 uWorld[256]; };
uniform mat4 uView;
uniform mat4 uProjection;
uniform mat4 uShaderTransform;
uniform int uMode;
uniform int uWeightCount;
uniform bool uIndexed;
uniform vec2 uTargetSize;
uniform bool uLighting;
uniform bool uHasNormal;
uniform bool uVertexColor;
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

out vec4 vColor;
out vec2 vTexCoord;

mat3 normalMatrix(mat4 m)
{
    return transpose(inverse(mat3(m)));
}

vec4 light(vec3 position, vec3 normal)
{
    vec4 diffuseSource = uVertexColor ? aColor : uMaterialDiffuse;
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
        if (uHasNormal)
            diffuse += uLightDiffuse[i].rgb * max(dot(normal, toLight), 0.0) * attenuation * spot;
    }
    vec3 rgb = uMaterialEmissive.rgb + uMaterialAmbient.rgb * ambient + diffuseSource.rgb * diffuse;
    return vec4(clamp(rgb, 0.0, 1.0), clamp(diffuseSource.a, 0.0, 1.0));
}

void main()
{
    vTexCoord = aTexCoord;
    if (uMode == 1)
    {
        // Screen pixels as given, centres on whole numbers; rhw is 1 / w.
        float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;
        vec2 ndc = vec2((aPosition.x + 0.5) / uTargetSize.x * 2.0 - 1.0, 1.0 - (aPosition.y + 0.5) / uTargetSize.y * 2.0);
        gl_Position = vec4(ndc * w, (2.0 * aPosition.z - 1.0) * w, w);
        vColor = aColor;
        return;
    }
    vec4 position = vec4(aPosition.xyz, 1.0);
    if (uMode == 2)
    {
        // A vertex program: its first four constants are the rows of the transform.
        gl_Position = position * uShaderTransform;
        vColor = aColor;
    }
    else
    {
        vec4 world = vec4(0.0);
        vec3 normal = vec3(0.0);
        if (uWeightCount == 0)
        {
            world = uWorld[0] * position;
            normal = normalMatrix(uWorld[0]) * aNormal;
        }
        else
        {
            float last = 1.0;
            for (int i = 0; i <= uWeightCount; ++i)
            {
                float weight = i < uWeightCount ? aWeights[i] : last;
                last -= weight;
                int index = uIndexed ? int(aIndices[i] + 0.5) : i;
                world += weight * (uWorld[index] * position);
                normal += weight * (normalMatrix(uWorld[index]) * aNormal);
            }
        }
        gl_Position = uProjection * (uView * world);
        vColor = uLighting ? light(world.xyz / world.w, normal) : aColor;
    }
    // Depth runs 0 to 1 as on the device the engine was made for, and pixel centres lie on whole numbers.
    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;
    gl_Position.xy += vec2(1.0 / uTargetSize.x, -1.0 / uTargetSize.y) * gl_Position.w;
}
)";

const char* const fragmentSource = R"(#version 330 core
in vec4 vColor;
in vec2 vTexCoord;
uniform sampler2D uTexture;
uniform bool uHasTexture;
uniform int uColorOp;
uniform int uColorArg1;
uniform int uColorArg2;
uniform int uAlphaOp;
uniform int uAlphaArg1;
uniform int uAlphaArg2;
uniform vec4 uTextureFactor;
uniform bool uAlphaTest;
uniform int uAlphaFunc;
uniform float uAlphaRef;
out vec4 outColor;

vec4 argument(int a, vec4 texel)
{
    int select = a & 15;
    vec4 value = select == 2 ? texel : (select == 3 ? uTextureFactor : vColor);
    if ((a & 16) != 0)
        value = vec4(1.0) - value;
    if ((a & 32) != 0)
        value = value.aaaa;
    return value;
}

vec4 combine(int op, vec4 a, vec4 b)
{
    switch (op)
    {
    case 2: return a;
    case 3: return b;
    case 5: return a * b * 2.0;
    case 6: return a * b * 4.0;
    case 7: return a + b;
    case 8: return a + b - vec4(0.5);
    case 9: return (a + b - vec4(0.5)) * 2.0;
    case 10: return a - b;
    default: return a * b;
    }
}

void main()
{
    // No texture reads as opaque white.
    vec4 texel = uHasTexture ? texture(uTexture, vTexCoord) : vec4(1.0);
    vec3 rgb = uColorOp == 1 ? vColor.rgb
                             : clamp(combine(uColorOp, argument(uColorArg1, texel), argument(uColorArg2, texel)).rgb,
                                     0.0, 1.0);
    float alpha = uAlphaOp == 1 ? vColor.a
                                : clamp(combine(uAlphaOp, argument(uAlphaArg1, texel), argument(uAlphaArg2, texel)).a,
                                        0.0, 1.0);
    if (uAlphaTest)
    {
        float a = floor(alpha * 255.0 + 0.5);
        bool pass = true;
        switch (uAlphaFunc)
        {
        case 1: pass = false; break;
        case 2: pass = a < uAlphaRef; break;
        case 3: pass = a == uAlphaRef; break;
        case 4: pass = a <= uAlphaRef; break;
        case 5: pass = a > uAlphaRef; break;
        case 6: pass = a != uAlphaRef; break;
        case 7: pass = a >= uAlphaRef; break;
        default: break;
        }
        if (!pass)
            discard;
    }
    outColor = vec4(rgb, alpha);
}
)";

GLuint compile(GLenum type, const char* source, std::string& error)
{
    GLuint shader = f.CreateShader(type);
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

bool cGlProgram::build(std::string& error)
{
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (vertex == 0)
        return false;
    GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (fragment == 0)
    {
        f.DeleteShader(vertex);
        return false;
    }
    m_program = f.CreateProgram();
    f.AttachShader(m_program, vertex);
    f.AttachShader(m_program, fragment);
    f.LinkProgram(m_program);
    f.DeleteShader(vertex);
    f.DeleteShader(fragment);
    GLint ok = 0;
    f.GetProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        char log[2048] = {};
        f.GetProgramInfoLog(m_program, sizeof(log), nullptr, log);
        error = log;
        destroy();
        return false;
    }
    auto at = [this](const char* name) { return f.GetUniformLocation(m_program, name); };
    view = at("uView");
    projection = at("uProjection");
    shaderTransform = at("uShaderTransform");
    mode = at("uMode");
    weightCount = at("uWeightCount");
    indexed = at("uIndexed");
    targetSize = at("uTargetSize");
    lighting = at("uLighting");
    hasNormal = at("uHasNormal");
    vertexColor = at("uVertexColor");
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
    texture = at("uTexture");
    hasTexture = at("uHasTexture");
    colorOp = at("uColorOp");
    colorArg1 = at("uColorArg1");
    colorArg2 = at("uColorArg2");
    alphaOp = at("uAlphaOp");
    alphaArg1 = at("uAlphaArg1");
    alphaArg2 = at("uAlphaArg2");
    textureFactor = at("uTextureFactor");
    alphaTest = at("uAlphaTest");
    alphaFunc = at("uAlphaFunc");
    alphaRef = at("uAlphaRef");
    GLuint block = f.GetUniformBlockIndex(m_program, "WorldBlock");
    if (block != GL_INVALID_INDEX)
        f.UniformBlockBinding(m_program, block, worldBinding);
    use();
    f.Uniform1i(texture, 0);
    return true;
}

void cGlProgram::destroy()
{
    if (m_program != 0)
        f.DeleteProgram(m_program);
    m_program = 0;
}

} // namespace Platform::gl
