#pragma once
// A loaded ".nova" effect file: its mesh set, its shapes and its emitter templates, all owned here. Made by the
// library's LoadFile (or built in memory by tools and tests), it makes live emitters by template name and writes
// itself back in the file layout.
#include "engine/particles/CEmitterTemplate.h"
#include "engine/particles/CMeshSet.h"
#include "engine/particles/CShape.h"
#include "engine/particles/IEffectFile.h"

#include <memory>
#include <vector>

namespace NovaParticles
{

class CArchive;
class CParticleLibrary;

class CEffectFile : public IEffectFile
{
public:
    // The bytes "NOVA" as a little-endian word, and the versions read.
    static constexpr unsigned magic = 0x41564F4Eu;
    static constexpr int oldestVersion = 0x24000;
    static constexpr int newestVersion = 0x28000;

    explicit CEffectFile(CParticleLibrary* library);
    CEffectFile(const CEffectFile&) = delete;
    CEffectFile& operator=(const CEffectFile&) = delete;
    ~CEffectFile() override;

    void CreateTextures() override;
    void ReleaseTextures() override;
    IEmitter* CreateEmitter(const char* name) override;
    void DestroyEmitter(IEmitter* emitter) override;
    int GetNumEmitters() const override { return static_cast<int>(m_templates.size()); }
    IEmitter* FindEmitterTemplate(const char* name) const override;
    IEmitter* GetEmitterTemplate(int index) const override;
    void RestoreTextures() override;
    int RenderEmitters(const IEmitterCollection& emitters) override;
    void GetMemoryUsage(unsigned& systemBytes, unsigned& textureBytes) const override;
    void SetUserData(int value) override { m_userData = value; }
    int GetUserData() const override { return m_userData; }

    // Reads a whole effect file (up to and with its trailer) into this empty file: the mesh set, the shapes, the
    // emitter templates; then releases the frames of unused shapes and builds the vertex buffers of referenced
    // meshes on the library's device (none without a device). sourceName names the file in the corrupted-file
    // error; null for a file the caller supplied. Errors: CNovaException "Invalid .nova file ID", the old-editor
    // and new-editor texts, "Invalid or corrupted .nova file '%s'" (or without a name) for damage the reader
    // recognises; the archive's Engine::CException when the bytes end inside a field or a count needs more bytes
    // than are left; CNovaGraphicsException from the mesh buffers.
    void Read(CArchive& archive, const char* sourceName);
    // Writes the file in the layout of a version from oldestVersion to newestVersion; the trailer is 0 and the
    // identity matrix.
    void Write(CArchive& archive, int version) const;

    CEmitterTemplate& AddEmitterTemplate();
    CEmitterTemplate& GetTemplate(int index) const { return *m_templates[static_cast<std::size_t>(index)]; }
    CShape& AddShape();
    // The first shape of that id, or null.
    CShape* FindShape(unsigned id) const;
    // Whether a layer of some template (sub-emitters included) draws the shape.
    bool IsShapeUsed(const CShape* shape) const;
    // Releases the frames of every shape no layer draws (unless the library keeps every shape).
    void ReleaseUnusedShapeFrames();
    int GetNumShapes() const { return static_cast<int>(m_shapes.size()); }
    CShape& GetShape(int index) const { return *m_shapes[static_cast<std::size_t>(index)]; }
    CMeshSet& GetMeshSet() { return m_meshSet; }
    const CMeshSet& GetMeshSet() const { return m_meshSet; }
    CParticleLibrary* GetLibrary() const { return m_library; }

private:
    CMeshSet m_meshSet;
    CParticleLibrary* m_library;
    std::vector<std::unique_ptr<CEmitterTemplate>> m_templates;
    std::vector<std::unique_ptr<CShape>> m_shapes;
    int m_userData = 0;
};

} // namespace NovaParticles
