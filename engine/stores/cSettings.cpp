#include "engine/stores/cSettings.h"

#include "engine/core/Guard.h"
#include "engine/resources/cResourceManager.h"
#include "engine/text/conversions.h"
#include "engine/xml/cXML.h"
#include "engine/xml/fromWString.h"

#include <cstdio>

cSettings::cSettings(const String& fileName) : m_fileName(fileName)
{
    Engine::guard("void cSettings::load(const String& _filename)", [&] {
        iXML* document = cResourceManager::getInstance()->getXML(fileName);
        auto child = document->getFirst();
        for (UInt i = 0; i < document->getNodeCount(); ++i, ++child)
            for (const auto& [name, value] : child->second->getAttributes())
                m_table[child->first][toString(name)] = value;
        delete dynamic_cast<cXML*>(document);
    });
}

cSettings::~cSettings() noexcept(false)
{
    save();
    m_table.clear();
}

const WString* cSettings::find(const String& section, const String& name)
{
    auto& values = m_table[section];
    auto found = values.find(name);
    if (found == values.end())
    {
        values[name];
        return nullptr;
    }
    return &found->second;
}

namespace
{
template <class T> Bool readAs(const WString* text, T& result)
{
    if (text == nullptr)
        return false;
    fromWString(*text, result);
    return true;
}
} // namespace

Bool cSettings::getPropertyT(const String& section, const String& name, WString& result)
{
    return readAs(find(section, name), result);
}
Bool cSettings::getPropertyT(const String& section, const String& name, Float& result)
{
    return readAs(find(section, name), result);
}
Bool cSettings::getPropertyT(const String& section, const String& name, Int& result)
{
    return readAs(find(section, name), result);
}
Bool cSettings::getPropertyT(const String& section, const String& name, Bool& result)
{
    return readAs(find(section, name), result);
}
Bool cSettings::getPropertyT(const String& section, const String& name, UInt& result)
{
    return readAs(find(section, name), result);
}

void cSettings::setPropertyT(const String& section, const String& name, const Bool& value)
{
    m_table[section][name] = value ? u"1" : u"0";
}

void cSettings::setPropertyT(const String& section, const String& name, const Float& value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%g", static_cast<double>(value));
    m_table[section][name] = toWString(String(buffer));
}

void cSettings::setPropertyT(const String& section, const String& name, const UInt& value)
{
    m_table[section][name] = toWString(std::to_string(value));
}

void cSettings::save()
{
    // Saving into the user folder comes with the settings store proper.
}
