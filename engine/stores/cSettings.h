#pragma once
// The user's choices of "sys/settings.xml": the constants' table and getters, plus setters and saving into
// the user folder.
#include "engine/stores/cConstants.h"

// The settings keep their own singleton pointer apart from the constants.
class cSettings : public Engine::cSingleton<cSettings>
{
public:
    explicit cSettings(const String& fileName);
    ~cSettings() noexcept(false) override;

    virtual Bool getPropertyT(const String& section, const String& name, WString& result);
    virtual Bool getPropertyT(const String& section, const String& name, Float& result);
    virtual Bool getPropertyT(const String& section, const String& name, Int& result);
    virtual Bool getPropertyT(const String& section, const String& name, Bool& result);
    virtual Bool getPropertyT(const String& section, const String& name, UInt& result);
    virtual void setPropertyT(const String& section, const String& name, const Bool& value);
    virtual void setPropertyT(const String& section, const String& name, const Float& value);
    virtual void setPropertyT(const String& section, const String& name, const UInt& value);
    virtual void save();

private:
    cConstants::TABLE m_table;
    String m_fileName;
    const WString* find(const String& section, const String& name);
};
