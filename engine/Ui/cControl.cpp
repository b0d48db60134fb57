/*
 * Implements the drawable control. loadXML and most setters only mark the cached draw data dirty,
 * and makeTransform rebuilds it when a getter asks for it. The cache takes one of three forms: a
 * 3D unit when a mesh is set, an element when m_drawElement is on, or one or two sprites cut from
 * a picture grid or an atlas frame. Showing a control puts it on the UI draw list; hiding or
 * destroying it takes it off. process runs the cross-fade between skeletal animations and the
 * end-of-animation hook, while position, depth, render flags and alpha spread to control children.
 */
#include "engine/Ui/cControl.h"

#include "engine/graphics/iMesh.h"
#include "engine/resources/cAnimation.h"

#include "engine/Ui/UI.h"
#include "engine/core/Guard.h"
#include "engine/core/cTimer.h"
#include "engine/graphics/MatrixUtils.h"
#include "engine/graphics/cGraphics.h"
#include "engine/resources/cTexture.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// π/180; an angle in degrees times this gives radians.
constexpr Float degreesToRadians = 0.017453292f;
// How far past the last drawn time the old animation's pose is taken when a cross-fade starts.
constexpr Float blendPoseStep = 0.01f;
// Render flag that loadXML adds when the control is tiled in both directions.
constexpr UInt textureWrapping = 0x200;

template <class T> void readAttribute(iXML* xml, const char16_t* name, T& value)
{
    fromWString((*xml)[name], value);
}

// An angle given in degrees into radians; an absent or unreadable key leaves the value as it is.
void readDegrees(iXML* xml, const char16_t* name, Float& radians)
{
    // NaN is the not-read marker: only a number actually read replaces it, and only then is the
    // angle converted.
    Float degrees = std::numeric_limits<Float>::quiet_NaN();
    readAttribute(xml, name, degrees);
    if (!std::isnan(degrees))
        radians = degrees * degreesToRadians;
}

Float frameTime()
{
    auto* timer = cTimer::getInstance();
    // Without a timer the frame time is 0, which freezes any running cross-fade.
    return timer != nullptr ? timer->getScaledFrameTime() : 0.0f;
}

} // namespace

cControl::cControl(cView* parent) : cView(parent), cState()
{
    // m_alpha points into this control's own colour, so the alpha setters and the colour's alpha
    // are one value.
    m_alpha = &m_color.a;
}

// The draw-list flag, process callbacks, cached draw data, blend countdown and dirty flag are left
// out of the list and take their initial values.
cControl::cControl(const cControl& source)
    : cView(source), cState(source), m_angle(source.m_angle), m_alphaRef(source.m_alphaRef),
      m_position(source.m_position), m_size(source.m_size), m_tile(source.m_tile), m_renderType(source.m_renderType),
      m_animPosition(source.m_animPosition), m_tag(source.m_tag), m_inverceX(source.m_inverceX),
      m_inverceY(source.m_inverceY), m_doubleAnimRender(source.m_doubleAnimRender),
      m_multiSprites(source.m_multiSprites), m_lightingEnable(source.m_lightingEnable), m_scale(source.m_scale),
      m_yaw(source.m_yaw), m_pitch(source.m_pitch), m_lightTable(source.m_lightTable),
      m_ambientColor(source.m_ambientColor), m_specularColor(source.m_specularColor),
      m_emissiveColor(source.m_emissiveColor), m_power(source.m_power), m_color(source.m_color),
      m_animBlendTime(source.m_animBlendTime), m_isAniblend(source.m_isAniblend), m_drawElement(source.m_drawElement),
      m_elementDrawType(source.m_elementDrawType), m_deep(source.m_deep)
{
    // The copy's alpha is its own colour's.
    m_alpha = &m_color.a;
}

cControl::~cControl() noexcept(false)
{
    // Leaves the draw list before anything else so the UI holds no pointer to the destroyed
    // control, then runs only the view's hide step and drops pending callbacks.
    Engine::guard("cControl::~cControl()", [&] {
        if (m_inDrawList)
            UI::removeControl(this);
        cView::hid();
        m_callbacks.clear();
    });
}

