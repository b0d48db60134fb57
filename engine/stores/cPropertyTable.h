#pragma once
// The section table that the constants and the settings stores share: sections of named values held as text,
// filled from the attributes of a document's top elements and read by typed getters that convert on every read.
// Owns the table only; the document it loads comes from the resource cache and is deleted at once.
#include "engine/core/Types.h"

#include <map>

class cPropertyTable
{
public:
    struct sValue
    {
        WString text;
        // Added by a read of an absent key: saved as an empty value, but read as absent, so a second read keeps
        // the caller's default too.
        Bool placeholder = false;
    };
    // Both levels ordered byte by byte: names are case-sensitive and capitals come first.
    using SECTION = std::map<String, sValue>;
    using TABLE = std::map<String, SECTION>;

    // The guard labels of the store that owns the table.
    struct sLabels
    {
        const char* load;
        const char* getNumber;
        const char* getVector3;
        const char* getColor;
        const char* getWString;
        const char* getString;
    };

    virtual ~cPropertyTable() noexcept(false) = default;

    // True when the table holds the value, after converting its text into result (a text that does not convert
    // leaves result unchanged). False, with result unchanged, when the section or the name is absent; the read
    // then adds an empty placeholder entry. Bool, Int (Long), UInt (ULong) and Float read like a stream: blanks
    // skipped, decimal only, the number ends at the first character that cannot continue it.
    virtual Bool getPropertyT(const String& section, const String& name, DXColor& result);
    virtual Bool getPropertyT(const String& section, const String& name, WString& result);
    // The whole text narrowed, blanks included.
    virtual Bool getPropertyT(const String& section, const String& name, String& result);
    virtual Bool getPropertyT(const String& section, const String& name, Vector3& result);
    virtual Bool getPropertyT(const String& section, const String& name, Float& result);
    virtual Bool getPropertyT(const String& section, const String& name, UInt& result);
    virtual Bool getPropertyT(const String& section, const String& name, Int& result);
    virtual Bool getPropertyT(const String& section, const String& name, Bool& result);

    const TABLE& getTable() const { return m_table; }
    const String& getFileName() const { return m_fileName; }

protected:
    cPropertyTable(const String& fileName, const sLabels& labels);

    // Every attribute of every child of the document's root becomes table[child's name][attribute's name];
    // children of one name merge, a later attribute wins.
    void load(const String& fileName);
    // Stores the text as a real value, creating the section and the entry when absent.
    void set(const String& section, const String& name, const WString& text);
    // Empties the table.
    void clear() { m_table.clear(); }

private:
    // The value's text, or null when absent (a placeholder is then added) or a placeholder.
    const WString* find(const String& section, const String& name);
    template <class T, class Convert>
    Bool read(const char* label, const String& section, const String& name, T& result, Convert convert);

    TABLE m_table;
    String m_fileName;
    const sLabels& m_labels;
};
