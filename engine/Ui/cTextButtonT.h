#pragma once
// A frame button with a caption: a text line child that follows the button's alpha and depth and whose glyphs
// spread away from the line while the button is hovered. The caption keeps per-state colours, offsets and scales
// that the coloured kind (cTextAnimButton) applies.
#include "engine/Ui/cAnimButton.h"
#include "engine/text/cTextLine.h"

#include <array>

namespace Engine
{

template <class ButtonClass, class TextClass> class cTextButtonT : public ButtonClass
{
public:
    // The caption: a text line with per-state settings and the glyph spread animation.
    class cBtnText : public TextClass
    {
    public:
        explicit cBtnText(cView* parent);

        // The line's build, then one step of the glyph animation while it runs.
        void process() override;
        // The line's keys, then the animation and the per-state keys.
        void loadXML(iXML* xml) override;
        void getXMLKeys(std::vector<const char16_t*>& keys) const override;

        // On while the button is hovered: the glyphs are driven away from the line.
        Bool spread = false;
        // Distance of a spread glyph's centre from the line; 0 switches the animation off.
        Float Offset = 100;
        // Glyph speed in position units per second.
        Float Speed = 200;
        Bool moving = false;
        // Indexed by eButtonState.
        std::array<DXColor, 4> colors;
        std::array<Vector2, 4> offsets;
        std::array<Float, 4> multipliers{1, 1, 1, 1};
    };

    explicit cTextButtonT(cView* parent);
    // A copy would share the caption of its source.
    cTextButtonT(const cTextButtonT&) = delete;
    cTextButtonT& operator=(const cTextButtonT&) = delete;
    ~cTextButtonT() noexcept(false) override = default;

    // The button's keys, then the node "Text" into the caption, which is placed on the button just above it.
    void loadXML(iXML* xml) override;
    void setAlpha(const Float& value) override;
    void setState(eButtonState state) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;

    // Changes the caption only when the text differs from what it shows.
    void setText(const WString& text);

    // On: the caption keeps the position of its own node; off: it is placed on the button.
    Bool UseTextPosition = false;
    // Owned through the view tree; never null.
    cBtnText* caption = nullptr;
};

extern template class cTextButtonT<cAnimButton, cTextLine>;
using cTextButton = cTextButtonT<cAnimButton, cTextLine>;

} // namespace Engine

using Engine::cTextButton;
using Engine::cTextButtonT;