void cControl::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    // The view's keys, then the control's; the keys from "Picture" on are not read by
    // cControl::loadXML itself.
    cView::getXMLKeys(keys);
    keys.insert(keys.end(), {u"deep",
                             u"position",
                             u"size",
                             u"angle",
                             u"tile",
                             u"anim_position",
                             u"color",
                             u"alpha",
                             u"AlphaRef",
                             u"RenderType",
                             u"InverceX",
                             u"InverceY",
                             u"DoubleAnimRender",
                             u"MultiSprites",
                             u"pitch",
                             u"yaw",
                             u"scale",
                             u"LightingEnable",
                             u"LightTable",
                             u"AmbientColor",
                             u"SpecularColor",
                             u"EmissiveColor",
                             u"Power",
                             u"AnimBlendTime",
                             u"IsAniblend",
                             u"Picture",
                             u"Mesh",
                             u"Animation",
                             u"anim_length",
                             u"PlayAnimation",
                             u"frames_count",
                             u"frames_offset",
                             u"anim_loop",
                             u"anim_inverce",
                             u"anim_columns",
                             u"anim_rows"});
}

void cControl::loadXML(iXML* xml)
{
    Engine::guard("void cControl::loadXML(iXML* xml_doc)", [&] {
        if (xml == nullptr)
            return;
        cView::loadXML(xml);

        // Read into a zeroed local and applied through setDeep, so children shift by the same
        // change; like AlphaRef, a node without "deep" moves the control to depth 0.
        Float deep = 0;
        readAttribute(xml, u"deep", deep);
        setDeep(deep);

        readAttribute(xml, u"position", m_position);
        readAttribute(xml, u"size", m_size);
        readAttribute(xml, u"angle", m_angle);
        readAttribute(xml, u"tile", m_tile);
        // The animation position restarts at 0 unless the node gives one.
        m_animPosition = 0;
        readAttribute(xml, u"anim_position", m_animPosition);
        readAttribute(xml, u"color", m_color);
        // Read after "color", so "alpha" overrides the alpha the colour brought.
        readAttribute(xml, u"alpha", *m_alpha);

        // A node without "AlphaRef" sets 0, whatever the control held.
        UInt alphaRef = 0;
        readAttribute(xml, u"AlphaRef", alphaRef);
        // Only the low byte is kept: 0x1FF gives 0xFF.
        m_alphaRef = static_cast<Byte>(alphaRef & 0xFF);

        readAttribute(xml, u"RenderType", m_renderType);
        // Tiling on both axes adds the wrapping flag to whatever "RenderType" gave; loadXML does
        // not clear it when tiling is off.
        if (m_tile.x > 0 && m_tile.y > 0)
            m_renderType |= textureWrapping;

        readAttribute(xml, u"InverceX", m_inverceX);
        readAttribute(xml, u"InverceY", m_inverceY);
        readAttribute(xml, u"DoubleAnimRender", m_doubleAnimRender);
        readAttribute(xml, u"MultiSprites", m_multiSprites);
        // pitch and yaw are given in degrees and kept in radians; angle stays in degrees, and
        // pointInRect, placeCorners and placePoint convert it each time.
        readDegrees(xml, u"pitch", m_pitch);
        readDegrees(xml, u"yaw", m_yaw);

        readAttribute(xml, u"scale", m_scale);
        readAttribute(xml, u"LightingEnable", m_lightingEnable);
        // Read through a signed Int and stored unsigned: -1 becomes the largest UInt.
        Int lightTable = static_cast<Int>(m_lightTable);
        readAttribute(xml, u"LightTable", lightTable);
        m_lightTable = static_cast<UInt>(lightTable);
        readAttribute(xml, u"AmbientColor", m_ambientColor);
        readAttribute(xml, u"SpecularColor", m_specularColor);
        readAttribute(xml, u"EmissiveColor", m_emissiveColor);
        readAttribute(xml, u"Power", m_power);
        readAttribute(xml, u"AnimBlendTime", m_animBlendTime);
        readAttribute(xml, u"IsAniblend", m_isAniblend);

        // cState reads its part of the node last; the cached draw data is then rebuilt at the next
        // getter.
        cState::loadXML(xml);
        m_transformDirty = true;
    });
}

