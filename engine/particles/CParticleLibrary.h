#pragma once
// The particle library object, one per graphics device: it loads effect files, owns the shared particle vertex
// buffer (512 quads) and its staging copy in memory, and keeps the write cursor the vertex fill moves. A
// process-wide count of libraries releases the particle pool with the last one. Files must be destroyed before
// their library, emitters before their file.
#include "engine/particles/IDevice.h"

#include <vector>

namespace NovaParticles
{

class IEffectFile;
class IExternalImageSource;
class IUserFile;

class CParticleLibrary
{
public:
    // Flags: the device decodes image files itself; untransformed 24-byte vertices instead of screen-space 28-byte
    // ones; every shape keeps its frames and textures even when no layer draws it. This system uses none.
    static constexpr unsigned flagDeviceDecodes = 0x1;
    static constexpr unsigned flagUntransformed = 0x2;
    static constexpr unsigned flagKeepAllShapes = 0x4;
    static constexpr int maxBatchQuads = 512;

    CParticleLibrary();
    CParticleLibrary(const CParticleLibrary&) = delete;
    CParticleLibrary& operator=(const CParticleLibrary&) = delete;

    // Reads a whole effect file from the caller's stream into a new file that belongs to the caller. Errors of the
    // read arrive as CNovaException (input errors included); bytes left after the trailer give "Invalid or
    // corrupted .nova file ".
    virtual IEffectFile* LoadFile(IUserFile* stream);
    // The same from a disk file: "Unable to open .nova file '%s'" when it cannot be opened, "Invalid or
    // corrupted .nova file '%s'" when bytes are left; input errors arrive as Engine::CException.
    virtual IEffectFile* LoadFile(const char* name);
    // Remembers both and makes the particle vertex buffer (4 × 512 vertices of the flags' layout) and its staging
    // copy; a refused buffer throws CNovaGraphicsException "Can't particles vertex buffer" with the device's code.
    virtual void AttachDevice(NovaGraphics::IDevice* device, IExternalImageSource* source);
    // Frees the staging copy, deletes the vertex buffer and forgets the device.
    virtual void DetachDevice();
    virtual int GetMaxBatchQuads() { return maxBatchQuads; }
    virtual ~CParticleLibrary();

    NovaGraphics::IDevice* GetDevice() const { return m_device; }
    IExternalImageSource* GetExternalImageSource() const { return m_source; }
    NovaGraphics::IVertexBuffer* GetVertexBuffer() const { return m_vertexBuffer; }
    std::vector<unsigned char>& GetStaging() { return m_staging; }
    unsigned GetFlags() const { return m_flags; }
    void SetFlags(unsigned flags) { m_flags = flags; }
    // The vertex fill's write cursor into the vertex buffer, in vertices.
    int GetWriteCursor() const { return m_writeCursor; }
    void SetWriteCursor(int vertices) { m_writeCursor = vertices; }
    // The vertex size of the flags' layout: 24 or 28 bytes.
    unsigned GetVertexStride() const;

    static int GetLibraryCount();

private:
    NovaGraphics::IDevice* m_device = nullptr;
    IExternalImageSource* m_source = nullptr;
    NovaGraphics::IVertexBuffer* m_vertexBuffer = nullptr;
    std::vector<unsigned char> m_staging;
    int m_writeCursor = 0;
    unsigned m_flags = 0;
};

} // namespace NovaParticles
