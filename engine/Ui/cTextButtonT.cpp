/*
 * Implements the captioned button template and its caption line, explicitly instantiated for
 * cAnimButton with cTextLine. The button creates its caption as a child when it is constructed,
 * loads it from the layout's "Text" node, and forwards alpha and state changes to it. A state
 * change sets the caption's spread flag and restarts its animation. The caption's process then
 * moves each glyph sprite a bounded distance per frame, toward its resting place on the line or,
 * while spread, alternately to either side of it, and stops once all glyphs have arrived. The
 * per-state colours, offsets and scales are only loaded here, for a subclass to apply.
 */
#include "engine/Ui/cTextButtonT.h"

#include "engine/core/Guard.h"
#include "engine/core/cTimer.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"

#include <cmath>

namespace Engine
{

namespace
{

// A glyph closer to its target than this counts as on it, so rounding cannot keep the animation running.
constexpr Float arrivedDistance = 1e-3f;

// Zero when no timer exists, so glyphs stand still instead of moving.
Float scaledFrameTime()
{
    auto* timer = cTimer::getInstance();
    return timer != nullptr ? timer->getScaledFrameTime() : 0.0f;
}

// All four corners shift, so the glyph keeps its height.
void moveRecord(iGraphics::sSprite& sprite, Float dy)
{
    for (auto& corner : sprite.corner)
        corner.y += dy;
}

// The mean of the top-right and bottom-left corners' y.
Float centreY(const iGraphics::sSprite& sprite)
{
    // Corners 1 and 2 are diagonal, so their mean is the quad's vertical centre.
    return (sprite.corner[1].y + sprite.corner[2].y) / 2;
}

// Where a glyph rests on the line: centred on it, on whole pixels as the line lays a glyph of whole-pixel height.
Float restingCentreY(const iGraphics::sSprite& sprite, Float lineY)
{
    // A fractional height such as 12.5 rests exactly on lineY. A whole height adds half its
    // rounded value to cControl::onWholePixel's result.
    const Float height = sprite.corner[3].y - sprite.corner[0].y;
    if (!cControl::isWholePixels(height))
        return lineY;
    return cControl::onWholePixel(lineY, height) + std::round(height) / 2;
}

} // namespace

template <class ButtonClass, class TextClass>
cTextButtonT<ButtonClass, TextClass>::cBtnText::cBtnText(cView* parent) : TextClass(parent)
{
    // Every state starts with the line's current colour.
    colors.fill(this->getColor());
}

template <class ButtonClass, class TextClass>
void cTextButtonT<ButtonClass, TextClass>::cBtnText::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    TextClass::getXMLKeys(keys);
    keys.insert(keys.end(), {u"Offset", u"Speed", u"color_disabled", u"color_hover", u"color_pressed", u"offset",
                             u"offset_disabled", u"offset_hover", u"offset_pressed", u"Multiplier_disabled",
                             u"Multiplier_hover", u"Multiplier_pressed"});
}

template <class ButtonClass, class TextClass> void cTextButtonT<ButtonClass, TextClass>::cBtnText::loadXML(iXML* xml)
{
    guard("void cTextButtonT<_BaseClass>::cBtnText::loadXML(iXML* xml_doc)", [&] {
        TextClass::loadXML(xml);
        if (xml == nullptr)
            return;
        fromWString((*xml)[u"Offset"], Offset);
        fromWString((*xml)[u"Speed"], Speed);

        // The states start from the colour the line itself loaded, and the three state keys then
        // override their own entries.
        colors.fill(this->getColor());
        fromWString((*xml)[u"color_disabled"], colors[BS_DISABLED]);
        fromWString((*xml)[u"color_hover"], colors[BS_HOVER]);
        fromWString((*xml)[u"color_pressed"], colors[BS_PRESSED]);

        // The normal offset is read first and copied to every state, so each state key overrides a
        // shared base.
        fromWString((*xml)[u"offset"], offsets[BS_NORMAL]);
        offsets.fill(offsets[BS_NORMAL]);
        fromWString((*xml)[u"offset_disabled"], offsets[BS_DISABLED]);
        fromWString((*xml)[u"offset_hover"], offsets[BS_HOVER]);
        fromWString((*xml)[u"offset_pressed"], offsets[BS_PRESSED]);

        // Every state scales as the line itself does unless its own key says otherwise; a node without
        // "Multiplier" keeps the line's scale rather than shrinking the caption to nothing.
        multipliers.fill(this->getMultiplier());
        fromWString((*xml)[u"Multiplier_disabled"], multipliers[BS_DISABLED]);
        fromWString((*xml)[u"Multiplier_hover"], multipliers[BS_HOVER]);
        fromWString((*xml)[u"Multiplier_pressed"], multipliers[BS_PRESSED]);
    });
}

