#pragma once
// One node of an XML document: its attributes by name, its child elements by name (then in document order) and
// its own text. A document is the node of its root element. Every loadXML in the program reads through this
// interface; nodes are read-only to their users, and the nodes a document hands out live as long as it does.
#include "engine/core/Types.h"
#include "engine/xml/cXmlAttributes.h"
#include "engine/xml/cXmlChildren.h"
#include "engine/xml/cXmlText.h"

#include <list>
#include <map>
#include <memory_resource>

class iXML;

// Child nodes borrowed from their document, in the order they were appended.
using TAG_LIST = std::list<iXML*>;

class iXML
{
public:
    // Attribute values by name; names compare unit by unit. The entries and their texts are in the document's
    // own memory, so a large tree is made and freed without a heap call per entry; they live as the document does.
    using ATTRIBUTE_MAP = cXmlAttributes;
    // Children by element name (bytewise), children of one name in document order. The entries and their names
    // are in the document's own memory, so a large tree is made and freed without a heap call per child.
    using CHILD_MAP = cXmlChildren;
    using TAG_LIST = ::TAG_LIST;

    // Does nothing: a document is never freed by releasing it. Returns true.
    virtual Bool release() = 0;
    virtual ~iXML() noexcept(false) = default;

    // Appends every child of the name, in document order; returns how many.
    virtual UInt get(const String& name, TAG_LIST& result) const = 0;
    // The first child of the name; false (result untouched) when there is none.
    virtual Bool get(const String& name, iXML*& result) const = 0;
    // The child at a position in child order (by name, then document order), with its name when asked.
    virtual Bool get(UInt index, iXML*& result, String* name) const = 0;

    // The text of the first child of the name as the type; false (result untouched) when there is no such
    // child. The engine's Long and ULong are Int and UInt, so those two share the Int and ULong forms.
    virtual Bool getNode(const String& name, Bool& result) const = 0;
    virtual Bool getNode(const String& name, DXColor& result) const = 0;
    virtual Bool getNode(const String& name, Vector2& result) const = 0;
    virtual Bool getNode(const String& name, LongLong& result) const = 0;
    virtual Bool getNode(const String& name, Double& result) const = 0;
    virtual Bool getNode(const String& name, Float& result) const = 0;
    virtual Bool getNode(const String& name, ULong& result) const = 0;
    virtual Bool getNode(const String& name, Int& result) const = 0;
    virtual Bool getNode(const String& name, WString& result) const = 0;
    virtual Bool getNode(const String& name, String& result) const = 0;

    // Appends the children of the name, then those of every child in child order (depth first, level by
    // level); returns the list's size afterwards.
    virtual UInt getAllNodes(const String& name, TAG_LIST& result) const = 0;
    // The first child in child order; iterating yields (element name, node) pairs, getNodeCount() of them.
    virtual CHILD_MAP::const_iterator getFirst() const = 0;

    // The node's own text as a value: 0, false or empty when it does not read as the type.
    virtual String getTextString() const = 0;
    virtual WString getTextWString() const = 0;
    virtual Float getTextFloat() const = 0;
    virtual Double getTextDouble() const = 0;
    virtual Int getTextInt() const = 0;
    virtual UInt getTextUInt() const = 0;
    virtual Long getTextLong() const = 0;
    virtual ULong getTextULong() const = 0;
    virtual LongLong getTextLongLong() const = 0;
    virtual Vector2 getTextVector2() const = 0;
    virtual DXColor getTextDXColor() const = 0;
    virtual Bool getTextBool() const = 0;

    // The attribute at a position in name order, through one iterator shared by every node (the next call
    // moves it); null when the position is out of range.
    virtual const ATTRIBUTE_MAP::const_iterator* operator[](UInt index) const = 0;
    // The value of the attribute, valid while the document lives; an absent one yields the same shared empty text
    // every time.
    virtual const cXmlText& operator[](const char16_t* name) const = 0;
    virtual const cXmlText& operator[](const WString& name) const = 0;
    virtual ATTRIBUTE_MAP::const_iterator getFirstAttribute() const = 0;
    virtual UInt getNodeCount() const = 0;
    virtual UInt getNodeCount(const String& name) const = 0;
    virtual UInt getAttributeCount() const = 0;
    virtual UInt getChildCount() const = 0;
    virtual const ATTRIBUTE_MAP& getAttributes() const = 0;
};