void cControl::showed()
{
    // The flag keeps a second show from adding the control twice.
    if (!m_inDrawList)
        UI::addControl(this);
    cView::showed();
}

void cControl::hid()
{
    if (m_inDrawList)
        UI::removeControl(this);
    cView::hid();
}

void cControl::parentTransparenty()
{
    // The colour carries the fade.
    m_transformDirty = true;
    cView::parentTransparenty();
}

void cControl::process()
{
    Engine::guard("void cControl::process()", [&] {
        if (m_isAniblend)
        {
            // The countdown runs down by the scaled frame time and stops at 0; blend is the
            // fraction of the old pose still shown, e.g. blend time 0.5 with 0.2 left gives 0.4.
            if (m_blendCountdown > 0)
            {
                m_blendCountdown -= frameTime();
                if (m_blendCountdown < 0)
                    m_blendCountdown = 0;
            }
            // A cross-fade without length has nothing left to show of the old pose.
            m_unit.blend = m_animBlendTime > 0 ? m_blendCountdown / m_animBlendTime : 0;
        }
        const std::uint64_t serial = getSerial();
        // Only a non-looping animation ends: past anim_length going forward, or below 0 when it
        // plays backwards; a position equal to anim_length has not ended.
        if (m_animPosition > anim_length && !anim_loop)
            onAnimationEnd();
        else if (m_animPosition < 0 && anim_inverce && !anim_loop)
            onAnimationEnd();
        // The hook may have deleted the control.
        if (isAlive(this, serial))
            cView::process();
    });
}

void cControl::setPosition(const Vector2& position)
{
    // The delta is taken before m_position changes; each child moves by it through its own
    // setPosition, so grandchildren follow too. Moving from (10,10) to (15,10) moves a child at
    // (12,20) to (17,20).
    const Vector2 delta(position.x - m_position.x, position.y - m_position.y);
    forEachControlChild([&delta](cControl* child) {
        child->setPosition(Vector2(child->m_position.x + delta.x, child->m_position.y + delta.y));
        child->m_transformDirty = true;
    });
    m_position = position;
    m_transformDirty = true;
}

void cControl::setDeep(const Float& deep)
{
    const Float delta = deep - m_deep;
    forEachControlChild([delta](cControl* child) {
        child->setDeep(child->m_deep + delta);
        child->m_transformDirty = true;
    });
    m_deep = deep;
    m_transformDirty = true;
}

void cControl::addRenderFlags(const UInt& flags)
{
    // The flags spread to the whole subtree; neither this nor removeRenderFlags marks the control
    // dirty.
    m_renderType |= flags;
    forEachControlChild([&flags](cControl* child) { child->addRenderFlags(flags); });
}

void cControl::removeRenderFlags(const UInt& flags)
{
    m_renderType &= ~flags;
    forEachControlChild([&flags](cControl* child) { child->removeRenderFlags(flags); });
}

void cControl::setAlphaTree(Float alpha)
{
    forEachControlChild([alpha](cControl* child) { child->setAlphaTree(alpha); });
    setAlpha(alpha);
}

UInt cControl::getAnimFrame() const
{
    // Position over length, scaled to the frame count and truncated: length 1, 4 frames, position
    // 0.6 gives frame 2. A position at or past the length, a length of 0 or a NaN position gives
    // the last frame.
    const UInt count = framesCount();
    if (!(anim_length > m_animPosition))
        return count - 1;
    const Float frame = std::trunc(m_animPosition / anim_length * static_cast<Float>(count));
    // A position before the start is the first frame; nothing lies past the last.
    if (!(frame > 0))
        return 0;
    return frame < static_cast<Float>(count) ? static_cast<UInt>(frame) : count - 1;
}

