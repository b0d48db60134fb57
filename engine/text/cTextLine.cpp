/*
 * Shows a string as one of three things: cLetter children (letter mode), one batch of sprites
 * (sprite mode, entered by `loadXML`), or whatever `makeTTF` builds when the TTF constant is set.
 * `loadXML` reads the attributes and takes the font and texture from the resource cache with
 * reference counts. `setText` localises the text and sizes the letter list. `build` picks
 * `makeLetters` or `makeTTF`. Both glyph paths first call `layGlyphs`, which finds pen positions,
 * `m_width`, `m_height` and the alignment shift. `m_transformDirty` gates each rebuild, and
 * `getWidth`/`getHeight` build on demand.
 */
#include "engine/text/cTextLine.h"

#include "engine/core/Guard.h"
#include "engine/resources/cAtlas.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTexture.h"
#include "engine/stores/cConstants.h"
#include "engine/text/cFont.h"
#include "engine/text/cLetter.h"
#include "engine/text/cStringManager.h"
#include "engine/text/conversions.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <cmath>

namespace
{

// Turns `m_angle`, given in degrees, into the radians that `turn` takes in `makeSprites`.
constexpr Float degreesToRadians = static_cast<Float>(3.14159265358979323846 / 180.0);

template <class T> void readAttribute(iXML* xml, const char16_t* name, T& value)
{
    fromWString((*xml)[name], value);
}

// Only ASCII letters and digits form runs that `rotateString` keeps in reading order; any other
// character breaks a run.
Bool isAsciiLetterOrDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The offset turned by the angle (radians) in the form the sprites use.
Vector2 turn(Float x, Float y, Float angle)
{
    // Angle 0 leaves (x, y) as it is; an angle of π/2 gives (y, -x).
    const Float c = std::cos(angle), s = std::sin(angle);
    return Vector2(x * c + y * s, -x * s + y * c);
}

} // namespace

cTextLine::cTextLine(cView* parent) : cControl(parent)
{
    Engine::guard("cTextLine::cTextLine(cView* _parent)", [&] { readConstants(); });
}

cTextLine::cTextLine(const cTextLine& source)
    : cControl(source), m_fontName(source.m_fontName), m_textureName(source.m_textureName),
      m_spaceWidth(source.m_spaceWidth), m_letterDistance(source.m_letterDistance), m_multiplier(source.m_multiplier),
      m_width(source.m_width), m_height(source.m_height), m_intersymbol(source.m_intersymbol),
      m_arcDistance(source.m_arcDistance), m_arcWidth(source.m_arcWidth), m_align(source.m_align),
      m_localized(source.m_localized), m_ignoreRightToLeft(source.m_ignoreRightToLeft), m_ttf(source.m_ttf),
      m_baseOffset(source.m_baseOffset)
{
    Engine::guard("cTextLine::cTextLine(const cTextLine& _source)", [&] {
        readConstants();
        // The line's own flag overrides the right-to-left constant that `readConstants` has just
        // read.
        if (m_ignoreRightToLeft)
            m_rightToLeft = false;
        // In TTF mode nothing is shared. The texture is shared only together with the font, and
        // each shared resource gets its own reference for this line.
        if (!m_ttf && source.m_font != nullptr)
        {
            source.m_font->addRef();
            m_font = source.m_font;
            if (source.m_texture != nullptr)
            {
                source.m_texture->addRef();
                m_texture = source.m_texture;
            }
        }
        // `m_text` is not copied, so `setText` sets it and, in letter mode, creates the letters
        // the copy needs.
        setText(source.m_text);
    });
}

cTextLine::~cTextLine() noexcept(false)
{
    Engine::guard("cTextLine::~cTextLine()", [&] {
        // Drops the references taken in `loadXML`, `setTexture` or the copy constructor.
        if (m_font != nullptr)
            m_font->release();
        if (m_texture != nullptr)
            m_texture->release();
        m_font = nullptr;
        m_texture = nullptr;
        // The letters are children: the view deletes them.
        m_letters.clear();
    });
}

