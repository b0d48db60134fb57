/*
 * Turns typed characters into edits of a one-line text. While the box is enabled, the input
 * singleton delivers each character to onCharacter, which hands it to typeChar on the box it was
 * bound with. typeChar runs the character through the owner's filter, then applies backspace or
 * appends it within the width limit, and finally reports to the change callback. The caret is a
 * cLetter built in loadXML from the font's underscore glyph; process toggles it every
 * BlinkingPeriod, and makeLetters moves it behind the glyphs after each build of the line. A
 * layout guess shared by all boxes decides whether right-to-left text puts the caret on the left.
 */
#include "engine/Ui/cTextBox.h"

#include "engine/Ui/UI.h"
#include "engine/core/Guard.h"
#include "engine/core/cTimer.h"
#include "engine/graphics/cGraphics.h"
#include "engine/input/cInput.h"
#include "engine/resources/cAtlas.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTexture.h"
#include "engine/text/cFont.h"
#include "engine/text/cLetter.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"

namespace
{

constexpr UInt hebrewLanguage = 0x040D;
constexpr char16_t backspace = 8;

// Shared by every box and kept across them; only noteLayout changes it.
UInt g_keyboardLanguage = 0;

Bool isHebrew(char16_t c)
{
    // The Unicode Hebrew block, with points and punctuation included.
    return c >= 0x0590 && c <= 0x05FF;
}

// A character that only a letter key of some layout types.
Bool isLetter(char16_t c)
{
    // Latin letters, plus everything from U+00C0 up except the multiplication and division signs,
    // so Greek, Cyrillic and other scripts count too; noteLayout tests Hebrew first, so Hebrew
    // letters never reach this.
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

} // namespace

cTextBox::cTextBox(cView* parent) : cTextLine(parent)
{
    m_localized = false;
}

cTextBox::~cTextBox() noexcept(false)
{
    // Both the process set and the keyboard binding must drop the box here, or they would later
    // call into a deleted object.
    Engine::guard("cTextBox::~cTextBox()", [&] {
        UI::eraseProcess(this);
        if (cInput* input = cInput::getInstance())
            input->unbindKeyboard(&cTextBox::onCharacter, this);
    });
}

void cTextBox::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cTextLine::getXMLKeys(keys);
    // Listing the two keys keeps cView::reportUnknownKeys from logging them as unknown.
    keys.insert(keys.end(), {u"MaxLength", u"BlinkingPeriod"});
}

Vector2 cTextBox::imageSize() const
{
    if (const cAtlas* atlas = m_texture != nullptr ? m_texture->getAtlas() : nullptr)
        return Vector2(static_cast<Float>(atlas->getImageWidth()), static_cast<Float>(atlas->getImageHeight()));
    // With no texture or atlas the size is zero, so typeChar then measures every glyph as zero
    // wide and only caret and text width count.
    return Vector2(0, 0);
}

void cTextBox::loadXML(iXML* xml)
{
    Engine::guard("void cTextBox::loadXML(iXML* xml_doc)", [&] {
        cTextLine::loadXML(xml);
        if (xml == nullptr)
            return;
        fromWString((*xml)[u"MaxLength"], MaxLength);
        fromWString((*xml)[u"BlinkingPeriod"], BlinkingPeriod);

        // The texture and font are looked up by name only to measure the caret and are released
        // below.
        cResourceManager* cache = cResourceManager::getInstance();
        cTexture* texture = cache != nullptr && !m_textureName.empty() ? cache->getTexture(m_textureName) : nullptr;
        cFont* font = cache != nullptr && !m_fontName.empty() ? cache->getFont(m_fontName) : nullptr;
        Vector2 image;
        if (const cAtlas* atlas = texture != nullptr ? texture->getAtlas() : nullptr)
            image = Vector2(static_cast<Float>(atlas->getImageWidth()), static_cast<Float>(atlas->getImageHeight()));

        // Made once; a later loadXML reuses the caret and only sets it up again.
        if (m_caret == nullptr)
            m_caret = new cLetter(this);
        // Without an underscore glyph the caret still exists but is not set up, and m_caretWidth
        // keeps its earlier value.
        if (const auto coord = font != nullptr ? font->getCharCoord(u'_') : std::nullopt)
        {
            // Font coordinates are fractions of the atlas image: an advance of 0.02 on a
            // 512-pixel-wide image gives a caret 10.24 pixels wide, the same product typeChar uses
            // for each character.
            m_caretWidth = image.x * coord->advance;
            // The texture rect flips v as 1 - top and 1 - bottom.
            m_caret->setTextureRect(coord->left, 1 - coord->top, coord->right, 1 - coord->bottom);
            m_caret->setPicture(m_textureName);
            m_caret->setSize(Vector2((coord->right - coord->left) * image.x * m_multiplier,
                                     (coord->top - coord->bottom) * image.y * m_multiplier));
            m_caret->setDeep(m_deep + 20);
            m_caret->setAlpha(getAlpha());
            m_caret->setLetterColor(cGraphics::packColor(m_color));
            m_caret->setRenderType(m_renderType);
            m_caret->show();
            m_caret->enable();
        }
        if (font != nullptr)
            font->release();
        if (texture != nullptr)
            texture->release();
        // The glyphs were built before the caret existed: put it after them now.
        placeCaret();
    });
}

