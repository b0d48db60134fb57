#include "engine/stores/cConstants.h"

#include "engine/core/Guard.h"
#include "engine/resources/cResourceManager.h"
#include "engine/text/conversions.h"
#include "engine/xml/cXML.h"
#include "engine/xml/fromWString.h"

cConstants::cConstants(const String& fileName) : m_fileName(fileName)
{
    load(fileName);
}

cConstants::~cConstants() noexcept(false)
{
    m_table.clear();
}

void cConstants::load(const String& fileName)
{
    Engine::guard("void cConstants::load(const String& _filename)", [&] {
        iXML* document = cResourceManager::getInstance()->getXML(fileName);
        auto child = document->getFirst();
        for (UInt i = 0; i < document->getNodeCount(); ++i, ++child)
            for (const auto& [name, value] : child->second->getAttributes())
                m_table[child->first][toString(name)] = value;
        delete dynamic_cast<cXML*>(document);
    });
}

const WString* cConstants::find(const String& section, const String& name)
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

Bool cConstants::getPropertyT(const String& section, const String& name, WString& result)
{
    return readAs(find(section, name), result);
}
Bool cConstants::getPropertyT(const String& section, const String& name, String& result)
{
    return readAs(find(section, name), result);
}
Bool cConstants::getPropertyT(const String& section, const String& name, Float& result)
{
    return readAs(find(section, name), result);
}
Bool cConstants::getPropertyT(const String& section, const String& name, UInt& result)
{
    return readAs(find(section, name), result);
}
Bool cConstants::getPropertyT(const String& section, const String& name, Int& result)
{
    return readAs(find(section, name), result);
}
Bool cConstants::getPropertyT(const String& section, const String& name, Bool& result)
{
    return readAs(find(section, name), result);
}