void cControl::setAnimFrame(UInt frame)
{
    // Returning early keeps the dirty flag down when nothing changes. Otherwise the frame's start
    // time is clamped to 0..anim_length: frame 2 of 4 over length 1 gives 0.5.
    if (getAnimFrame() == frame)
        return;
    Float position = static_cast<Float>(frame) * anim_length / static_cast<Float>(framesCount());
    position = std::min(position, anim_length);
    m_animPosition = std::max(position, 0.0f);
    m_transformDirty = true;
}

void cControl::addAnimPosition(Float delta)
{
    // No wrapping here: makeTransform wraps the position, while process compares the raw value to
    // detect the end.
    m_transformDirty = true;
    m_animPosition += delta;
}

Float cControl::wrapAnimTime(Float time) const
{
    const Float length = anim_length;
    // A frame animation without length has nowhere to go but its start.
    if (!(length > 0))
        return 0;
    // Looping wraps by whole lengths: length 2, time 5 gives 1 and time -0.5 gives 1.5; without
    // looping the time is clamped to 0..length.
    if (time > length)
        time = anim_loop ? time - std::trunc(time / length) * length : length;
    if (time < 0)
        time = anim_loop ? time - (std::trunc(time / length) - 1) * length : 0;
    return time;
}

Bool cControl::pointInRect(const Vector2& point)
{
    // The offset from the centre is turned back by the control's angle, undoing the turn
    // placeCorners applies, then tested against the half size with edges included: an unturned 10
    // by 10 control holds an offset of (5,5) but not (5.1,0).
    Float dx = point.x - m_position.x;
    Float dy = point.y - m_position.y;
    const Float angle = m_angle * degreesToRadians;
    if (angle != 0)
    {
        const Float c = std::cos(angle), s = std::sin(angle);
        const Float x = c * dx - s * dy;
        dy = s * dx + c * dy;
        dx = x;
    }
    const Float halfWidth = m_size.x / 2, halfHeight = m_size.y / 2;
    return -halfWidth <= dx && dx <= halfWidth && -halfHeight <= dy && dy <= halfHeight;
}

void cControl::makeTransform()
{
    Engine::guard("void cControl::makeTransform()", [&] {
        // The getters call this on every access; nothing is rebuilt until something marks the
        // control dirty.
        if (!m_transformDirty)
            return;
        // Wrapping stores the result, so a looping position stays within its length from here on.
        m_animPosition = wrapAnimTime(m_animPosition);
        if (getMesh() != nullptr)
            makeUnit(m_unit);
        else if (m_drawElement)
            makeElement(m_element, getAnimFrame() + frames_offset, 1);
        else
        {
            const UInt frame = getAnimFrame();
            if (m_doubleAnimRender)
            {
                // Two sprites cross-fade neighbouring frames: 0.25 into a frame draws the current
                // one at alpha 1 and the next at 0.5, 0.75 into it draws 0.5 and 1, so both are
                // full around the middle.
                const UInt count = framesCount();
                const Float length = anim_length / static_cast<Float>(count);
                // How far the position is into its frame, 0 to 1.
                const Float into = length > 0 ? (m_animPosition - static_cast<Float>(frame) * length) / length : 0;
                makeSprite(m_sprite, frame + frames_offset, std::min(1.0f, 2 * (1 - into)));
                UInt next = frame + 1;
                // After the last frame the next one wraps to the first when looping, else stays on
                // the last.
                if (next >= count)
                    next = anim_loop ? next % count : count - 1;
                makeSprite(m_secondSprite, next + frames_offset, std::min(1.0f, 2 * into));
            }
            else if (m_multiSprites)
                makeSprites(m_sprites, frame + frames_offset, 1);
            else
                makeSprite(m_sprite, frame + frames_offset, 1);
        }
        m_transformDirty = false;
    });
}

