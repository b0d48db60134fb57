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
        if (!isTransformDirty())
            return;
        m_sprite.uv.left = m_textureRect.left;
        m_sprite.uv.top = m_textureRect.top;
        m_sprite.uv.right = m_textureRect.right;
        m_sprite.uv.bottom = m_textureRect.bottom;

        const Float halfWidth = m_size.x / 2, halfHeight = m_size.y / 2;
        const Float xs[4] = {-halfWidth, halfWidth, -halfWidth, halfWidth};
        const Float ys[4] = {-halfHeight, -halfHeight, halfHeight, halfHeight};

        const DXColor letter = cGraphics::unpackColor(m_letterColor);
        const UInt color = cGraphics::packColor(DXColor(letter.r, letter.g, letter.b, getAlpha() * getTransparency()));
        for (int i = 0; i < 4; ++i)
        {
            m_sprite.corner[i].x = m_position.x + xs[i];
            m_sprite.corner[i].y = m_position.y + ys[i];
            m_sprite.corner[i].color = color;
        }
        m_transformDirty = false;
    });
}
