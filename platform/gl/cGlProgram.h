#pragma once
// The one shader program that stands in for the fixed-function stage: transforms with the device's row-vector
// matrices, pre-transformed vertices, indexed vertex blending, per-vertex lighting, texture stage 0 and the
// alpha test. Lives in the device's context.
#include "platform/gl/glFunctions.h"

#include <string>

namespace Platform::gl
{

class cGlProgram
{
public:
    // Builds the program; false with the compiler's text in error.
    bool build(std::string& error);
    void destroy();
    void use() const { f.UseProgram(m_program); }

    // Uniform locations.
    GLint view = -1, projection = -1, shaderTransform = -1, mode = -1, weightCount = -1, indexed = -1, targetSize = -1,
          lighting = -1, hasNormal = -1, vertexColor = -1, ambient = -1, materialDiffuse = -1, materialAmbient = -1,
          materialEmissive = -1, lightType = -1, lightDiffuse = -1, lightAmbient = -1, lightPosition = -1,
          lightDirection = -1, lightShape = -1, lightAttenuation = -1, texture = -1, hasTexture = -1, colorOp = -1,
          colorArg1 = -1, colorArg2 = -1, alphaOp = -1, alphaArg1 = -1, alphaArg2 = -1, textureFactor = -1,
          alphaTest = -1, alphaFunc = -1, alphaRef = -1;
    // The uniform block of the world matrices.
    static constexpr GLuint worldBinding = 0;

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
};

} // namespace Platform::gl
