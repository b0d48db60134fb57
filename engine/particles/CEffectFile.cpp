#include "engine/particles/CEffectFile.h"

#include "engine/particles/CArchive.h"
#include "engine/particles/CEmitter.h"
#include "engine/particles/CNovaException.h"
#include "engine/particles/IDevice.h"

#include <cstring>

namespace NovaParticles
{

namespace
{

[[noreturn]] void ThrowCorrupted(const char* sourceName)
{
    if (sourceName != nullptr)
        throw CNovaException("Invalid or corrupted .nova file '%s'", sourceName);
    throw CNovaException("Invalid or corrupted .nova file ");
}

} // namespace

CEffectFile::CEffectFile(CParticleLibrary* library) : m_meshSet(this), m_library(library) {}

CEffectFile::~CEffectFile()
{
    m_templates.clear();
    m_shapes.clear();
}

CEmitterTemplate& CEffectFile::AddEmitterTemplate()
{
    m_templates.push_back(std::make_unique<CEmitterTemplate>(this, m_library, nullptr));
    return *m_templates.back();
}

CShape& CEffectFile::AddShape()
{
    m_shapes.push_back(std::make_unique<CShape>(this));
    return *m_shapes.back();
}

void CEffectFile::CreateTextures() {}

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
    if (emitters.GetCount() == 1)
        return emitters.GetEmitter(0)->Render();
    // Drawing several emitters as one list per layer needs the vertex fill, which the library does not have yet.
    return 0;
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
    if (archive.ReadUInt32() != magic)
        throw CNovaException("Invalid .nova file ID");
    const int version = archive.ReadInt32();
    if (version < oldestVersion)
        throw CNovaException("File was saved using old Nova editor. Please, update this .nova file.");
    if (version > newestVersion)
        throw CNovaException("File was saved using new Nova editor. Please, make sure your are using SDK from "
                             "the same distribution.");
    // Mesh bitmaps, materials, objects and references; then the shapes and the emitter templates. Only empty
    // lists are read so far.
    for (int list = 0; list < 6; ++list)
        if (archive.ReadInt32() != 0)
            ThrowCorrupted(sourceName);
    archive.ReadUInt32();
    for (int i = 0; i < 12; ++i)
        archive.ReadUInt32();
}

void CEffectFile::Write(CArchive& archive, int version) const
{
    archive.WriteUInt32(magic);
    archive.WriteInt32(version);
    for (int list = 0; list < 6; ++list)
        archive.WriteInt32(0);
    // The trailer, which readers drop: 0 and the identity matrix.
    archive.WriteUInt32(0);
    Matrix34 identity;
    MatrixIdentity(&identity);
    for (const auto& row : identity.m)
        for (float value : row)
            archive.WriteFloat(value);
}

} // namespace NovaParticles