void cTextLine::readConstants()
{
    // Both flags start false; the constants, when there are any, may set them.
    m_rightToLeft = false;
    m_ttf = false;
    if (cConstants* constants = cConstants::getInstance())
    {
        constants->getPropertyT("game", "RightToLeftEnable", m_rightToLeft);
        constants->getPropertyT("game", "TTFUsage", m_ttf);
    }
}

void cTextLine::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cControl::getXMLKeys(keys);
    // The line's keys come after the base control's keys.
    keys.insert(keys.end(),
                {u"String", u"Texture", u"Font", u"SpaceWidth", u"Multiplier", u"Localized", u"Intersymbol",
                 u"ArcDistance", u"LetterDistance", u"BaseOffset", u"IgnoreRightToLeft", u"Align", u"Color"});
}

void cTextLine::loadXML(iXML* xml)
{
    Engine::guard("void cTextLine::loadXML(iXML* xml_doc)", [&] {
        cControl::loadXML(xml);
        // A null document still goes to the base control, which is why the check comes after that
        // call.
        if (xml == nullptr)
            return;
        WString text;
        readAttribute(xml, u"String", text);
        // Texture and Font replace the stored names only when the attribute is not empty, so a
        // later load can leave an earlier font in place.
        if (const WString& texture = (*xml)[u"Texture"]; !texture.empty())
            m_textureName = toString(texture);
        if (const WString& font = (*xml)[u"Font"]; !font.empty())
            m_fontName = toString(font);
        readAttribute(xml, u"SpaceWidth", m_spaceWidth);
        readAttribute(xml, u"Multiplier", m_multiplier);
        readAttribute(xml, u"Localized", m_localized);
        readAttribute(xml, u"Intersymbol", m_intersymbol);
        readAttribute(xml, u"ArcDistance", m_arcDistance);
        readAttribute(xml, u"LetterDistance", m_letterDistance);
        readAttribute(xml, u"BaseOffset", m_baseOffset);
        m_ignoreRightToLeft = false;
        // True turns right-to-left off for this line; false never turns it back on.
        readAttribute(xml, u"IgnoreRightToLeft", m_ignoreRightToLeft);
        if (m_ignoreRightToLeft)
            m_rightToLeft = false;
        // The two characters "/n" in the attribute become a line feed; `layGlyphs` then skips line
        // feeds, giving them neither width nor glyph.
        replaceAll(text, u"/n", u"\n");

        if (!m_ttf)
        {
            // The new resources are taken before the old ones go, so a shared image stays loaded. The glyph sheet
            // is decoded when a text is first drawn: many texts are made long before they show (a pop-up, the
            // tips, the loading screen), and the sheet is the largest image the first screens would wait for.
            cResourceManager* cache = cResourceManager::getInstance();
            cTexture* texture = nullptr;
            if (cache != nullptr && !m_textureName.empty())
            {
                const cImagesOnFirstUse onFirstUse;
                texture = cache->getTexture(m_textureName);
            }
            if (m_texture != nullptr)
                m_texture->release();
            m_texture = texture;
            // The font is fetched even when there is no texture name; `hasGlyphSource` later
            // refuses to lay out such a line.
            cFont* font = cache != nullptr && !m_fontName.empty() ? cache->getFont(m_fontName) : nullptr;
            if (m_font != nullptr)
                m_font->release();
            m_font = font;
        }

        UInt align = 0;
        readAttribute(xml, u"Align", align);
        m_align = align;
        DXColor color = m_color;
        readAttribute(xml, u"Color", color);
        setColor(color);
        markDirty();

        if (m_ttf)
        {
            setText(text);
            makeTTF();
        }
        else
        {
            if (!m_multiSprites)
            {
                // Sprite mode from now on: letters of a line made in code would only draw twice.
                m_multiSprites = true;
                while (!m_letters.empty())
                {
                    cLetter* letter = m_letters.front();
                    m_letters.pop_front();
                    delete letter;
                }
            }
            setText(text);
            makeLetters();
            if (isOwnVisible())
                show();
        }
        // A non-zero arc distance is applied through `setAngle`, which stores it and calls
        // `makeLetters`.
        if (m_arcDistance != 0)
            setAngle(m_arcDistance);
    });
}

