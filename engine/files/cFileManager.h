#pragma once
// The file index: the one place where the engine finds a readable file by name. It unites the install data
// folder, the user folder and the zip packs below both under one name space of keys (ASCII letters lowered,
// "/" separators), maps every key to where the file really lies, and creates, deletes and moves user files.
#include "engine/core/cSingleton.h"
#include "engine/core/sContext.h"
#include "engine/files/iFile.h"
#include "platform/iFileSystem.h"

#include <list>
#include <map>

class cFileManager : public Engine::cSingleton<cFileManager>
{
public:
    // Where a name lies.
    struct sFileInfo
    {
        // Empty: a loose file of the base folder; "#common#": a loose file of the user folder; otherwise the
        // pack holding the member, relative to its folder as the walk spelled it.
        String container;
        // The file, or the pack holding it, lies in the base folder (else in the user folder).
        Bool inBase = true;
        // The loose file, or the pack, relative to its folder and spelled as on disk.
        WString realName;
    };
    using FILE_MAP = std::map<String, sFileInfo>;

    // Builds the whole index: base folder, its packs, the user folder named by the installed constants
    // (created private to the user), its loose files and its packs. Raises when the constants do not load or
    // do not name a user folder inside the application-data folder.
    cFileManager(const String& packExt, fPackFilter packFilter, const WString& baseDir);
    ~cFileManager() override;

    // The base folder: lower case, "/" separators, ends with "/".
    virtual const WString& getBaseDir() const { return m_base_dir; }
    // The user folder: "/" separators, ends with "/".
    virtual const WString& getAppDir() const { return m_app_dir; }
    // Creates a file at a system path (lowered), outside the index; the caller owns the result.
    virtual iFile* createUnindexedW(const WString& path, Bool truncate);
    // Whether a system path opens for reading (a folder does not).
    virtual Bool isExistUnindexedW(const WString& path);
    // Appends the full paths of the files found on disk in the folder, names starting with "." left out;
    // subfolders are walked where they are met when recursive. A folder that cannot be read adds nothing.
    virtual void getFileList(const WString& folder, std::list<WString>& paths, Bool recursive);
    virtual void moveFileW(const WString& from, const WString& to);
    virtual iFile* createUnindexed(const String& path, Bool truncate);
    // A new stream for reading the file the name means; raises when the name is not in the index.
    virtual iFile* open(const String& name);
    // Creates (or, without truncate, opens an existing) file of the user folder under the name's key; the
    // name then means this file. A file left in place as unreadable is set aside first (clearWayFor); where it still
    // cannot be, nothing is opened over it and the failure is raised.
    virtual iFile* create(const String& name, Bool truncate);
    // Removes a user-folder file; the name then means the file it hid, if any. A file left in place as unreadable
    // is set aside instead (clearWayFor), never removed. False when nothing was removed or set aside.
    virtual Bool deleteFile(const String& name);
    virtual Bool isExist(const String& name);
    virtual Bool isExistUnindexed(const String& path);
    // The name means a loose file of the user folder.
    virtual Bool isCommonExist(const String& name);
    // Appends the keys that lie in the folder (given without a trailing "/"), and those of its subfolders when
    // recursive.
    virtual void getIndexedFilenames(const String& folder, std::list<String>& names, Bool recursive);
    // Appends the names of the files directly in a folder of the user folder, packs left out.
    virtual void getFilesNames(const String& folder, std::list<String>& names);
    virtual void moveFile(const String& from, const String& to);

    // The system path in the user folder of a name's key ("\" turned into "/"); raises when the name would
    // leave the user folder.
    WString getUserPath(const String& name) const;
    // The name now means its file in the user folder, which was written there by other means (a rename).
    void setUserFile(const String& name);

    // Moves a user-folder copy that cannot be read aside (its name + ".broken", or the first free numbered
    // variant when that exists already) and lets the name mean the file it hid, if any. The copy is never
    // deleted: one that cannot be moved stays where it is, passed over and remembered as left in place until it is
    // set aside by a write or a deletion under its name, or the index is read again. True when the copy was moved.
    Bool moveAside(const String& name);
    // Whether the name's user file could be neither read nor set aside and still lies under its name.
    Bool isLeftInPlace(const String& name) const;
    // The one step before anything replaces or removes the user file of a name: a file left in place as unreadable
    // is set aside now (the first free ".broken" name), so its bytes are never lost. None when the way is clear;
    // otherwise the kind of the failure that kept the file where it is, with its words and the system's reason in
    // failure: the caller must then leave the file alone and tell the refusal as it tells a full disk.
    Platform::eFileFault clearWayFor(const String& name, String& failure);
    // Removes the user file of the name as deleteFile does (a file left in place as unreadable is set aside). None
    // when no file is left under the name, the kind of the failure otherwise, with its words and the system's
    // reason in failure.
    Platform::eFileFault removeUserFile(const String& name, String& failure);

    // The text after the last "/", lowered as keys are. The result lives until the next call.
    static const String& getFileName(const String& path);
    // The text after the last ".", lowered as keys are; empty without a ".". The result lives until the next call.
    static const String& getFileExt(const String& path);
    // Create every folder named by the path up to its last "/", private to the user; failures are ignored.
    static void createDirectories(const String& path);
    static void createDirectoriesW(const WString& path);
    // Makes every missing folder of the user folder (ending in "/"); throws naming the folder and the reason when
    // one cannot be made.
    static void makeUserFolder(const WString& folder);

    // The key of a name: every ASCII letter lowered, nothing else changed.
    static String toKey(const String& name);

private:
    // Walks the folder and appends each file's path relative to it, as spelled on disk.
    void getRelativeFileList(std::list<WString>& names, const WString& folder);
    // Takes walked names in: packs go to m_packs, other files into m_files under their keys.
    void toIndexFiles(const std::list<WString>& names, const String& container);
    // Takes a pack's members into the target map.
    void takePack(const WString& pack, const WString& folder, FILE_MAP& target, Bool inBase);
    // Raises when a name given for the user folder could leave it.
    static void checkUserName(const String& name);
    // Renames a file of the user folder (a system path) to the first free ".broken" name beside it. On failure the
    // fault and the system's reason, taken at once, are kept in fault and reason.
    static Bool setAside(const String& source, Platform::eFileFault& fault, String& reason);

    WString m_base_dir;
    WString m_app_dir;
    FILE_MAP m_files;
    FILE_MAP m_packed_files;
    std::list<WString> m_packs;
    String m_pack_ext;
    fPackFilter m_pack_filter = nullptr;
    // The base folder as spelled on disk.
    WString m_base_real;
    Int m_walk_depth = 0;
    // The user files that could be neither read nor set aside, by key: their names relative to the user folder as
    // spelled on disk. No write or deletion goes over one of them before it is set aside.
    std::map<String, WString> m_left_in_place;
};
