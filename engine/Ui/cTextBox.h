#pragma once
// The one-line edit field of player names: a text line that takes every character typed while it is enabled,
// shows a blinking caret after the text and refuses characters that would make it wider than its limit. An owner
// can filter or replace characters before they are taken and hear about each one.
#include "engine/text/cTextLine.h"

class cLetter;
class cTextBox;

// Called with every typed character first; false refuses it, and it may replace the character.
using fConfirmChar = Bool (*)(char16_t& character);
// Called after every typed character the filter let through.
using fTextBoxChange = void (*)(cTextBox* box);

class cTextBox : public cTextLine
{
public:
    // Typed text is never translated: the line is not localised.
    explicit cTextBox(cView* parent);
    // A copy would share the caret of its source.
    cTextBox(const cTextBox&) = delete;
    cTextBox& operator=(const cTextBox&) = delete;
    ~cTextBox() noexcept(false) override;

    // The blink, then the line's build.
    void process() override;
    // The line's keys, "MaxLength" and "BlinkingPeriod"; makes the caret from the font's underscore.
    void loadXML(iXML* xml) override;
    void parentTransparenty() override;
    // Joins the process set and starts taking typed characters.
    void enabled() override;
    // Stops taking typed characters.
    void disabled() override;
    // Builds the glyphs and puts the caret after them.
    void makeLetters() override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;

    void setOnConfirmChar(fConfirmChar callback) { m_onConfirmChar = callback; }
    void setOnChange(fTextBoxChange callback) { m_onChange = callback; }

    // Takes one typed character as the keyboard binding delivers it.
    void typeChar(char16_t character);

    cLetter* getCaret() const { return m_caret; }
    Float getCaretWidth() const { return m_caretWidth; }
    // Whether the caret is in the shown half of its blink.
    Bool getCaretPhase() const { return m_caretPhase; }

    // The language of the keyboard layout in use, 0x040D for Hebrew and 0 otherwise. No layout can be asked for
    // portably, so it follows the typed letters: a Hebrew letter switches it to Hebrew, a letter of any other
    // script back; digits, punctuation and control characters leave it.
    static UInt keyboardLanguage();

    // Width limit in pixels: a character is taken only while caret, text and its advance stay below it.
    Float MaxLength = 10;
    // Seconds between two toggles of the caret.
    Float BlinkingPeriod = 0.7f;
    // The caret sits on the left of the text (right-to-left text typed on a Hebrew layout).
    Bool rtlCaretLeft = false;

private:
    static void onCharacter(UInt character, cView* view);
    static void noteLayout(char16_t character);
    void placeCaret();
    // Pixel size of the image behind the line's texture.
    Vector2 imageSize() const;

    fConfirmChar m_onConfirmChar = nullptr;
    fTextBoxChange m_onChange = nullptr;
    Bool m_caretPhase = true;
    Float m_blinkTime = 0;
    cLetter* m_caret = nullptr;
    Float m_caretWidth = 0;
};
