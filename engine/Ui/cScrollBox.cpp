#include "engine/Ui/cScrollBox.h"

#include "engine/core/Guard.h"
#include "engine/core/cLogic.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

cScrollBox::cSlider::cSlider(cScrollBox* box) : cButton(box) {}

cScrollBox* cScrollBox::cSlider::box() const
{
    // Null while the box is being destroyed: it no longer takes part in a drag.
    return dynamic_cast<cScrollBox*>(getParent());
}

void cScrollBox::cSlider::hid()
{
    guard("void cScrollBox::cSlider::hid()", [&] {
        const std::uint64_t serial = getSerial();
        if (cScrollBox* owner = box(); owner != nullptr && owner->m_dragging)
        {
            owner->endDrag();
            // The drag callback may have deleted the box and with it the knob.
            if (!isAlive(this, serial))
                return;
        }
        cButton::hid();
    });
}

void cScrollBox::cSlider::clicked()
{
    guard("void cScrollBox::cSlider::clicked()", [&] {
        const std::uint64_t serial = getSerial();
        cButton::clicked();
        if (!isAlive(this, serial))
            return;
        if (cScrollBox* owner = box())
            owner->startDrag();
    });
}

void cScrollBox::cSlider::unclicked()
{
    guard("void cScrollBox::cSlider::unclicked()", [&] {
        const std::uint64_t serial = getSerial();
        cButton::unclicked();
        if (!isAlive(this, serial))
            return;
        if (cScrollBox* owner = box())
            owner->endDrag();
    });
}

cScrollBox::cScrollBox(cView* parent) : cButton(parent)
{
    m_slider = new cSlider(this);
}

void cScrollBox::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cButton::getXMLKeys(keys);
    keys.insert(keys.end(), {u"Max", u"Min", u"Value", u"Layout"});
}

void cScrollBox::startDrag()
{
    if (m_dragging)
        return;
    m_dragging = true;
    if (m_onDrag != nullptr)
        m_onDrag(this, true);
}

void cScrollBox::endDrag()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    if (m_onDrag != nullptr)
        m_onDrag(this, false);
}

void cScrollBox::clicked()
{
    guard("void cScrollBox::clicked()", [&] {
        const std::uint64_t serial = getSerial();
        cButton::clicked();
        if (!isAlive(this, serial))
            return;
        const Bool wasDragging = m_dragging;
        startDrag();
        // A press on the track beside the knob moves the knob there at once: a click whose release comes in the
        // same frame as its press ends the drag before any frame could follow the cursor.
        if (!wasDragging && isAlive(this, serial) && m_dragging &&
            !(m_slider->isVisible() && m_slider->pointInRect(cursorPosition())))
            follow();
    });
}

void cScrollBox::unclicked()
{
    guard("void cScrollBox::unclicked()", [&] {
        const std::uint64_t serial = getSerial();
        cButton::unclicked();
        if (isAlive(this, serial))
            endDrag();
    });
}

void cScrollBox::loadXML(iXML* xml)
{
    guard("void cScrollBox::loadXML(iXML* xml_doc)", [&] {
        if (xml == nullptr)
            return;
        cButton::loadXML(xml);
        iXML* slider = nullptr;
        if (m_slider != nullptr && xml->get("Slider", slider))
            m_slider->loadXML(slider);
        fromWString((*xml)[u"Max"], Max);
        fromWString((*xml)[u"Min"], Min);
        fromWString((*xml)[u"Value"], Value);
        Int layout = 0;
        fromWString((*xml)[u"Layout"], layout);
        Layout = layout;
        placeSlider();
    });
}

Bool cScrollBox::track(Float& start, Float& end) const
{
    Float half = 0, centre = 0, knob = 0;
    if (Layout == 0)
    {
        centre = m_position.x;
        half = m_size.x / 2;
        knob = m_slider != nullptr ? m_slider->getSize().x : 0;
    }
    else if (Layout == 1)
    {
        centre = m_position.y;
        half = m_size.y / 2;
        knob = m_slider != nullptr ? m_slider->getSize().y : 0;
    }
    else
    {
        start = end = 0;
        return false;
    }
    // The knob's centre keeps half the knob's length from either end, so the whole knob stays on the track; a
    // knob as long as the track or longer stands in its middle.
    const Float inset = std::clamp(knob / 2, 0.0f, half);
    start = centre - half + inset;
    end = centre + half - inset;
    return true;
}

Vector2 cScrollBox::cursorPosition()
{
    auto* logic = cLogic::getInstance();
    return logic != nullptr ? logic->getCursorPosition() : Vector2();
}

void cScrollBox::placeSlider()
{
    guard("void cScrollBox::placeSlider()", [&] {
        if (m_slider == nullptr)
            return;
        Float start = 0, end = 0;
        if (!track(start, end))
            return;
        // Without a range of values the knob stays at the start of the track.
        const Float range = Max - Min;
        const Float t = range != 0 ? (Value - Min) / range : 0;
        const Float along = start + (end - start) * t;
        m_slider->setPosition(Layout == 0 ? Vector2(along, m_position.y) : Vector2(m_position.x, along));
    });
}

void cScrollBox::follow()
{
    Float coordinate = Layout == 0 ? cursorPosition().x : cursorPosition().y;
    coordinate = std::sqrt(coordinate * coordinate);
    Float start = 0, end = 0;
    track(start, end);
    if (coordinate < start)
        coordinate = start;
    if (coordinate > end)
        coordinate = end;
    // A track without length gives no position along it: the value is the minimum.
    const Float length = end - start;
    const Float value = length > 0 ? Min + (Max - Min) * (coordinate - start) / length : Min;
    if (value == Value)
        return;
    Value = value;
    const std::uint64_t serial = getSerial();
    if (m_onChange != nullptr)
    {
        m_onChange(this, value);
        if (!isAlive(this, serial))
            return;
    }
    placeSlider();
}

void cScrollBox::process()
{
    guard("void cScrollBox::process()", [&] {
        if (m_dragging)
            follow();
    });
}

} // namespace Engine
