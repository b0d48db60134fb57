#include "engine/Ui/cScrollBox.h"

#include "engine/core/Guard.h"
#include "engine/core/cLogic.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"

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
        if (isAlive(this, serial))
            startDrag();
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
    if (Layout == 0)
    {
        start = m_position.x - m_size.x / 2;
        end = m_position.x + m_size.x / 2;
        return true;
    }
    if (Layout == 1)
    {
        start = m_position.y - m_size.y / 2;
        end = m_position.y + m_size.y / 2;
        return true;
    }
    start = end = 0;
    return false;
}

void cScrollBox::placeSlider()
{
    guard("void cScrollBox::placeSlider()", [&] {
        if (m_slider == nullptr)
            return;
        // Without a range of values the knob stays at the start of the track.
        const Float range = Max - Min;
        const Float t = range != 0 ? (Value - Min) / range : 0;
        if (Layout == 0)
            m_slider->setPosition(Vector2(m_position.x - m_size.x / 2 + m_size.x * t, m_position.y));
        else if (Layout == 1)
            m_slider->setPosition(Vector2(m_position.x, m_position.y - m_size.y / 2 + m_size.y * t));
    });
}

void cScrollBox::process()
{
    guard("void cScrollBox::process()", [&] {
        if (!m_dragging)
            return;
        auto* logic = cLogic::getInstance();
        const Vector2 cursor = logic != nullptr ? logic->getCursorPosition() : Vector2();
        Float coordinate = Layout == 0 ? cursor.x : cursor.y;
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
    });
}

} // namespace Engine
