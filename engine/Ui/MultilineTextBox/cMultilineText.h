#pragma once
// A block of text as a column of text lines: split at line feeds, optionally wrapped to the width of the box,
// placed one interline apart and aligned vertically in the box. Every line is a copy of a hidden prototype line
// loaded from the box's own node, so all style keys of a text line apply. The box itself draws nothing.
#include "engine/Ui/cControl.h"

#include <list>

class cTextLine;

class cMultilineText : public cControl
{
public:
    using LINES = std::list<cTextLine*>;

    explicit cMultilineText(cView* parent);
    // Copies the style and the prototype, then builds the lines of the source's text at once.
    cMultilineText(const cMultilineText& source);
    ~cMultilineText() noexcept(false) override;

    void process() override;
    // The view's keys, the prototype line from the same node, then the box's keys; builds the lines.
    void loadXML(iXML* xml) override;
    // As a plain view: the box never joins the draw list, its lines do.
    void showed() override;
    void hid() override;
    // On the box, the prototype and every line.
    void setAlpha(const Float& value) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;

    virtual const WString& getText() const { return m_text; }
    // A new text rebuilds the lines now, or at the next process.
    virtual void setText(const WString& text, Bool now);
    // These apply at the next rebuild.
    virtual const Bool& getLocalized() const { return m_localized; }
    virtual void setLocalized(Bool localized) { m_localized = localized; }
    virtual const Bool& getWrapText() const { return m_wrapText; }
    virtual void setWrapText(Bool wrap) { m_wrapText = wrap; }
    // 0 breaks at spaces only; any other value breaks at spaces, else inside words.
    virtual const UInt& getWrapStyle() const { return m_wrapStyle; }
    virtual void setWrapStyle(UInt style) { m_wrapStyle = style; }
    // 0 the block centred on the position, 1 its top edge, 2 its bottom edge, else the first line at the position.
    virtual const UInt& getVerticalAlign() const { return m_verticalAlign; }
    virtual void setVerticalAlign(UInt align) { m_verticalAlign = align; }

    // Marks the lines for rebuilding at the next process.
    void textChanged() { m_linesDirty = true; }
    // Discards the lines and makes them again from the text.
    void makeLines();

    const LINES& getLines() const { return m_lines; }
    cTextLine* getPrototype() const { return m_prototype; }
    const Float& getInterlinear() const { return m_interlinear; }

protected:
    // A copy of the prototype as line k of the box, shown and enabled.
    cTextLine* newLine(UInt k);
    // Breaks the last line, which shows the paragraph piece, into as many lines as the box width needs.
    void wrapLine(const WString& piece);

private:
    LINES m_lines;
    cTextLine* m_prototype = nullptr;
    WString m_text;
    Bool m_linesDirty = true;
    Float m_interlinear = 40;
    Bool m_localized = true;
    UInt m_verticalAlign = 3;
    DXColor m_lineColor;
    Bool m_wrapText = false;
    UInt m_wrapStyle = 0;
    // The index of the line being made while the lines are rebuilt.
    UInt m_lineIndex = 0;
};