void cControl::makeSprite(iGraphics::sSprite& sprite, UInt frame, Float alpha)
{
    const Bool tiled = m_tile.x > 0 && m_tile.y > 0;
    const cTexture* current = getCurrentTexture();
    const cAtlas* atlas = current != nullptr ? current->getAtlas() : nullptr;
    const cTexture* picture = getFrameTexture(frame);
    const cAtlas* pictureAtlas = picture != nullptr ? picture->getAtlas() : nullptr;
    Float left, top, right, bottom;
    // The plain path is taken when the current texture has no atlas document or the frame's
    // texture has no atlas.
    if (atlas == nullptr || !atlas->hasDocument() || pictureAtlas == nullptr)
    {
        // A plain picture: a grid of animation cells, repeated over the control when it is tiled.
        Float su = 1, sv = 1;
        if (tiled)
        {
            // Tiling stretches the UV range so the picture repeats: size 100 over tile 25 gives u
            // from 0 to 4.
            su = m_size.x / m_tile.x;
            sv = m_size.y / m_tile.y;
        }
        const UInt columns = std::max<UInt>(anim_columns, 1);
        const UInt rows = std::max<UInt>(anim_rows, 1);
        const Float du = su / static_cast<Float>(columns), dv = sv / static_cast<Float>(rows);
        // Cells are read row by row: with 4 columns, frame 6 is column 2, row 1; mirroring swaps
        // the cell's edges.
        const Float column = static_cast<Float>(frame % columns) * du;
        const Float row = static_cast<Float>(frame / columns) * dv;
        sprite.uv.left = column + (m_inverceX ? du : 0);
        sprite.uv.right = column + (m_inverceX ? 0 : du);
        sprite.uv.top = row + (m_inverceY ? dv : 0);
        sprite.uv.bottom = row + (m_inverceY ? 0 : dv);
        left = -m_size.x / 2;
        top = -m_size.y / 2;
        right = m_size.x / 2;
        bottom = m_size.y / 2;
    }
    else
    {
        // An atlas frame: the control's size stands for the untrimmed source picture.
        const sAtlasFrame& f = picture->getFrame();
        const Float width = static_cast<Float>(pictureAtlas->getImageWidth());
        const Float height = static_cast<Float>(pictureAtlas->getImageHeight());
        // UVs are the frame's pixel rectangle over the atlas image size; an image of zero width or
        // height gives 0.
        const Float u0 = width > 0 ? f.left / width : 0, u1 = width > 0 ? f.right / width : 0;
        const Float v0 = height > 0 ? f.top / height : 0, v1 = height > 0 ? f.bottom / height : 0;
        sprite.uv.left = m_inverceX ? u1 : u0;
        sprite.uv.right = m_inverceX ? u0 : u1;
        sprite.uv.top = m_inverceY ? v1 : v0;
        sprite.uv.bottom = m_inverceY ? v0 : v1;
        // A frame without a source size is its own, untrimmed source.
        const Bool trimmedX = f.sourceWidth > 0, trimmedY = f.sourceHeight > 0;
        const Float sourceWidth = trimmedX ? f.sourceWidth : f.right - f.left;
        const Float sourceHeight = trimmedY ? f.sourceHeight : f.bottom - f.top;
        // Trims are scaled from source pixels to the control's size: source 200 wide, size 100 and
        // offsetX 20 give a left margin of 10. An untrimmed frame gets factor 0 and fills the
        // whole size; mirroring swaps which side's trim lands left or top.
        const Float kx = trimmedX && sourceWidth > 0 ? m_size.x / sourceWidth : 0;
        const Float ky = trimmedY && sourceHeight > 0 ? m_size.y / sourceHeight : 0;
        const Float marginLeft = kx * (m_inverceX ? f.trimRight : f.offsetX);
        const Float marginRight = kx * (m_inverceX ? f.offsetX : f.trimRight);
        const Float marginTop = ky * (m_inverceY ? f.trimBottom : f.offsetY);
        const Float marginBottom = ky * (m_inverceY ? f.offsetY : f.trimBottom);
        left = -m_size.x / 2 + marginLeft;
        right = m_size.x / 2 - marginRight;
        top = -m_size.y / 2 + marginTop;
        bottom = m_size.y / 2 - marginBottom;
    }

    placeCorners(sprite, Rect{left, top, right, bottom}, spriteColor(alpha));
}

UInt cControl::packColorSafe(const DXColor& color)
{
    auto channel = [](Float value) { return std::isnan(value) ? 0.0f : value; };
    return cGraphics::packColor(DXColor(channel(color.r), channel(color.g), channel(color.b), channel(color.a)));
}

