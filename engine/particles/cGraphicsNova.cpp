// The renderer's side of the particle effects: it owns the particle library and its device, takes an effect's
// draw record into the frame as a chunk of its own, and places and draws the effect at that chunk's turn.
#include "engine/core/Guard.h"
#include "engine/graphics/cGraphics.h"
#include "engine/particles/CEmitter.h"
#include "engine/particles/CParticleLibrary.h"
#include "engine/particles/CParticleQuads.h"
#include "engine/particles/CRenderNovaDevice.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/particles/NovaEffect/sNovaData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void cGraphics::initNova()
{
    Engine::guard("void cGraphics::initNova()", [&] {
        // A second call does nothing while the library exists.
        if (m_nova_library != nullptr)
            return;
        m_nova_library = new NovaParticles::CParticleLibrary();
        m_nova_device = new NovaParticles::NovaGraphics::CRenderNovaDevice(m_device);
        // The index buffer is made for the library's largest batch before the device is attached.
        NovaParticles::NovaGraphics::CreateQuadIndexBuffer(*m_nova_device,
                                                           static_cast<unsigned>(m_nova_library->GetMaxBatchQuads()));
        m_nova_library->AttachDevice(m_nova_device, nullptr);
        // This makes every effect be placed again at its next draw.
        m_nova_refresh = true;
    });
}

void cGraphics::clearNova()
{
    Engine::guard("void cGraphics::clearNova()", [&] {
        // Emitters and loaded files hold the library's textures and buffers: they go before the library does.
        Engine::cNovaEffect::releaseNovaLibrary();
        if (m_nova_library != nullptr)
        {
            // The library lets go of the device before it is deleted, and the device is deleted
            // only after that.
            m_nova_library->DetachDevice();
            delete m_nova_library;
            m_nova_library = nullptr;
        }
        delete m_nova_device;
        m_nova_device = nullptr;
    });
}

void cGraphics::render(sNovaData& nova, UInt renderType)
{
    Engine::guard("void cGraphics::render(sNovaData& _data, ULong _render_type)", [&] {
        // Outside a frame the record is not queued and nothing is drawn for it.
        if (!m_in_frame)
            return;
        // The open chunk is kept only if it holds primitives, a unit or an effect; an empty one is
        // just replaced.
        if (m_chunk.primitive_count != 0 || m_chunk.unit != nullptr || m_chunk.nova != nullptr)
            m_chunks.push_back(m_chunk);
        sChunk next;
        // The effect's chunk starts where the previous chunk's vertices end and at the running
        // index count. It keeps the alpha reference and is drawn through its record, not as
        // primitives.
        next.first_vertex = m_chunk.first_vertex + m_chunk.vertex_count;
        next.first_index = m_output_index_counter;
        next.alpha_ref = m_chunk.alpha_ref;
        next.render_type = renderType;
        // Only the address is stored, so the record must outlive this frame's chunk list.
        next.nova = &nova;
        m_chunk = next;
    });
}

Bool cGraphics::isNovaPlacementDue(const sNovaData& nova) const
{
    // These are the same conditions renderNovaChunk uses to place an effect again.
    return nova.effect != nullptr && (m_nova_refresh || nova.dirty || nova.placed_fullscreen != m_fullscreen);
}

Bool cGraphics::isNovaChunkUnseen(const sNovaData& nova) const
{
    if (nova.effect == nullptr)
        return true;
    // A chunk due for placement counts as seen even with no visible particles, since placing may
    // change what shows.
    return !isNovaPlacementDue(nova) && !nova.effect->HasVisibleParticles();
}

