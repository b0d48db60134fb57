/*
 * Draws a picture as nine slices. makeSprites cuts both the control's rectangle (grown by outset)
 * and the texture's atlas frame into matching parts, using sliceTopLeft and sliceBottomRight. It
 * mirrors the destinations when the picture is flipped, then emits one sprite per slice or per
 * tile. loadXML first builds decoration children through makeBackground, which screens share, and
 * then switches the picture to multi-sprite drawing. The free helpers give a centred control's
 * rectangle and test two rectangles for overlap.
 */
#include "engine/Ui/cBorder.h"

#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/core/Guard.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/resources/cAtlas.h"
#include "engine/resources/cTexture.h"
#include "engine/text/cTextLine.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <cmath>

namespace
{

// The most pieces one tiled slice is cut into.
constexpr Float maxTiles = 65536;

enum eSlice
{
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    TopEdge,
    BottomEdge,
    LeftEdge,
    RightEdge,
    Middle
};

// Every child element of the group, in the node's child order.
std::vector<iXML*> groupChildren(iXML* xml, const char* group)
{
    std::vector<iXML*> children;
    iXML* node = nullptr;
    if (!xml->get(group, node) || node == nullptr)
        return children;
    iXML* child = nullptr;
    // Walks child indices until get fails; a missing group gives an empty list, so makeBackground
    // creates nothing for it.
    for (UInt i = 0; node->get(i, child, nullptr); ++i)
        children.push_back(child);
    return children;
}

} // namespace

namespace Engine
{

cBorder::cBorder(cView* parent) : cPicture(parent) {}

void cBorder::loadXML(iXML* xml)
{
    Engine::guard("void cBorder::loadXML(iXML* xml_doc)", [&] {
        if (xml == nullptr)
            return;
        cPicture::loadXML(xml);
        // Decoration children are created before the border's own keys are read, in the order
        // Background, BackText, BackMultitext, BackNova.
        loadBack(xml);
        m_multiSprites = true;
        markDirty();
        // The key is read first, then replaced by the frame's size whenever a texture is present,
        // so it only counts for a border without one.
        fromWString((*xml)[u"textureSize"], textureSize);
        if (const cTexture* texture = getCurrentTexture())
        {
            const sAtlasFrame& frame = texture->getFrame();
            // Frame bounds are inclusive pixels: left 0 and right 63 give a width of 64.
            textureSize = Vector2(frame.right - frame.left + 1, frame.bottom - frame.top + 1);
        }
        fromWString((*xml)[u"sliceTopLeft"], sliceTopLeft);
        fromWString((*xml)[u"sliceBottomRight"], sliceBottomRight);
        fromWString((*xml)[u"outset"], outset);
        fromWString((*xml)[u"tileTop"], tileTop);
        fromWString((*xml)[u"tileLeft"], tileLeft);
        fromWString((*xml)[u"tileRight"], tileRight);
        fromWString((*xml)[u"tileBottom"], tileBottom);
        fromWString((*xml)[u"tileMiddle"], tileMiddle);
    });
}

void cBorder::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cPicture::getXMLKeys(keys);
    keys.insert(keys.end(), {u"textureSize", u"sliceTopLeft", u"sliceBottomRight", u"outset", u"tileTop", u"tileLeft",
                             u"tileRight", u"tileBottom", u"tileMiddle"});
}

void cBorder::loadBack(iXML* xml)
{
    Engine::guard("void cBorder::loadBack( iXML* xml_doc )", [&] { makeBackground(this, xml); });
}

std::vector<cView*> cBorder::makeBackground(cView* parent, iXML* xml)
{
    std::vector<cView*> made;
    if (xml == nullptr)
        return made;
    for (iXML* child : groupChildren(xml, "Background"))
    {
        UInt columns = 0, rows = 0;
        Vector2 topLeft, bottomRight;
        fromWString((*child)[u"anim_columns"], columns);
        fromWString((*child)[u"anim_rows"], rows);
        fromWString((*child)[u"sliceTopLeft"], topLeft);
        fromWString((*child)[u"sliceBottomRight"], bottomRight);
        // Slices between -1 and 1 count as none.
        auto none = [](Float value) { return !(std::fabs(value) >= 1.0f); };
        const Bool grid = columns != 0 && rows != 0;
        const Bool noSlices = none(topLeft.x) && none(topLeft.y) && none(bottomRight.x) && none(bottomRight.y);
        cControl* view = nullptr;
        // An animation grid or the absence of slices makes a plain picture; any other child
        // becomes a nested border.
        if (grid || noSlices)
            view = new cPicture(parent);
        else
            view = new cBorder(parent);
        made.push_back(view);
        view->loadXML(child);
    }
    for (iXML* child : groupChildren(xml, "BackText"))
    {
        auto* line = new cTextLine(parent);
        made.push_back(line);
        line->loadXML(child);
    }
    for (iXML* child : groupChildren(xml, "BackMultitext"))
    {
        auto* text = new cMultilineText(parent);
        made.push_back(text);
        text->loadXML(child);
    }
    for (iXML* child : groupChildren(xml, "BackNova"))
    {
        auto* effect = new cNovaEffect(parent, String());
        made.push_back(effect);
        effect->loadXML(child);
        // Effects start playing as soon as they are loaded.
        effect->play(false, 0, nullptr, nullptr);
    }
    return made;
}

