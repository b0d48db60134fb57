#pragma once
// One glyph of a text line drawn as a picture of its own: a rectangle of the font image at a position, size and
// colour that the owning line sets. Letters are children of their line, created and deleted by it; the text
// box's caret is a letter too. A letter never rotates or scales beyond its size.
#include "engine/Ui/cPicture.h"

class cLetter : public cPicture
{
public:
    explicit cLetter(cView* parent);

    // The sprite from the texture rectangle, the corners around the position and the letter colour; the colour's
    // own alpha byte is not used: the letter's alpha and its transparency give the alpha.
    void makeTransform() override;

    virtual const UInt& getLetterColor() const { return m_letterColor; }
    virtual void setLetterColor(UInt color);
    // Left, top, right, bottom in top-down texture space.
    virtual const Rect& getTextureRect() const { return m_textureRect; }
    virtual void setTextureRect(Float left, Float top, Float right, Float bottom);

private:
    Rect m_textureRect{0, 0, 1, 1};
    UInt m_letterColor = 0xFFFFFFFFu;
};