void cTextLine::setText(const WString& text)
{
    Engine::guard("void cTextLine::setText(const WString& _str)", [&] {
        // Localisation happens before the comparison, so an unchanged translation does not mark
        // the line dirty.
        WString result = text;
        if (m_localized)
            if (cStringManager* strings = cStringManager::getInstance())
                result = strings->getString(text);
        if (m_ttf)
        {
            if (result == m_text)
                return;
            m_text = result;
        }
        else
        {
            // Non-space characters the font has are counted. Without a font, every non-space
            // character counts. For example, "A B" with both glyphs gives 2.
            std::size_t glyphs = 0;
            for (char16_t c : result)
                if (c != u' ' && (m_font == nullptr || m_font->isCharAvail(c)))
                    ++glyphs;
            if (result == m_text)
                return;
            // Sprite mode keeps no letters; only the text changes.
            if (m_multiSprites)
                m_text = result;
            else
            {
                // Surplus letters are deleted from the front and missing ones are appended, so
                // letters that already exist are reused.
                while (m_letters.size() > glyphs)
                {
                    cLetter* letter = m_letters.front();
                    m_letters.pop_front();
                    delete letter;
                }
                m_text = result;
                while (m_letters.size() < glyphs)
                    m_letters.push_back(new cLetter(this));
            }
        }
        markDirty();
        // A line that is shown but not processed builds now.
        if (isVisible() && !isEnabled())
            build();
    });
}

// The TTF flag alone decides which builder runs.
void cTextLine::build()
{
    if (m_ttf)
        makeTTF();
    else
        makeLetters();
}

Bool cTextLine::isCharAvail(char16_t character) const
{
    // In TTF mode every character counts as available.
    if (m_ttf)
        return true;
    // Without a font, no character is available.
    return m_font != nullptr && m_font->isCharAvail(character);
}

// Reverses the text but keeps each ASCII letter and digit run in reading order. For example, "ab
// 12!" becomes "!12 ab". The reference is to one static string that the next call overwrites.
const WString& cTextLine::rotateString(const WString& text)
{
    static WString result;
    // The argument may be the result of an earlier call.
    const WString source = text;
    result.clear();
    WString run;
    auto flush = [&] {
        result.append(run.rbegin(), run.rend());
        run.clear();
    };
    // The text is walked from its end; `flush` appends a collected run reversed back into reading
    // order.
    for (std::size_t i = source.size(); i-- > 0;)
    {
        const char16_t c = source[i];
        if (isAsciiLetterOrDigit(c))
        {
            run += c;
            continue;
        }
        flush();
        result += c;
    }
    flush();
    return result;
}

// The layout walks this copy: it is localised and, when right-to-left is on, rotated.
WString cTextLine::displayText() const
{
    WString text = m_text;
    if (m_localized)
        if (cStringManager* strings = cStringManager::getInstance())
            text = strings->getString(text);
    if (m_rightToLeft)
        text = rotateString(text);
    return text;
}

Bool cTextLine::hasGlyphSource() const
{
    // `layGlyphs` reads `m_font` without a check, so each glyph builder tests this first. A
    // missing texture is allowed and gives glyphs of zero size.
    return !m_fontName.empty() && !m_textureName.empty() && m_font != nullptr;
}

