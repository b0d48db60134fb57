/*
 * Owns a particle effect's mesh set, shapes and emitter templates, loads and saves them in the
 * .nova layout, and manages the textures of the shapes' frames. Read checks the magic value and
 * the version range, then reads the mesh set, the shapes and the templates in that order. It then
 * drops frames that no template uses and builds mesh buffers when the library has a device.
 * Emitters made by CreateEmitter belong to the caller and are freed by DestroyEmitter.
 * RenderEmitters draws several emitters of one template, layer by layer, as one particle list.
 */
#include "engine/particles/CEffectFile.h"

#include "engine/particles/CArchive.h"
#include "engine/particles/CEmitter.h"
#include "engine/particles/CLayerState.h"
#include "engine/particles/CNovaException.h"
#include "engine/particles/CNovaGraphicsException.h"
#include "engine/particles/CParticle.h"
#include "engine/particles/CParticleLibrary.h"
#include "engine/particles/CParticleQuads.h"
#include "engine/particles/CReadContext.h"
#include "engine/particles/IDevice.h"
#include "engine/particles/NovaTextures.h"

#include <cstring>
#include <vector>

namespace NovaParticles
{

namespace
{

// The smallest shape and emitter records, for checking their counts against the bytes left.
constexpr int smallestShape = 16;
constexpr int smallestTemplate = 128;

} // namespace

CEffectFile::CEffectFile(CParticleLibrary* library) : m_meshSet(this), m_library(library) {}

CEffectFile::~CEffectFile()
{
    // Templates are cleared while the shapes still exist; the shapes go after them.
    m_templates.clear();
    m_shapes.clear();
}

CEmitterTemplate& CEffectFile::AddEmitterTemplate()
{
    // Each template is held by its own pointer, so the returned reference stays valid when the
    // vector grows.
    m_templates.push_back(std::make_unique<CEmitterTemplate>(this, m_library, nullptr));
    return *m_templates.back();
}

CShape& CEffectFile::AddShape()
{
    m_shapes.push_back(std::make_unique<CShape>(this));
    return *m_shapes.back();
}

CShape* CEffectFile::FindShape(unsigned id) const
{
    // The search is linear, and with duplicate ids the earliest shape wins.
    for (const auto& shape : m_shapes)
        if (shape->id == id)
            return shape.get();
    return nullptr;
}

bool CEffectFile::IsShapeUsed(const CShape* shape) const
{
    for (const auto& emitterTemplate : m_templates)
        if (emitterTemplate->IsShapeUsed(shape))
            return true;
    return false;
}

void CEffectFile::ReleaseUnusedShapeFrames()
{
    // With flagKeepAllShapes set nothing is released. Without a library, every shape that no
    // template uses loses its frames.
    if (m_library != nullptr && (m_library->GetFlags() & CParticleLibrary::flagKeepAllShapes) != 0)
        return;
    for (const auto& shape : m_shapes)
        if (!IsShapeUsed(shape.get()))
            shape->ReleaseFrames();
}

void CEffectFile::CreateTextures()
{
    // Without a library nothing is created, and that includes the mesh bitmaps.
    if (m_library == nullptr)
        return;
    const bool keepAll = (m_library->GetFlags() & CParticleLibrary::flagKeepAllShapes) != 0;
    for (const auto& shape : m_shapes)
        if (keepAll || IsShapeUsed(shape.get()))
            for (const auto& frame : shape->frames)
                frame->CreateTexture(*m_library);
    for (const auto& bitmap : m_meshSet.bitmaps)
    {
        // Nothing draws meshes: a bitmap gets its image once, and one without bytes none.
        if (bitmap->texture || bitmap->image || bitmap->bytes.empty())
            continue;
        CLoadedImage loaded;
        const int result = LoadImage(*m_library, bitmap->bytes.data(), static_cast<int>(bitmap->bytes.size()), loaded);
        // A negative result throws, and bitmaps handled earlier in this loop keep their images.
        if (result < 0)
            throw NovaGraphics::CNovaGraphicsException(result, "Can't create mesh bitmap");
        bitmap->image = std::move(loaded.image);
        bitmap->pixels = std::move(loaded.pixels);
    }
}

void CEffectFile::ReleaseTextures()
{
    for (const auto& shape : m_shapes)
        for (const auto& frame : shape->frames)
            frame->ReleaseTexture();
}

void CEffectFile::RestoreTextures()
{
    for (const auto& shape : m_shapes)
        for (const auto& frame : shape->frames)
            if (frame->texture)
                frame->texture->Restore();
}

IEmitter* CEffectFile::FindEmitterTemplate(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    const std::size_t length = std::strlen(name);
    for (const auto& emitterTemplate : m_templates)
    {
        const CSharedString& candidate = emitterTemplate->name;
        // Names are compared by length and bytes. A template with an empty name never matches, so
        // the earliest non-empty match is returned.
        if (!candidate.IsEmpty() && static_cast<std::size_t>(candidate.GetLength()) == length &&
            std::memcmp(candidate.GetText(), name, length) == 0)
            return emitterTemplate.get();
    }
    return nullptr;
}

IEmitter* CEffectFile::GetEmitterTemplate(int index) const
{
    if (index < 0 || index >= GetNumEmitters())
        return nullptr;
    return m_templates[static_cast<std::size_t>(index)].get();
}

IEmitter* CEffectFile::CreateEmitter(const char* name)
{
    auto* found = static_cast<CEmitterTemplate*>(FindEmitterTemplate(name));
    if (found == nullptr)
        throw CNovaException("Unable to find Nova emitter '%s'", name != nullptr ? name : "");
    // The caller owns the new emitter and frees it with DestroyEmitter.
    return new CEmitter(found);
}

void CEffectFile::DestroyEmitter(IEmitter* emitter)
{
    delete emitter;
}

int CEffectFile::RenderEmitters(const IEmitterCollection& emitters)
{
    if (emitters.GetCount() <= 0)
        return 0;
    // A single emitter renders itself, without the chaining below.
    if (emitters.GetCount() == 1)
        return emitters.GetEmitter(0)->Render();
    // Emitters of other templates have other layers: only those of the first emitter's template are chained.
    std::vector<CEmitter*> live;
    for (int i = 0; i < emitters.GetCount(); ++i)
        if (auto* emitter = dynamic_cast<CEmitter*>(emitters.GetEmitter(i)))
            live.push_back(emitter);
    if (live.empty())
        return 0;
    int drawn = 0;
    const int layers = live.front()->GetNumLayerStates();
    for (int layer = 0; layer < layers; ++layer)
    {
        struct SList
        {
            CLayerState* state;
            CParticle* tail;
            int count;
        };
        std::vector<SList> lists;
        for (CEmitter* emitter : live)
        {
            if (emitter->GetTemplate() != live.front()->GetTemplate() || layer >= emitter->GetNumLayerStates())
                continue;
            CLayerState& state = emitter->GetLayerState(layer);
            // Empty layers are skipped. With particle counts 4, 0 and 2, only two lists are
            // chained, and the first state ends with a count of 6.
            if (state.head != nullptr)
                lists.push_back({&state, state.tail, state.count});
        }
        if (lists.empty())
            continue;
        int total = 0;
        for (std::size_t i = 0; i < lists.size(); ++i)
        {
            total += lists[i].count;
            if (i + 1 < lists.size())
            {
                // Each list's tail is linked to the next list's head in both directions, so one
                // walk from the first state's head visits every particle.
                lists[i].tail->next = lists[i + 1].state->head;
                lists[i + 1].state->head->prev = lists[i].tail;
            }
        }
        CLayerState& first = *lists.front().state;
        first.tail = lists.back().tail;
        first.count = total;
        // Unlinking resets each list's ends, tail and count, so every emitter again holds only its
        // own particles.
        auto restore = [&lists] {
            for (SList& list : lists)
            {
                list.state->head->prev = nullptr;
                list.tail->next = nullptr;
                list.state->tail = list.tail;
                list.state->count = list.count;
            }
        };
        try
        {
            drawn += RenderLayerParticles(first, -1, false);
        }
        catch (...)
        {
            // The links are undone before the exception leaves, so no emitter keeps pointers into
            // another's particles.
            restore();
            throw;
        }
        restore();
    }
    return drawn;
}

void CEffectFile::GetMemoryUsage(unsigned& systemBytes, unsigned& textureBytes) const
{
    systemBytes = 0;
    textureBytes = 0;
    for (const auto& shape : m_shapes)
        for (const auto& frame : shape->frames)
            if (frame->texture)
            {
                unsigned system = 0, texture = 0;
                frame->texture->GetMemoryUsage(system, texture);
                systemBytes += system;
                textureBytes += texture;
            }
}

void CEffectFile::Read(CArchive& archive, const char* sourceName)
{
    // The magic value is checked before the version, so a file of another kind is rejected without
    // its version being read.
    if (archive.ReadUInt32() != magic)
        throw CNovaException("Invalid .nova file ID");
    const int version = archive.ReadInt32();
    if (version < oldestVersion)
        throw CNovaException("File was saved using old Nova editor. Please, update this .nova file.");
    if (version > newestVersion)
        throw CNovaException("File was saved using new Nova editor. Please, make sure your are using SDK from "
                             "the same distribution.");
    // The context carries the version and source name into every nested Read.
    CReadContext context(archive, version, sourceName, this);
    m_meshSet.Read(context);

    const int shapeCount = context.ReadCount(smallestShape);
    m_shapes.reserve(static_cast<std::size_t>(shapeCount));
    for (int i = 0; i < shapeCount; ++i)
        AddShape().Read(context);

    const int templateCount = context.ReadCount(smallestTemplate);
    m_templates.reserve(static_cast<std::size_t>(templateCount));
    for (int i = 0; i < templateCount; ++i)
        AddEmitterTemplate().Read(context);

    // Frames are released only after every template is read, because IsShapeUsed asks the
    // templates.
    ReleaseUnusedShapeFrames();
    // Mesh buffers are built only when the library has a device, and only for referenced objects
    // that still lack a vertex buffer.
    if (NovaGraphics::IDevice* device = m_library != nullptr ? m_library->GetDevice() : nullptr)
        for (const auto& reference : m_meshSet.references)
            if (reference->object != nullptr && !reference->object->geometry.vertexBuffer)
                BuildMeshBuffer(reference->object->geometry, *device);

    // The trailer: a value and a matrix that nothing uses.
    archive.ReadUInt32();
    // The twelve values are read as integers, which takes a float's bytes unchanged.
    for (int i = 0; i < 12; ++i)
        archive.ReadUInt32();
}

void CEffectFile::Write(CArchive& archive, int version) const
{
    // The version given is written as it is and is not checked against the range that Read
    // accepts.
    archive.WriteUInt32(magic);
    archive.WriteInt32(version);
    m_meshSet.Write(archive, version);
    archive.WriteInt32(GetNumShapes());
    for (const auto& shape : m_shapes)
        shape->Write(archive, version);
    archive.WriteInt32(GetNumEmitters());
    for (const auto& emitterTemplate : m_templates)
        emitterTemplate->Write(archive, version);
    // The trailer is a zero followed by the floats of an identity matrix, which Read skips.
    archive.WriteUInt32(0);
    Matrix34 identity;
    MatrixIdentity(&identity);
    for (const auto& row : identity.m)
        for (float value : row)
            archive.WriteFloat(value);
}

} // namespace NovaParticles
