/*
 * Draws radial progress as a triangle fan: a centre vertex, then rim vertices from a start angle
 * to an end angle, with texture coordinates mapped from the unit circle onto the frame's texture
 * rectangle. loadXML reads the offset, direction, increase flag and segment count, plus up to four
 * attachment pictures. setDeep keeps shadows one depth below the control and corners one above.
 * makeElement clamps the count and value, derives the sweep, moves the attachments to the pie's
 * edges and rebuilds the vertices.
 */
#include "engine/Ui/cProgressRadial.h"

#include "engine/Ui/sFrameTexture.h"
#include "engine/core/Guard.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"

#include <cmath>

namespace
{

constexpr Float degreesToRadians = 0.0174532924f;
constexpr Float radiansToDegrees = 57.29578f;
constexpr Float fullCircle = 6.2831855f;
constexpr Float quarterCircle = 1.5707964f;
// The Direct3D triangle-fan primitive.
constexpr UInt triangleFan = 6;
constexpr UInt fewestSides = 3;
// More segments than this add nothing visible and would only fill the renderer's buffers.
constexpr UInt mostSides = 360;

// An attachment at an edge of the pie: turned with the edge and halfway out along it.
void placeAttachment(cPicture* picture, Float edge, const Vector2& centre, Float width)
{
    if (picture == nullptr)
        return;
    // This is the same quarter-turn shift the rim vertices use, so angle 0 points along (0, -1)
    // and the attachment lines up with its rim edge.
    const Float t = edge - quarterCircle;
    picture->setAngle(-t * radiansToDegrees);
    // A quarter of the width is half the radius: width 100 places the picture 25 units out along
    // the edge.
    picture->setPosition(Vector2(centre.x + std::cos(t) * width * 0.25f, centre.y + std::sin(t) * width * 0.25f));
}

} // namespace

cProgressRadial::cProgressRadial(cView* parent) : cControl(parent)
{
    // The control draws through its element, which makeElement fills as a fan.
    setDrawElement(true);
    setElementDrawType(triangleFan);
}

void cProgressRadial::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cControl::getXMLKeys(keys);
    keys.insert(keys.end(), {u"angle_offset", u"clockwise", u"increase", u"sides"});
}

void cProgressRadial::loadXML(iXML* xml)
{
    Engine::guard("void cProgressRadial::loadXML(iXML* xml_doc)", [&] {
        if (xml == nullptr)
            return;
        cControl::loadXML(xml);
        fromWString((*xml)[u"angle_offset"], angle_offset);
        fromWString((*xml)[u"clockwise"], m_clockwise);
        fromWString((*xml)[u"increase"], m_increase);
        fromWString((*xml)[u"sides"], m_sides);
        // Each node found makes a new picture child; an absent node leaves that pointer as it was.
        const std::pair<const char*, cPicture**> attachments[] = {{"ShadowBegin", &m_shadowBegin},
                                                                  {"ShadowEnd", &m_shadowEnd},
                                                                  {"CornerBegin", &m_cornerBegin},
                                                                  {"CornerEnd", &m_cornerEnd}};
        for (const auto& [name, member] : attachments)
        {
            iXML* node = nullptr;
            if (!xml->get(name, node))
                continue;
            *member = new cPicture(this);
            (*member)->loadXML(node);
        }
    });
}

void cProgressRadial::setDeep(const Float& deep)
{
    Engine::guard("void cProgressRadial::setDeep( const Float& v )", [&] {
        cControl::setDeep(deep);
        for (cPicture* shadow : {m_shadowBegin, m_shadowEnd})
            if (shadow != nullptr)
                shadow->setDeep(deep - 1);
        for (cPicture* corner : {m_cornerBegin, m_cornerEnd})
            if (corner != nullptr)
                corner->setDeep(deep + 1);
    });
}

void cProgressRadial::makeElement(iGraphics::sElement& element, UInt, Float alpha)
{
    Engine::guard("void cProgressRadial::makeElement( iGraphics::sElement& _element, UInt _frame, Float _alpha )", [&] {
        // The count is stored back clamped: 2 becomes 3, 1000 becomes 360.
        if (m_sides < fewestSides)
            m_sides = fewestSides;
        if (m_sides > mostSides)
            m_sides = mostSides;
        if (m_maxValue < m_value)
            m_value = m_maxValue;
        // A value that is not a number counts as nothing done.
        if (!(m_value >= 0))
            m_value = 0;
        Float done = m_maxValue > 0 ? m_value / m_maxValue : 0;
        if (!(done >= 0))
            done = 0;
        // Value 25 of 100 gives done 0.25; with increase off the pie shows the remaining 0.75.
        const Float shown = m_increase ? done : 1 - done;
        element.vertices.clear();

        const Float step = fullCircle / static_cast<Float>(m_sides);
        const Float radius = m_size.x * 0.5f;
        Float offset = angle_offset * degreesToRadians;
        if (!std::isfinite(offset))
            offset = 0;
        const Float sweep = fullCircle * shown;
        // With offset 0 and shown 0.25, clockwise runs from 0 to a quarter turn; otherwise it runs
        // from minus a quarter turn to 0, so both directions grow from the same edge.
        const Float start = m_clockwise ? offset : offset - sweep;
        const Float end = m_clockwise ? offset + sweep : offset;

        if (m_shadowBegin != nullptr || m_cornerBegin != nullptr)
        {
            placeAttachment(m_shadowBegin, start, m_position, m_size.x);
            placeAttachment(m_cornerBegin, start, m_position, m_size.x);
        }
        if (m_shadowEnd != nullptr || m_cornerEnd != nullptr)
        {
            placeAttachment(m_shadowEnd, end, m_position, m_size.x);
            placeAttachment(m_cornerEnd, end, m_position, m_size.x);
        }

        const sFrameTexture texture = sFrameTexture::of(*this, getAnimFrame());
        const Float uA = texture.left, vA = texture.top;
        const Float du = texture.right - texture.left, dv = texture.bottom - texture.top;
        const UInt color = spriteColor(alpha);

        // The centre vertex samples the middle of the frame's texture rectangle.
        element.vertices.push_back({m_position.x, m_position.y, color, uA + du * 0.5f, vA + dv * 0.5f});
        // One rim vertex per segment and the closing one; the count also bounds a walk that rounding
        // would keep short of the end.
        const UInt most = m_sides + 2;
        Float a = start;
        for (UInt n = 0; n < most; ++n)
        {
            const Float t = a - quarterCircle;
            const Float c = std::cos(t), s = std::sin(t);
            // Cosine and sine from -1 to 1 map onto the texture rectangle, so the texture shows as
            // a disc inscribed in it; the radius comes from the width alone.
            element.vertices.push_back({m_position.x + c * radius, m_position.y + s * radius, color,
                                        uA + (c + 1) * 0.5f * du, vA + (s + 1) * 0.5f * dv});
            // The walk stops once a vertex lies within 0.001 of the end. A sweep of an eighth turn
            // with four sides pushes 0, then clamps the next step to the end, pushes it and stops.
            if (end - 0.001f <= a)
                break;
            a += step;
            if (a > end)
                a = end;
        }
    });
}