void cTextBox::process()
{
    Engine::guard("void cTextBox::process()", [&] {
        auto* timer = cTimer::getInstance();
        // Without a timer nothing accumulates and the caret never blinks.
        m_blinkTime += timer != nullptr ? timer->getScaledFrameTime() : 0.0f;
        // With a 0.7 s period and 1/60 s frames, the phase flips at about the 43rd frame; the
        // overshoot is dropped because the count restarts at 0.
        if (m_blinkTime > BlinkingPeriod)
        {
            m_blinkTime = 0;
            m_caretPhase = !m_caretPhase;
            // A box that was never loaded has no caret to show.
            if (m_caret != nullptr)
            {
                if (m_caretPhase)
                    m_caret->show();
                else
                    m_caret->hide();
            }
        }
        cTextLine::process();
    });
}

void cTextBox::makeLetters()
{
    Engine::guard("void cTextBox::makeLetters()", [&] {
        cTextLine::makeLetters();
        placeCaret();
    });
}

void cTextBox::placeCaret()
{
    if (m_caret == nullptr)
        return;
    const Float w = m_width, c = m_caretWidth;
    Float dx = 0;
    // Aligns 0, 1 and 2 put the caret half a caret width past a point. For w 100 and c 10 the
    // offsets are 55, 105 and 5; any other align leaves the caret where it was.
    switch (m_align)
    {
    case 0:
        dx = w / 2 + c / 2;
        break;
    case 1:
        dx = w + c / 2;
        break;
    case 2:
        dx = c / 2;
        break;
    default:
        return;
    }
    // The offset is mirrored to the left of the line's position.
    if (rtlCaretLeft)
        dx = -dx;
    m_caret->setPosition(Vector2(m_position.x + dx, m_position.y));
}

void cTextBox::parentTransparenty()
{
    Engine::guard("void cTextBox::parentTransparenty()", [&] {
        // The control's step marks this box and passes the notification on, the caret included.
        cTextLine::parentTransparenty();
    });
}

void cTextBox::enabled()
{
    // Does cView::enabled's registration itself instead of calling it, then binds the keyboard.
    UI::insertProcess(this);
    if (cInput* input = cInput::getInstance())
        input->bindKeyboard(&cTextBox::onCharacter, this);
}

void cTextBox::disabled()
{
    cTextLine::disabled();
    // Unbinding here also stops a hidden box from taking keys, since cView::hid sends disabled.
    if (cInput* input = cInput::getInstance())
        input->unbindKeyboard(&cTextBox::onCharacter, this);
}

UInt cTextBox::keyboardLanguage()
{
    return g_keyboardLanguage;
}

void cTextBox::noteLayout(char16_t character)
{
    // Hebrew is tested first; digits, punctuation and controls match neither test and leave the
    // guess as it was.
    if (isHebrew(character))
        g_keyboardLanguage = hebrewLanguage;
    else if (isLetter(character))
        g_keyboardLanguage = 0;
}

void cTextBox::onCharacter(UInt character, cView* view)
{
    // Anything that is not a text box is ignored.
    if (auto* box = dynamic_cast<cTextBox*>(view))
        box->typeChar(static_cast<char16_t>(character));
}

void cTextBox::typeChar(char16_t character)
{
    // The layout is noted before the filter, so refused characters still move the guess.
    noteLayout(character);
    if (m_onConfirmChar != nullptr && !m_onConfirmChar(character))
        return;

    // On a Hebrew layout with right-to-left text, a backspace keeps the caret's side and a
    // character at 255 or above moves it left. Anything else, and every case off that layout, puts
    // it back on the right.
    const Bool wasLeft = rtlCaretLeft;
    rtlCaretLeft = false;
    if (isRightToLeft() && keyboardLanguage() == hebrewLanguage)
    {
        if (character == backspace)
            rtlCaretLeft = wasLeft;
        else if (character >= 255)
            rtlCaretLeft = true;
    }

    switch (character)
    {
    case backspace:
        // Removes one UTF-16 unit; an empty text stays as it is.
        if (!m_text.empty())
            setText(m_text.substr(0, m_text.size() - 1));
        break;
    // Line feed and carriage return are dropped, yet they still reach onChange.
    case 10:
    case 13:
        break;
    // Plain and no-break spaces are measured by the line's space width times m_multiplier rather
    // than by a glyph advance.
    case u' ':
    case 0xA0:
        // The width as built, so characters typed within one frame count each other.
        if (MaxLength > m_caretWidth + getWidth() + getSpaceWidth() * m_multiplier)
            setText(m_text + character);
        break;
    default:
        // A character without a glyph is dropped. With MaxLength 200, caret 10, text 180 and an
        // advance of 0.02 on a 512-pixel image adding 10.24, the test 200 > 200.24 fails and the
        // character is refused.
        if (const auto coord = m_font != nullptr ? m_font->getCharCoord(character) : std::nullopt)
            if (MaxLength > m_caretWidth + getWidth() + imageSize().x * coord->advance)
                setText(m_text + character);
        break;
    }
    // A caret that changed sides with the text unchanged is placed again at the next build.
    if (rtlCaretLeft != wasLeft)
        markDirty();
    // Runs for every character the filter let through, whether it was taken or not.
    if (m_onChange != nullptr)
        m_onChange(this);
}
