/*
 * Builds a case-insensitive index from each lowered file name to where the file lives: a loose
 * file of the data folder or of the user folder, or a member of a pack. The constructor indexes
 * the data folder and its packs and keeps that half, with the user folder's packs laid over it, in
 * m_packed_files. It then gives the user folder's loose files priority over that half, so a name a
 * user file hides comes back when that file is deleted or set aside. open turns a key into a file
 * object. create, moveFile and deleteFile keep the index in step, and m_left_in_place remembers
 * unreadable user files that could not be renamed aside.
 */
#include "engine/files/cFileManager.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/files/cRealFile.h"
#include "engine/files/cZipFile.h"
#include "engine/resources/cResourceManager.h"
#include "engine/text/conversions.h"
#include "engine/text/utf.h"
#include "engine/xml/cXML.h"
#include "platform/Platform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Container value for loose files of the user folder; an empty container marks a loose file of the
// data folder, and any other value is the name of the pack that holds the file.
const String commonContainer = "#common#";

// Folder links could make the walk endless; deeper folders than this are not walked.
constexpr Int maxWalkDepth = 64;

// Bytes per read and write when a move falls back to copying (128 KiB).
constexpr ULong moveChunk = 131072;

template <class Text> Text slashes(Text text)
{
    for (auto& c : text)
        if (c == '\\')
            c = '/';
    return text;
}

WString lowered(WString text)
{
    // Only ASCII A to Z are lowered, as in toKey; every other character keeps its case.
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return text;
}

WString withSlash(WString folder)
{
    // An empty folder stays empty rather than becoming the root "/".
    if (!folder.empty() && folder.back() != u'/')
        folder += u'/';
    return folder;
}

// A narrow system path is taken byte for byte as characters, then spelled for the platform.
String nativePath(const String& path)
{
    return wstringToUtf8(toWString(path));
}

// Whether a relative name stays inside its folder: not absolute, no ".." step, no zero byte.
template <class Text> Bool staysInside(const Text& name)
{
    if (!name.empty() && name[0] == '/')
        return false;
    size_t start = 0;
    // Walks each slash-separated part, the last one included: for "saves/../x" the parts are
    // "saves" and then "..", which rejects the name, while a part such as "..." or "a.." passes.
    while (start <= name.size())
    {
        size_t end = name.find('/', start);
        if (end == Text::npos)
            end = name.size();
        if (end - start == 2 && name[start] == '.' && name[start + 1] == '.')
            return false;
        start = end + 1;
    }
    return name.find(typename Text::value_type(0)) == Text::npos;
}

// The system's words for the last failure, without the line end it comes with.
String lastErrorReason()
{
    String reason = getLastErrorText();
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r'))
        reason.pop_back();
    return reason.empty() ? String("the system gave no reason") : reason;
}

// Counts one level of folder recursion for as long as it lives, so the depth drops again even when
// the inner walk throws.
struct sWalkDepth
{
    Int& depth;
    explicit sWalkDepth(Int& value) : depth(value) { ++depth; }
    ~sWalkDepth() { --depth; }
};

} // namespace

