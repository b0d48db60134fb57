/*
 * Counts live libraries across the process and loads effect files from disk or from a caller's
 * stream. It also manages the particle vertex buffer for the attached device. AttachDevice always
 * detaches first, so attaching again frees the old buffer and the staging copy. The destructor
 * detaches, and when the count reaches zero it releases the particle pool.
 */
#include "engine/particles/CParticleLibrary.h"

#include "engine/particles/CArchive.h"
#include "engine/particles/CEffectFile.h"
#include "engine/particles/CException.h"
#include "engine/particles/CFile.h"
#include "engine/particles/CNovaException.h"
#include "engine/particles/CNovaGraphicsException.h"
#include "engine/particles/CParticlePool.h"
#include "engine/particles/CUserFile.h"

#include <memory>

namespace NovaParticles
{

namespace
{

int libraryCount = 0;

} // namespace

CParticleLibrary::CParticleLibrary()
{
    ++libraryCount;
}

CParticleLibrary::~CParticleLibrary()
{
    DetachDevice();
    // The count is clamped to zero so that it cannot go negative.
    if (--libraryCount <= 0)
    {
        libraryCount = 0;
        CParticlePool::ReleaseAll();
    }
}

int CParticleLibrary::GetLibraryCount()
{
    return libraryCount;
}

unsigned CParticleLibrary::GetVertexStride() const
{
    return (m_flags & flagUntransformed) != 0 ? NovaGraphics::VertexFormat::untransformedStride
                                              : NovaGraphics::VertexFormat::screenStride;
}

void CParticleLibrary::AttachDevice(NovaGraphics::IDevice* device, IExternalImageSource* source)
{
    DetachDevice();
    // The device and source are stored before the buffer is made, so a refused buffer still leaves
    // them set.
    m_device = device;
    m_source = source;
    if (device == nullptr)
        return;
    const bool untransformed = (m_flags & flagUntransformed) != 0;
    const unsigned format =
        untransformed ? NovaGraphics::VertexFormat::untransformedParticle : NovaGraphics::VertexFormat::screenParticle;
    NovaGraphics::IVertexBuffer* buffer = nullptr;
    // Four vertices per quad gives 2048 vertices. The staging copy below is 2048 × 28 = 57344
    // bytes, or 49152 bytes with the 24-byte layout.
    const int result = device->CreateVertexBuffer(&buffer, 4 * maxBatchQuads, GetVertexStride(), format, 0);
    if (result < 0)
    {
        delete buffer;
        throw NovaGraphics::CNovaGraphicsException(result, "Can't particles vertex buffer");
    }
    m_vertexBuffer = buffer;
    m_staging.assign(static_cast<std::size_t>(maxBatchQuads) * 4 * GetVertexStride(), 0);
    // A new buffer starts empty, so the fill cursor goes back to zero.
    m_writeCursor = 0;
}

void CParticleLibrary::DetachDevice()
{
    m_staging.clear();
    m_staging.shrink_to_fit();
    delete m_vertexBuffer;
    m_vertexBuffer = nullptr;
    // The device may be deleted once detached: nothing may reach it through the library any more.
    m_device = nullptr;
    m_source = nullptr;
}

IEffectFile* CParticleLibrary::LoadFile(const char* name)
{
    CFile file;
    if (!file.Open(name))
        throw CNovaException("Unable to open .nova file '%s'", name != nullptr ? name : "");
    auto effect = std::make_unique<CEffectFile>(this);
    CArchive archive(&file);
    effect->Read(archive, name);
    // The read must consume the whole file; any bytes left after it are treated as damage.
    if (file.Tell() != file.GetSize())
        throw CNovaException("Invalid or corrupted .nova file '%s'", name);
    file.Close();
    // Ownership passes to the caller only after every check; any earlier throw frees the effect.
    return effect.release();
}

IEffectFile* CParticleLibrary::LoadFile(IUserFile* stream)
{
    if (stream == nullptr)
        throw CNovaException("Unable to open .nova file '%s'", "");
    CUserFile file(stream);
    auto effect = std::make_unique<CEffectFile>(this);
    CArchive archive(&file);
    try
    {
        effect->Read(archive, nullptr);
    }
    catch (const Engine::CException& error)
    {
        // Input errors are turned into CNovaException, keeping their text.
        throw CNovaException("%s", error.GetMessage().GetText());
    }
    // Compares the caller's own stream position with the file size.
    const int position = stream->Tell();
    if (position != file.GetSize())
        throw CNovaException("Invalid or corrupted .nova file ");
    return effect.release();
}

} // namespace NovaParticles