UInt cControl::spriteColor(Float alpha) const
{
    // The drawn alpha is the control's alpha times the inherited transparency times the sprite's
    // own factor: 0.8, 0.5 and 1 give 0.4.
    return packColorSafe(DXColor(m_color.r, m_color.g, m_color.b, getAlpha() * getTransparency() * alpha));
}

void cControl::placeCorners(iGraphics::sSprite& sprite, const Rect& local, UInt color) const
{
    // Corners 0 to 3 are (left, top), (right, top), (left, bottom), (right, bottom), turned by the
    // angle in degrees about the control's centre and moved to its position; at angle 0 corner 0
    // is the position plus (left, top).
    const Float angle = m_angle * degreesToRadians;
    const Float c = std::cos(angle), s = std::sin(angle);
    const Float xs[4] = {local.left, local.right, local.left, local.right};
    const Float ys[4] = {local.top, local.top, local.bottom, local.bottom};
    for (int i = 0; i < 4; ++i)
    {
        sprite.corner[i].x = xs[i] * c + ys[i] * s + m_position.x;
        sprite.corner[i].y = -xs[i] * s + ys[i] * c + m_position.y;
        sprite.corner[i].color = color;
    }
}

Vector2 cControl::placePoint(Float x, Float y) const
{
    const Float angle = m_angle * degreesToRadians;
    const Float c = std::cos(angle), s = std::sin(angle);
    return Vector2(x * c + y * s + m_position.x, -x * s + y * c + m_position.y);
}

void cControl::setCorners(iGraphics::sSprite& sprite, const Rect& placed, UInt color)
{
    // Same corner order as placeCorners, but the rectangle is taken as already placed: no turn and
    // no move.
    const Float xs[4] = {placed.left, placed.right, placed.left, placed.right};
    const Float ys[4] = {placed.top, placed.top, placed.bottom, placed.bottom};
    for (int i = 0; i < 4; ++i)
    {
        sprite.corner[i].x = xs[i];
        sprite.corner[i].y = ys[i];
        sprite.corner[i].color = color;
    }
}

Bool cControl::isWholePixels(Float length)
{
    // Within a thousandth of a whole number: 31.9995 counts, 31.99 does not.
    return std::fabs(length - std::round(length)) < 1e-3f;
}

void cControl::moveOntoWholePixels(iGraphics::sSprite& sprite)
{
    // Width and height come from the diagonal corners 0 and 3, which is the size only when the
    // sprite is unturned. A sprite off whole sizes is left where it is; otherwise every corner
    // moves by one offset, so the size is kept.
    const Float width = sprite.corner[3].x - sprite.corner[0].x, height = sprite.corner[3].y - sprite.corner[0].y;
    if (!isWholePixels(width) || !isWholePixels(height))
        return;
    // From the middle and the whole size, so a size a hair off a whole number still rounds as its neighbours do.
    const Float dx = onWholePixel(sprite.corner[0].x + width / 2, width) - sprite.corner[0].x;
    const Float dy = onWholePixel(sprite.corner[0].y + height / 2, height) - sprite.corner[0].y;
    for (auto& corner : sprite.corner)
    {
        corner.x += dx;
        corner.y += dy;
    }
}

Float cControl::onWholePixel(Float middle, Float length)
{
    // The left or top edge for a centred length, rounded half up: middle 10.3 and length 5 give
    // floor(8.3), which is 8.
    return std::floor(middle - std::round(length) / 2 + 0.5f);
}

void cControl::makeSprites(std::vector<iGraphics::sSprite>& sprites, UInt frame, Float alpha)
{
    // One sprite only here: the list is cut or grown to one and filled as makeSprite fills
    // m_sprite.
    sprites.resize(1);
    makeSprite(sprites.front(), frame, alpha);
}

void cControl::makeElement(iGraphics::sElement&, UInt, Float) {}