Float cTextLine::layGlyphs(std::vector<sPlacedGlyph>& glyphs, Bool tabIsSpace)
{
    // Without a texture atlas the image size stays 0, so every glyph's width, height and advance
    // come out as 0.
    Float imageWidth = 0, imageHeight = 0;
    if (const cAtlas* atlas = m_texture != nullptr ? m_texture->getAtlas() : nullptr)
    {
        imageWidth = static_cast<Float>(atlas->getImageWidth());
        imageHeight = static_cast<Float>(atlas->getImageHeight());
    }
    // The pen position `x` is unscaled; `m_width` collects the widths scaled by the multiplier
    // `m`.
    const Float m = m_multiplier, k = m_intersymbol;
    const WString text = displayText();
    Float x = 0;
    UInt counted = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char16_t c = text[i];
        if (c == u'\n' || c == u'\r')
            continue;
        if (c == u' ' || c == u'\u00A0' || (tabIsSpace && c == u'\t'))
        {
            // The pen takes the plain space, the width the space times Intersymbol.
            x += m_spaceWidth;
            m_width += m * m_spaceWidth * k;
            continue;
        }
        if (const auto coord = m_font->getCharCoord(c))
        {
            // For example, an image width of 256, an advance of 0.0625 and Intersymbol 1 give 16.
            // The first glyph's pen sits at 8 and the pen then moves on to 16.
            const Float advance = imageWidth * coord->advance * k;
            sPlacedGlyph glyph;
            glyph.left = coord->left;
            glyph.top = coord->top;
            glyph.right = coord->right;
            glyph.bottom = coord->bottom;
            glyph.width = (coord->right - coord->left) * imageWidth;
            // Top and bottom are measured upward in the font, so top minus bottom is the positive
            // height.
            glyph.height = (coord->top - coord->bottom) * imageHeight;
            // The index into the displayed text later sets the letter's depth.
            glyph.index = static_cast<UInt>(i);
            x += advance / 2;
            glyph.pen = x;
            x += advance / 2;
            m_width += m * advance;
            // `m_height` only grows here; the builders reset `m_width` but not `m_height`.
            m_height = std::max(m_height, std::fabs(m * glyph.height));
            glyphs.push_back(glyph);
        }
        // A character without a glyph still takes the letter distance.
        ++counted;
        x += m_letterDistance;
    }
    if (counted > 0)
        m_width += static_cast<Float>(counted - 1) * m_letterDistance * m;
    // Align 0 centres the line on its position; 2 puts the whole width left of it; any other value
    // starts at the position. For example, a width of 60 gives -30 for align 0.
    if (m_align == 0)
        return -m_width / 2;
    if (m_align == 2)
        return -m_width;
    return 0;
}

void cTextLine::makeLetters()
{
    Engine::guard("void cTextLine::makeLetters()", [&] {
        if (!m_transformDirty)
            return;
        // Sprite mode makes its sprites here with alpha 1 instead of placing letters.
        if (m_multiSprites)
        {
            makeSprites(m_sprites, getAnimFrame(), 1);
            m_transformDirty = false;
            return;
        }
        if (!hasGlyphSource())
            return;
        m_width = 0;
        std::vector<sPlacedGlyph> glyphs;
        const Float dx = layGlyphs(glyphs, false);
        const Float m = m_multiplier;
        const UInt color = packColorSafe(m_color);
        auto letter = m_letters.begin();
        for (const sPlacedGlyph& glyph : glyphs)
        {
            if (letter == m_letters.end())
                break;
            cLetter* shown = *letter++;
            // The font measures from the bottom up and letters take top-down texture space, hence
            // `1 -` on top and bottom.
            shown->setTextureRect(glyph.left, 1 - glyph.top, glyph.right, 1 - glyph.bottom);
            // The picture is set only when the letter does not already show this line's texture.
            if (shown->getCurrentTexture() == nullptr || shown->getCurrentTexture() != m_texture)
                shown->setPicture(m_textureName);
            shown->setSize(Vector2(m * glyph.width, m * glyph.height));
            shown->setPosition(Vector2(m_position.x + m * glyph.pen, m_position.y));
            // Each character index adds 0.01 to the depth, so later characters of the line get
            // larger depths.
            shown->setDeep(m_deep + 0.01f * static_cast<Float>(glyph.index));
            shown->setAlpha(getAlpha());
            shown->setLetterColor(color);
            shown->setRenderType(m_renderType);
            shown->show();
            shown->enable();
        }
        // Letters beyond the glyphs placed (a font with glyphs the layout skips) show nothing.
        for (; letter != m_letters.end(); ++letter)
            (*letter)->hide();
        // The alignment shift is added to every letter, hidden ones included.
        for (cLetter* each : m_letters)
        {
            const Vector2& position = each->getPosition();
            each->setPosition(Vector2(position.x + dx, position.y));
        }
        m_transformDirty = false;
    });
}

