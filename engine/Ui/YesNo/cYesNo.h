#pragma once
// The modal yes/no confirmation: a nine-slice panel with a question and two captioned buttons, laid out from an
// XML file, one callback per answer. While enabled, and while the modal layer holds it aside unanswered, it keeps its
// owner view disabled; enabled, it answers Enter and Space (Yes) and Escape (No); it can hold Yes disabled for a
// while after it is shown.
#include "engine/Ui/cBorder.h"

class cMultilineText;

namespace Engine
{
class cTextAnimButton;

class cYesNo : public cBorder
{
public:
    // Receives the dialog.
    using onSelect = void (*)(cView* dialog);

    // A root view of its own; parent only becomes the owner kept disabled. A null file means "UI/YesNo.xml".
    cYesNo(cView* parent, const char* xml_file = nullptr);
    // An enabled dialog first unbinds its keys and enables its owner again.
    ~cYesNo() noexcept(false) override;

    void process() override;
    // The border keys of the root, then of "Background", then "PauseYes" and the children's elements.
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // Restarts the pause of the Yes button.
    void showed() override;
    // Disables the owner and binds the keys.
    void enabled() override;
    // Enables the owner (unless the modal layer holds the question aside, unanswered) and unbinds the keys.
    void disabled() override;

    void setOnYes(onSelect callback) { m_onYes = callback; }
    void setOnNo(onSelect callback) { m_onNo = callback; }

    // Run the dialog's callback for the answer; self is the yes (no) button.
    static void onYes(cView* self);
    static void onNo(cView* self);

    cTextAnimButton* getYesButton() const { return m_yesButton; }
    cTextAnimButton* getNoButton() const { return m_noButton; }
    cMultilineText* getText() const { return m_text; }
    cView* getOwner() const { return m_owner; }

    // Seconds during which Yes stays disabled after the dialog is shown; 0 leaves the Yes button alone.
    Float PauseYes = 0;
    Float pauseLeft = 0;
    // Whether Enter answers Yes; read when the dialog is enabled.
    Bool enterIsYes = true;

private:
    // The default answer: the dialog is deleted at the end of the frame.
    static void close(cView* dialog);
    // Enter and Space: a Yes button held disabled (by the pause) ignores them, as it ignores the mouse.
    static void onYesKey(cView* self);

    cTextAnimButton* m_yesButton = nullptr;
    cTextAnimButton* m_noButton = nullptr;
    cMultilineText* m_text = nullptr;
    onSelect m_onYes = close;
    onSelect m_onNo = close;
    cView* m_owner = nullptr;
};
} // namespace Engine

using Engine::cYesNo;
