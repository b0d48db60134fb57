#pragma once
// A radial progress control: a pie of the control's texture, drawn as one triangle fan, that opens clockwise or
// counter-clockwise from a start angle in proportion to value over maxValue, with optional shadow and corner
// pictures (children) placed at the pie's two edges, the shadows one depth unit below it and the corners above.
#include "engine/Ui/cPicture.h"

class cProgressRadial : public cControl
{
public:
    explicit cProgressRadial(cView* parent);
    cProgressRadial(const cProgressRadial&) = delete;
    ~cProgressRadial() noexcept(false) override = default;

    // The control's keys, "angle_offset", "clockwise", "increase", "sides", then the nodes "ShadowBegin",
    // "ShadowEnd", "CornerBegin" and "CornerEnd". The values are set by code.
    void loadXML(iXML* xml) override;
    // The depth of the control and its subtree, then the shadows just below it and the corners just above.
    void setDeep(const Float& deep) override;
    // The fan: the centre, then the rim from the start angle to the end angle; places the edge pictures.
    void makeElement(iGraphics::sElement& element, UInt frame, Float alpha) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;

    // The setters store a value that differs and mark the element for rebuilding.
    virtual const Float& getMaxValue() const { return m_maxValue; }
    virtual void setMaxValue(const Float& value) { assign(m_maxValue, value); }
    virtual const Float& getValue() const { return m_value; }
    virtual void setValue(const Float& value) { assign(m_value, value); }
    virtual const Bool& getClockwise() const { return m_clockwise; }
    virtual void setClockwise(const Bool& value) { assign(m_clockwise, value); }
    virtual const Bool& getIncrease() const { return m_increase; }
    virtual void setIncrease(const Bool& value) { assign(m_increase, value); }
    virtual const UInt& getSides() const { return m_sides; }
    virtual void setSides(const UInt& value) { assign(m_sides, value); }

    cPicture* getShadowBegin() const { return m_shadowBegin; }
    cPicture* getShadowEnd() const { return m_shadowEnd; }
    cPicture* getCornerBegin() const { return m_cornerBegin; }
    cPicture* getCornerEnd() const { return m_cornerEnd; }

    // The start angle in degrees: 0 points up, positive angles turn clockwise on the screen.
    Float angle_offset = 0;

private:
    Float m_maxValue = 1;
    Float m_value = 0;
    Bool m_clockwise = false;
    Bool m_increase = false;
    UInt m_sides = 16;
    cPicture* m_shadowBegin = nullptr;
    cPicture* m_shadowEnd = nullptr;
    cPicture* m_cornerBegin = nullptr;
    cPicture* m_cornerEnd = nullptr;
};