void cBorder::makeSliceRects(const Rect& outer, const Vector2& grow, Rect (&slices)[9]) const
{
    // grow pushes every side outward (a negative value pulls it in): outer left 0 and right 100
    // with grow.x 4 give l -4 and r 104.
    const Float l = outer.left - grow.x, t = outer.top - grow.y, r = outer.right + grow.x, b = outer.bottom + grow.y;
    const Vector2& a = sliceTopLeft;
    const Vector2& c = sliceBottomRight;
    // Corners take their size from the two slice vectors; edges and middle span what lies between.
    // With l 0, r 100, a.x 10, c.x 20: top-left covers 0..10, the top edge 10..80, top-right
    // 80..100.
    slices[TopLeft] = Rect{l, t, l + a.x, t + a.y};
    slices[TopRight] = Rect{r - c.x, t, r, t + a.y};
    slices[BottomLeft] = Rect{l, b - c.y, l + a.x, b};
    slices[BottomRight] = Rect{r - c.x, b - c.y, r, b};
    slices[TopEdge] = Rect{l + a.x, t, r - c.x, t + a.y};
    slices[BottomEdge] = Rect{l + a.x, b - c.y, r - c.x, b};
    slices[LeftEdge] = Rect{l, t + a.y, l + a.x, b - c.y};
    slices[RightEdge] = Rect{r - c.x, t + a.y, r, b - c.y};
    slices[Middle] = Rect{l + a.x, t + a.y, r - c.x, b - c.y};
}

void cBorder::makeSprites(std::vector<iGraphics::sSprite>& sprites, UInt, Float alpha)
{
    Engine::guard("void cBorder::makeSprites( std::vector<iGraphics::sSprite >& _sprites, UInt _frame, Float _alpha )",
                  [&] {
                      sprites.clear();
                      Rect destinations[9];
                      makeSliceRects(getRect(this), outset, destinations);
                      // A horizontal flip trades the left and right parts only; the top edge,
                      // bottom edge and middle are centred in x and keep their place.
                      if (m_inverceX)
                      {
                          std::swap(destinations[LeftEdge], destinations[RightEdge]);
                          std::swap(destinations[TopLeft], destinations[TopRight]);
                          std::swap(destinations[BottomLeft], destinations[BottomRight]);
                      }
                      if (m_inverceY)
                      {
                          std::swap(destinations[TopEdge], destinations[BottomEdge]);
                          std::swap(destinations[TopLeft], destinations[BottomLeft]);
                          std::swap(destinations[TopRight], destinations[BottomRight]);
                      }

                      // Without a texture, makeSliceSprite gives every sprite zero UVs whatever
                      // the source rectangles hold.
                      Rect frame;
                      if (const cTexture* texture = getCurrentTexture())
                      {
                          const sAtlasFrame& f = texture->getFrame();
                          frame = Rect{f.left, f.top, f.right, f.bottom};
                      }
                      Rect sources[9];
                      // Sources use the frame's own pixel edges with no outset, so only the
                      // destination grows.
                      makeSliceRects(frame, Vector2(0, 0), sources);

                      const Vector2& a = sliceTopLeft;
                      const Vector2& c = sliceBottomRight;
                      struct sStep
                      {
                          Int slice;
                          Bool emitted;
                          Bool tiled;
                      };
                      // A corner is drawn when either of its slice sizes is positive, an edge when
                      // its thickness is, and the middle always. Corners are never tiled. This
                      // array's order is the order the sprites are emitted.
                      const sStep steps[] = {
                          {TopLeft, a.x > 0 || a.y > 0, false}, {TopRight, c.x > 0 || a.y > 0, false},
                          {TopEdge, a.y > 0, tileTop},          {BottomLeft, a.x > 0 || c.y > 0, false},
                          {LeftEdge, a.x > 0, tileLeft},        {BottomRight, c.x > 0 || c.y > 0, false},
                          {RightEdge, c.x > 0, tileRight},      {BottomEdge, c.y > 0, tileBottom},
                          {Middle, true, tileMiddle},
                      };
                      for (const sStep& step : steps)
                          if (step.emitted)
                              makeSlice(sprites, sources[step.slice], destinations[step.slice], alpha, step.tiled);
                  });
}

