#pragma once
// A picture drawn as a nine-slice frame: the texture is cut into four corners, four edges and a middle laid over
// the control's rectangle, the corners at their pixel size, the edges and the middle stretched or tiled. Dialog
// panels derive from it; it can also carry decoration children (pictures, borders, texts, effects) from its node.
#include "engine/Ui/cPicture.h"

#include <vector>

namespace Engine
{

class cBorder : public cPicture
{
public:
    explicit cBorder(cView* parent);
    ~cBorder() noexcept(false) override = default;

    // The picture keys, the decoration children, then the border keys; from then on the control draws its slices.
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // The nine slices as sprites in screen coordinates; the frame argument is not used (the current texture is).
    void makeSprites(std::vector<iGraphics::sSprite>& sprites, UInt frame, Float alpha) override;
    // Creates the children of "Background", "BackText", "BackMultitext" and "BackNova" under this border.
    virtual void loadBack(iXML* xml);

    Vector2 textureSize;
    Vector2 sliceTopLeft;
    Vector2 sliceBottomRight;
    Vector2 outset;
    Bool tileTop = false;
    Bool tileLeft = false;
    Bool tileRight = false;
    Bool tileBottom = false;
    Bool tileMiddle = false;

    // Creates the decoration children of a node under parent, in creation order: the construction shared by
    // borders and screens.
    static std::vector<cView*> makeBackground(cView* parent, iXML* xml);

private:
    // The nine parts of a rectangle, in the order top-left, top-right, bottom-left, bottom-right corners, then
    // the top, bottom, left and right edges, then the middle.
    void makeSliceRects(const Rect& outer, const Vector2& grow, Rect (&slices)[9]) const;
    void makeSlice(std::vector<iGraphics::sSprite>& sprites, const Rect& source, const Rect& destination, Float alpha,
                   Bool tiled) const;
    void makeSliceSprite(std::vector<iGraphics::sSprite>& sprites, const Rect& source, const Rect& destination,
                         Float alpha) const;
};

} // namespace Engine

using Engine::cBorder;

// The control's rectangle from its centre and size.
Rect getRect(const cControl* control);
// Whether two rectangles overlap; rectangles that only touch do.
Bool isRectsIntersect(const Rect& a, const Rect& b);