void cTextLine::makeSprites(std::vector<iGraphics::sSprite>& sprites, UInt, Float alpha)
{
    Engine::guard("void cTextLine::makeSprites(std::vector<iGraphics::sSprite>& _sprites, UInt _frame, Float _alpha)",
                  [&] {
                      sprites.clear();
                      // The frame argument is unused; the text length is an upper bound on the
                      // sprite count.
                      sprites.reserve(m_text.size());
                      if (!hasGlyphSource())
                          return;
                      m_width = 0;
                      std::vector<sPlacedGlyph> glyphs;
                      const Float dx = layGlyphs(glyphs, true);
                      const Float m = m_multiplier, radius = m_arcDistance;
                      const Vector2 base(m_position.x + m_baseOffset.x, m_position.y + m_baseOffset.y);
                      // An arc needs a radius, a multiplier and a width that an earlier build
                      // stored in `m_arcWidth`.
                      const Bool arc = radius != 0 && m_arcWidth != 0 && m != 0;
                      const UInt color = spriteColor(alpha);
                      for (const sPlacedGlyph& glyph : glyphs)
                      {
                          iGraphics::sSprite sprite;
                          sprite.uv.left = glyph.left;
                          sprite.uv.top = 1 - glyph.top;
                          sprite.uv.right = glyph.right;
                          sprite.uv.bottom = 1 - glyph.bottom;
                          const Float w = m * glyph.width, h = m * glyph.height;
                          Vector2 centre(base.x + m * glyph.pen, base.y);
                          Float rotation = 0;
                          if (arc)
                          {
                              // The middle of the previous build sits on the base point; the circle's centre lies below
                              // it.
                              rotation = (m_arcWidth / 2 - m * glyph.pen) / (radius * m);
                              centre = Vector2(base.x - m * radius * std::sin(rotation),
                                               base.y + m * radius - m * radius * std::cos(rotation));
                          }
                          // The offsets are full sizes halved below, giving corners at the centre
                          // ± w/2, ± h/2, in the order (-,-), (+,-), (-,+), (+,+).
                          const Float ox[4] = {-w, w, -w, w};
                          const Float oy[4] = {-h, -h, h, h};
                          for (int i = 0; i < 4; ++i)
                          {
                              const Vector2 offset = turn(ox[i], oy[i], rotation);
                              sprite.corner[i].x = centre.x + offset.x / 2;
                              sprite.corner[i].y = centre.y + offset.y / 2;
                              sprite.corner[i].color = color;
                          }
                          sprites.push_back(sprite);
                      }
                      // The width of this build becomes the arc width the next build centres on.
                      m_arcWidth = m_width;
                      // Only straight lines take the alignment shift; an arc is centred by its
                      // rotation instead.
                      if (radius == 0)
                          for (auto& sprite : sprites)
                              for (auto& corner : sprite.corner)
                                  corner.x += dx;
                      // Upright glyphs on a straight line lie on whole pixels, as letters do.
                      if (radius == 0 && m_angle == 0)
                          for (auto& sprite : sprites)
                              moveOntoWholePixels(sprite);
                      if (m_angle != 0)
                      {
                          // The whole line is then turned about its position by `m_angle` degrees.
                          const Float angle = m_angle * degreesToRadians;
                          for (auto& sprite : sprites)
                              for (auto& corner : sprite.corner)
                              {
                                  const Vector2 turned = turn(corner.x - m_position.x, corner.y - m_position.y, angle);
                                  corner.x = turned.x + m_position.x;
                                  corner.y = turned.y + m_position.y;
                              }
                      }
                  });
}

void cTextLine::makeSprite(iGraphics::sSprite& sprite, UInt frame, Float alpha)
{
    Engine::guard("void cTextLine::makeSprite(iGraphics::sSprite& _sprite, UInt _frame, Float _alpha)", [&] {
        if (!m_ttf)
        {
            cControl::makeSprite(sprite, frame, alpha);
            return;
        }
        sprite.uv = iGraphics::sSprite::sUV();
        Vector2 anchor = m_position;
        // Align 1 moves the rectangle right by half its width and 2 moves it left. For example,
        // position 100 and width 40 put the left edge at 100 for align 1, 80 for align 0 and 60
        // for align 2.
        if (m_align == 1)
            anchor.x += m_size.x / 2;
        else if (m_align == 2)
            anchor.x -= m_size.x / 2;
        // The left and top edges are truncated toward zero, which puts the rectangle on whole
        // pixels.
        const Float left = std::trunc(anchor.x - m_size.x / 2);
        const Float top = std::trunc(anchor.y - m_size.y / 2);
        setCorners(sprite, Rect{left, top, left + m_size.x, top + m_size.y}, spriteColor(alpha));
    });
}

