#pragma once
// The index of every readable file: the install data folder, the user folder and the packs.
#include "engine/core/cSingleton.h"
#include "engine/core/sContext.h"
#include "engine/files/iFile.h"

#include <map>

class cFileManager : public Engine::cSingleton<cFileManager>
{
public:
    cFileManager(const String& packExt, fPackFilter packFilter, const WString& baseDir);
    ~cFileManager() override;

    virtual const WString& getBaseDir() const { return m_base_dir; }
    // The user folder, ending with "/".
    virtual const WString& getAppDir() const { return m_app_dir; }
    // A new stream for reading the file the name means; throws when the name is not in the index.
    virtual iFile* open(const String& name);
    virtual Bool isExist(const String& name);

    // The key of a name: ASCII letters lowered.
    static String toKey(const String& name);

private:
    WString m_base_dir;
    WString m_app_dir;
    std::map<String, String> m_files; // key -> full path (UTF-8) of the loose install file
    void index(const WString& folder, const String& prefix);
};
