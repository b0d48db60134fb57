/*
 * Reads and writes a shape's record: its name, id, animation settings and frames, each frame
 * holding encoded image bytes and two size units. Where the frame count sits and whether a flags
 * word and the random-start flag are present depend on the file's version. A frame turns its bytes
 * into a device texture only when CreateTexture is called, decoding them through LoadImage, and
 * keeps the texture until ReleaseTexture.
 */
#include "engine/particles/CShape.h"

#include "engine/particles/CArchive.h"
#include "engine/particles/CNovaGraphicsException.h"
#include "engine/particles/CParticleLibrary.h"
#include "engine/particles/CReadContext.h"
#include "engine/particles/NovaImage.h"
#include "engine/particles/NovaTextures.h"

namespace NovaParticles
{

namespace
{

// Shapes name their flags from this version on, and keep the random-start flag from 0x25000.
constexpr int flagsVersion = 0x28000;
constexpr int randomStartVersion = 0x25000;
// A file with this flag set is refused as damage.
constexpr unsigned flagExternal = 0x1;

} // namespace

CShapeFrame::~CShapeFrame() = default;

void CShapeFrame::ReleaseTexture()
{
    texture.reset();
}

void CShapeFrame::CreateTexture(CParticleLibrary& library)
{
    // A frame that already has a texture returns at once.
    if (texture)
        return;
    NovaGraphics::IDevice* device = library.GetDevice();
    if (device == nullptr)
        throw NovaGraphics::CNovaGraphicsException(-1, "Can't create shape texture");
    CLoadedImage loaded;
    const int result = LoadImage(library, bytes.data(), static_cast<int>(bytes.size()), loaded);
    if (result < 0)
        throw NovaGraphics::CNovaGraphicsException(result, "Can't create shape texture");
    NovaGraphics::ITexture* made = nullptr;
    const int created = device->CreateTexture(&made, loaded.image.get(), 0);
    if (created < 0)
    {
        // Deletes whatever the device may have left in made before throwing.
        delete made;
        throw NovaGraphics::CNovaGraphicsException(created, "Can't create shape texture");
    }
    texture.reset(made);
}

CShapeFrame& CShape::AddFrame()
{
    frames.push_back(std::make_unique<CShapeFrame>(this));
    return *frames.back();
}

void CShape::Read(CReadContext& context)
{
    CArchive& archive = context.archive;
    int frameCount = 0;
    if (context.version < flagsVersion)
        frameCount = context.ReadCount(12);
    archive.ReadString(name);
    id = archive.ReadUInt32();
    if (context.version >= flagsVersion)
    {
        // A shape marked external is refused as damage.
        if ((archive.ReadUInt32() & flagExternal) != 0)
            context.Corrupted();
        frameCount = context.ReadCount(12);
    }
    // Clearing first means a second Read replaces frames instead of appending.
    frames.clear();
    frames.reserve(static_cast<std::size_t>(frameCount));
    for (int i = 0; i < frameCount; ++i)
    {
        CShapeFrame& frame = AddFrame();
        const int size = context.ReadSize();
        // ReadSize has already checked size against the remaining bytes, so this allocation is
        // bounded by the file.
        frame.bytes.resize(static_cast<std::size_t>(size));
        archive.ReadBytes(frame.bytes.data(), size);
        // Frame bytes with an oversized TGA palette are refused as damage.
        if (HasOversizedTgaPalette(frame.bytes.data(), size))
            context.Corrupted();
        frame.sizeUnits[0] = archive.ReadFloat();
        frame.sizeUnits[1] = archive.ReadFloat();
    }
    loopLimit = archive.ReadUInt32();
    frameRate = archive.ReadFloat();
    reverse = archive.ReadBool8();
    pingPong = archive.ReadBool8();
    // Files older than the random-start version get false.
    randomStart = context.version >= randomStartVersion ? archive.ReadBool8() : false;
}

// Mirrors Read field for field for the given version, so a file written here reads back with the
// same layout.
void CShape::Write(CArchive& archive, int version) const
{
    if (version < flagsVersion)
        archive.WriteInt32(GetNumFrames());
    archive.WriteString(name);
    archive.WriteUInt32(id);
    if (version >= flagsVersion)
    {
        // The flags word is always written as 0, so the external flag is never set.
        archive.WriteUInt32(0);
        archive.WriteInt32(GetNumFrames());
    }
    for (const auto& frame : frames)
    {
        archive.WriteInt32(static_cast<int>(frame->bytes.size()));
        archive.WriteBytes(frame->bytes.data(), static_cast<int>(frame->bytes.size()));
        archive.WriteFloat(frame->sizeUnits[0]);
        archive.WriteFloat(frame->sizeUnits[1]);
    }
    archive.WriteUInt32(loopLimit);
    archive.WriteFloat(frameRate);
    archive.WriteBool8(reverse);
    archive.WriteBool8(pingPong);
    if (version >= randomStartVersion)
        archive.WriteBool8(randomStart);
}

} // namespace NovaParticles
