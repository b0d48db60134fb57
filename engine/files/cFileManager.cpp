#include "engine/files/cFileManager.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/files/cRealFile.h"
#include "engine/text/conversions.h"
#include "engine/text/utf.h"
#include "engine/xml/cXML.h"

#include <filesystem>

cFileManager::cFileManager(const String& packExt, fPackFilter packFilter, const WString& baseDir)
{
    Engine::guard("cFileManager::cFileManager", [&] {
        (void)packExt;
        (void)packFilter;
        m_base_dir = baseDir;
        if (!m_base_dir.empty() && m_base_dir.back() != u'/')
            m_base_dir += u'/';
        index(m_base_dir, "");

        // The user folder is named by the installed constants.
        WString name;
        if (isExist("sys/constants.xml"))
        {
            cXML constants(utf8ToWString(m_files["sys/constants.xml"]), true);
            iXML* game = nullptr;
            if (constants.get("game", game))
            {
                name = (*game)[WString(u"app_directory")];
                if (name.empty())
                    name = (*game)[WString(u"window_title")];
            }
        }
        m_app_dir = getAppDataFolder() + u"/" + name + u"/";
        std::filesystem::create_directories(wstringToUtf8(m_app_dir));
    });
}

cFileManager::~cFileManager() = default;

String cFileManager::toKey(const String& name)
{
    String key = name;
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

void cFileManager::index(const WString& folder, const String& prefix)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(wstringToUtf8(folder), error))
    {
        String name = entry.path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        if (entry.is_directory())
            index(folder + utf8ToWString(name) + u"/", prefix + name + "/");
        else
            m_files[toKey(prefix + name)] = wstringToUtf8(folder) + name;
    }
}

iFile* cFileManager::open(const String& name)
{
    return Engine::guard("cFileManager::open", [&]() -> iFile* {
        auto found = m_files.find(toKey(name));
        if (found == m_files.end())
            throw Engine::cTrace("File not found: " + name);
        return new cRealFile(utf8ToWString(found->second));
    });
}

Bool cFileManager::isExist(const String& name)
{
    return m_files.count(toKey(name)) != 0;
}
