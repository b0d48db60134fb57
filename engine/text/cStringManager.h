#pragma once
// The localised string table of "sys/strings.xml": source text -> translation. While collecting (constant
// "DumpStrings"), texts without a translation show with a prefix and are written to "strdubp.xml" in the user
// folder when the table goes. Created and deleted by the engine; used from the frame thread only.
#include "engine/core/cSingleton.h"
#include "engine/core/Types.h"

#include <map>
#include <set>

class cStringManager : public Engine::cSingleton<cStringManager>
{
public:
    // Reads the flag from the constants and the table from "sys/strings.xml" when the file index knows it.
    // A strings file that does not parse raises the loader's error.
    cStringManager();
    // Writes the collection file when collecting.
    ~cStringManager() noexcept(false) override;

    // The translation, or the text itself (prefixed and collected while collecting). The reference points into
    // the table or into one static string that the next untranslated lookup overwrites: copy it at once.
    virtual const WString& getString(const WString& _string) const;
    virtual const Bool& getDumpStrings() const { return m_dump_strings; }
    virtual void setDumpStrings(Bool dump) { m_dump_strings = dump; }

    // The text of the collection file for the collected texts: UTF-16 units, no byte-order mark, line feeds.
    WString makeDump() const;

    // The name of the collection file in the user folder.
    static constexpr const char* dumpFileName = "strdubp.xml";

private:
    void writeDump() const;

    // Lookups while collecting add the prefixed form, so the table and the set change under a const getter.
    mutable std::map<WString, WString> m_strings;
    mutable std::set<WString> m_missing;
    Bool m_dump_strings = false;
};
