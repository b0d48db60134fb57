/*
 * Loads and rebuilds the progress bar. loadXML reads the range, the side and an optional lid. Each
 * value change goes through progressChanged, which marks the picture dirty, rebuilds it in
 * makeTransform and moves the lid to the moving edge. makeTransform computes the full quad,
 * trimmed for atlas frames, clamps the value, then cuts the quad and its texture coordinates by
 * the same share from the chosen side and records both edge centres.
 */
#include "engine/Ui/cProgressFloat.h"

#include "engine/Ui/sFrameTexture.h"
#include "engine/core/Guard.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"

cProgressFloat::cProgressFloat(cView* parent) : cPicture(parent) {}

void cProgressFloat::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cPicture::getXMLKeys(keys);
    keys.insert(keys.end(), {u"ProgressMaxValue", u"ProgressCurrentValue", u"Side"});
}

void cProgressFloat::loadXML(iXML* xml)
{
    Engine::guard("void cProgressFloat::loadXML(iXML* xml_doc)", [&] {
        // A null node loads nothing, not even the picture's own keys.
        if (xml == nullptr)
            return;
        cPicture::loadXML(xml);
        fromWString((*xml)[u"ProgressMaxValue"], m_maxValue);
        fromWString((*xml)[u"ProgressCurrentValue"], m_currentValue);
        // The side starts at 0 here, so a layout without "Side" moves the left edge rather than
        // the member's default.
        UInt side = 0;
        fromWString((*xml)[u"Side"], side);
        setSide(side);
        iXML* lid = nullptr;
        if (xml->get("Lid", lid))
        {
            // Each load that finds "Lid" makes a new picture parented to the bar.
            m_lid = new cPicture(this);
            m_lid->loadXML(lid);
        }
        // One rebuild with the loaded values, so the sprite and the lid agree before the first
        // draw.
        progressChanged();
    });
}

void cProgressFloat::setMaxValue(Float value)
{
    m_maxValue = value;
    progressChanged();
}

void cProgressFloat::setCurrentValue(Float value)
{
    m_currentValue = value;
    progressChanged();
}

void cProgressFloat::progressChanged()
{
    Engine::guard("void cProgressFloat::progressChanged()", [&] {
        // Marking dirty first makes makeTransform rebuild even when only the value changed.
        markDirty();
        makeTransform();
        if (m_lid != nullptr)
            m_lid->setPosition(m_progressPoint);
    });
}

void cProgressFloat::makeTransform()
{
    Engine::guard("void cProgressFloat::makeTransform()", [&] {
        if (!isTransformDirty())
            return;
        m_animPosition = wrapAnimTime(m_animPosition);
        const sFrameTexture texture = sFrameTexture::of(*this, getAnimFrame());
        // The quad is centred on the position: size 200x20 gives left -100, right 100, top -10,
        // bottom 10.
        Float left = -m_size.x / 2, top = -m_size.y / 2, right = m_size.x / 2, bottom = m_size.y / 2;
        if (texture.atlasFrame)
        {
            // The control's size stands for the untrimmed source picture; a frame without a source size
            // is not trimmed.
            const sAtlasFrame& f = texture.frame;
            // Size 200 over source width 100 gives sx 2; with offsetX 10 and trimRight 5, left
            // becomes -80 and right becomes 90.
            if (f.sourceWidth > 0)
            {
                const Float sx = m_size.x / f.sourceWidth;
                left = f.offsetX * sx - m_size.x / 2;
                right = m_size.x / 2 - sx * f.trimRight;
            }
            if (f.sourceHeight > 0)
            {
                const Float sy = m_size.y / f.sourceHeight;
                top = f.offsetY * sy - m_size.y / 2;
                bottom = m_size.y / 2 - sy * f.trimBottom;
            }
        }
        iGraphics::sSprite::sUV uv{texture.left, texture.top, texture.right, texture.bottom};
        // The clamps below write the value back, so getCurrentValue returns the clamped value
        // after a rebuild.
        m_transformDirty = false;

        if (m_maxValue < m_currentValue)
            m_currentValue = m_maxValue;
        if (m_currentValue < 0)
            m_currentValue = 0;
        // A bar without a positive maximum shows nothing of its value.
        Float ratio = m_maxValue > 0 ? m_currentValue / m_maxValue : 0;
        // The negated test also sends NaN to 0; a maximum of 0 gives ratio 0 and cut 1.
        if (!(ratio > 0))
            ratio = 0;
        if (ratio > 1)
            ratio = 1;
        // Maximum 100 and value 25 give ratio 0.25 and cut 0.75; on side 0 with width 200, left
        // moves from -100 to 50, and uv.left moves three quarters of the way to uv.right.
        const Float cut = 1 - ratio;

        // The cut edge's texture coordinate moves toward the other edge's by the same share, so a
        // mirrored bar shows the part of its frame that lies under it.
        const Float w = right - left, h = bottom - top;
        switch (m_side)
        {
        case 0:
            left += cut * w;
            uv.left += cut * (uv.right - uv.left);
            break;
        case 1:
            right -= cut * w;
            uv.right -= cut * (uv.right - uv.left);
            break;
        case 2:
            top += cut * h;
            uv.top += cut * (uv.bottom - uv.top);
            break;
        case 3:
            bottom -= cut * h;
            uv.bottom -= cut * (uv.bottom - uv.top);
            break;
        default:
            break;
        }

        placeCorners(m_sprite, Rect{left, top, right, bottom}, spriteColor(1));
        m_sprite.uv = uv;

        // Sides outside 0 to 3 leave both edge points at their previous values.
        switch (m_side)
        {
        case 0:
            m_fixedEdgePoint = placePoint(right, 0);
            m_progressPoint = placePoint(left, 0);
            break;
        case 1:
            m_fixedEdgePoint = placePoint(left, 0);
            m_progressPoint = placePoint(right, 0);
            break;
        case 2:
            m_fixedEdgePoint = placePoint(0, bottom);
            m_progressPoint = placePoint(0, top);
            break;
        case 3:
            m_fixedEdgePoint = placePoint(0, top);
            m_progressPoint = placePoint(0, bottom);
            break;
        default:
            break;
        }
    });
}
