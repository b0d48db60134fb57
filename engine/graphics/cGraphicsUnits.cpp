// The renderer's units: a mesh record takes a chunk of its own between the sprites, and renderScene draws it
// from the mesh's buffers with depth, back-face culling, the unit's light table and material, and indexed vertex
// blending by the animation's poses, then puts the sprite states back.
#include "engine/graphics/cGraphics.h"

#include "engine/core/Guard.h"
#include "engine/graphics/MatrixUtils.h"
#include "engine/graphics/iMesh.h"
#include "engine/resources/cAnimation.h"
#include "engine/resources/cTexture.h"

#include <algorithm>

using namespace Platform;

namespace
{

constexpr UInt linearBit = 0x20;
constexpr UInt anisotropicBit = 0x80;

template <class E> UInt value(E e)
{
    return static_cast<UInt>(e);
}

// m x (1 - weight) + other x weight, element by element.
sMatrix mix(const sMatrix& m, const sMatrix& other, Float weight)
{
    sMatrix result;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            result.m[i][j] = m.m[i][j] * (1.0f - weight) + other.m[i][j] * weight;
    return result;
}

Bool canDraw(const iMesh* mesh)
{
    return mesh != nullptr && mesh->getVertexBuffer() != nullptr && mesh->getIndexBuffer() != nullptr &&
           mesh->getTrianglesCount() != 0;
}

} // namespace

void cGraphics::render(const sUnit& unit, UInt renderType, UInt alphaRef)
{
    Engine::guard("void cGraphics::render(const iGraphics::sUnit& _unit, DWORD _render_type, BYTE _alpha_ref)", [&] {
        if (!m_in_frame)
            return;
        // The chunk before closes whatever it holds; an empty one would draw nothing.
        if (m_chunk.primitive_count != 0 || m_chunk.unit != nullptr || m_chunk.nova != nullptr)
            m_chunks.push_back(m_chunk);
        sChunk next;
        next.first_vertex = m_chunk.first_vertex + m_chunk.vertex_count;
        next.first_index = m_output_index_counter;
        next.render_type = renderType;
        next.alpha_ref = static_cast<Byte>(alphaRef);
        next.unit = &unit;
        m_chunk = next;
    });
}

void cGraphics::bindFrameBuffers()
{
    m_device->setIndices(m_indices, 0);
    m_device->setStreamSource(0, m_vertices, spriteVertexSize);
}

void cGraphics::switchTo3D(Bool lighting, UInt lightTable)
{
    setRenderState(eRenderState::cullMode, value(eCull::counterClockwise));
    setRenderState(eRenderState::zEnable, 1);
    setRenderState(eRenderState::zWriteEnable, 1);
    setRenderState(eRenderState::zFunc, value(eCompare::greater));
    // A table the constants do not have lights nothing: the unit is drawn unlit.
    if (!lighting || lightTable >= m_light_tables.size())
    {
        setRenderState(eRenderState::lighting, 0);
        return;
    }
    const sLightTable& table = m_light_tables[lightTable];
    // The ambient colour goes to the device as the colour it is (alpha, red, green, blue).
    setRenderState(eRenderState::ambient, packColor(table.ambient));
    setRenderState(eRenderState::lighting, 1);
    const UInt count = static_cast<UInt>(table.lights.size());
    for (UInt i = 0; i < count; ++i)
    {
        m_device->setLight(i, table.lights[i]);
        m_device->lightEnable(i, true);
    }
    // Lights an earlier table enabled beyond this one's would still shine on this unit.
    for (UInt i = count; i < m_lights_enabled; ++i)
        m_device->lightEnable(i, false);
    m_lights_enabled = count;
}

void cGraphics::switchTo2D()
{
    setTextureStageState(0, eStageState::magFilter, value(eFilter::point));
    m_device->setMaterial(m_material);
    m_device->setTransform(transform::world, m_identity);
    setRenderState(eRenderState::lighting, 0);
    setRenderState(eRenderState::cullMode, value(eCull::none));
    setRenderState(eRenderState::zEnable, 0);
    setRenderState(eRenderState::zWriteEnable, 0);
    m_device->setVertexShader(spriteVertexFormat);
}

