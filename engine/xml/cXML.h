#pragma once
// An XML document or node, loaded from text through Expat with 16-bit characters.
#include "engine/resources/cResource.h"
#include "engine/xml/iXML.h"

class cXML : public cResource, public iXML
{
public:
    // Loads the file the (lowered) path names through the file index; throws on failure.
    explicit cXML(const String& path);
    // Loads a file by its full path on disk, outside the index.
    cXML(const WString& fullPath, Bool rawPath);
    // An empty child node.
    cXML();
    ~cXML() noexcept(false) override;

    eResourceType getType() const override { return RESOURCE_XML; }
    Bool release() override { return true; }

    UInt get(const String& name, TAG_LIST& result) const override;
    Bool get(const String& name, iXML*& result) const override;
    Bool get(UInt index, iXML*& result, String* name) const override;
    CHILD_MAP::const_iterator getFirst() const override { return m_children.begin(); }
    const WString& getTextWString() const override { return m_text; }
    const WString& operator[](const WString& name) const override;
    ATTRIBUTE_MAP::const_iterator getFirstAttribute() const override { return m_attributes.begin(); }
    UInt getNodeCount() const override { return static_cast<UInt>(m_children.size()); }
    UInt getNodeCount(const String& name) const override;
    UInt getAttributeCount() const override { return static_cast<UInt>(m_attributes.size()); }
    const ATTRIBUTE_MAP& getAttributes() const override { return m_attributes; }

    // Parses a whole document held in memory into this node (the root element's content).
    void parse(const char* data, size_t size, const String& name);

private:
    friend struct cXMLBuilder;
    ATTRIBUTE_MAP m_attributes;
    CHILD_MAP m_children;
    WString m_text;
};
