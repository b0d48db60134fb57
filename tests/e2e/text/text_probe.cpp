// A small program for the text end-to-end run: the real engine over SDL and OpenGL shows the screen of
// "UI/TextScreen.xml" (a title line, a line drawn as letters, a wrapped paragraph), reads a presented frame back
// and compares it with the layout: every glyph cell the layout places holds glyph pixels shaped like the glyph in
// the font image (TEXT_PROBE_FONT_IMAGE names that image), and no glyph pixel lies outside the cells. It prints
// what it measured, one "FAIL ..." line per fault and "result passed" or "result failed", then quits.
#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/core/Guard.h"
#include "engine/core/cEngine.h"
#include "engine/core/cLogic.h"
#include "engine/graphics/cGraphics.h"
#include "engine/resources/cResourceManager.h"
#include "engine/text/cFont.h"
#include "engine/text/cLetter.h"
#include "engine/text/cTextLine.h"
#include "engine/text/conversions.h"
#include "engine/xml/iXML.h"
#include "tests/e2e/support/probeMain.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// The frame is read once the screen has been drawn a few times.
constexpr Int frameToRead = 8;
// A pixel belongs to a glyph when a channel differs this much from the background.
constexpr Int inkThreshold = 80;

struct sBox
{
    Float left, top, right, bottom;
};

struct sGroup
{
    String name;
    std::vector<sBox> cells;
    // The texture rectangle of each cell.
    std::vector<iGraphics::sSprite::sUV> uvs;
};

// The font image's coverage (alpha), row by row.
struct sFontImage
{
    std::vector<Byte> alpha;
    Int width = 0;
    Int height = 0;
};

sFontImage readFontImage()
{
    sFontImage result;
    const char* path = std::getenv("TEXT_PROBE_FONT_IMAGE");
    if (path == nullptr)
        return result;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path))
        return result;
    image.format = PNG_FORMAT_RGBA;
    std::vector<Byte> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
        return result;
    result.width = static_cast<Int>(image.width);
    result.height = static_cast<Int>(image.height);
    result.alpha.resize(static_cast<std::size_t>(result.width) * result.height);
    for (std::size_t i = 0; i < result.alpha.size(); ++i)
        result.alpha[i] = rgba[i * 4 + 3];
    return result;
}

cView* g_screen = nullptr;
cTextLine* g_title = nullptr;
cTextLine* g_letters = nullptr;
cMultilineText* g_paragraph = nullptr;
Int g_frame = 0;
Int g_failures = 0;

void fail(const String& text)
{
    std::printf("FAIL %s\n", text.c_str());
    ++g_failures;
}

sBox boxOf(const iGraphics::sSprite& sprite)
{
    sBox box{sprite.corner[0].x, sprite.corner[0].y, sprite.corner[0].x, sprite.corner[0].y};
    for (const auto& corner : sprite.corner)
    {
        box.left = std::min(box.left, corner.x);
        box.top = std::min(box.top, corner.y);
        box.right = std::max(box.right, corner.x);
        box.bottom = std::max(box.bottom, corner.y);
    }
    return box;
}

sBox bounds(const std::vector<sBox>& cells)
{
    sBox all = cells.front();
    for (const sBox& cell : cells)
        all = {std::min(all.left, cell.left), std::min(all.top, cell.top), std::max(all.right, cell.right),
               std::max(all.bottom, cell.bottom)};
    return all;
}

// The cells of the line's glyphs as drawn, each with the texture rectangle of its character read from the font
// itself, so a glyph drawn from the wrong part of the image does not match.
void addCells(sGroup& group, cTextLine& line)
{
    std::vector<iGraphics::sSprite> sprites;
    if (line.getMultiSprites())
        sprites = line.getSprites();
    else
        for (cLetter* letter : line.getLetters())
            if (letter->isVisible())
                sprites.push_back(letter->getSprite());
    std::vector<iGraphics::sSprite::sUV> uvs;
    for (char16_t c : line.getText())
    {
        if (c == u' ' || c == u'\u00A0' || c == u'\t' || c == u'\n' || c == u'\r')
            continue;
        if (const auto coord = line.getFont()->getCharCoord(c))
            uvs.push_back({coord->left, 1 - coord->top, coord->right, 1 - coord->bottom});
    }
    if (uvs.size() != sprites.size())
    {
        fail("a line draws " + std::to_string(sprites.size()) + " glyphs for " + std::to_string(uvs.size()) +
             " characters");
        return;
    }
    for (std::size_t i = 0; i < sprites.size(); ++i)
    {
        group.cells.push_back(boxOf(sprites[i]));
        group.uvs.push_back(uvs[i]);
    }
}

