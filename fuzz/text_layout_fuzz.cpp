// Feeds arbitrary bytes, read as a layout node, to a multi-line text and a text line over a font of fixed
// metrics: whatever the box size, wrap style, spacing, scale or text, loading, wrapping and building end, stay
// inside the text and the glyph table, and a bad font or texture name fails with an error, not a crash.
#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/core/cScavenger.h"
#include "engine/resources/cResourceManager.h"
#include "engine/text/cTextLine.h"
#include "engine/xml/cXML.h"
#include "fuzz/support/fuzzWorld.h"
#include "tools/support/encodePng.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

// "fuzz.fnt": the characters 0x20 to 0x7E, each 8 x 25 pixels of a 100 x 100 image with an advance of 10.
std::vector<Byte> makeFont()
{
    std::vector<Byte> bytes;
    auto u32 = [&bytes](UInt value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<Byte>(value >> (8 * i)));
    };
    auto u16 = [&bytes](UInt value) {
        bytes.push_back(static_cast<Byte>(value));
        bytes.push_back(static_cast<Byte>(value >> 8));
    };
    auto f32 = [&u32](Float value) {
        UInt bits = 0;
        std::memcpy(&bits, &value, 4);
        u32(bits);
    };
    u32(0x666F6E74);
    u32(1);
    u16(0x20);
    u16(0x7E);
    u16(0);
    u32(95);
    for (UInt i = 0; i < 95; ++i)
        for (Float value : {static_cast<Float>(i) / 100, 0.75f, static_cast<Float>(i) / 100 + 0.08f, 0.5f, 0.1f})
            f32(value);
    return bytes;
}

std::vector<Byte> makeImage()
{
    std::vector<Byte> pixels(100 * 100 * 4, 0xFF);
    return encodePng({pixels.data(), 100, 100, ePngPixels::rgba});
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    cTestWorld& world = fuzzWorld();
    world.writeData("fonts/fuzz.fnt", makeFont());
    world.writeData("fonts/fuzz.png", makeImage());
    // The file index and the cache live for the whole run.
    startFuzzFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cXML node;
    if (!readFuzzXml(node, data, size))
        return 0;
    {
        cView parent(nullptr);
        parent.show();
        parent.enable();
        try
        {
            auto* box = new cMultilineText(&parent);
            box->loadXML(&node);
            box->process();
            for (cTextLine* line : box->getLines())
            {
                line->getSprites();
                line->getWidth();
            }
            box->setAlpha(0.5f);
            auto* line = new cTextLine(&parent);
            line->loadXML(&node);
            line->getSprites();
            line->setMultiSprites(false);
            line->setText(u"Ab c");
            line->getHeight();
            line->setAngle(line->getWidth());
            line->process();
        }
        catch (...)
        {
            // A missing or broken font or texture named by the node: a clear error is the expected answer.
        }
        cScavenger::freeAll();
    }
    cResourceManager::getInstance()->freeReleasedResources();
    return 0;
}
