#pragma once
// One line of text in a bitmap font: the caption, counter or label of a screen. Keeps the text (translated through
// the string table when localised), the font and the font image, and lays the glyphs out with its spacing, scale,
// alignment and an optional arc. Draws either as one control with a sprite per glyph (every line loaded from a
// layout) or through one letter child per glyph (a line made in code).
#include "engine/Ui/cControl.h"

#include <list>

class cFont;
class cLetter;
class cTexture;

class cTextLine : public cControl
{
public:
    using LETTERS = std::list<cLetter*>;

    // Reads "RightToLeftEnable" and "TTFUsage" of the constants' section "game".
    explicit cTextLine(cView* parent);
    // Copies the style and the text; the copy makes letters of its own.
    cTextLine(const cTextLine& source);
    ~cTextLine() noexcept(false) override;

    void process() override;
    // The control's keys, then the line's; switches sprite mode on and builds the glyphs.
    void loadXML(iXML* xml) override;
    void showed() override;
    void disabled() override;
    void setAlpha(const Float& value) override;
    // Ignores a change that leaves every 8-bit channel as it was.
    void setColor(const DXColor& value) override;
    void makeSprite(iGraphics::sSprite& sprite, UInt frame, Float alpha) override;
    // The glyph sprites of sprite mode; the frame is not used.
    void makeSprites(std::vector<iGraphics::sSprite>& sprites, UInt frame, Float alpha) override;
    // The font image, which the line draws its sprites with.
    cTexture* getCurrentTexture() const override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;

    virtual const String& getTexture() const { return m_textureName; }
    virtual void setTexture(const String& name);
    // Sets the radius of the arc the glyphs follow (not the rotation: that is cControl::setAngle) and builds when
    // the glyphs are due for it.
    virtual void setAngle(Float arcDistance);
    virtual const Float& getMultiplier() const { return m_multiplier; }
    virtual void setMultiplier(Float multiplier);
    // 0 centred on the position, 1 the position is the left edge, 2 the right edge.
    virtual const UInt& getAlign() const { return m_align; }
    virtual void setAlign(UInt align);
    // The width of the glyphs as laid out, scaled; builds first when due.
    virtual const Float& getWidth();
    // The largest scaled glyph height the line has shown; never lowered. Builds first when due.
    virtual const Float& getHeight();
    virtual const Bool& getLocalized() const { return m_localized; }
    // Applies to later setText calls.
    virtual void setLocalized(Bool localized) { m_localized = localized; }
    // The build: positions the letters, or makes the glyph sprites in sprite mode; only when due.
    virtual void makeLetters();
    // The build of the system-font mode: draws no glyphs.
    virtual void makeTTF() {}

    // Translates the text when localised; makes or deletes letters so there is one per glyph to draw.
    void setText(const WString& text);
    // The text as shown: translated, before the right-to-left reversal.
    const WString& getText() const { return m_text; }
    Bool isCharAvail(char16_t character) const;
    const Float& getSpaceWidth() const { return m_spaceWidth; }
    // Reverses the text for right-to-left display, keeping each run of ASCII letters and digits in its order. The
    // result lives in one string of the function that the next call overwrites.
    static const WString& rotateString(const WString& text);

    const LETTERS& getLetters() const { return m_letters; }
    cFont* getFont() const { return m_font; }
    Bool isRightToLeft() const { return m_rightToLeft; }
    Bool isTTF() const { return m_ttf; }

protected:
    // One glyph of the layout: its record, its centre's distance from the origin (pen units, unscaled) and the
    // index of its character in the display text.
    struct sPlacedGlyph
    {
        Float left = 0;
        Float top = 0;
        Float right = 0;
        Float bottom = 0;
        Float width = 0;
        Float height = 0;
        Float pen = 0;
        UInt index = 0;
    };
    // Lays the display text out: the glyphs found, with width and height updated; returns the alignment shift.
    Float layGlyphs(std::vector<sPlacedGlyph>& glyphs, Bool tabIsSpace);
    // The stored text as displayed: looked up once more when localised, reversed when right to left.
    WString displayText() const;
    Bool hasGlyphSource() const;
    void build();
    void readConstants();

    LETTERS m_letters;
    WString m_text;
    String m_fontName;
    String m_textureName;
    Float m_spaceWidth = 10;
    Float m_letterDistance = 0;
    Float m_multiplier = 1;
    Float m_width = 0;
    Float m_height = 0;
    Float m_intersymbol = 1;
    Float m_arcDistance = 0;
    Float m_arcWidth = 0;
    UInt m_align = 0;
    Bool m_localized = true;
    cFont* m_font = nullptr;
    cTexture* m_texture = nullptr;
    Bool m_rightToLeft = false;
    Bool m_ignoreRightToLeft = false;
    Bool m_ttf = false;
    Vector2 m_baseOffset;
};