// The layout's own figures against what the screen's texts were set up to show.
void checkLayout(const std::vector<sGroup>& groups)
{
    const sBox title = bounds(groups[0].cells);
    std::printf("title %s width %.1f box %.1f %.1f %.1f %.1f\n", toString(g_title->getText()).c_str(),
                g_title->getWidth(), title.left, title.top, title.right, title.bottom);
    if (g_title->getText() != u"Play")
        fail("title text is not the translation");
    if (std::fabs((title.left + title.right) / 2 - 400) > 2)
        fail("title not centred on 400");
    if (std::fabs((title.top + title.bottom) / 2 - 90) > 1)
        fail("title not centred on 90");

    const sBox letters = bounds(groups[1].cells);
    std::printf("letters %s count %zu box %.1f %.1f %.1f %.1f\n", toString(g_letters->getText()).c_str(),
                g_letters->getLetters().size(), letters.left, letters.top, letters.right, letters.bottom);
    if (g_letters->getText() != u"Options" || g_letters->getLetters().size() != 7)
        fail("letter line does not hold a letter per glyph of \"Options\"");
    if (std::fabs(letters.left - 120) > 4)
        fail("letter line does not start at 120");

    const auto& lines = g_paragraph->getLines();
    std::printf("paragraph lines %zu\n", lines.size());
    if (lines.size() < 3)
        fail("the paragraph is not wrapped");
    UInt k = 0;
    for (cTextLine* line : lines)
    {
        const Float width = line->getWidth();
        std::printf("paragraph line %u \"%s\" y %.1f width %.1f\n", k, toString(line->getText()).c_str(),
                    line->getPosition().y, width);
        if (width > 280)
            fail("paragraph line " + std::to_string(k) + " wider than its box");
        if (std::fabs(line->getPosition().y - (260 + 34.0f * static_cast<Float>(k))) > 0.01f)
            fail("paragraph line " + std::to_string(k) + " not one interline below the previous");
        ++k;
    }
}