template <class ButtonClass, class TextClass> void cTextButtonT<ButtonClass, TextClass>::cBtnText::process()
{
    guard("void cTextButtonT<_BaseClass>::cBtnText::process()", [&] {
        // The serial is taken before the base process, which may delete the caption; the check
        // below then returns before any member is touched.
        const std::uint64_t serial = this->getSerial();
        TextClass::process();
        if (!cView::isAlive(this, serial) || !moving)
            return;
        const Float dt = scaledFrameTime();
        // Offset 0 ends the animation at once and leaves the glyphs wherever they are.
        if (Offset == 0)
        {
            moving = false;
            return;
        }
        const Float lineY = this->getPosition().y;
        Bool moved = false;
        std::size_t i = 0;
        for (iGraphics::sSprite& sprite : this->m_sprites)
        {
            const Float rest = restingCentreY(sprite, lineY);
            // Even-indexed glyphs aim at rest + Offset and odd ones at rest - Offset, so
            // neighbours move apart in opposite directions.
            const Float target = !spread ? rest : (i % 2 == 0 ? rest + Offset : rest - Offset);
            ++i;
            const Float centre = centreY(sprite);
            // With target 150, centre 120, Speed 200 and dt 0.1, the glyph moves 20 to 140 and is
            // still 10 short. The next frame would pass the target, so the glyph is put at 150.
            if (std::fabs(target - centre) <= arrivedDistance)
                continue;
            moved = true;
            const Float direction = target > centre ? 1.0f : -1.0f;
            moveRecord(sprite, Speed * dt * direction);
            const Float left = target - centreY(sprite);
            // Reached or passed: put the centre on the target.
            if (!(left * direction > 0))
                moveRecord(sprite, left);
        }
        // The animation runs until a frame in which no glyph had to move.
        moving = moved;
    });
}

template <class ButtonClass, class TextClass>
cTextButtonT<ButtonClass, TextClass>::cTextButtonT(cView* parent) : ButtonClass(parent)
{
    // The caption is a child, so cView's destructor deletes it along with the button.
    guard("cTextButtonT<_BaseClass>::cTextButtonT(cView* _parent)", [&] { caption = new cBtnText(this); });
}

template <class ButtonClass, class TextClass>
void cTextButtonT<ButtonClass, TextClass>::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    ButtonClass::getXMLKeys(keys);
    keys.push_back(u"UseTextPosition");
}

template <class ButtonClass, class TextClass> void cTextButtonT<ButtonClass, TextClass>::loadXML(iXML* xml)
{
    guard("void cTextButtonT<_BaseClass>::loadXML(iXML* xml_doc)", [&] {
        ButtonClass::loadXML(xml);
        if (xml == nullptr)
            return;
        iXML* text = nullptr;
        // Without a "Text" node the caption keeps its defaults but is still placed and layered
        // below.
        if (xml->get("Text", text) && text != nullptr)
            caption->loadXML(text);
        fromWString((*xml)[u"UseTextPosition"], UseTextPosition);
        // This runs after the caption's loadXML, so the button's position overrides the Text
        // node's unless UseTextPosition is set.
        if (!UseTextPosition)
            caption->setPosition(this->getPosition());
        caption->setDeep(this->getDeep() + 1);
        this->markDirty();
    });
}

template <class ButtonClass, class TextClass> void cTextButtonT<ButtonClass, TextClass>::setAlpha(const Float& value)
{
    guard("void cTextButtonT<_BaseClass>::setAlpha(const Float& _alpha)", [&] {
        // Calls cControl's setAlpha directly, which skips any override between it and ButtonClass.
        cControl::setAlpha(value);
        caption->setAlpha(value);
    });
}

template <class ButtonClass, class TextClass> void cTextButtonT<ButtonClass, TextClass>::setState(eButtonState state)
{
    guard("void cTextButtonT<_BaseClass>::setState(eButtonState _state)", [&] {
        cButtonPrototype::setState(state);
        // Only states from BS_DISABLED to BS_PRESSED restart the glyphs. Spread is on for hover
        // alone, so leaving hover draws the glyphs back to rest.
        if (state >= BS_DISABLED && state <= BS_PRESSED)
        {
            caption->spread = state == BS_HOVER;
            caption->moving = true;
        }
    });
}

template <class ButtonClass, class TextClass> void cTextButtonT<ButtonClass, TextClass>::setText(const WString& text)
{
    guard("void cTextButtonT<_BaseClass>::setText(const WString& _str)", [&] {
        // An equal text leaves the caption untouched.
        if (text != caption->getText())
            caption->setText(text);
    });
}

// Matches the extern template in the header, so other files use this single instantiation.
template class cTextButtonT<cAnimButton, cTextLine>;

} // namespace Engine
