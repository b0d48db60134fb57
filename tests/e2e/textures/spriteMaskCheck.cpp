// The renderer on the GL device in a real window: the board's cells from the generated atlas mark the stencil
// (mask pass, no colour), then sprites drawn with the stencil test show only inside the cell shapes. The frame
// is read back after it is presented and checked inside and outside the mask. Prints one line per failed check
// and "N passed, N failed"; exit 77 without a display. Arguments: the data folder [, a PNG file for the frame].
#include "engine/files/cFileManager.h"
#include "engine/graphics/cGraphics.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTexture.h"
#include "engine/stores/cConstants.h"
#include "engine/stores/cSettings.h"
#include "engine/text/utf.h"
#include "platform/Platform.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

int passed = 0;
int failed = 0;
constexpr UInt backColor = 0xFF203040u;

// A sprite covering the frame's source rectangle at (x, y), its trims kept as margins of the source size.
iGraphics::sSprite frameSprite(const cTexture& texture, Float x, Float y, UInt color = 0xFFFFFFFFu)
{
    const sAtlasFrame& frame = texture.getFrame();
    const cAtlas& atlas = *texture.getAtlas();
    const Float w = static_cast<Float>(atlas.getImageWidth()), h = static_cast<Float>(atlas.getImageHeight());
    const Float left = x + frame.offsetX, top = y + frame.offsetY;
    const Float right = left + frame.right - frame.left, bottom = top + frame.bottom - frame.top;
    iGraphics::sSprite sprite;
    sprite.corner[0] = {left, top, color};
    sprite.corner[1] = {right, top, color};
    sprite.corner[2] = {left, bottom, color};
    sprite.corner[3] = {right, bottom, color};
    sprite.uv = {frame.left / w, frame.top / h, frame.right / w, frame.bottom / h};
    return sprite;
}

iGraphics::sSprite box(Float left, Float top, Float right, Float bottom, UInt color)
{
    iGraphics::sSprite sprite;
    sprite.corner[0] = {left, top, color};
    sprite.corner[1] = {right, top, color};
    sprite.corner[2] = {left, bottom, color};
    sprite.corner[3] = {right, bottom, color};
    return sprite;
}

void expect(const char* check, const std::vector<Byte>& pixels, Int width, Int x, Int y, UInt rgb)
{
    const Byte* p = pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
    const UInt got = static_cast<UInt>(p[2]) << 16 | static_cast<UInt>(p[1]) << 8 | p[0];
    bool close = true;
    for (int shift = 0; shift < 24; shift += 8)
        close =
            close && std::abs(static_cast<Int>((got >> shift) & 0xFF) - static_cast<Int>((rgb >> shift) & 0xFF)) <= 3;
    if (close)
        ++passed;
    else
    {
        ++failed;
        std::printf("FAIL %s: pixel %d,%d is %06X, expected %06X\n", check, x, y, got, rgb);
    }
}

void writePng(const char* path, const std::vector<Byte>& pixels, Int width, Int height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_BGRA;
    png_image_write_to_file(&image, path, 0, pixels.data(), 0, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::printf("usage: sprite_mask_check <data folder> [frame.png]\n");
        return 2;
    }
    sContext context;
    context.hWnd = Platform::windows().createWindow(u"Brannik_mask", u"sprite mask check");
    if (context.hWnd == 0 || !Platform::renderSystem().initialize())
    {
        std::printf("skipped: no display\n");
        return 77;
    }
    try
    {
        cFileManager files("pack", nullptr, utf8ToWString(argv[1]));
        cResourceManager cache;
        cConstants constants("sys/constants.xml");
        cSettings settings("sys/settings.xml");
        settings.setPropertyT("graphics", "fullscreen", false);
        cGraphics graphics(context);
        // The frames are read back once presented.
        graphics.getDevice()->keepPresentedFrames(true);

        cTexture* cell = cache.getTexture("textures/board.atlas:cell");
        cTexture* gem = cache.getTexture("textures/board.atlas:gem_red");
        if (!cell->isFrameFound() || !gem->isFrameFound())
        {
            std::printf("FAIL the board atlas has no cell or gem frame\n0 passed, 1 failed\n");
            return 1;
        }

        // Two cells at (100, 100) and (164, 100): the mask. Then a green box over both and more, a red gem in the
        // first cell and a blue box over the second cell's corner, all under the stencil test.
        auto drawFrame = [&] {
            graphics.beginRender();
            graphics.render(box(0, 0, 800, 600, backColor), static_cast<cTexture*>(nullptr), 0x2, 0);
            graphics.render(frameSprite(*cell, 100, 100), cell, 0x10 | 0x4 | 0x2000, 0);
            graphics.render(frameSprite(*cell, 164, 100), cell, 0x4 | 0x2000, 0);
            graphics.render(box(60, 60, 300, 240, 0xFF00C000u), static_cast<cTexture*>(nullptr), 0x8, 0);
            graphics.render(frameSprite(*gem, 100, 100), gem, 0x8, 0);
            graphics.render(box(160, 90, 200, 130, 0xFF0000FFu), static_cast<cTexture*>(nullptr), 0x8, 0);
            graphics.endRender();
        };
        drawFrame();
        // The frame is presented by the next one.
        drawFrame();
        std::vector<Byte> pixels;
        graphics.getDevice()->readPresentedPixels(0, 0, 800, 600, pixels);
        if (argc > 2)
            writePng(argv[2], pixels, 800, 600);

        const UInt background = backColor & 0xFFFFFF;
        expect("outside every cell", pixels, 800, 80, 80, background);
        expect("between the rows, below the cells", pixels, 800, 200, 200, background);
        expect("the rounded corner of a cell (transparent)", pixels, 800, 101, 101, background);
        expect("the second cell, under the green box", pixels, 800, 220, 150, 0x00C000);
        expect("the second cell's corner, under the blue box", pixels, 800, 175, 115, 0x0000FF);
        expect("the blue box outside the cells", pixels, 800, 163, 92, background);
        // The gem is red: more red than green or blue.
        const Byte* centre = pixels.data() + (static_cast<size_t>(140) * 800 + 132) * 4;
        if (centre[2] > 120 && centre[1] < 80 && centre[0] < 80)
            ++passed;
        else
        {
            ++failed;
            std::printf("FAIL the gem is not drawn red inside the first cell: %02X%02X%02X\n", centre[2], centre[1],
                        centre[0]);
        }
        cell->release();
        gem->release();
    }
    catch (const std::string& error)
    {
        std::printf("FAIL %s\n%d passed, %d failed\n", error.c_str(), passed, failed + 1);
        return 1;
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
