// A small program for the overlay end-to-end run: the real engine over SDL and OpenGL loads the generated meshes,
// animation and a vertex shader, writes a line of overlay text every frame, takes a screenshot of the presented
// frame, decodes it back and prints what it found ("loaded ...", "background RRGGBB", "text pixels N",
// "screenshot WxH"), then quits.
#include "engine/core/Guard.h"
#include "engine/core/cEngine.h"
#include "engine/core/cLogic.h"
#include "engine/files/cFileManager.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/decode/decodeJpeg.h"
#include "engine/graphics/iMesh.h"
#include "engine/resources/cAnimation.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cShader.h"
#include "engine/text/utf.h"
#include "tests/e2e/support/probeMain.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{

Int g_frame = 0;
std::vector<iResource*> g_resources;

void report()
{
    String path = wstringToUtf8(cFileManager::getInstance()->getAppDir()) + "overlay probe.jpg";
    std::ifstream in(path, std::ios::binary);
    std::vector<Byte> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty())
    {
        std::printf("no screenshot at %s\n", path.c_str());
        return;
    }
    sDecodedImage image = decodeJpeg(bytes);
    std::printf("screenshot %ux%u\n", image.width, image.height);
    auto pixel = [&](UInt x, UInt y) { return image.pixels.data() + (static_cast<size_t>(y) * image.width + x) * 4; };
    const Byte* middle = pixel(image.width / 2, image.height / 2);
    std::printf("background %02X%02X%02X\n", middle[2], middle[1], middle[0]);
    // The text line lies in the top 16 rows; its glyphs are near white.
    UInt text = 0;
    for (UInt y = 0; y < 16; ++y)
        for (UInt x = 0; x < 12 * 9; ++x)
            if (const Byte* p = pixel(x, y); p[0] > 200 && p[1] > 200 && p[2] > 200)
                ++text;
    std::printf("text pixels %u\n", text);
}

void everyFrame()
{
    cGraphics* graphics = cGraphics::getInstance();
    graphics->textOut(u"OVERLAY 1");
    ++g_frame;
    // The screenshot shows the last presented frame, so a few frames are drawn first.
    if (g_frame == 10)
        graphics->screenshot(u"Overlay Probe.jpg", 0, 0, 0, 0);
    if (g_frame == 11)
    {
        report();
        std::fflush(stdout);
        cLogic::getInstance()->exit();
    }
}

Bool start(void*)
{
    cResourceManager* cache = cResourceManager::getInstance();
    for (const char* path : {"units/cube.mesh", "units/strip.mesh", "units/bend.anim"})
    {
        iResource* resource = cache->getResourceByPath(path);
        g_resources.push_back(resource);
        if (auto* mesh = dynamic_cast<iMesh*>(resource))
            std::printf("loaded %s %u triangles %s\n", path, mesh->getTrianglesCount(),
                        mesh->getVertexBuffer() != nullptr && mesh->getIndexBuffer() != nullptr ? "buffers" : "none");
        else if (auto* animation = dynamic_cast<cAnimation*>(resource))
            std::printf("loaded %s %u tracks\n", path, animation->getTrackCount());
    }
    cLogic::getInstance()->setUserCallback(&everyFrame);
    std::printf("ready\n");
    std::fflush(stdout);
    return true;
}

Bool release(void*)
{
    // The cube is left to the cache, which deletes it after the renderer is gone.
    for (iResource* resource : g_resources)
        if (resource != nullptr && resource->getName() != "units/cube.mesh")
            resource->release();
    g_resources.clear();
    return true;
}

} // namespace

int main()
{
    return runProbe(&start, &release);
}
