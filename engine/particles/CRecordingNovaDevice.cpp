/*
 * Implements the test twin's texture, buffer, image and device. Each device call first appends its
 * text line to calls, then asks Injected for a queued result, and updates its tracked state or
 * creates an object only when that result is not negative. Created objects share the device's
 * SRecordingCounts through a shared_ptr, raising a count when built and lowering it when
 * destroyed, so the counts stay correct after the device is gone. Vertex buffers keep the bytes
 * they are given and take their upload failures from that same shared structure.
 */
#include "engine/particles/CRecordingNovaDevice.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace NovaParticles::NovaGraphics
{

namespace
{

// The format attribute lets GCC and Clang check each call's arguments against its printf format.
std::string Line(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Line(const char* format, ...)
{
    // vsnprintf truncates, so a recorded line keeps at most 255 characters.
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

// Answers 0 for a null texture or one not made by the twin; real serials start at 1, so 0 reads as
// none in the recorded lines.
int SerialOf(ITexture* texture)
{
    auto* recorded = dynamic_cast<CRecordingNovaTexture*>(texture);
    return recorded != nullptr ? recorded->serial : 0;
}

} // namespace

CRecordingNovaTexture::CRecordingNovaTexture(std::shared_ptr<SRecordingCounts> counts, int serial, const CImage& image)
    : serial(serial), width(image.width), height(image.height), m_counts(std::move(counts))
{
    // Computed in size_t so width × height × 4 cannot wrap unsigned; a 2×3 image gives 24 bytes.
    const std::size_t size = static_cast<std::size_t>(width) * height * 4;
    // An image with no pixels gives a zero-filled texture of the same size.
    if (image.pixels != nullptr)
    {
        const auto* bytes = static_cast<const unsigned char*>(image.pixels);
        pixels.assign(bytes, bytes + size);
    }
    else
        pixels.assign(size, 0);
    ++m_counts->textures;
}

// Lowers the shared count, which may outlive the device.
CRecordingNovaTexture::~CRecordingNovaTexture()
{
    --m_counts->textures;
}

int CRecordingNovaTexture::Restore()
{
    ++restores;
    return 0;
}

void CRecordingNovaTexture::GetMemoryUsage(unsigned& systemBytes, unsigned& textureBytes)
{
    systemBytes = 12;
    textureBytes = width * height * 4;
}

CRecordingNovaVertexBuffer::CRecordingNovaVertexBuffer(std::shared_ptr<SRecordingCounts> counts, int serial,
                                                       unsigned vertexCount, unsigned stride, unsigned formatFlags)
    : serial(serial), stride(stride), formatFlags(formatFlags), bytes(static_cast<std::size_t>(vertexCount) * stride),
      m_counts(std::move(counts))
{
    ++m_counts->buffers;
}

CRecordingNovaVertexBuffer::~CRecordingNovaVertexBuffer()
{
    --m_counts->buffers;
}

// The line is recorded before any failure, so failed uploads also appear in uploads.
int CRecordingNovaVertexBuffer::Upload(const void* data, unsigned offset, unsigned size, bool restart)
{
    uploads.push_back(Line("Upload(%u, %u, %d)", offset, size, restart ? 1 : 0));
    // One queue serves every vertex buffer of the device; each queued value answers one upload and
    // skips the copy.
    if (!m_counts->uploadFailures.empty())
    {
        const int result = m_counts->uploadFailures.front();
        m_counts->uploadFailures.pop_front();
        return result;
    }
    // Summed in 64 bits so a large offset plus size cannot wrap past the check: offset 0xFFFFFFF0
    // with size 0x20 is refused.
    if (static_cast<unsigned long long>(offset) + size > bytes.size())
        return -1;
    if (size > 0)
        std::memcpy(bytes.data() + offset, data, size);
    return 0;
}

// Two bytes per index, so 6 indices take 12 bytes.
CRecordingNovaIndexBuffer::CRecordingNovaIndexBuffer(std::shared_ptr<SRecordingCounts> counts, int serial,
                                                     unsigned indexCount)
    : serial(serial), bytes(static_cast<std::size_t>(indexCount) * 2), m_counts(std::move(counts))
{
    ++m_counts->buffers;
}

CRecordingNovaIndexBuffer::~CRecordingNovaIndexBuffer()
{
    --m_counts->buffers;
}

// GetData answers the bytes only between Lock and Unlock.
int CRecordingNovaIndexBuffer::Lock()
{
    locked = true;
    return 0;
}

int CRecordingNovaIndexBuffer::Unlock()
{
    locked = false;
    return 0;
}

CRecordingNovaImage::CRecordingNovaImage(std::shared_ptr<SRecordingCounts> counts, void* pixels, unsigned width,
                                         unsigned height, unsigned flags)
    : CImage(pixels, width, height, flags), m_counts(std::move(counts))
{
    ++m_counts->images;
}

CRecordingNovaImage::~CRecordingNovaImage()
{
    --m_counts->images;
}

CRecordingNovaDevice::CRecordingNovaDevice() : m_counts(std::make_shared<SRecordingCounts>()) {}

// Pops the front of the name's queue, so each queued value answers exactly one call; a missing or
// empty queue answers 0.
int CRecordingNovaDevice::Injected(const std::string& call)
{
    auto found = failures.find(call);
    if (found == failures.end() || found->second.empty())
        return 0;
    const int result = found->second.front();
    found->second.pop_front();
    return result;
}

int CRecordingNovaDevice::SetRenderState(int state, unsigned value)
{
    Record(Line("SetRenderState(%d, %u)", state, value));
    // A negative injected result leaves alphaBlend unchanged; only the alpha-blend state is
    // tracked.
    if (const int result = Injected("SetRenderState"); result < 0)
        return result;
    if (state == renderStateAlphaBlend)
        alphaBlend = value;
    return 0;
}

int CRecordingNovaDevice::SetBlendFunc(int source, int destination)
{
    Record(Line("SetBlendFunc(%d, %d)", source, destination));
    if (const int result = Injected("SetBlendFunc"); result < 0)
        return result;
    blendSource = source;
    blendDestination = destination;
    return 0;
}

// *out is cleared before the injected result, so a failing call leaves null; the serial advances
// only on success and is shared by buffers and textures.
int CRecordingNovaDevice::CreateVertexBuffer(IVertexBuffer** out, unsigned vertexCount, unsigned stride,
                                             unsigned formatFlags, unsigned)
{
    Record(Line("CreateVertexBuffer(%u, %u, 0x%X)", vertexCount, stride, formatFlags));
    *out = nullptr;
    if (const int result = Injected("CreateVertexBuffer"); result < 0)
        return result;
    *out = new CRecordingNovaVertexBuffer(m_counts, m_nextSerial++, vertexCount, stride, formatFlags);
    return 0;
}

int CRecordingNovaDevice::CreateIndexBuffer(IBuffer** out, unsigned, unsigned indexCount, unsigned)
{
    Record(Line("CreateIndexBuffer(%u)", indexCount));
    *out = nullptr;
    if (const int result = Injected("CreateIndexBuffer"); result < 0)
        return result;
    *out = new CRecordingNovaIndexBuffer(m_counts, m_nextSerial++, indexCount);
    return 0;
}

int CRecordingNovaDevice::CreateTexture(ITexture** out, const CImage* image, unsigned)
{
    Record(Line("CreateTexture(%ux%u)", image != nullptr ? image->width : 0, image != nullptr ? image->height : 0));
    *out = nullptr;
    if (const int result = Injected("CreateTexture"); result < 0)
        return result;
    // A null image fails with -1, but only after any injected failure has been answered.
    if (image == nullptr)
        return -1;
    *out = new CRecordingNovaTexture(m_counts, m_nextSerial++, *image);
    return 0;
}

int CRecordingNovaDevice::CreateImage(CImage** out, void* pixels, unsigned width, unsigned height, unsigned flags)
{
    Record(Line("CreateImage(%ux%u, %u)", width, height, flags));
    *out = nullptr;
    // Images take no serial.
    if (const int result = Injected("CreateImage"); result < 0)
        return result;
    *out = new CRecordingNovaImage(m_counts, pixels, width, height, flags);
    return 0;
}

// Never fails and takes no injected result.
int CRecordingNovaDevice::SetWorldMatrix(const Matrix34* matrix)
{
    Record(Line("SetWorldMatrix(%s)", matrix != nullptr && IsIdentityBits(matrix) ? "identity" : "matrix"));
    return 0;
}

int CRecordingNovaDevice::SetTexture(unsigned stage, ITexture* bound)
{
    Record(Line("SetTexture(%u, #%d)", stage, SerialOf(bound)));
    if (const int result = Injected("SetTexture"); result < 0)
        return result;
    // Only stage 0 is tracked in texture, and SDraw snapshots it.
    if (stage == 0)
        texture = bound;
    return 0;
}

int CRecordingNovaDevice::DrawQuads(IVertexBuffer* buffer, unsigned firstQuad, unsigned quadCount, unsigned)
{
    Record(Line("DrawQuads(%u, %u)", firstQuad, quadCount));
    // The draw and the state it used are recorded even when an injected failure is then answered.
    draws.push_back({buffer, firstQuad, quadCount, texture, alphaBlend, blendSource, blendDestination});
    return Injected("DrawQuads");
}

} // namespace NovaParticles::NovaGraphics
