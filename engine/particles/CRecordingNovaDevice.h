#pragma once
// The particle device's test twin, linked by the unit tests, the effect tool and the fuzz targets. It records every
// call as a line of text with its arguments, keeps what it is given (buffer bytes, texture pixels as R, G, B, A),
// counts the objects alive, and fails a call when told to: the next calls of a name answer the queued results.
// Not implemented: drawing (a draw is recorded with the states it used; nothing is rasterised).
#include "engine/particles/IDevice.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace NovaParticles::NovaGraphics
{

// Objects alive, and the results uploads give, shared with the objects so that they may outlive the device.
struct SRecordingCounts
{
    int buffers = 0;
    int textures = 0;
    int images = 0;
    // The results the next uploads into any vertex buffer of the device give.
    std::deque<int> uploadFailures;
};

class CRecordingNovaTexture : public ITexture
{
public:
    CRecordingNovaTexture(std::shared_ptr<SRecordingCounts> counts, int serial, const CImage& image);
    ~CRecordingNovaTexture() override;
    int Invalidate() override { return 0; }
    int Restore() override;
    // 12 bytes of record and width × height × 4 of pixels.
    void GetMemoryUsage(unsigned& systemBytes, unsigned& textureBytes) override;

    int serial;
    unsigned width;
    unsigned height;
    std::vector<unsigned char> pixels;
    int restores = 0;

private:
    std::shared_ptr<SRecordingCounts> m_counts;
};

class CRecordingNovaVertexBuffer : public IVertexBuffer
{
public:
    CRecordingNovaVertexBuffer(std::shared_ptr<SRecordingCounts> counts, int serial, unsigned vertexCount,
                               unsigned stride, unsigned formatFlags);
    ~CRecordingNovaVertexBuffer() override;
    int Invalidate() override { return 0; }
    int Restore() override { return 0; }
    // -1 for bytes outside the buffer; a queued upload failure of the device is answered first.
    int Upload(const void* data, unsigned offset, unsigned size, bool restart) override;

    int serial;
    unsigned stride;
    unsigned formatFlags;
    std::vector<unsigned char> bytes;
    std::vector<std::string> uploads;

private:
    std::shared_ptr<SRecordingCounts> m_counts;
};

class CRecordingNovaIndexBuffer : public IBuffer
{
public:
    CRecordingNovaIndexBuffer(std::shared_ptr<SRecordingCounts> counts, int serial, unsigned indexCount);
    ~CRecordingNovaIndexBuffer() override;
    int Invalidate() override { return 0; }
    int Restore() override { return 0; }
    int Lock() override;
    int Unlock() override;
    void* GetData() override { return locked ? bytes.data() : nullptr; }

    int serial;
    std::vector<unsigned char> bytes;
    bool locked = false;

private:
    std::shared_ptr<SRecordingCounts> m_counts;
};

class CRecordingNovaDevice : public IDevice
{
public:
    CRecordingNovaDevice();

    int SetRenderState(int state, unsigned value) override;
    int SetBlendFunc(int source, int destination) override;
    int CreateVertexBuffer(IVertexBuffer** out, unsigned vertexCount, unsigned stride, unsigned formatFlags,
                           unsigned reserved) override;
    int CreateIndexBuffer(IBuffer** out, unsigned reserved1, unsigned indexCount, unsigned reserved2) override;
    int CreateTexture(ITexture** out, const CImage* image, unsigned reserved) override;
    int CreateImage(CImage** out, void* pixels, unsigned width, unsigned height, unsigned flags) override;
    int SetWorldMatrix(const Matrix34* matrix) override;
    int SetTexture(unsigned stage, ITexture* texture) override;
    int DrawQuads(IVertexBuffer* buffer, unsigned firstQuad, unsigned quadCount, unsigned reserved) override;
    bool IsColorABGR() override { return colorABGR; }

    // What one draw used.
    struct SDraw
    {
        IVertexBuffer* buffer = nullptr;
        unsigned firstQuad = 0;
        unsigned quadCount = 0;
        ITexture* texture = nullptr;
        unsigned alphaBlend = 0;
        int source = -1;
        int destination = -1;
    };

    // What tests set: the results the next calls of a name give ("CreateTexture", "CreateVertexBuffer", ...).
    std::map<std::string, std::deque<int>> failures;
    bool colorABGR = false;

    // What tests read.
    std::vector<std::string> calls;
    std::vector<SDraw> draws;
    unsigned alphaBlend = 0;
    int blendSource = -1;
    int blendDestination = -1;
    ITexture* texture = nullptr;
    const SRecordingCounts& Counts() const { return *m_counts; }
    // The results the next uploads into the device's vertex buffers give.
    std::deque<int>& UploadFailures() { return m_counts->uploadFailures; }

private:
    // The result queued for the call name, else 0.
    int Injected(const std::string& call);
    void Record(const std::string& line) { calls.push_back(line); }

    std::shared_ptr<SRecordingCounts> m_counts;
    int m_nextSerial = 1;
};

// A CImage the twin makes, counted while it lives.
class CRecordingNovaImage : public CImage
{
public:
    CRecordingNovaImage(std::shared_ptr<SRecordingCounts> counts, void* pixels, unsigned width, unsigned height,
                        unsigned flags);
    ~CRecordingNovaImage() override;

private:
    std::shared_ptr<SRecordingCounts> m_counts;
};

} // namespace NovaParticles::NovaGraphics