void analyse()
{
    const sFrame frame = readPresentedFrame();
    if (frame.empty())
    {
        fail("no frame read back");
        return;
    }
    saveFramePng("TEXT_PROBE_FRAME", frame.bgra, frame.width, frame.height);
    const Int width = frame.width, height = frame.height;
    // A pixel is ink when a channel differs from the background (the corner's colour) by more than the threshold.
    const UInt background = frame.rgb(0, 0);
    auto lit = [&](Int x, Int y) { return !sFrame::near(frame.rgb(x, y), background, inkThreshold); };

    std::vector<sGroup> groups(3);
    groups[0].name = "title";
    addCells(groups[0], *g_title);
    groups[1].name = "letters";
    addCells(groups[1], *g_letters);
    groups[2].name = "paragraph";
    for (cTextLine* line : g_paragraph->getLines())
        addCells(groups[2], *line);
    for (const sGroup& group : groups)
        if (group.cells.empty())
        {
            fail(group.name + " has no glyphs");
            return;
        }
    checkLayout(groups);

    // Glyph pixels where the layout puts glyphs: every cell holds some, in the shape of its glyph in the font
    // image (the pixels both show over the pixels either shows).
    const sFontImage font = readFontImage();
    if (font.alpha.empty())
        fail("no font image to compare with");
    for (const sGroup& group : groups)
    {
        Int empty = 0, ink = 0, both = 0, either = 0;
        for (std::size_t i = 0; i < group.cells.size(); ++i)
        {
            const sBox& cell = group.cells[i];
            const auto& uv = group.uvs[i];
            Int inCell = 0;
            for (Int y = std::max<Int>(0, static_cast<Int>(std::floor(cell.top)));
                 y < std::min<Int>(height, static_cast<Int>(std::ceil(cell.bottom))); ++y)
                for (Int x = std::max<Int>(0, static_cast<Int>(std::floor(cell.left)));
                     x < std::min<Int>(width, static_cast<Int>(std::ceil(cell.right))); ++x)
                {
                    const Bool shown = lit(x, y);
                    inCell += shown ? 1 : 0;
                    if (font.alpha.empty())
                        continue;
                    const Float u = uv.left + (static_cast<Float>(x) + 0.5f - cell.left) / (cell.right - cell.left) *
                                                  (uv.right - uv.left);
                    const Float v = uv.top + (static_cast<Float>(y) + 0.5f - cell.top) / (cell.bottom - cell.top) *
                                                 (uv.bottom - uv.top);
                    const Int tx = std::clamp(static_cast<Int>(u * static_cast<Float>(font.width)), 0, font.width - 1);
                    const Int ty =
                        std::clamp(static_cast<Int>(v * static_cast<Float>(font.height)), 0, font.height - 1);
                    const Bool expected = font.alpha[static_cast<std::size_t>(ty) * font.width + tx] > inkThreshold;
                    both += shown && expected ? 1 : 0;
                    either += shown || expected ? 1 : 0;
                }
            ink += inCell;
            empty += inCell == 0 ? 1 : 0;
        }
        const Float match = either > 0 ? static_cast<Float>(both) / static_cast<Float>(either) : 0;
        std::printf("%s cells %zu empty %d ink %d match %.2f\n", group.name.c_str(), group.cells.size(), empty, ink,
                    match);
        if (empty != 0)
            fail(group.name + ": " + std::to_string(empty) + " glyph cells without glyph pixels");
        if (match < 0.6f)
            fail(group.name + ": the glyph pixels do not have the glyphs' shapes");
    }

    // None elsewhere: a lit pixel must lie in some cell (one pixel of filtering allowed around it).
    Int stray = 0;
    for (Int y = 0; y < height; ++y)
        for (Int x = 0; x < width; ++x)
        {
            if (!lit(x, y))
                continue;
            const Float px = static_cast<Float>(x) + 0.5f, py = static_cast<Float>(y) + 0.5f;
            Bool inside = false;
            for (const sGroup& group : groups)
                for (const sBox& cell : group.cells)
                    inside = inside || (px >= cell.left - 1 && px <= cell.right + 1 && py >= cell.top - 1 &&
                                        py <= cell.bottom + 1);
            stray += inside ? 0 : 1;
        }
    std::printf("stray pixels %d\n", stray);
    if (stray != 0)
        fail(std::to_string(stray) + " glyph pixels outside the glyph cells");
}

void everyFrame()
{
    if (++g_frame != frameToRead)
        return;
    analyse();
    std::printf("result %s\n", g_failures == 0 ? "passed" : "failed");
    std::fflush(stdout);
    cLogic::getInstance()->exit();
}

Bool start(void*)
{
    iXML* layout = cResourceManager::getInstance()->getXML("UI/TextScreen.xml");
    g_screen = new cView(nullptr);
    g_screen->show();
    g_screen->enable();
    iXML* node = nullptr;
    String element;
    for (UInt i = 0; layout->get(i, node, &element); ++i)
    {
        if (element == "TextLine")
            (g_title = new cTextLine(g_screen))->loadXML(node);
        else if (element == "LetterLine")
        {
            // Drawn as one letter control per glyph: out of the draw list, letter mode, then the text.
            g_letters = new cTextLine(g_screen);
            g_letters->loadXML(node);
            g_letters->hide();
            g_letters->setMultiSprites(false);
            g_letters->setText(u"MENU_OPTIONS");
            g_letters->show();
        }
        else if (element == "MultilineText")
            (g_paragraph = new cMultilineText(g_screen))->loadXML(node);
    }
    if (g_title == nullptr || g_letters == nullptr || g_paragraph == nullptr)
    {
        std::printf("FAIL the test screen lacks a part\n");
        return false;
    }
    cLogic::getInstance()->setUserCallback(&everyFrame);
    std::printf("ready\n");
    std::fflush(stdout);
    return true;
}

Bool release(void*)
{
    if (auto* logic = cLogic::getInstance())
        logic->setUserCallback(nullptr);
    delete g_screen;
    g_screen = nullptr;
    return true;
}

} // namespace

int main()
{
    if (runProbe(&start, &release) != 0)
        return 1;
    return g_failures == 0 ? 0 : 1;
}
