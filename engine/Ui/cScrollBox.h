#pragma once
// A slider: the box is the track (a picture button) and its child cSlider the knob. A press on the track or on
// the knob starts a drag and the release ends it; while dragging, the cursor's coordinate along the track sets
// the value linearly between Min and Max, and the knob sits where the value says. The knob's centre travels
// between the track's ends drawn in by half the knob's length, so the knob never stands past the track; a press
// on the track beside the knob brings the knob under the cursor at once.
#include "engine/Ui/cButton.h"

namespace Engine
{

class cScrollBox;
// Called when a drag changes the value, with the new value.
using fScrollChange = void (*)(cScrollBox* box, Float value);
// Called when a drag starts (true) and when it ends (false).
using fScrollDrag = void (*)(cScrollBox* box, Bool dragging);

class cScrollBox : public cButton
{
public:
    // The knob: a picture button whose parent is always its box; its press and release drive the box's drag,
    // and hiding it ends the drag.
    class cSlider : public cButton
    {
    public:
        explicit cSlider(cScrollBox* box);
        ~cSlider() noexcept(false) override = default;

        void hid() override;
        void unclicked() override;
        void clicked() override;

    private:
        cScrollBox* box() const;
    };

    explicit cScrollBox(cView* parent);
    cScrollBox(const cScrollBox&) = delete;
    ~cScrollBox() noexcept(false) override = default;

    // While dragging, follows the cursor; the box runs no picture hooks, frame animation or control step.
    void process() override;
    // The picture button's keys, the node "Slider" into the knob, "Max", "Min", "Value" and "Layout"; then the
    // knob is placed.
    void loadXML(iXML* xml) override;
    void unclicked() override;
    void clicked() override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;

    virtual fScrollDrag& getOnDrag() { return m_onDrag; }
    virtual void setOnDrag(const fScrollDrag& callback) { m_onDrag = callback; }
    virtual fScrollChange& getOnChange() { return m_onChange; }
    virtual void setOnChange(const fScrollChange& callback) { m_onChange = callback; }

    // Puts the knob where the value lies along its travel; called after changing Value, Min or Max directly.
    // The value is not clamped here. A track without a value range keeps the knob at its start.
    void placeSlider();

    cSlider* getSlider() const { return m_slider; }
    Bool isDragging() const { return m_dragging; }

    // 0 horizontal (Min at the left end), 1 vertical (Min at the top end).
    Int Layout = 0;
    Float Max = 0;
    Float Min = 0;
    Float Value = 0;

private:
    void startDrag();
    void endDrag();
    // The value and the knob from the cursor's coordinate along the track, with the change callback.
    void follow();
    // The ends of the knob's travel along the track's axis; false for a layout that has none.
    Bool track(Float& start, Float& end) const;
    static Vector2 cursorPosition();

    cSlider* m_slider = nullptr;
    Bool m_dragging = false;
    fScrollChange m_onChange = nullptr;
    fScrollDrag m_onDrag = nullptr;
};

} // namespace Engine

using Engine::cScrollBox;
