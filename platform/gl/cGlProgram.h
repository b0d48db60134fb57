#pragma once
// One shader program standing in for the fixed-function stage in one combination of its switches: the vertex
// path (device transforms, pre-transformed vertices or a vertex program), vertex blending, lighting, texture
// stage 0's operations and the alpha test are compiled in; the rest stays in uniforms. Lives in the device's context.
#include "platform/gl/glFunctions.h"

#include "engine/core/Types.h"

#include <array>
#include <cstdint>
#include <string>

namespace Platform::gl
{

class cGlProgram
{
public:
    // The switches compiled into a program. Values are kept as the device states hold them after normalising,
    // so that states drawing alike share one program.
    struct sKey
    {
        // 0: transformed by the device's matrices, 1: pre-transformed screen pixels, 2: a vertex program. A program
        // of mode 0 without lighting or blending also draws pre-transformed vertices, so mode 1 normalises to 0.
        UInt vertexMode = 0;
        // Blended world matrices (0 to 3) and whether the vertices name them by index.
        UInt weightCount = 0;
        bool indexed = false;
        bool lighting = false;
        bool hasNormal = false;
        // Lighting takes the diffuse colour from the vertices instead of the material.
        bool vertexColor = false;
        bool hasTexture = false;
        UInt colorOp = 4, colorArg1 = 0, colorArg2 = 2, alphaOp = 4, alphaArg1 = 0, alphaArg2 = 2;
        // Whether the alpha test is compiled in; its comparison and reference are uniforms, so every comparison
        // shares one program.
        bool alphaTest = false;

        // Folds switches that draw alike onto one value (a switch that does not matter in this combination, an
        // operation or comparison the program does not tell apart from another).
        void normalize();
        // Every field in one number, for looking programs up.
        std::uint64_t pack() const;
    };

    cGlProgram() = default;
    cGlProgram(const cGlProgram&) = delete;
    cGlProgram& operator=(const cGlProgram&) = delete;
    ~cGlProgram() { destroy(); }

    // Builds the program; false with the compiler's text in error.
    bool build(const sKey& key, std::string& error);
    void destroy();
    void use() const { f.UseProgram(m_program); }
    const sKey& key() const { return m_key; }

    // Uniform locations (-1 where the program has no such uniform).
    GLint world = -1, view = -1, projection = -1, shaderTransform = -1, targetSize = -1, guardScale = -1, ambient = -1,
          materialDiffuse = -1, materialAmbient = -1, materialEmissive = -1, lightType = -1, lightDiffuse = -1,
          lightAmbient = -1, lightPosition = -1, lightDirection = -1, lightShape = -1, lightAttenuation = -1,
          textureFactor = -1, alphaRef = -1, alphaPass = -1, preTransformed = -1;
    // Whether the program was last told its vertices are pre-transformed (-1: not yet told).
    int sentPreTransformed = -1;
    // The uniform block of the world matrices (programs that blend them).
    static constexpr GLuint worldBinding = 0;

    // Groups of uniforms the device sends together; a program holds the device's version of each group that it
    // was last sent, so a group is sent again only after it changed.
    enum eGroup : size_t
    {
        transformGroup,
        programGroup,
        lightingGroup,
        fragmentGroup,
        groupCount,
    };
    std::array<std::uint64_t, groupCount> sent{};

    // Vertex inputs.
    enum eAttribute : GLuint
    {
        position = 0,
        weights = 1,
        indices = 2,
        normal = 3,
        color = 4,
        texCoord = 5,
    };

private:
    GLuint m_program = 0;
    sKey m_key;
};

} // namespace Platform::gl