cFileManager::cFileManager(const String& packExt, fPackFilter packFilter, const WString& baseDir)
{
    Engine::guard("cFileManager::cFileManager", [&] {
        m_pack_filter = packFilter;
        WString base = withSlash(slashes(baseDir));
        m_base_dir = lowered(base);
        // m_base_dir keeps the lowered form, while m_base_real is the platform's resolved spelling
        // and is the one files are opened through; an empty base stays empty.
        m_base_real = base.empty() ? base : utf8ToWString(Platform::files().resolve(wstringToUtf8(base)));
        m_pack_ext = toKey(packExt);

        // Without its data folder the program has nothing to start from: the folder and the reason come first,
        // not the first file that is missing from it.
        if (!m_base_real.empty())
        {
            std::vector<Platform::sFolderEntry> entries;
            // The message drops the trailing slash that withSlash added.
            if (!Platform::files().listFolder(wstringToUtf8(m_base_real), entries))
                throw Engine::cTrace("The data folder \"" +
                                     wstringToUtf8(m_base_real.substr(0, m_base_real.size() - 1)) +
                                     "\" cannot be read: " + lastErrorReason() + ".");
        }

        // The base folder: loose files, the two logo images beside it, then its packs over them.
        std::list<WString> names;
        getRelativeFileList(names, m_base_real);
        // These two names start with "../", so open reads them from the logo folder beside the
        // data folder; they are indexed with an empty container like the other loose files.
        names.push_back(u"../logo/logo.png");
        names.push_back(u"../logo/fgd1024.png");
        toIndexFiles(names, String());
        cZipWrapper::clear();
        // Packs are taken in listing order: a pack member replaces a loose file of the same key,
        // and a later pack replaces an earlier pack's member.
        for (const WString& pack : m_packs)
            takePack(pack, m_base_real, m_files, true);

        // The user folder's name comes from the installed constants only: the index holds nothing else yet.
        WString folderName;
        {
            cXML constants("sys/constants.xml");
            iXML* game = nullptr;
            if (constants.get("game", game))
            {
                // app_directory names the folder; when it is empty, window_title is used, in both
                // cases with backslashes turned into slashes.
                folderName = slashes(WString((*game)[u"app_directory"]));
                if (folderName.empty())
                    folderName = slashes(WString((*game)[u"window_title"]));
            }
        }
        if (folderName.empty())
            throw Engine::cTrace("app_directory not defined.");
        // The user folder stays inside the application-data folder.
        if (!staysInside(folderName))
            throw Engine::cTrace("app_directory \"" + toString(folderName) +
                                 "\" does not name a folder inside the application-data folder.");
        WString appData = getAppDataFolder();
        if (appData.empty())
            throw Engine::cTrace("The application-data folder is not known.");
        // For an application-data folder "/data" and the name "Game", the user folder is
        // "/data/Game/"; the trailing slash lets file names be appended directly.
        m_app_dir = withSlash(slashes(appData)) + folderName + u"/";
        makeUserFolder(m_app_dir);

        // The user folder: its loose files take m_files, its packs go over the base half, which then fills in
        // every name the user's loose files do not have.
        m_packs.clear();
        // The data-folder half moves to m_packed_files; m_files is cleared because a moved-from
        // map is only known to be valid, not empty.
        m_packed_files = std::move(m_files);
        m_files.clear();
        names.clear();
        getRelativeFileList(names, m_app_dir);
        // User loose files get the common container and inBase false; packs found here are queued
        // in m_packs, which was emptied above.
        toIndexFiles(names, commonContainer);
        // User packs go into m_packed_files with inBase false, over the data folder's entries of
        // the same key.
        for (const WString& pack : m_packs)
            takePack(pack, m_app_dir, m_packed_files, false);
        // insert never overwrites, so a user loose file wins over every pack and data-folder file
        // of its key, and m_packed_files keeps what it hides.
        for (const auto& entry : m_packed_files)
            m_files.insert(entry);
        m_packs.clear();
    });
}

void cFileManager::makeUserFolder(const WString& folder)
{
    // Every save goes into this folder: one that cannot be made ends the start here, naming the folder and why,
    // rather than at the player's first save.
    for (size_t slash = folder.find(u'/'); slash != WString::npos; slash = folder.find(u'/', slash + 1))
    {
        // A leading slash would give an empty first level, which is not made.
        if (slash == 0)
            continue;
        // Each level is the path up to a slash, so "/a/b/" makes "/a" and then "/a/b"; the
        // trailing slash ends the walk at the full folder.
        const String level = wstringToUtf8(folder.substr(0, slash));
        if (Platform::files().makeFolder(level))
            continue;
        String reason = lastErrorReason();
        Bool isFolder = false;
        // When a file rather than a folder holds the level's name, that is given as the reason
        // instead of the system's text.
        if (Platform::files().exists(level, &isFolder) && !isFolder)
            reason = "a file of that name is in the way";
        const String named = wstringToUtf8(folder.substr(0, folder.size() - 1));
        // The failing level is named separately only when it is a parent of the user folder.
        throw Engine::cTrace("The user folder \"" + named + "\" cannot be made: " +
                             (level == named ? String() : "\"" + level + "\": ") + reason + ".");
    }
}