std::optional<cFrameDamage::sBox> cGraphics::novaPixelBox(const sNovaData& nova) const
{
    const NovaParticles::CEmitter* effect = nova.effect;
    NovaParticles::SQuadBounds bounds;
    // A missing effect, library or bounds gives no box. Empty bounds give a default box.
    if (effect == nullptr || effect->GetLibrary() == nullptr || !effect->GetVisibleBounds(bounds))
        return std::nullopt;
    if (bounds.IsEmpty())
        return cFrameDamage::sBox{};
    const auto& [low, high] = bounds;
    // The screen layout's positions are back-buffer pixels as they are.
    if ((effect->GetLibrary()->GetFlags() & NovaParticles::CParticleLibrary::flagUntransformed) == 0)
        return pixelBoxSpanning(low[0], low[1], high[0], high[1]);
    // Positions of the other layout go through the transforms as a sprite's do: the box's eight corners, written
    // where a sprite's vertex holds its position, bound every point between them.
    Byte corners[8 * spriteVertexSize] = {};
    UInt16 numbers[8] = {};
    for (UInt16 i = 0; i < 8; ++i)
    {
        // The bits of i choose low or high on each axis: i = 5 (binary 101) takes high x, low y
        // and high z.
        const Float position[3] = {(i & 1) ? high[0] : low[0], (i & 2) ? high[1] : low[1], (i & 4) ? high[2] : low[2]};
        std::memcpy(corners + static_cast<std::size_t>(i) * spriteVertexSize, position, sizeof(position));
        numbers[i] = i;
    }
    return pixelBoxOf(corners, numbers, 8);
}

void cGraphics::refreshNovaChunks()
{
    // Every queued effect is marked to be placed again at its next draw.
    for (sChunk& chunk : m_chunks)
        if (chunk.nova != nullptr)
            chunk.nova->dirty = true;
}

void cGraphics::renderNovaChunk(const sNovaData& constData)
{
    Engine::guard("void cGraphics::renderNovaChunk(const sNovaData& _data)", [&] {
        // The chunk list keeps the record the control owns; the placement flags are the renderer's to write.
        auto& data = const_cast<sNovaData&>(constData);
        NovaParticles::CEmitter* effect = data.effect;
        if (effect == nullptr)
            return;
        // A placement is made again only when it is refreshed, dirty, or the fullscreen state
        // changed since the last one.
        if (m_nova_refresh || data.dirty || data.placed_fullscreen != m_fullscreen)
        {
            data.dirty = false;
            data.placed_fullscreen = m_fullscreen;
            // k is the smaller screen factor, so proportions keep: with factors 1.5 and 1.2 and a
            // scale of 2, fullscreen gives s = 2.4.
            const Float k = std::min(m_scale_x, m_scale_y);
            const Float s = m_fullscreen ? data.scale * k : data.scale;
            effect->SetScale(s);
            const Float px = data.position[0];
            const Float py = data.position[1];
            // ax is px minus px scaled by s: px 100 and s 2 give -100. The local matrix path takes
            // no such term.
            Float ax = data.use_local_matrix ? 0.0f : px - px * s;
            Float ay = data.use_local_matrix ? 0.0f : py - py * s;
            if (m_fullscreen)
            {
                // Fullscreen adds how far the screen mapping moves the point: px 100, x factor 1.5
                // and offset 20 add 70.
                ax += (px * m_scale_x + m_offset_x) - px;
                ay += (py * m_scale_y + m_offset_y) - py;
                ax += data.offset[0] * k;
                ay += data.offset[1] * k;
            }
            else
            {
                ax += data.offset[0];
                ay += data.offset[1];
            }
            if (data.use_local_matrix)
            {
                // The matrix holds the placed position and z. It rotates about z only for a
                // nonzero angle.
                NovaParticles::Matrix34& m = data.matrix;
                NovaParticles::MatrixIdentity(&m);
                m.m[0][3] = px + ax;
                m.m[1][3] = py + ay;
                m.m[2][3] = data.z;
                if (data.angle != 0.0f)
                {
                    const Float c = std::cos(data.angle);
                    const Float sn = std::sin(data.angle);
                    m.m[0][0] = c;
                    m.m[0][1] = -sn;
                    m.m[1][0] = sn;
                    m.m[1][1] = c;
                }
                effect->SetLocalMatrix(&m);
            }
            else
                effect->Move(ax, ay, data.z);
        }
        // The effect's drawing may change device state, so the state is captured and put back, and
        // the renderer's index and vertex buffers are bound again.
        UInt token = 0;
        m_device->createStateBlock(token);
        m_device->captureStateBlock(token);
        effect->Render();
        m_device->applyStateBlock(token);
        m_device->deleteStateBlock(token);
        m_device->setIndices(m_indices, 0);
        m_device->setStreamSource(0, m_vertices, spriteVertexSize);
    });
}
