#pragma once
// The pictures inside effect files (shape frames and mesh bitmaps) decoded into 32-bit pixels: TGA by our own
// decoder, PNG and JNG through the engine's decoders. The record owns its pixels, whichever decoder made them.
#include "engine/particles/CDataStream.h"

#include <memory>

namespace NovaParticles
{

struct CImageRecord
{
    int width = 0;
    int height = 0;
    // width × height pixels, the top row first, each R, G, B, A.
    std::unique_ptr<unsigned char[]> pixels;

    void Clear()
    {
        pixels.reset();
        width = 0;
        height = 0;
    }
};

// The 18-byte header of a TGA file, as the probe reads it.
struct CTgaHeader
{
    int idLength = 0;
    int colourMapType = 0;
    int imageType = 0;
    int colourMapLength = 0;
    int colourMapEntrySize = 0;
    int width = 0;
    int height = 0;
    int depth = 0;
    int descriptor = 0;
};

// A block is taken for TGA when it has 18 bytes whose pixel depth is 8, 16, 24 or 32 and whose width and height
// (signed 16-bit) are above 0. A PNG or JNG file never passes.
bool ProbeTga(const unsigned char* data, int size, CTgaHeader* header);
// Whether the block is a colour-mapped TGA with more palette entries than the decoder holds (256).
bool HasOversizedTgaPalette(const unsigned char* data, int size);

// Decodes a TGA file: grey, colour-mapped (15/16/24/32-bit palette of up to 256 entries; an index past it gives
// transparent black), 16-bit 1-5-5-5, 24 and 32-bit pixels, raw or run-length packets (which may span rows), any
// corner first. A colour map stored with a direct-colour image is skipped. False, with the record cleared, for a
// short read, an unsupported depth or entry size, or an image larger than 8192 a side or 16M pixels.
bool DecodeTga(const unsigned char* data, int size, CImageRecord& image);

// Decodes the whole stream: TGA when the probe takes it, else PNG or JNG. False (the record empty) when it cannot be
// decoded. A stream that gives fewer bytes than its size throws CNovaGraphicsException "Error to read nova image
// file" with the code -1.
bool DecodeImage(CDataStream& stream, CImageRecord& image);

} // namespace NovaParticles
