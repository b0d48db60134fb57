#pragma once
// A progress bar: a picture whose visible part is cut from one side in proportion to its current value over its
// maximum, with an optional indicator picture (the lid, a child of the bar) kept on the moving edge. The value is
// clamped into [0, maximum] and stored back whenever the picture is rebuilt.
#include "engine/Ui/cPicture.h"

class cProgressFloat : public cPicture
{
public:
    explicit cProgressFloat(cView* parent);
    cProgressFloat(const cProgressFloat&) = delete;
    ~cProgressFloat() noexcept(false) override = default;

    // The picture's keys, "ProgressMaxValue", "ProgressCurrentValue", "Side" (0 when absent) and the node "Lid";
    // then the bar is rebuilt.
    void loadXML(iXML* xml) override;
    // Builds the cut sprite and the two edge points when the picture has changed.
    void makeTransform() override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;

    virtual cPicture* getLid() const { return m_lid; }
    // The value setters rebuild the bar at once.
    virtual void setMaxValue(Float value);
    virtual Float getMaxValue() const { return m_maxValue; }
    virtual void setCurrentValue(Float value);
    virtual Float getCurrentValue() const { return m_currentValue; }
    // The centres of the anchored and of the moving edge after the last rebuild, in the coordinates of position.
    virtual const Vector2& getFixedEdgePoint() const { return m_fixedEdgePoint; }
    virtual const Vector2& getProgressPoint() const { return m_progressPoint; }
    // The moving edge: 0 left, 1 right, 2 top, 3 bottom; any other value shows the whole picture.
    virtual const UInt& getSide() const { return m_side; }
    // Stores the side only; it shows at the next rebuild.
    virtual void setSide(const UInt& side) { m_side = side; }

    // Rebuilds the bar now and moves the lid onto the moving edge.
    void progressChanged();

private:
    Float m_maxValue = 100;
    Float m_currentValue = 0;
    UInt m_side = 2;
    cPicture* m_lid = nullptr;
    Vector2 m_fixedEdgePoint;
    Vector2 m_progressPoint;
};
