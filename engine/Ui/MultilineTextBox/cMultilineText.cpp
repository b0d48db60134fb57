#include "engine/Ui/MultilineTextBox/cMultilineText.h"

#include "engine/core/Guard.h"
#include "engine/core/cScavenger.h"
#include "engine/graphics/cGraphics.h"
#include "engine/text/cStringManager.h"
#include "engine/text/cTextLine.h"
#include "engine/text/conversions.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr Float degreesToRadians = static_cast<Float>(3.14159265358979323846 / 180.0);
constexpr const char* discardTag = "Ui/MultilineTextBox/cMultilineText.cpp";

// The keys of the box's node that are the box's own; the rest of the node styles the lines.
void addBoxKeys(std::vector<const char16_t*>& keys)
{
    keys.insert(keys.end(), {u"Interlinear", u"WrapText", u"VerticalAlign", u"WrapStyle"});
}

// The hidden style source: a text line that also knows the box's keys, which its node holds as well, those of a
// class derived from the box included.
class cPrototypeLine : public cTextLine
{
public:
    explicit cPrototypeLine(cView* parent) : cTextLine(parent) {}
    explicit cPrototypeLine(const cTextLine& source) : cTextLine(source) {}

    void getXMLKeys(std::vector<const char16_t*>& keys) const override
    {
        cTextLine::getXMLKeys(keys);
        if (const auto* box = dynamic_cast<const cMultilineText*>(getParent()))
            box->getXMLKeys(keys);
        else
            addBoxKeys(keys);
    }
};

template <class T> void readAttribute(iXML* xml, const char16_t* name, T& value)
{
    fromWString((*xml)[name], value);
}