void cControl::makeUnit(iGraphics::sUnit& unit)
{
    auto* animation = dynamic_cast<cAnimation*>(getAnimation());
    unit.mesh = dynamic_cast<iMesh*>(getMesh());
    unit.animation = animation;
    unit.texture = getCurrentTexture();
    // The key search starts again from the first key of every track.
    if (animation != nullptr)
    {
        // With anim_length 2 and a skeletal length of 4, position 0.5 plays at time 1; an
        // anim_length of 0 plays time 0.
        unit.key_cursors.assign(animation->getTrackCount(), 0);
        // The frame animation's position mapped onto the skeletal animation's length.
        unit.time = anim_length > 0 ? m_animPosition * animation->getLength() / anim_length : 0;
    }
    else
        unit.key_cursors.clear();

    // Models are made with y up and depth growing into the screen; the screen has y down and larger depths on
    // top. So the model is turned over (y and depth negated), scaled, turned by yaw about y and by pitch about x,
    // then placed at the centre and depth.
    Platform::sMatrix turnedOver = Platform::sMatrix::identity();
    turnedOver.m[0][0] = m_scale.x;
    turnedOver.m[1][1] = -m_scale.y;
    turnedOver.m[2][2] = -m_scale.z;
    Platform::sMatrix yaw, pitch, scaledAndYawed, turned;
    rotationAxis(yaw, Vector3(0, 1, 0), -m_yaw);
    rotationAxis(pitch, Vector3(1, 0, 0), -m_pitch);
    multiplyMatrix(scaledAndYawed, turnedOver, yaw);
    multiplyMatrix(turned, scaledAndYawed, pitch);
    turned.m[3][0] = m_position.x;
    turned.m[3][1] = m_position.y;
    turned.m[3][2] = m_deep;
    unit.world = turned;

    unit.lighting = m_lightingEnable;
    unit.light_table = m_lightTable;
    // The material's alphas are the colours' own alphas, faded with the control.
    const Float fade = getTransparency();
    auto faded = [fade](const DXColor& color) { return DXColor(color.r, color.g, color.b, color.a * fade); };
    unit.material.diffuse = faded(m_color);
    unit.material.ambient = faded(m_ambientColor);
    unit.material.specular = faded(m_specularColor);
    unit.material.emissive = faded(m_emissiveColor);
    unit.material.power = m_power;
    // The packed colour's alpha is m_alpha, which is the colour's own alpha, faded like the
    // material.
    unit.color = packColorSafe(DXColor(m_color.r, m_color.g, m_color.b, *m_alpha * fade));
}

const iGraphics::sSprite& cControl::getSprite()
{
    // With several sprites the first of the list stands for the control; an empty list falls back
    // to m_sprite.
    makeTransform();
    if (m_multiSprites && !m_sprites.empty())
        return m_sprites.front();
    return m_sprite;
}

const std::vector<iGraphics::sSprite>& cControl::getSprites()
{
    makeTransform();
    return m_sprites;
}

const iGraphics::sUnit& cControl::getUnit()
{
    makeTransform();
    return m_unit;
}

const iGraphics::sElement& cControl::getElement()
{
    makeTransform();
    return m_element;
}

const iGraphics::sSprite& cControl::getSecondSprite()
{
    makeTransform();
    return m_secondSprite;
}

void cControl::setMesh(iResource* mesh)
{
    Engine::guard("void cControl::setMesh(iResource* _resource)", [&] {
        // Only a real change resets the fade; setting the same mesh again keeps the fade and the
        // cached unit.
        if (mesh != getMesh())
        {
            m_blendCountdown = 0;
            m_unit.blend = 0;
            // The unit must not go on drawing the mesh released here.
            m_transformDirty = true;
        }
        cState::setMesh(mesh);
    });
}