cFileManager::~cFileManager()
{
    cZipWrapper::clear();
}

String cFileManager::toKey(const String& name)
{
    String key = name;
    // For example "UI/Menu.XML" becomes "ui/menu.xml".
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

void cFileManager::getFileList(const WString& folder, std::list<WString>& paths, Bool recursive)
{
    Engine::guard("cFileManager::getFileList", [&] {
        WString path = withSlash(folder);
        std::vector<Platform::sFolderEntry> entries;
        // A folder that cannot be listed adds nothing and raises nothing.
        if (!Platform::files().listFolder(wstringToUtf8(path), entries))
            return;
        for (const auto& entry : entries)
        {
            // Names starting with a dot are skipped, which also covers the "." and ".." entries.
            if (entry.name.empty() || entry.name[0] == '.')
                continue;
            WString name = path + utf8ToWString(entry.name);
            if (!entry.isFolder)
                paths.push_back(name);
            else if (recursive && m_walk_depth < maxWalkDepth)
            {
                // Reached only below maxWalkDepth; deeper folders are passed over without a
                // message.
                sWalkDepth depth(m_walk_depth);
                getFileList(name, paths, true);
            }
        }
    });
}

void cFileManager::getRelativeFileList(std::list<WString>& names, const WString& folder)
{
    Engine::guard("cFileManager::getRelativeFileList", [&] {
        WString path = withSlash(folder);
        std::list<WString> paths;
        getFileList(path, paths, true);
        // getFileList builds each path from this same slash-ended prefix, so cutting path.size()
        // characters leaves the name relative to the folder.
        for (const WString& found : paths)
            names.push_back(found.substr(path.size()));
    });
}

void cFileManager::toIndexFiles(const std::list<WString>& names, const String& container)
{
    Engine::guard("cFileManager::toIndexFiles", [&] {
        for (const WString& name : names)
        {
            String narrow = toString(name);
            // Both sides of this comparison are lowered, so "A.PAK" counts as a pack when the pack
            // extension is "pak"; packs are queued, not indexed as files.
            if (getFileExt(narrow) == m_pack_ext)
                m_packs.push_back(name);
            else
                m_files[toKey(narrow)] = sFileInfo{container, container != commonContainer, name};
        }
    });
}

void cFileManager::takePack(const WString& pack, const WString& folder, FILE_MAP& target, Bool inBase)
{
    String packName = toString(pack);
    // A filter that refuses the pack's name leaves the whole pack out.
    if (m_pack_filter != nullptr && !m_pack_filter(packName))
        return;
    cZipFile::ZIP_FILE zip = cZipFile::findOpen(withSlash(folder) + pack);
    // sCloser closes the find handle on every way out of this method, the throw below included.
    struct sCloser
    {
        cZipFile::ZIP_FILE zip;
        ~sCloser() noexcept(false)
        {
            if (zip != nullptr)
                cZipFile::findClose(zip);
        }
    } closer{zip};

    String member;
    for (Bool found = cZipFile::findFirstFile(zip, member); found; found = cZipFile::findNextFile(zip, member))
    {
        // Member keys are lowered and slashed like every other key, so "Ui\Menu.xml" in a pack
        // becomes "ui/menu.xml".
        String key = toKey(slashes(member));
        // Folder entries of the pack are not files.
        if (getFileName(key).empty())
            continue;
        // Member names may not leave the pack's folder.
        if (!staysInside(key))
        {
            sysLog("The member \"" + member + "\" of the pack \"" + packName + "\" leaves its folder; it is left out.");
            continue;
        }
        // The entry keeps the pack's name as container and the pack's path relative to its folder
        // as realName; a later pack's member of the same key replaces it.
        target[key] = sFileInfo{packName, inBase, pack};
        // The member's position is stored in the cZipWrapper directory under the same key, which
        // open later hands to cZipFile; a position that cannot be read throws, and the index is
        // not built.
        if (!cZipFile::getFilePos(zip, cZipWrapper::getZipDir(key)))
            throw Engine::cTrace("Pack finder raise error during search.");
    }
}

iFile* cFileManager::open(const String& name)
{
    return Engine::guard("cFileManager::open", [&]() -> iFile* {
        String key = toKey(name);
        auto found = m_files.find(key);
        if (found == m_files.end())
        {
            String message = "File \"" + key + "\" not found.";
            sysLog(message);
            throw Engine::cTrace(message);
        }
        // An empty container opens the loose file under the data folder, and the common container
        // opens the one under the user folder. Any other container opens the member inside that
        // pack, under whichever folder inBase names. The caller owns the returned file, and a
        // missing name is logged and thrown.
        const sFileInfo& info = found->second;
        if (info.container.empty())
            return new cRealFile(m_base_real + info.realName, FileAccess::read, FileCreation::openExisting);
        if (info.container == commonContainer)
            return new cRealFile(m_app_dir + info.realName, FileAccess::read, FileCreation::openExisting);
        WString pack = (info.inBase ? m_base_real : m_app_dir) + info.realName;
        return new cZipFile(pack, key, &cZipWrapper::getZipDir(key));
    });
}

Bool cFileManager::isExist(const String& name)
{
    // Exists here means indexed: true for data-folder, pack and user files alike.
    return Engine::guard("cFileManager::isExist", [&] { return m_files.count(toKey(name)) != 0; });
}

Bool cFileManager::isCommonExist(const String& name)
{
    return Engine::guard("cFileManager::isCommonExist", [&] {
        auto found = m_files.find(toKey(name));
        // True only for a loose file of the user folder.
        return found != m_files.end() && found->second.container == commonContainer;
    });
}

void cFileManager::getIndexedFilenames(const String& folder, std::list<String>& names, Bool recursive)
{
    Engine::guard("cFileManager::getIndexedFilenames", [&] {
        String prefix = toKey(folder);
        size_t n = prefix.size();
        Bool prefixEndsFolder = n > 0 && prefix[n - 1] == '/';
        // Keys are sorted, so every key starting with the prefix follows lower_bound in one run,
        // and the loop stops at the first key that does not.
        for (auto it = m_files.lower_bound(prefix); it != m_files.end(); ++it)
        {
            const String& key = it->first;
            if (key.compare(0, n, prefix) != 0)
                break;
            size_t last = key.rfind('/');
            // For "ui/menu" (n = 7), "ui/menu/a.xml" has its last slash at 7 and a slash right
            // after the prefix, so it is direct. "ui/menu/sub/b.xml" has its last slash at 11, so
            // it is listed only when recursive. "ui/menux.xml" has no slash after the prefix, and
            // the prefix does not end in one, so it is left out.
            Bool folderFollows = key.size() > n && key[n] == '/';
            // A direct file needs the folder's own "/" after the prefix: ui/menu does not list ui/menux.xml.
            if (last != String::npos && last <= n && (prefixEndsFolder || folderFollows))
                names.push_back(key);
            else if (recursive && folderFollows)
                names.push_back(key);
        }
    });
}

const String& cFileManager::getFileName(const String& path)
{
    // The result lives in one static string: the returned reference changes on the next call, so
    // it must be copied before calling again.
    static String result;
    size_t slash = path.rfind('/');
    // "UI/Menu.XML" gives "menu.xml"; a name without a slash is used whole.
    result = slash == String::npos ? path : path.substr(slash + 1);
    result = toKey(result);
    return result;
}

const String& cFileManager::getFileExt(const String& path)
{
    static String result;
    size_t dot = path.rfind('.');
    // No dot gives an empty extension; otherwise the part after the last dot is lowered, so
    // "a.XML" gives "xml". The result is a static string, as in getFileName.
    result = dot == String::npos ? String() : toKey(path.substr(dot + 1));
    return result;
}

void cFileManager::createDirectories(const String& path)
{
    Engine::guard("cFileManager::createDirectories", [&] {
        // Every prefix up to a slash is made, except an empty one before a leading slash; the part
        // after the last slash counts as the file name and is not made, and makeFolder's result is
        // not checked.
        for (size_t slash = path.find('/'); slash != String::npos; slash = path.find('/', slash + 1))
            if (slash > 0)
                Platform::files().makeFolder(nativePath(path.substr(0, slash)));
    });
}

void cFileManager::createDirectoriesW(const WString& path)
{
    Engine::guard("cFileManager::createDirectoriesW", [&] {
        for (size_t slash = path.find(u'/'); slash != WString::npos; slash = path.find(u'/', slash + 1))
            if (slash > 0)
                Platform::files().makeFolder(wstringToUtf8(path.substr(0, slash)));
    });
}

void cFileManager::checkUserName(const String& name)
{
    if (!staysInside(name))
        throw Engine::cTrace("File name \"" + name + "\" leaves the user folder.");
}

WString cFileManager::getUserPath(const String& name) const
{
    // The name is lowered and slashed before the check, so "Saves\..\x" is caught as "saves/../x".
    String key = toKey(slashes(name));
    checkUserName(key);
    return m_app_dir + toWString(key);
}

void cFileManager::setUserFile(const String& name)
{
    String key = toKey(slashes(name));
    checkUserName(key);
    // The name is indexed as a user loose file, hiding any data-folder or pack entry of that key,
    // which stays in m_packed_files.
    m_files[key] = sFileInfo{commonContainer, false, toWString(key)};
}

iFile* cFileManager::create(const String& name, Bool truncate)
{
    return Engine::guard("cFileManager::create", [&]() -> iFile* {
        WString path = getUserPath(name);
        String blocked;
        // An unreadable file recorded under this name must be set aside before it is written over;
        // if it cannot be, nothing is created.
        if (clearWayFor(name, blocked) != Platform::eFileFault::None)
            throw Engine::cTrace("The file \"" + name + "\" was not made: " + blocked);
        // Folders first, then the file; the index changes only after the file has opened, so a
        // failed open leaves it as it was.
        createDirectoriesW(path);
        auto* file = new cRealFile(path, FileAccess::read | FileAccess::write,
                                   truncate ? FileCreation::createAlways : FileCreation::openExisting);
        setUserFile(name);
        return file;
    });
}

Bool cFileManager::deleteFile(const String& name)
{
    return Engine::guard("cFileManager::deleteFile", [&]() -> Bool {
        checkUserName(name);
        String key = toKey(name);
        // A file kept as unreadable is never removed without a copy: it is set aside in the deletion's place.
        if (m_left_in_place.count(key) != 0)
        {
            String failure;
            return clearWayFor(name, failure) == Platform::eFileFault::None;
        }
        // A failed unlink returns false and leaves the index untouched.
        if (!Platform::files().unlink(wstringToUtf8(m_app_dir + toWString(name))))
            return false;
        auto found = m_files.find(key);
        // After the removal the name means what the user file hid: the data-folder or pack entry
        // from m_packed_files, or nothing.
        if (found != m_files.end() && found->second.container == commonContainer)
        {
            auto hidden = m_packed_files.find(key);
            if (hidden != m_packed_files.end())
                found->second = hidden->second;
            else
                m_files.erase(found);
        }
        return true;
    });
}

Platform::eFileFault cFileManager::removeUserFile(const String& name, String& failure)
{
    return Engine::guard("cFileManager::removeUserFile", [&]() -> Platform::eFileFault {
        checkUserName(name);
        // A recorded unreadable file is set aside rather than deleted.
        if (m_left_in_place.count(toKey(name)) != 0)
            return clearWayFor(name, failure);
        if (deleteFile(name))
            return Platform::eFileFault::None;
        // Taken at once, before anything else can change the system's last error.
        const Platform::eFileFault fault = Platform::files().lastFault();
        const String reason = lastErrorReason();
        // A file that no longer exists after the failed delete counts as removed.
        if (!Platform::files().exists(wstringToUtf8(m_app_dir + toWString(name))))
            return Platform::eFileFault::None;
        failure = "the file could not be deleted\n" + reason;
        // When the system reports no fault, Other is returned, so a failure never reads as None.
        return fault == Platform::eFileFault::None ? Platform::eFileFault::Other : fault;
    });
}

Bool cFileManager::setAside(const String& source, Platform::eFileFault& fault, String& reason)
{
    // The first free name: earlier copies kept aside are never replaced, however many there are.
    String target = source + ".broken";
    // With "save.dat.broken" and "save.dat.broken1" taken, the copy becomes "save.dat.broken2".
    for (std::uint64_t number = 1; Platform::files().exists(target); ++number)
        target = source + ".broken" + std::to_string(number);
    if (Platform::files().rename(source, target))
    {
        sysLog("The unreadable file \"" + source + "\" was moved aside to \"" + target + "\".");
        return true;
    }
    fault = Platform::files().lastFault();
    // A failed rename never reports None.
    if (fault == Platform::eFileFault::None)
        fault = Platform::eFileFault::Other;
    reason = lastErrorReason();
    return false;
}

Bool cFileManager::moveAside(const String& name)
{
    return Engine::guard("cFileManager::moveAside", [&]() -> Bool {
        auto found = m_files.find(toKey(name));
        // Only user loose files are set aside; any other name returns false and changes nothing.
        if (found == m_files.end() || found->second.container != commonContainer)
            return false;
        String source = wstringToUtf8(m_app_dir + found->second.realName);
        Platform::eFileFault fault = Platform::eFileFault::None;
        String reason;
        Bool moved = setAside(source, fault, reason);
        // Success clears an earlier record of the name; failure records its real name, so create,
        // deleteFile and removeUserFile try again through clearWayFor before anything is written
        // over it or removed.
        if (moved)
            m_left_in_place.erase(found->first);
        else
        {
            sysLog("The unreadable file \"" + source + "\" could not be moved aside (" + reason +
                   "); it is passed over and kept where it is.");
            m_left_in_place[found->first] = found->second.realName;
        }
        // The name now means what the user's copy hid, if anything.
        auto hidden = m_packed_files.find(found->first);
        if (hidden != m_packed_files.end())
            found->second = hidden->second;
        else
            m_files.erase(found);
        return moved;
    });
}

Bool cFileManager::isLeftInPlace(const String& name) const
{
    auto found = m_left_in_place.find(toKey(slashes(name)));
    // True only while the record exists and the file is still there.
    return found != m_left_in_place.end() && Platform::files().exists(wstringToUtf8(m_app_dir + found->second));
}

Platform::eFileFault cFileManager::clearWayFor(const String& name, String& failure)
{
    return Engine::guard("cFileManager::clearWayFor", [&]() -> Platform::eFileFault {
        auto found = m_left_in_place.find(toKey(slashes(name)));
        if (found == m_left_in_place.end())
            return Platform::eFileFault::None;
        const String source = wstringToUtf8(m_app_dir + found->second);
        Platform::eFileFault fault = Platform::eFileFault::None;
        String reason;
        // Gone by other means, or set aside now: nothing of it can be lost any more.
        if (!Platform::files().exists(source) || setAside(source, fault, reason))
        {
            m_left_in_place.erase(found);
            return Platform::eFileFault::None;
        }
        // The record stays, so the next write or deletion under this name tries again.
        failure = "the unreadable file under its name could not be set aside\n" + reason;
        sysLog("The unreadable file \"" + source + "\" could not be set aside (" + reason +
               "); it stays where it is, and nothing replaces it.");
        return fault;
    });
}

// The copy a move falls back to when the rename fails (another file system): raises with the failure text and
// the system's reason when a chunk is not written whole.
template <class Path> void copyInChunks(const Path& from, const Path& target, const String& failure)
{
    cRealFile source(from, FileAccess::read, FileCreation::openExisting);
    cRealFile copy(target, FileAccess::write, FileCreation::createAlways);
    std::vector<Byte> buffer(moveChunk);
    // A 300000-byte file is copied as 131072, 131072 and 37856 bytes; each write is compared with
    // the chunk asked for, so a short read also raises.
    for (ULong remaining = source.getSize(); remaining != 0;)
    {
        ULong chunk = std::min(remaining, moveChunk);
        ULong got = source.read(buffer.data(), chunk);
        if (copy.write(buffer.data(), got) != chunk)
            throw Engine::cTrace(failure + getLastErrorText());
        remaining -= chunk;
    }
    source.close();
    copy.close();
}

void cFileManager::moveFile(const String& from, const String& to)
{
    Engine::guard("cFileManager::moveFile", [&] {
        // The target is indexed under its lowered, slashed form, and a file already there is
        // removed first.
        String target = toKey(slashes(to));
        if (isExistUnindexed(target))
            Platform::files().unlink(nativePath(target));
        createDirectories(to);
        if (!Platform::files().rename(nativePath(from), nativePath(target)))
        {
            // When the rename fails, the content is copied instead; the copy raises on a short
            // write.
            copyInChunks(from, target, "File \"" + from + "\" can't be moved into \"" + to + "\".\n");
        }
        // Indexed as a user loose file whichever way it got there; then the key goes to the
        // resource cache's removeResourceFromList, if the cache exists.
        m_files[target] = sFileInfo{commonContainer, false, toWString(target)};
        if (auto* cache = cResourceManager::getInstance())
            cache->removeResourceFromList(target);
    });
}

void cFileManager::moveFileW(const WString& from, const WString& to)
{
    Engine::guard("cFileManager::moveFileW", [&] {
        // The same steps as moveFile for wide names; the index key is the narrowed target.
        WString target = lowered(slashes(to));
        if (isExistUnindexedW(target))
            Platform::files().unlink(wstringToUtf8(target));
        createDirectoriesW(to);
        if (!Platform::files().rename(wstringToUtf8(from), wstringToUtf8(target)))
        {
            copyInChunks(from, target,
                         "File \"" + toString(from) + "\" can't be moved into \"" + toString(to) + "\".\n");
        }
        String key = toString(target);
        m_files[key] = sFileInfo{commonContainer, false, target};
        if (auto* cache = cResourceManager::getInstance())
            cache->removeResourceFromList(key);
    });
}

iFile* cFileManager::createUnindexed(const String& path, Bool truncate)
{
    return Engine::guard("cFileManager::createUnindexed", [&]() -> iFile* {
        // The path is lowered and slashed but neither checked against the user folder nor indexed;
        // its folders are made first.
        String target = toKey(slashes(path));
        createDirectories(target);
        return new cRealFile(target, FileAccess::read | FileAccess::write,
                             truncate ? FileCreation::createAlways : FileCreation::openExisting);
    });
}

iFile* cFileManager::createUnindexedW(const WString& path, Bool truncate)
{
    return Engine::guard("cFileManager::createUnindexedW", [&]() -> iFile* {
        WString target = lowered(slashes(path));
        createDirectoriesW(target);
        return new cRealFile(target, FileAccess::read | FileAccess::write,
                             truncate ? FileCreation::createAlways : FileCreation::openExisting);
    });
}

Bool cFileManager::isExistUnindexed(const String& path)
{
    // Exists here means it opens for reading: a file that cannot be read counts as absent.
    Int handle = Platform::files().open(nativePath(path), Platform::eFileAccess::Read, false);
    if (handle < 0)
        return false;
    Platform::files().close(handle);
    return true;
}

Bool cFileManager::isExistUnindexedW(const WString& path)
{
    return Engine::guard("cFileManager::isExistUnindexedW", [&]() -> Bool {
        Int handle = Platform::files().open(wstringToUtf8(path), Platform::eFileAccess::Read, false);
        if (handle < 0)
            return false;
        Platform::files().close(handle);
        return true;
    });
}

void cFileManager::getFilesNames(const String& folder, std::list<String>& names)
{
    Engine::guard("cFileManager::getFilesNames", [&] {
        // The folder must stay inside the user folder; only its direct files are listed, relative
        // to it, and pack files are dropped.
        checkUserName(folder);
        WString path = m_app_dir + toWString(folder);
        std::list<WString> paths;
        getFileList(path, paths, false);
        for (const WString& found : paths)
            names.push_back(toString(found.substr(path.size())));
        names.remove_if([&](const String& name) { return getFileExt(name) == m_pack_ext; });
    });
}