// Spaces and tabs trimmed from both ends; a text of nothing else stays as it is.
WString trimBlanks(const WString& text)
{
    const std::size_t first = text.find_first_not_of(u" \t");
    if (first == WString::npos)
        return text;
    const std::size_t last = text.find_last_not_of(u" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

cMultilineText::cMultilineText(cView* parent) : cControl(parent)
{
    Engine::guard("cMultilineText::cMultilineText(cView* _parent)", [&] {
        m_prototype = new cPrototypeLine(this);
        m_lineColor = m_prototype->getColor();
    });
}

cMultilineText::cMultilineText(const cMultilineText& source)
    : cControl(source), m_interlinear(source.m_interlinear), m_localized(source.m_localized),
      m_verticalAlign(source.m_verticalAlign), m_wrapText(source.m_wrapText), m_wrapStyle(source.m_wrapStyle)
{
    Engine::guard("cMultilineText::cMultilineText(const cMultilineText& _source)", [&] {
        m_prototype = new cPrototypeLine(*source.m_prototype);
        m_prototype->setParent(this);
        m_lineColor = m_prototype->getColor();
        setText(source.m_text, true);
    });
}

cMultilineText::~cMultilineText() noexcept(false)
{
    // The lines and the prototype are children: the view deletes them.
    m_lines.clear();
    m_prototype = nullptr;
}

void cMultilineText::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    // The line's own keys without the prototype's addition, which asks this box in turn.
    if (m_prototype != nullptr)
    {
        m_prototype->cTextLine::getXMLKeys(keys);
        addBoxKeys(keys);
    }
    else
    {
        cControl::getXMLKeys(keys);
        addBoxKeys(keys);
    }
}

void cMultilineText::process()
{
    Engine::guard("void cMultilineText::process()", [&] {
        const std::uint64_t serial = getSerial();
        cControl::process();
        if (isAlive(this, serial) && m_linesDirty)
            makeLines();
    });
}

void cMultilineText::showed()
{
    cView::showed();
}

void cMultilineText::hid()
{
    cView::hid();
}

void cMultilineText::setAlpha(const Float& value)
{
    Engine::guard("void cMultilineText::setAlpha(const Float& _alpha)", [&] {
        if (differs(*m_alpha, value))
        {
            *m_alpha = value;
            markDirty();
        }
        m_prototype->setAlpha(value);
        for (cTextLine* line : m_lines)
            line->setAlpha(value);
    });
}

void cMultilineText::setText(const WString& text, Bool now)
{
    Engine::guard("void cMultilineText::setText(const WString& _text, Bool _now)", [&] {
        if (text == m_text)
            return;
        m_text = text;
        if (now)
            makeLines();
        else
            textChanged();
    });
}

void cMultilineText::loadXML(iXML* xml)
{
    Engine::guard("void cMultilineText::loadXML(iXML* xml_doc)", [&] {
        if (xml == nullptr)
            return;
        cView::loadXML(xml);
        m_prototype->loadXML(xml);
        // Stored directly: moving the box would move the prototype along.
        m_position = m_prototype->getPosition();
        m_prototype->setText(WString());
        if (cView::isValid(m_prototype))
            m_prototype->hide();
        // The lines show what the box has translated already.
        m_prototype->setLocalized(false);

        WString text;
        if (!xml->getNode("Text", text))
            readAttribute(xml, u"String", text);
        m_text = text;
        readAttribute(xml, u"size", m_size);
        readAttribute(xml, u"Localized", m_localized);
        readAttribute(xml, u"Interlinear", m_interlinear);
        readAttribute(xml, u"WrapText", m_wrapText);
        UInt verticalAlign = 3;
        readAttribute(xml, u"VerticalAlign", verticalAlign);
        m_verticalAlign = verticalAlign;
        UInt wrapStyle = 0;
        readAttribute(xml, u"WrapStyle", wrapStyle);
        m_wrapStyle = wrapStyle;

        m_lineColor = cGraphics::unpackColor(cGraphics::packColor(m_prototype->getColor()));
        m_color = m_lineColor;
        markDirty();
        makeLines();
    });
}

cTextLine* cMultilineText::newLine(UInt k)
{
    return Engine::guard("cTextLine* cMultilineText::newLine(UInt k)", [&] {
        auto* line = new cTextLine(*m_prototype);
        line->setParent(this);
        line->setPosition(Vector2(m_position.x, m_position.y + m_interlinear * static_cast<Float>(k)));
        line->show();
        line->enable();
        line->setColor(m_lineColor);
        line->setAlpha(getAlpha());
        m_lines.push_back(line);
        return line;
    });
}

void cMultilineText::makeLines()
{
    Engine::guard("void cMultilineText::makeLines()", [&] {
        for (cTextLine* line : m_lines)
        {
            // Hidden at once: a discarded line would otherwise draw beside its successor until the
            // end of the frame.
            line->hide();
            cScavenger::add(line, discardTag, __LINE__);
        }
        m_lines.clear();
        m_prototype->setSize(m_size);

        replaceAll(m_text, u"/n", u"\n");
        if (m_localized)
            if (cStringManager* strings = cStringManager::getInstance())
            {
                m_text = WString(strings->getString(m_text));
                replaceAll(m_text, u"/n", u"\n");
            }

        m_lineIndex = 0;
        auto addPiece = [this](const WString& piece) {
            newLine(m_lineIndex)->setText(piece);
            if (m_wrapText)
                wrapLine(piece);
            ++m_lineIndex;
        };
        std::size_t start = 0;
        for (std::size_t feed = m_text.find(u'\n'); feed != WString::npos; feed = m_text.find(u'\n', start))
        {
            addPiece(m_text.substr(start, feed - start));
            start = feed + 1;
        }
        // A text that ends with a line feed has no empty last line.
        if (start < m_text.size())
            addPiece(m_text.substr(start));

        const Float interlinear = m_interlinear, height = m_size.y;
        const Float count = static_cast<Float>(m_lines.size());
        Float dy = 0;
        if (m_verticalAlign == 0)
            dy = interlinear / 2 - count * interlinear / 2;
        else if (m_verticalAlign == 1)
            dy = -height / 2 + interlinear / 2;
        else if (m_verticalAlign == 2)
            dy = height / 2 - count * interlinear + interlinear / 2;
        if (dy != 0)
            for (cTextLine* line : m_lines)
            {
                const Vector2& position = line->getPosition();
                line->setPosition(Vector2(position.x, position.y + dy));
            }

        // The column turns with its lines.
        const Float angle = m_prototype->getAngle() * degreesToRadians;
        if (angle != 0)
        {
            const Float c = std::cos(angle), s = std::sin(angle);
            for (cTextLine* line : m_lines)
            {
                const Float x = line->getPosition().x - m_position.x;
                const Float y = line->getPosition().y - m_position.y;
                line->setPosition(Vector2(x * c + y * s + m_position.x, -x * s + y * c + m_position.y));
            }
        }
        m_linesDirty = false;
    });
}

void cMultilineText::wrapLine(const WString& piece)
{
    Engine::guard("void cMultilineText::wrapLine(const WString& c)", [&] {
        const Float boxWidth = m_size.x;
        cTextLine* line = m_lines.back();
        auto fits = [boxWidth](cTextLine* candidate) { return boxWidth >= candidate->getWidth(); };
        WString current = piece;
        WString rest;

        if (m_wrapStyle == 0)
        {
            // Breaks at spaces only; a word wider than the box overflows on its own line.
            while (!fits(line))
            {
                rest.clear();
                for (std::size_t from = current.size(); from > 0;)
                {
                    const std::size_t space = current.rfind(u' ', from - 1);
                    if (space == WString::npos)
                        break;
                    if (space == 0)
                    {
                        // Nothing may stay before the paragraph's first character: the rest goes to one
                        // line of its own, unwrapped. A space with nothing tried after it adds no empty
                        // line.
                        if (!rest.empty())
                        {
                            ++m_lineIndex;
                            newLine(m_lineIndex)->setText(rest);
                        }
                        return;
                    }
                    rest = current.substr(space + 1);
                    line->setText(current.substr(0, space));
                    if (fits(line))
                        break;
                    from = space;
                }
                if (rest.empty())
                    return;
                ++m_lineIndex;
                line = newLine(m_lineIndex);
                line->setText(rest);
                current = rest;
            }
            return;
        }

        // Breaks at spaces, else inside words; the next line starts without blanks.
        while (!fits(line))
        {
            rest.clear();
            std::size_t kept = 0;
            Bool fitted = false;
            for (std::size_t from = current.size(); from > 0;)
            {
                const std::size_t space = current.rfind(u' ', from - 1);
                if (space == WString::npos)
                    break;
                rest = current.substr(space);
                kept = space;
                line->setText(current.substr(0, space));
                if (fits(line))
                {
                    fitted = true;
                    break;
                }
                from = space;
            }
            if (!fitted)
            {
                // The longest start of the text that fits, by halving steps.
                const Int length = static_cast<Int>(current.size());
                Int count = 0;
                Int step = length / 2;
                for (;;)
                {
                    rest = current.substr(static_cast<std::size_t>(count));
                    line->setText(current.substr(0, static_cast<std::size_t>(count)));
                    if (fits(line))
                    {
                        if (step < 1)
                            break;
                        count = std::min(count + step, length);
                    }
                    else
                    {
                        if (step < 1)
                            step = 1;
                        count -= step;
                        // Not even the empty text fits (a box of negative width).
                        if (count < 0)
                        {
                            count = 0;
                            break;
                        }
                    }
                    step /= 2;
                }
                kept = static_cast<std::size_t>(count);
            }
            if (kept == 0 && !current.empty())
            {
                // A line keeps at least one character, so every line takes some of the text and the wrap
                // ends even in a box narrower than one glyph.
                rest = current.substr(1);
                line->setText(current.substr(0, 1));
            }
            if (rest.empty())
                return;
            ++m_lineIndex;
            line = newLine(m_lineIndex);
            current = trimBlanks(rest);
            line->setText(current);
        }
    });
}