void cControl::setAnimation(iResource* animation)
{
    Engine::guard("void cControl::setAnimation(iResource* _resource)", [&] {
        auto* old = dynamic_cast<cAnimation*>(getAnimation());
        auto* mesh = dynamic_cast<iMesh*>(getMesh());
        // Only a control already drawn as a unit has a pose to fade from; a hidden one shows none.
        if (m_isAniblend && old != nullptr && m_unit.mesh != nullptr && mesh != nullptr && isVisible())
            captureBlendPose(*old, *mesh);
        else
        {
            // A fading control that had a drawn unit but cannot capture now (hidden, or without a
            // mesh) drops its running countdown; blend goes to 0 either way.
            if (m_isAniblend && old != nullptr && m_unit.mesh != nullptr)
                m_blendCountdown = 0;
            m_unit.blend = 0;
        }
        auto* next = dynamic_cast<cAnimation*>(animation);
        if (next != nullptr)
            m_unit.key_cursors.assign(next->getTrackCount(), 0);
        else
            m_unit.key_cursors.clear();
        // The unit must not go on drawing the animation released here.
        m_transformDirty = true;
        // Last, so the old animation is still the current one while its pose is captured and the
        // cursors are set.
        cState::setAnimation(animation);
    });
}

void cControl::captureBlendPose(cAnimation& old, iMesh& mesh)
{
    std::vector<Platform::sMatrix>* bones = mesh.getBoneMatrices();
    // The renderer blends bone by bone, so the old pose fades out only when it has a matrix for every bone.
    if (bones != nullptr && bones->size() == old.getTrackCount() && m_animBlendTime > 0)
    {
        // A fade starts from the full old pose: blend 1 falls to 0 over m_animBlendTime in
        // process.
        m_blendCountdown = m_animBlendTime;
        m_unit.blend = 1;
    }
    else
    {
        m_blendCountdown = 0;
        m_unit.blend = 0;
    }
    // Even without a fade the bones are posed from the old animation whenever the mesh has bone
    // matrices.
    if (bones == nullptr)
        return;
    // The pose last drawn, a step on: the unit's own time, since other controls may have evaluated the shared
    // animation since. The unit's cursors serve only when they are the old animation's.
    const Bool ownCursors = m_unit.animation == &old && m_unit.key_cursors.size() == old.getTrackCount();
    // A unit time of 1.25 takes the pose at 1.26; without its own cursors the key search gets
    // null.
    old.setTime(m_unit.time + blendPoseStep, bones, ownCursors ? m_unit.key_cursors.data() : nullptr);
    m_unit.blend_from = old.getPoses();
}

void cControl::copyProperties(const cControl& source)
{
    Engine::guard("void cControl::copyProperties(const cControl& _source)", [&] {
        // State first, then a subset: unlike the copy constructor, tile, colour channels other
        // than alpha, AlphaRef, tag, the double and multi sprite flags, element settings and blend
        // settings are left as they were. Depth goes last through setDeep, so children follow.
        cState::operator=(source);
        m_angle = source.m_angle;
        *m_alpha = *source.m_alpha;
        m_position = source.m_position;
        m_size = source.m_size;
        m_renderType = source.m_renderType;
        m_animPosition = source.m_animPosition;
        m_inverceX = source.m_inverceX;
        m_inverceY = source.m_inverceY;
        m_pitch = source.m_pitch;
        m_yaw = source.m_yaw;
        m_scale = source.m_scale;
        m_lightingEnable = source.m_lightingEnable;
        m_lightTable = source.m_lightTable;
        m_ambientColor = source.m_ambientColor;
        m_specularColor = source.m_specularColor;
        m_emissiveColor = source.m_emissiveColor;
        m_power = source.m_power;
        setDeep(source.m_deep);
        m_transformDirty = true;
    });
}

void cControl::processCallbacks()
{
    const std::uint64_t serial = getSerial();
    // A callback returning true is finished and removed, false keeps it for the next call; erase
    // hands back the following element, so none is skipped.
    for (auto it = m_callbacks.begin(); it != m_callbacks.end();)
    {
        const Bool finished = (*it)(this);
        // A callback may delete the control.
        if (!isAlive(this, serial))
            return;
        if (finished)
            it = m_callbacks.erase(it);
        else
            ++it;
    }
}

void cControl::addProcessCallback(fProcessCallback callback)
{
    // A null callback is ignored; the same one may be added more than once and then runs once per
    // entry.
    if (callback != nullptr)
        m_callbacks.push_back(callback);
}

Bool cControl::hasProcessCallback(fProcessCallback callback) const
{
    return std::find(m_callbacks.begin(), m_callbacks.end(), callback) != m_callbacks.end();
}