void cBorder::makeSlice(std::vector<iGraphics::sSprite>& sprites, const Rect& source, const Rect& destination,
                        Float alpha, Bool tiled) const
{
    // Inclusive pixel bounds: a source running from 10 to 19 gives tiles 10 pixels wide.
    const Float tw = source.right - source.left + 1;
    const Float th = source.bottom - source.top + 1;
    // A tile without a positive size (slices larger than the texture's frame) could never cover the slice: the
    // slice is stretched instead.
    if (!tiled || !(tw > 0) || !(th > 0))
    {
        makeSliceSprite(sprites, source, destination, alpha);
        return;
    }
    // Tile counts may be fractional; the loop below then ends with a clipped tile.
    const Float nx = (destination.right - destination.left) / tw;
    const Float ny = (destination.bottom - destination.top) / th;
    // Tiles beyond a bound (a huge control, a tiny source slice) would cost memory without limit: such a slice is
    // stretched as well.
    if (!std::isfinite(nx) || !std::isfinite(ny) ||
        std::ceil(std::max(nx, 0.0f)) * std::ceil(std::max(ny, 0.0f)) > maxTiles)
    {
        makeSliceSprite(sprites, source, destination, alpha);
        return;
    }
    // A destination 25 wide with 10-pixel tiles gives nx 2.5, so i runs 0, 1, 2 and the last piece
    // covers 20..25, 5 wide.
    for (Int i = 0; static_cast<Float>(i) < nx; ++i)
        for (Int j = 0; static_cast<Float>(j) < ny; ++j)
        {
            Rect piece;
            piece.left = destination.left + static_cast<Float>(i) * tw;
            piece.top = destination.top + static_cast<Float>(j) * th;
            piece.right = std::min(piece.left + tw, destination.right);
            piece.bottom = std::min(piece.top + th, destination.bottom);
            // The source is cut from its top-left to the piece's size, so a clipped tile shows
            // part of the slice instead of squeezing all of it.
            const Rect cut{source.left, source.top, source.left + (piece.right - piece.left),
                           source.top + (piece.bottom - piece.top)};
            makeSliceSprite(sprites, cut, piece, alpha);
        }
}

void cBorder::makeSliceSprite(std::vector<iGraphics::sSprite>& sprites, const Rect& source, const Rect& destination,
                              Float alpha) const
{
    iGraphics::sSprite sprite;
    sprite.uv = iGraphics::sSprite::sUV{0, 0, 0, 0};
    if (const cTexture* texture = getCurrentTexture())
    {
        if (const cAtlas* atlas = texture->getAtlas())
        {
            // Pixel count minus one, never below one, so that a one-pixel image divides by one.
            const Float w = std::max(1.0f, static_cast<Float>(atlas->getImageWidth()) - 1);
            const Float h = std::max(1.0f, static_cast<Float>(atlas->getImageHeight()) - 1);
            // Source pixels become fractions of the atlas: on a 256-pixel-wide image, x 255 maps
            // to 1.
            sprite.uv = iGraphics::sSprite::sUV{source.left / w, source.top / h, source.right / w, source.bottom / h};
        }
    }
    // Flips also reverse the UVs, so each mirrored slice shows its texture mirrored.
    if (m_inverceX)
        std::swap(sprite.uv.left, sprite.uv.right);
    if (m_inverceY)
        std::swap(sprite.uv.top, sprite.uv.bottom);

    // Turned about the control's centre, as a single-sprite control turns.
    const Rect local{destination.left - m_position.x, destination.top - m_position.y, destination.right - m_position.x,
                     destination.bottom - m_position.y};
    placeCorners(sprite, local, spriteColor(alpha));
    sprite.subdivision = 1;
    sprite.shader = nullptr;
    sprite.constants = nullptr;
    sprites.push_back(sprite);
}

} // namespace Engine

// Position is the centre: position (50, 40) with size (20, 10) gives left 40, right 60, top 35,
// bottom 45.
Rect getRect(const cControl* control)
{
    const Vector2& position = control->getPosition();
    const Vector2& size = control->getSize();
    const Float left = position.x - size.x * 0.5f, top = position.y - size.y * 0.5f;
    return Rect{left, top, left + size.x, top + size.y};
}

Bool isRectsIntersect(const Rect& a, const Rect& b)
{
    // Compares the distance between the centres with the sum of half-extents on each axis. For
    // 0..10 and 10..20 that distance is 10 and the half-widths sum to 5 + 5, so they intersect.
    const Float dx = std::fabs((a.left + a.right) * 0.5f - (b.left + b.right) * 0.5f);
    const Float dy = std::fabs((a.top + a.bottom) * 0.5f - (b.top + b.bottom) * 0.5f);
    return dx <= (a.right - a.left) * 0.5f + (b.right - b.left) * 0.5f &&
           dy <= (a.bottom - a.top) * 0.5f + (b.bottom - b.top) * 0.5f;
}
