/*
 * Loads a document's top elements into a two-level map of wide text and answers typed reads from
 * it. load takes the document from the resource cache, copies every attribute into the table and
 * deletes the document. set lets the owning store write entries. Every getPropertyT overload goes
 * through read, which looks the text up with find under the owner's guard label and then converts
 * it. find is non-const because a miss inserts a placeholder, so reads can grow the table that a
 * later save writes out.
 */
#include "engine/stores/cPropertyTable.h"

#include "engine/core/Guard.h"
#include "engine/resources/cResourceManager.h"
#include "engine/text/conversions.h"
#include "engine/xml/cXML.h"
#include "engine/xml/fromWString.h"

// Only a reference to the labels is kept, so the sLabels passed in must live as long as the table;
// cSettings passes a namespace-scope constant.
cPropertyTable::cPropertyTable(const String& fileName, const sLabels& labels) : m_fileName(fileName), m_labels(labels)
{
}

void cPropertyTable::load(const String& fileName)
{
    Engine::guard(m_labels.load, [&] {
        cResourceManager* cache = cResourceManager::getInstance();
        if (cache == nullptr)
            throw Engine::cTrace("There is no resource cache to load \"" + fileName + "\" from.");
        iXML* document = cache->getXML(fileName);
        // The deleter's destructor runs however the lambda is left, by return or by an exception
        // from the loop, so the document is deleted in both cases.
        struct sDelete
        {
            iXML* document;
            ~sDelete() noexcept(false) { delete document; }
        } deleter{document};

        auto child = document->getFirst();
        // The node count drives the loop and child is advanced alongside it; the iterator is never
        // compared with an end.
        for (UInt i = 0, count = document->getNodeCount(); i < count; ++i, ++child)
        {
            const iXML* section = child->second;
            auto attribute = section->getFirstAttribute();
            // Attribute names are narrowed with toString and values kept wide; a real value
            // written here replaces a placeholder for the same key.
            for (UInt j = 0, attributes = section->getAttributeCount(); j < attributes; ++j, ++attribute)
                m_table[child->first][toString(attribute->first)] = sValue{attribute->second, false};
        }
    });
}

void cPropertyTable::set(const String& section, const String& name, const WString& text)
{
    m_table[section][name] = sValue{text, false};
}

const WString* cPropertyTable::find(const String& section, const String& name)
{
    // operator[] creates the section even on a miss, so a failed read leaves both the section and
    // the placeholder behind. Example: reading "video"/"width" from an empty table leaves
    // {"video": {"width": ""}} marked as a placeholder, and a second read still returns null at
    // the last line.
    SECTION& values = m_table[section];
    auto found = values.find(name);
    if (found == values.end())
    {
        values.emplace(name, sValue{WString(), true});
        return nullptr;
    }
    return found->second.placeholder ? nullptr : &found->second.text;
}

template <class T, class Convert>
Bool cPropertyTable::read(const char* label, const String& section, const String& name, T& result, Convert convert)
{
    // convert runs only when find returned real text, so an absent key returns false before result
    // is touched.
    return Engine::guard(label, [&]() -> Bool {
        const WString* text = find(section, name);
        if (text == nullptr)
            return false;
        convert(*text, result);
        return true;
    });
}

Bool cPropertyTable::getPropertyT(const String& section, const String& name, DXColor& result)
{
    return read(m_labels.getColor, section, name, result,
                [](const WString& text, DXColor& value) { fromWString(text, value); });
}

Bool cPropertyTable::getPropertyT(const String& section, const String& name, WString& result)
{
    return read(m_labels.getWString, section, name, result, [](const WString& text, WString& value) { value = text; });
}

Bool cPropertyTable::getPropertyT(const String& section, const String& name, String& result)
{
    return read(m_labels.getString, section, name, result,
                [](const WString& text, String& value) { value = toString(text); });
}

Bool cPropertyTable::getPropertyT(const String& section, const String& name, Vector3& result)
{
    return read(m_labels.getVector3, section, name, result,
                [](const WString& text, Vector3& value) { fromWString(text, value); });
}

// The numbers below read as the wide stream extraction of their type does, which the conversion rules of Float,
// Int and Bool match; the unsigned types take no hexadecimal prefix ("0x10" reads as 0).
Bool cPropertyTable::getPropertyT(const String& section, const String& name, Float& result)
{
    return read(m_labels.getNumber, section, name, result,
                [](const WString& text, Float& value) { fromWString(text, value); });
}

Bool cPropertyTable::getPropertyT(const String& section, const String& name, UInt& result)
{
    return read(m_labels.getNumber, section, name, result,
                [](const WString& text, UInt& value) { TextValue::readUnsignedDecimal(text, value); });
}

Bool cPropertyTable::getPropertyT(const String& section, const String& name, Int& result)
{
    return read(m_labels.getNumber, section, name, result,
                [](const WString& text, Int& value) { fromWString(text, value); });
}

Bool cPropertyTable::getPropertyT(const String& section, const String& name, Bool& result)
{
    // Bool is read under the getNumber label, like the other number types.
    return read(m_labels.getNumber, section, name, result,
                [](const WString& text, Bool& value) { fromWString(text, value); });
}
