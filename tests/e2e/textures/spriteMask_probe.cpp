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
#include "tests/support/sFrame.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

cPixelChecks checked;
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

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::printf("usage: spriteMask_probe <data folder> [frame.png]\n");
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
            checked.expectThat("the board atlas has a cell and a gem frame", false);
            return checked.finish();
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
        const sFrame pixels = sFrame::readPresented(*graphics.getDevice(), 0, 0, 800, 600);
        if (argc > 2)
            pixels.savePng(argv[2]);

        const UInt background = backColor & 0xFFFFFF;
        checked.expect("outside every cell", pixels, 80, 80, background);
        checked.expect("between the rows, below the cells", pixels, 200, 200, background);
        checked.expect("the rounded corner of a cell (transparent)", pixels, 101, 101, background);
        checked.expect("the second cell, under the green box", pixels, 220, 150, 0x00C000);
        checked.expect("the second cell's corner, under the blue box", pixels, 175, 115, 0x0000FF);
        checked.expect("the blue box outside the cells", pixels, 163, 92, background);
        // The gem is red: more red than green or blue.
        const UInt centre = pixels.rgb(132, 140);
        char shown[16];
        std::snprintf(shown, sizeof(shown), "%06X", centre);
        checked.expectThat("the gem is drawn red inside the first cell",
                           (centre >> 16) > 120 && ((centre >> 8) & 0xFF) < 80 && (centre & 0xFF) < 80, shown);
        cell->release();
        gem->release();
    }
    catch (const std::string& error)
    {
        checked.expectThat(error, false);
    }
    return checked.finish();
}
