#pragma once
// The fixed engine and game constants of "sys/constants.xml": sections of named texts, read by typed getters.
#include "engine/core/cSingleton.h"
#include "engine/core/Types.h"

#include <map>

class cConstants : public Engine::cSingleton<cConstants>
{
public:
    using SECTION = std::map<String, WString>;
    using TABLE = std::map<String, SECTION>;

    explicit cConstants(const String& fileName);
    ~cConstants() noexcept(false) override;

    // True when the table holds the value (converted into result); false leaves result unchanged.
    virtual Bool getPropertyT(const String& section, const String& name, WString& result);
    virtual Bool getPropertyT(const String& section, const String& name, String& result);
    virtual Bool getPropertyT(const String& section, const String& name, Float& result);
    virtual Bool getPropertyT(const String& section, const String& name, UInt& result);
    virtual Bool getPropertyT(const String& section, const String& name, Int& result);
    virtual Bool getPropertyT(const String& section, const String& name, Bool& result);

protected:
    void load(const String& fileName);
    // The text of the value, or null (then an empty entry is added, as reads of absent keys do).
    const WString* find(const String& section, const String& name);

    TABLE m_table;
    String m_fileName;
};