void cGraphics::drawUnit(const sChunk& chunk, Bool maskPass)
{
    Engine::guard("void cGraphics::drawUnit(const sChunk& _chunk, bool _mask_pass)", [&] {
        const sUnit& unit = *chunk.unit;
        iMesh* mesh = unit.mesh;
        // A mesh without triangles, or whose buffers are released, has nothing to draw.
        if (!canDraw(mesh))
            return;
        std::vector<sMatrix>* bones = mesh->getBoneMatrices();
        // Only a mesh with bones can follow an animation; another is drawn where the unit places it.
        cAnimation* animation = bones != nullptr ? unit.animation : nullptr;

        if (!maskPass)
        {
            switchTo3D(unit.lighting, unit.light_table);
            const UInt type = chunk.render_type;
            const UInt filter = (type & linearBit)        ? value(eFilter::linear)
                                : (type & anisotropicBit) ? value(eFilter::anisotropic)
                                                          : value(eFilter::point);
            setTextureStageState(0, eStageState::magFilter, filter);
            setTextureStageState(0, eStageState::minFilter, filter);
        }
        m_device->setTexture(0, m_wireframe || unit.texture == nullptr ? nullptr : unit.texture->getDeviceTexture());
        m_device->setIndices(mesh->getIndexBuffer(), 0);
        m_device->setStreamSource(0, mesh->getVertexBuffer(), mesh->getVertexSize());
        m_device->setVertexShader(mesh->getFVF());
        if (!maskPass)
            m_device->setMaterial(unit.material);

        sMatrix placed;
        multiplyMatrix(placed, unit.world, m_screen_matrix);
        const UInt vertices = mesh->getVerticesCount();
        const UInt triangles = mesh->getTrianglesCount();
        if (animation != nullptr)
        {
            setRenderState(eRenderState::indexedVertexBlendEnable, 1);
            setRenderState(eRenderState::vertexBlend, value(eVertexBlend::weights3));
            setRenderState(eRenderState::ditherEnable, 1);
            if (unit.key_cursors.size() != animation->getTrackCount())
                unit.key_cursors.assign(animation->getTrackCount(), 0);
            animation->setTime(unit.time, bones, unit.key_cursors.data());
            const std::vector<sMatrix>& poses = animation->getPoses();
            // Bones the animation does not move stay where the unit places the mesh.
            const size_t count = std::min<size_t>(std::max(poses.size(), bones->size()), transform::worldMatrixCount);
            for (size_t b = 0; b < count; ++b)
            {
                sMatrix pose = b < poses.size() ? poses[b] : sMatrix::identity();
                if (!maskPass && unit.blend > 0 && b < unit.blend_from.size())
                    pose = mix(pose, unit.blend_from[b], unit.blend);
                sMatrix matrix;
                multiplyMatrix(matrix, pose, placed);
                m_device->setTransform(transform::worldMatrix(static_cast<UInt>(b)), matrix);
            }
            m_device->drawIndexedPrimitive(ePrimitive::triangleList, 0, vertices, 0, triangles);
            setRenderState(eRenderState::ditherEnable, 0);
            setRenderState(eRenderState::vertexBlend, value(eVertexBlend::disable));
            setRenderState(eRenderState::indexedVertexBlendEnable, 0);
        }
        else
        {
            m_device->setTransform(transform::world, placed);
            m_device->drawIndexedPrimitive(ePrimitive::triangleList, 0, vertices, 0, triangles);
        }
        m_triangles += triangles;

        bindFrameBuffers();
        if (!maskPass)
            switchTo2D();
        else
        {
            // The chunks after a mask are sprites again: no placement, the sprite vertex.
            m_device->setTransform(transform::world, m_identity);
            m_device->setVertexShader(spriteVertexFormat);
        }
    });
}

Bool cGraphics::isDrawable(const cTexture* texture)
{
    return texture == nullptr || texture->getDeviceTexture() != nullptr;
}
