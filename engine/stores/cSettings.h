#pragma once
// The user's choices of "sys/settings.xml": the constants' table and getters (cPropertyTable), typed setters,
// and saving the whole table into the user folder, where the next start finds it ahead of the installed file.
// Created by the engine right after the constants and deleted right before them; deleting it saves.
#include "engine/core/cSingleton.h"
#include "engine/stores/cPropertyTable.h"

class cSettings : public Engine::cSingleton<cSettings>, public cPropertyTable
{
public:
    // Loads the file through the resource cache (a saved copy in the user folder comes first).
    explicit cSettings(const String& fileName);
    // Saves, then empties the table; a save that fails is logged, never raised.
    ~cSettings() noexcept(false) override;

    // Store the value's text at table[section][name]; nothing reaches the disk until save. Bool "1" or "0",
    // integers in decimal, Float with 6 significant digits, Vector3 three such numbers with single blanks,
    // DXColor "0x" and the packed ARGB value in lower-case hexadecimal, WString as it is, String widened.
    virtual void setPropertyT(const String& section, const String& name, const DXColor& value);
    virtual void setPropertyT(const String& section, const String& name, const WString& value);
    virtual void setPropertyT(const String& section, const String& name, const String& value);
    virtual void setPropertyT(const String& section, const String& name, const Vector3& value);
    virtual void setPropertyT(const String& section, const String& name, const Float& value);
    virtual void setPropertyT(const String& section, const String& name, const UInt& value);
    virtual void setPropertyT(const String& section, const String& name, const Int& value);
    virtual void setPropertyT(const String& section, const String& name, const Bool& value);
    // Text literals are texts, not Bool.
    void setPropertyT(const String& section, const String& name, const char16_t* value)
    {
        setPropertyT(section, name, WString(value));
    }
    void setPropertyT(const String& section, const String& name, const char* value)
    {
        setPropertyT(section, name, String(value));
    }

    // Writes the whole table, placeholders included, as one line of XML into the user folder under the file
    // name; the old file stays whole until the new one replaces it. A save the disk refuses (full, read-only, a
    // folder that cannot be made, any other failure) is written to the log, once until a save succeeds again, and
    // the game goes on; the next save tries again. Raises only for a table too long to be written.
    virtual void save();

private:
    // A failed save was logged and no save succeeded since.
    Bool m_failureLogged = false;
};
