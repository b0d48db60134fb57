// Feeds arbitrary bytes, read as a layout node, to a multi-line text and a text line over a font of fixed
// metrics: whatever the box size, wrap style, spacing, scale or text, loading, wrapping and building end, stay
// inside the text and the glyph table, and a bad font or texture name fails with an error, not a crash.
#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/core/SysUtils.h"
#include "engine/core/cScavenger.h"
#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/text/cTextLine.h"
#include "engine/text/utf.h"
#include "engine/xml/cXML.h"
#include "fuzz/support/fuzzData.h"
#include "fuzz/support/fuzzLog.h"
#include "platform/null/cNullPlatform.h"
#include "tools/support/encodePng.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace
{

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::vector<Byte>& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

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
    const fs::path folder = openFuzzLog("kav_text_layout_fuzz", "text layout fuzzing");
    writeFile(folder / "Data" / "fonts" / "fuzz.fnt", makeFont());
    writeFile(folder / "Data" / "fonts" / "fuzz.png", makeImage());
    // The user folder goes into the fuzzing folder too; the file index and the cache live for the whole run.
    openFuzzData(folder, folder / "Data");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cXML node;
    String error;
    if (!cXML::readFromMemory(error, &node, reinterpret_cast<const char*>(data), static_cast<UInt>(size)))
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
