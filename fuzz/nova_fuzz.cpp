// Arbitrary bytes as a ".nova" effect file, loaded through a caller's file over memory with the particle library's
// recording device attached, its textures made on that device and each named emitter started: a whole effect
// file, or one of the library's errors.
#include "engine/particles/CException.h"
#include "engine/particles/CNovaException.h"
#include "engine/particles/CParticleLibrary.h"
#include "engine/particles/CRecordingNovaDevice.h"
#include "engine/particles/IEffectFile.h"
#include "engine/particles/IEmitter.h"
#include "engine/particles/IUserFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace
{

// A read-only file over the fuzz input, with no copy, that the library reads the effect through.
class CFuzzFile : public NovaParticles::IUserFile
{
public:
    CFuzzFile(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(static_cast<long long>(size)) {}
    int Read(void* destination, int count) override
    {
        // With a count of 10, a size of 100 and a position of 95 this gives 5; Seek keeps the
        // position within the size, and a negative count clamps to 0.
        const long long n = std::clamp<long long>(std::min<long long>(count, m_size - m_position), 0, m_size);
        if (n > 0)
            std::memcpy(destination, m_data + m_position, static_cast<std::size_t>(n));
        m_position += n;
        return static_cast<int>(n);
    }
    // Writes are refused by reporting 0 bytes.
    int Write(const void*, int) override { return 0; }
    int Seek(int offset, int origin) override
    {
        // Origin 0 counts from the start, 1 from the current position, anything else from the end;
        // the result is clamped and success is always reported.
        const long long base = origin == 0 ? 0 : origin == 1 ? m_position : m_size;
        m_position = std::clamp<long long>(base + offset, 0, m_size);
        return 0;
    }
    int Tell() override { return static_cast<int>(m_position); }

private:
    const std::uint8_t* m_data;
    long long m_size;
    long long m_position = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The 16 MiB cap keeps every position within the int that Tell and Read return.
    if (size > (1u << 24))
        return 0;
    NovaParticles::NovaGraphics::CRecordingNovaDevice device;
    NovaParticles::CParticleLibrary library;
    // Attached before loading, so the textures CreateTextures makes land on the recording device.
    library.AttachDevice(&device, nullptr);
    CFuzzFile file(data, size);
    try
    {
        std::unique_ptr<NovaParticles::IEffectFile> effect(library.LoadFile(&file));
        effect->CreateTextures();
        for (int i = 0; i < effect->GetNumEmitters(); ++i)
        {
            NovaParticles::IEmitter* emitterTemplate = effect->GetEmitterTemplate(i);
            const char* name = emitterTemplate->GetName();
            // CreateEmitter works by name, so a template without one is skipped.
            if (name == nullptr)
                continue;
            NovaParticles::IEmitter* emitter = effect->CreateEmitter(name);
            emitter->Prepare(0.1f, 0.1f, 0, 0, 0, true);
            emitter->MoveParticles(0.1f, 0.1f);
            emitter->Render();
            effect->DestroyEmitter(emitter);
        }
        effect->ReleaseTextures();
    }
    catch (const NovaParticles::CNovaException&)
    {
    }
    return 0;
}
