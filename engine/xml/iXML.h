#pragma once
// One XML node: attributes by name, children by element name (then document order), and text.
#include "engine/core/Types.h"

#include <list>
#include <map>

class iXML
{
public:
    using TAG_LIST = std::list<iXML*>;
    using ATTRIBUTE_MAP = std::map<WString, WString>;
    using CHILD_MAP = std::multimap<String, iXML*>;

    virtual Bool release() = 0;
    virtual ~iXML() noexcept(false) = default;
    virtual UInt get(const String& name, TAG_LIST& result) const = 0;
    virtual Bool get(const String& name, iXML*& result) const = 0;
    virtual Bool get(UInt index, iXML*& result, String* name) const = 0;
    virtual CHILD_MAP::const_iterator getFirst() const = 0;
    virtual const WString& getTextWString() const = 0;
    virtual const WString& operator[](const WString& name) const = 0;
    virtual ATTRIBUTE_MAP::const_iterator getFirstAttribute() const = 0;
    virtual UInt getNodeCount() const = 0;
    virtual UInt getNodeCount(const String& name) const = 0;
    virtual UInt getAttributeCount() const = 0;
    virtual const ATTRIBUTE_MAP& getAttributes() const = 0;
};
