/*
 * Builds the sprite of a single glyph. The setters change state and mark the letter dirty only on
 * a real change. `makeTransform` then builds the sprite once from the texture rectangle, a
 * rectangle centred on the position and the letter colour.
 */
#include "engine/text/cLetter.h"

#include "engine/core/Guard.h"
#include "engine/graphics/cGraphics.h"

cLetter::cLetter(cView* parent) : cPicture(parent) {}

void cLetter::setLetterColor(UInt color)
{
    if (color != m_letterColor)
    {
        m_letterColor = color;
        markDirty();
    }
}

void cLetter::setTextureRect(Float left, Float top, Float right, Float bottom)
{
    const Rect rect{left, top, right, bottom};
    // Each edge is compared with `differs`, so setting the same rectangle again does not force a
    // rebuild.
    if (differs(rect.left, m_textureRect.left) || differs(rect.top, m_textureRect.top) ||
        differs(rect.right, m_textureRect.right) || differs(rect.bottom, m_textureRect.bottom))
    {
        m_textureRect = rect;
        markDirty();
    }
}

void cLetter::makeTransform()
{
    Engine::guard("void cLetter::makeTransform()", [&] {
        // A clean letter keeps its last sprite.
        if (!isTransformDirty())
            return;
        m_sprite.uv.left = m_textureRect.left;
        m_sprite.uv.top = m_textureRect.top;
        m_sprite.uv.right = m_textureRect.right;
        m_sprite.uv.bottom = m_textureRect.bottom;

        // A letter is drawn upright at its place; its angle plays no part.
        const Float halfWidth = m_size.x / 2, halfHeight = m_size.y / 2;
        // Size (20, 10) at position (100, 50) gives the rectangle 90, 45, 110, 55.
        const Rect placed{m_position.x - halfWidth, m_position.y - halfHeight, m_position.x + halfWidth,
                          m_position.y + halfHeight};
        // Only the red, green and blue come from the letter colour; the alpha is replaced below.
        const DXColor letter = cGraphics::unpackColor(m_letterColor);
        setCorners(m_sprite, placed,
                   packColorSafe(DXColor(letter.r, letter.g, letter.b, getAlpha() * getTransparency())));
        // On whole pixels, so the glyphs of a line keep one baseline.
        moveOntoWholePixels(m_sprite);
        m_transformDirty = false;
    });
}