cTexture* cTextLine::getCurrentTexture() const
{
    // The line's own glyph texture comes first; the control's texture is used only when there is
    // none.
    return m_texture != nullptr ? m_texture : cControl::getCurrentTexture();
}

void cTextLine::process()
{
    Engine::guard("void cTextLine::process()", [&] {
        // The serial is taken first, because the base `process` may end this line's life;
        // `isAlive` with it tells whether the line may still be touched.
        const std::uint64_t serial = getSerial();
        cControl::process();
        if (isAlive(this, serial) && m_transformDirty)
            build();
    });
}

void cTextLine::showed()
{
    Engine::guard("void cTextLine::showed()", [&] {
        if (m_multiSprites)
        {
            // In sprite mode the sprites are built before the control's own `showed` runs.
            makeLetters();
            cControl::showed();
            return;
        }
        // The other modes call the view's `enabled` and `showed` directly rather than the
        // control's, and build in between.
        if (isEnabled())
            cView::enabled();
        build();
        cView::showed();
    });
}

void cTextLine::disabled()
{
    Engine::guard("void cTextLine::disabled()", [&] {
        // A dirty line is rebuilt before the view's `disabled` runs. Outside TTF mode this path
        // always makes sprites.
        if (m_transformDirty)
        {
            if (m_ttf)
                makeTTF();
            else
                makeSprites(m_sprites, getAnimFrame(), 1);
        }
        cView::disabled();
    });
}

void cTextLine::setAlpha(const Float& value)
{
    Engine::guard("void cTextLine::setAlpha(const Float& _alpha)", [&] {
        if (differs(*m_alpha, value))
        {
            *m_alpha = value;
            markDirty();
        }
        // Letters get the alpha on every call, even when the line's own value has not changed.
        if (!m_ttf && !m_multiSprites)
            for (cLetter* letter : m_letters)
                letter->setAlpha(value);
    });
}

void cTextLine::setColor(const DXColor& value)
{
    // The colours are compared packed, so a change too small to alter a packed channel does
    // nothing.
    if (packColorSafe(m_color) == packColorSafe(value))
        return;
    cControl::setColor(value);
    markDirty();
}

void cTextLine::setTexture(const String& name)
{
    Engine::guard("void cTextLine::setTexture(const String& _texture)", [&] {
        if (m_ttf || name == m_textureName)
            return;
        cResourceManager* cache = cResourceManager::getInstance();
        // The new texture is fetched before the old one is released, as in `loadXML`. An empty
        // name leaves the line without a texture.
        cTexture* texture = cache != nullptr && !name.empty() ? cache->getTexture(name) : nullptr;
        if (m_texture != nullptr)
            m_texture->release();
        m_texture = texture;
        m_textureName = name;
        markDirty();
    });
}

void cTextLine::setAngle(Float arcDistance)
{
    // The arc distance is stored; `makeLetters` rebuilds only if the line is already dirty.
    m_arcDistance = arcDistance;
    makeLetters();
}

void cTextLine::setMultiplier(Float multiplier)
{
    if (differs(m_multiplier, multiplier))
    {
        m_multiplier = multiplier;
        markDirty();
    }
}

void cTextLine::setAlign(UInt align)
{
    if (align != m_align)
    {
        m_align = align;
        markDirty();
    }
}

const Float& cTextLine::getWidth()
{
    // A dirty line builds first, so the width matches the current text. The reference is to the
    // member that the next build overwrites.
    if (m_transformDirty)
        build();
    return m_width;
}

const Float& cTextLine::getHeight()
{
    if (m_transformDirty)
        build();
    return m_height;
}
