/*
 * Builds a button's face from its node and gives the game access to its tags and text lines by
 * index. loadXML lets the animated button read its own keys first. It then creates the back
 * pieces, the captioned tags and the text lines as children of the button, and each one loads its
 * own element. The tag and text vectors keep the order of their group, so the index given to
 * visibleTag, getText and setText is the element's position within "Tags" or "Texts".
 */
#include "src/Common/cCompositeButton.h"

#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/Ui/cBorder.h"
#include "engine/core/Guard.h"
#include "engine/text/cTextLine.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"

namespace
{

// Every child element of the group, in the node's child order; none when the group is absent.
std::vector<iXML*> groupChildren(iXML* xml, const char* group)
{
    std::vector<iXML*> children;
    iXML* node = nullptr;
    // An absent group yields an empty list, so the loops in loadXML create nothing for it.
    if (!xml->get(group, node) || node == nullptr)
        return children;
    iXML* child = nullptr;
    // Children are read by index until get answers false, so the first index with no child ends
    // the list.
    for (UInt i = 0; node->get(i, child, nullptr); ++i)
        children.push_back(child);
    return children;
}

} // namespace

cCompositeButton::cButtonTag::cButtonTag(cView* parent) : cPicture(parent)
{
    // The caption exists from construction, so getCaption never answers null, even when the node
    // has no "Text".
    m_caption = new cMultilineText(this);
}

void cCompositeButton::cButtonTag::loadXML(iXML* xml)
{
    Engine::guard("void cCompositeButton::cButtonTag::loadXML(iXML* xml_doc)", [&] {
        if (xml == nullptr)
            return;
        cPicture::loadXML(xml);
        iXML* text = nullptr;
        if (xml->get("Text", text) && text != nullptr)
            m_caption->loadXML(text);
    });
}

cCompositeButton::cCompositeButton(cView* parent) : cAnimButton(parent) {}

void cCompositeButton::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cAnimButton::getXMLKeys(keys);
    keys.push_back(u"UseTextPosition");
}

void cCompositeButton::loadXML(iXML* xml)
{
    Engine::guard("void cCompositeButton::loadXML(iXML* xml_doc)", [&] {
        if (xml == nullptr)
            return;
        cAnimButton::loadXML(xml);
        // The framed picture's rule for back pieces, applied with the button as their parent.
        for (cView* piece : cBorder::makeBackground(this, xml))
            m_backParts.push_back(piece);
        for (iXML* child : groupChildren(xml, "Tags"))
        {
            auto* tag = new cButtonTag(this);
            tag->loadXML(child);
            m_tags.push_back(tag);
        }
        // This is read before the "Texts" loop because that loop checks it for each line; moved
        // after the loop, the lines would follow the previous value.
        fromWString((*xml)[u"UseTextPosition"], UseTextPosition);
        for (iXML* child : groupChildren(xml, "Texts"))
        {
            auto* line = new cTextLine(this);
            line->loadXML(child);
            if (!UseTextPosition)
                line->setPosition(getPosition());
            m_texts.push_back(line);
        }
        markDirty();
    });
}

Bool cCompositeButton::isTagVisible(const UInt& index)
{
    return index < m_tags.size() && m_tags[index]->isOwnVisible();
}

void cCompositeButton::visibleTag(const UInt& index, const Bool& visible)
{
    Engine::guard("void cCompositeButton::visibleTag(const UInt& _index, const Bool& _visible)", [&] {
        if (index >= m_tags.size())
            return;
        if (visible)
            m_tags[index]->show();
        else
            m_tags[index]->hide();
    });
}

void cCompositeButton::visibleAllTags(const Bool& visible)
{
    for (UInt i = 0; i < m_tags.size(); ++i)
        visibleTag(i, visible);
}

WString cCompositeButton::getText(const UInt& index)
{
    return index < m_texts.size() ? m_texts[index]->getText() : WString();
}

void cCompositeButton::setText(const UInt& index, const WString& text)
{
    Engine::guard("void cCompositeButton::setText(const UInt& _index, const WString& _text)", [&] {
        if (index < m_texts.size())
            m_texts[index]->setText(text);
    });
}
