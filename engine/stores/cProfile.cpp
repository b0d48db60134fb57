#include "engine/stores/cProfile.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/files/cFileManager.h"
#include "engine/files/cRealFile.h"
#include "engine/resources/cResourceManager.h"
#include "engine/stores/cConstants.h"
#include "engine/stores/textWriting.h"
#include "engine/stores/valueText.h"
#include "engine/text/conversions.h"
#include "engine/xml/cXML.h"
#include "engine/xml/iXML.h"
#include "engine/xml/fromWString.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace
{

const char* const typeNames[cProfile::propKinds] = {"Float",   "Double",   "Int",     "UInt", "Long",
                                                    "ULong",   "LongLong", "DXColor", "Bool", "UInt16",
                                                    "Vector2", "String",   "WString"};

String idText(ULong id)
{
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%08u", static_cast<unsigned>(id));
    return buffer;
}

// The ID a file of the profiles folder is named after: eight or more digits, then "."; false for other names.
Bool idOfFileName(const String& name, ULong& id)
{
    size_t dot = name.find('.');
    id = 0;
    return dot >= 8 && dot != String::npos && name.find_first_not_of("0123456789") == dot &&
           TextValue::readUnsignedDecimal(toWString(name.substr(0, dot)), id) && idText(id) == name.substr(0, dot);
}

cFileManager& fileIndex()
{
    cFileManager* files = cFileManager::getInstance();
    if (files == nullptr)
        throw Engine::cTrace("There is no file index for the profiles.");
    return *files;
}

// The document of a name, read from the disk: the cache forgets it at once and the caller owns it.
std::unique_ptr<iXML> readDocument(const String& path)
{
    cResourceManager* cache = cResourceManager::getInstance();
    if (cache == nullptr)
        throw Engine::cTrace("There is no resource cache to read \"" + path + "\" with.");
    std::unique_ptr<iXML> document(cache->getXML(path));
    cache->removeResourceFromList(cResourceManager::toKey(path));
    return document;
}

// Whether a copy of the named file of the profiles folder was set aside as unreadable (".broken", or a numbered
// one when that name was taken).
Bool keptAside(const String& name)
{
    std::list<String> names;
    fileIndex().getFilesNames(cFileManager::toKey(cProfile::getProfilesDir()), names);
    const String copy = name + ".broken";
    return std::any_of(names.begin(), names.end(),
                       [&](const String& file) { return file.compare(0, copy.size(), copy) == 0; });
}

void forgetDocument(const String& path)
{
    if (cResourceManager* cache = cResourceManager::getInstance())
        cache->removeResourceFromList(cResourceManager::toKey(path));
}

// Whether a folder name stays inside the user folder: not absolute, no ".." step.
Bool staysInside(const String& folder)
{
    if (!folder.empty() && (folder[0] == '/' || folder[0] == '\\'))
        return false;
    size_t start = 0;
    while (start < folder.size())
    {
        size_t end = folder.find_first_of("/\\", start);
        if (end == String::npos)
            end = folder.size();
        if (folder.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return folder.find('\0') == String::npos;
}

// The saved form of a byte string (a name or a narrow value). A control byte the file cannot carry is saved as
// '?', which reads back into the same byte string; a wide replacement character would not fit in a byte.
WString narrowText(const String& text)
{
    WString result = toWString(text);
    for (char16_t& unit : result)
        if (unit < 0x20 && unit != u'\t' && unit != u'\n' && unit != u'\r')
            unit = u'?';
    return result;
}

template <cProfile::eProp P> WString valueText(const cProfile::ValueOf<P>& value)
{
    using Kind = cProfile::eProp;
    if constexpr (P == Kind::Float || P == Kind::Double)
        return ValueText::shortest(value);
    else if constexpr (P == Kind::DXColor)
        return ValueText::color(value);
    else if constexpr (P == Kind::Bool)
        return value ? u"1" : u"0";
    else if constexpr (P == Kind::Vector2)
        return ValueText::shortest(value.x) + u" " + ValueText::shortest(value.y);
    else if constexpr (P == Kind::String)
        return narrowText(value);
    else if constexpr (P == Kind::WString)
        return value;
    else
        return toWString(String(std::to_string(value)));
}

template <cProfile::eProp P> void readValue(const String& name, const WString& text)
{
    using Kind = cProfile::eProp;
    cProfile::ValueOf<P> value{};
    if constexpr (P == Kind::String)
        value = toString(text);
    else if constexpr (P == Kind::WString)
        value = text;
    else if constexpr (P == Kind::UInt)
        // UInt is decimal only; ULong, the same C++ type, also reads hexadecimal after "0x".
        TextValue::readUnsignedDecimal(text, value);
    else
        fromWString(text, value);
    cProfile::table<P>()[name] = std::move(value);
}

template <size_t... I> void setByKind(size_t kind, const String& name, const WString& text, std::index_sequence<I...>)
{
    ((kind == I ? readValue<static_cast<cProfile::eProp>(I)>(name, text) : void()), ...);
}

// Each piece is appended where it goes, so a long value is copied no more often than its escaping needs.
template <cProfile::eProp P> void appendTable(WString& text)
{
    const WString type = toWString(cProfile::getTypeName(P));
    for (const auto& [name, value] : cProfile::table<P>())
    {
        text += u"<prop Name=\"";
        appendXmlValue(text, narrowText(name));
        text += u"\" Val=\"";
        if constexpr (P == cProfile::eProp::WString)
            appendXmlValue(text, value);
        else
            appendXmlValue(text, valueText<P>(value));
        text += u"\" Type=\"";
        text += type;
        text += u"\" />";
    }
}

template <size_t... I> void appendTables(WString& text, std::index_sequence<I...>)
{
    (appendTable<static_cast<cProfile::eProp>(I)>(text), ...);
}

template <size_t... I> void clearTables(std::index_sequence<I...>)
{
    (cProfile::table<static_cast<cProfile::eProp>(I)>().clear(), ...);
}

} // namespace

cProfile::cProfile(const WString& user) : m_user(user)
{
    Engine::guard("cProfile::cProfile()", [&] {
        if (initFunc != nullptr)
            initFunc();
        try
        {
            load();
            m_loaded = true;
        }
        catch (const Engine::cTrace& error)
        {
            m_loaded = false;
            sysLog("The profile of \"" + toString(m_user) +
                   "\" could not be read: " + error.substr(0, error.find('\n')));
            m_leftInPlace = m_known && m_profiles.count(m_user) != 0 &&
                            fileIndex().isLeftInPlace(getProfilesDir() + getProfileID() + ".xml");
            recoverFromLoadError();
        }
    });
}

cProfile::~cProfile() noexcept(false)
{
    Engine::guard("cProfile::~cProfile()", [&] {
        // The next store starts from empty tables even when saving fails.
        struct sClear
        {
            PROFILE_MAP& profiles;
            ~sClear()
            {
                clearAllProps();
                profiles.clear();
            }
        } clearing{m_profiles};

        if (!m_deleted)
        {
            m_now_playing = false;
            m_changed = true;
            // The disk may refuse the files: the old ones stay whole. The game told the player when its own saves
            // failed; here only the log can.
            const String what = "The files of the player \"" + toString(m_user) + "\" were not saved";
            writeOrLog([&] { saveHeaders(); }, what);
            writeOrLog([&] { saveAllProps(); }, what);
            if (m_profiles.count(m_user) != 0)
                forgetDocument(getProfilesDir() + getProfileID() + ".xml");
        }
    });
}

String cProfile::getHeadersPath()
{
    return getProfilesDir() + "profiles.xml";
}

String cProfile::getProfilesDir()
{
    return Engine::guard("cProfile::getProfilesDir", []() -> String {
        String folder;
        if (cConstants* constants = cConstants::getInstance())
            constants->getPropertyT("game", "profiles", folder);
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        // The player files stay inside the user folder.
        if (!staysInside(folder))
            throw Engine::cTrace("The profiles folder \"" + folder + "\" leaves the user folder.");
        return folder;
    });
}

WString cProfile::getProfilesPath()
{
    WString path = fileIndex().getUserPath(getProfilesDir());
    if (path.size() > 1 && path.back() == u'/')
        path.pop_back();
    return path;
}

std::set<ULong> cProfile::idsInFolder()
{
    std::set<ULong> ids;
    cFileManager* files = cFileManager::getInstance();
    if (files == nullptr)
        return ids;
    std::list<String> names;
    files->getFilesNames(cFileManager::toKey(getProfilesDir()), names);
    for (const String& name : names)
    {
        ULong id = 0;
        if (idOfFileName(name, id))
            ids.insert(id);
    }
    return ids;
}

cProfile::PROFILE_MAP cProfile::playersInFolder()
{
    PROFILE_MAP players;
    cFileManager* files = cFileManager::getInstance();
    if (files == nullptr)
        return players;
    const String folder = cFileManager::toKey(getProfilesDir());
    std::list<String> names;
    files->getFilesNames(folder, names);
    std::vector<ULong> unnamed;
    for (const String& name : names)
    {
        ULong id = 0;
        if (!idOfFileName(name, id) || name != idText(id) + ".xml")
            continue;
        try
        {
            // A damaged file is set aside by the loader (or passed over where it is) and names nobody.
            std::unique_ptr<iXML> document = readDocument(folder + name);
            const WString player = xmlCharacters((*document)[u"Name"]);
            if (player.empty())
            {
                unnamed.push_back(id);
                continue;
            }
            auto [where, added] = players.emplace(player, id);
            if (!added && id < where->second)
                where->second = id;
        }
        catch (const Engine::cTrace& error)
        {
            sysLog("The property file \"" + name + "\" names no player: " + error.substr(0, error.find('\n')));
        }
    }
    WString base;
    if (cConstants* constants = cConstants::getInstance())
        constants->getPropertyT("game", "DefaultPlayerName", base);
    for (ULong id : unnamed)
    {
        const WString number = toWString(String(std::to_string(id)));
        const WString made = base.empty() ? number : base + u" " + number;
        WString name = made;
        for (ULong next = 2; players.count(name) != 0; ++next)
            name = made + u"-" + toWString(String(std::to_string(next)));
        players.emplace(name, id);
        sysLog("The property file \"" + idText(id) + ".xml\" names no player; it is listed as \"" + toString(name) +
               "\".");
    }
    return players;
}

cProfile::eListRead cProfile::readHeader(cXML& document)
{
    cFileManager& files = fileIndex();
    const String path = getHeadersPath();
    const Bool indexed = files.isExist(path);
    if (!indexed && !files.isLeftInPlace(path))
        return eListRead::Missing;
    forgetDocument(path);
    String error;
    Bool done = false;
    try
    {
        std::unique_ptr<iFile> file(
            indexed ? files.open(path)
                    : new cRealFile(files.getUserPath(path), FileAccess::read, FileCreation::openExisting));
        done = cXmlNode::readFromFile(error, file.get(), &document);
    }
    catch (const Engine::cTrace& failure)
    {
        error = failure.substr(0, failure.find('\n'));
    }
    if (done)
        return eListRead::Read;
    if (!indexed)
        return eListRead::LeftInPlace;
    sysLog("The player list \"" + path + "\" could not be read: " + error);
    return files.moveAside(path) ? eListRead::SetAside : eListRead::LeftInPlace;
}

WString cProfile::restoredCurrent(const PROFILE_MAP& players, const iXML* damaged)
{
    if (players.empty())
        return WString();
    if (damaged != nullptr)
    {
        const WString named = xmlCharacters((*damaged)[u"CurrentUser"]);
        if (players.count(named) != 0)
            return named;
        // His entry, where it was read before the damage, gives his ID: his file may be listed under a name made
        // from it.
        auto child = damaged->getFirst();
        for (UInt i = 0, count = damaged->getNodeCount(); i < count && !named.empty(); ++i, ++child)
        {
            const iXML& entry = *child->second;
            if (xmlCharacters(entry[u"Name"]) != named)
                continue;
            if (entry[u"ID"].empty())
                break;
            ULong id = 0;
            fromWString(entry[u"ID"], id);
            for (const auto& [name, listedId] : players)
                if (listedId == id)
                    return name;
            break;
        }
    }
    return players.begin()->first;
}

ULong cProfile::nextIdAboveFolder()
{
    ULong nextId = 1;
    for (ULong id : idsInFolder())
        nextId = std::max<ULong>(nextId, id + 1);
    return nextId;
}

void cProfile::writeRestored(const PROFILE_MAP& players, const WString& current)
{
    // No store object is made for it: one would save a player of its own on its destruction.
    const sUserFileWrite outcome =
        saveWStringAsXml(headersText(players, nextIdAboveFolder(), current, false), getHeadersPath());
    if (outcome.ok())
        sysLog("The player list was made anew from the property files of " + std::to_string(players.size()) +
               " players.");
    else
    {
        const String failure = saveFailureText(getHeadersPath(), outcome);
        sysLog("The player list made anew from the property files of " + std::to_string(players.size()) +
               " players is not written: " + failure.substr(0, failure.find('\n')));
    }
}

Bool cProfile::restoreHeaders()
{
    if (isHeadersExist())
        return true;
    if (cFileManager::getInstance() == nullptr)
        return false;
    try
    {
        // A damaged list left where it is still tells who played last.
        cXML damaged;
        const eListRead found = readHeader(damaged);
        PROFILE_MAP players = playersInFolder();
        if (players.empty())
            return false;
        writeRestored(players, restoredCurrent(players, found == eListRead::Missing ? nullptr : &damaged));
        return true;
    }
    catch (const Engine::cTrace& error)
    {
        sysLog("The player list could not be made anew: " + error.substr(0, error.find('\n')));
        return isHeadersExist();
    }
}

Bool cProfile::isHeadersExist()
{
    cFileManager* files = cFileManager::getInstance();
    return files != nullptr && files->isExist(getHeadersPath());
}

WString cProfile::getCurrentUserName(eListRead* found)
{
    eListRead read = eListRead::Missing;
    WString current;
    if (cFileManager::getInstance() != nullptr)
    {
        try
        {
            cXML header;
            read = readHeader(header);
            if (read == eListRead::Read)
                current = header[u"CurrentUser"];
            else
            {
                // The list is made anew from the players' own files, the one who played last current where the
                // damaged list still tells him.
                PROFILE_MAP players = playersInFolder();
                current = restoredCurrent(players, read == eListRead::Missing ? nullptr : &header);
                if (!players.empty())
                    writeRestored(players, current);
            }
        }
        catch (const Engine::cTrace& error)
        {
            sysLog("The player list could not be read: " + error.substr(0, error.find('\n')));
        }
    }
    if (found != nullptr)
        *found = read;
    return current;
}

void cProfile::load()
{
    Engine::guard("void cProfile::load()", [&] {
        if (m_user.empty())
            return;
        cFileManager& files = fileIndex();
        cXML header;
        if (readHeader(header) == eListRead::Read)
            loadHeaders(&header);
        else
        {
            // No list (a first run, a deleted header) or a damaged one (set aside, or left where it is while the
            // folder refuses that): every player whose property file is here is listed again under its ID, and new
            // IDs start above every file of the folder. The list is written at the end of the load when the disk
            // takes it; until then it lives in this store.
            m_profiles = playersInFolder();
            m_next_id = nextIdAboveFolder();
            m_changed = true;
        }
        m_known = true;
        if (m_current_user != m_user)
        {
            m_current_user = m_user;
            m_changed = true;
        }
        if (m_profiles.count(m_user) == 0)
            createProfile();
        else
        {
            String props = getProfilesDir() + getProfileID() + ".xml";
            if (files.isExist(props))
            {
                std::unique_ptr<iXML> document = readDocument(props);
                auto child = document->getFirst();
                for (UInt i = 0, count = document->getNodeCount(); i < count; ++i, ++child)
                {
                    const iXML& prop = *child->second;
                    setProperty(toString(prop[u"Type"]), toString(prop[u"Name"]), prop[u"Val"]);
                }
            }
            // Still on the disk but passed over by the index: it could be neither read nor set aside (earlier in
            // this run). He is no new player either, whose start values would one day be written over it.
            else if (files.isLeftInPlace(props))
                throw Engine::cTrace("The property file \"" + props + "\" was passed over as unreadable.");
            // Only a copy set aside as unreadable is left (the run that set it aside stopped before the list was
            // written without the player): he is no new player, whose start values would take his file's place.
            else if (keptAside(getProfileID() + ".xml"))
                throw Engine::cTrace("The property file \"" + props + "\" was set aside as unreadable.");
        }
        m_now_playing = true;
        m_changed = true;
        // The player was read: a list the disk refuses is no damaged profile. The old files stay as they are.
        writeOrLog([&] { saveHeaders(); }, "The player list could not be written");
    });
}

void cProfile::recoverFromLoadError()
{
    if (m_user.empty())
        return;
    // The list was never established (its reading failed): the store writes nothing.
    if (!m_known)
        return;
    if (m_profiles.count(m_user) == 0)
        createProfile();
    m_now_playing = true;
}

void cProfile::loadHeaders(iXML* xml_doc)
{
    Engine::guard("void cProfile::loadHeaders(iXML *xml_doc)", [&] {
        const iXML& root = *xml_doc;
        fromWString(root[u"NextID"], m_next_id);
        m_current_user = root[u"CurrentUser"];
        fromWString(root[u"NowPlaying"], m_now_playing);
        std::set<ULong> listed;
        std::list<WString> sharing;
        auto child = root.getFirst();
        for (UInt i = 0, count = root.getNodeCount(); i < count; ++i, ++child)
        {
            const iXML& profile = *child->second;
            ULong id = 0;
            fromWString(profile[u"ID"], id);
            // A player's name is kept as the file can carry it, so the list is saved in the order it is held.
            auto [where, added] = m_profiles.emplace(xmlCharacters(profile[u"Name"]), id);
            if (added && !listed.insert(id).second)
                sharing.push_back(where->first);
        }
        m_changed = false;
        if (sharing.empty())
            return;
        // Two players of one ID would write one property file, the later save over the earlier: the first in
        // the file keeps the ID, every other gets a fresh one above every ID in use.
        std::set<ULong> taken = idsInFolder();
        taken.insert(listed.begin(), listed.end());
        std::uint64_t fresh = std::max<std::uint64_t>(m_next_id, *taken.rbegin() + std::uint64_t(1));
        for (const WString& name : sharing)
        {
            ULong id = 0;
            if (fresh <= std::numeric_limits<ULong>::max())
                id = static_cast<ULong>(fresh++);
            else
                // The IDs above are spent: the lowest free one.
                while (taken.count(id) != 0)
                    ++id;
            taken.insert(id);
            sysLog("The player \"" + toString(name) + "\" shared the ID " + std::to_string(m_profiles[name]) +
                   " with another player and gets the ID " + std::to_string(id) + ".");
            m_profiles[name] = id;
        }
        if (fresh <= std::numeric_limits<ULong>::max())
            m_next_id = static_cast<ULong>(fresh);
        m_changed = true;
    });
}

void cProfile::createProfile()
{
    Engine::guard("void cProfile::createProfile()", [&] {
        // A new player never shares an ID: not with a listed player, nor with files left under an ID (a
        // player list that was lost, a header without NextID).
        std::set<ULong> taken = idsInFolder();
        for (const auto& [name, id] : m_profiles)
            taken.insert(id);
        ULong id = m_next_id;
        while (taken.count(id) != 0)
            ++id;
        m_next_id = id + 1;
        m_profiles.emplace(m_user, id);
        clearAllProps();
        if (initFunc != nullptr)
            initFunc();
        m_changed = true;
    });
}

WString cProfile::makeHeadersText() const
{
    return headersText(m_profiles, m_next_id, m_user, m_now_playing);
}

WString cProfile::headersText(const PROFILE_MAP& players, ULong nextId, const WString& current, Bool nowPlaying)
{
    WString text = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Profiles ";
    text += u"NextID=\"" + toWString(String(std::to_string(nextId))) + u"\" ";
    text += u"CurrentUser=\"" + escapeXmlValue(current) + u"\" ";
    text += u"NowPlaying=\"" + WString(nowPlaying ? u"1" : u"0") + u"\" >\n";
    for (const auto& [name, id] : players)
    {
        text += u"<Profile Name=\"";
        appendXmlValue(text, name);
        text += u"\" ID=\"" + toWString(String(std::to_string(id))) + u"\" />\n";
    }
    text += u"</Profiles>";
    return text;
}

void cProfile::saveHeaders()
{
    Engine::guard("void cProfile::saveHeaders()", [&] {
        if (!m_changed)
            return;
        m_changed = false;
        if (!m_known)
            return;
        String header = getHeadersPath();
        if (m_profiles.empty())
        {
            forgetDocument(header);
            removeFile(header);
            return;
        }
        writeFile(makeHeadersText(), header);
    });
}

Bool cProfile::writeOrLog(const std::function<void()>& step, const String& what)
{
    m_saveFault = Platform::eFileFault::None;
    try
    {
        step();
        return true;
    }
    catch (const Engine::cTrace& error)
    {
        if (m_saveFault == Platform::eFileFault::None)
            throw;
        sysLog(what + ": " + error.substr(0, error.find('\n')));
        return false;
    }
}

void cProfile::writeFile(const WString& text, const String& path)
{
    sUserFileWrite outcome = saveWStringAsXml(text, path);
    m_saveFault = outcome.fault;
    if (!outcome.ok())
        throw Engine::cTrace(saveFailureText(path, outcome));
}

void cProfile::removeFile(const String& path)
{
    String failure;
    const Platform::eFileFault fault = fileIndex().removeUserFile(path, failure);
    if (fault == Platform::eFileFault::None)
        return;
    m_saveFault = fault;
    const size_t lineEnd = failure.find('\n');
    throw Engine::cTrace("File \"" + path + "\" was not deleted: " + failure.substr(0, lineEnd) + "." +
                         (lineEnd == String::npos ? String() : failure.substr(lineEnd)));
}

void cProfile::save()
{
    Engine::guard("cProfile::save", [&] {
        m_saveFault = Platform::eFileFault::None;
        // After a deletion or a forgotten player the tables hold what was read (or made) for a player who is no
        // longer current: written now, they would land in the file of the player who took his place.
        if (m_deleted)
            return;
        m_changed = true;
        saveHeaders();
        saveAllProps();
    });
}

void cProfile::getNames(NAME_LIST& names) const
{
    Engine::guard("void cProfile::getNames(NAME_LIST &_names) const", [&] {
        for (const auto& [name, id] : m_profiles)
            names.push_back(name);
    });
}

String cProfile::getProfileID() const
{
    return Engine::guard("String cProfile::getProfileID() const", [&]() -> String {
        auto found = m_profiles.find(m_user);
        if (found == m_profiles.end())
            throw "ProfileID error.";
        return idText(found->second);
    });
}

String cProfile::removeFromList(const WString& player)
{
    // A copy: the name given may be m_user itself, which changes below.
    const WString name = player;
    auto found = m_profiles.find(name);
    if (found == m_profiles.end())
        return String();
    const ULong id = found->second;
    m_profiles.erase(found);
    const WString user = m_user;
    m_user = m_profiles.empty() ? WString() : m_profiles.begin()->first;
    m_current_user = m_user;
    m_changed = true;
    try
    {
        saveHeaders();
    }
    catch (...)
    {
        // The list on disk still holds the player: so does the store, and nothing of the player's goes.
        m_profiles.emplace(name, id);
        m_user = user;
        m_current_user = user;
        throw;
    }
    m_deleted = true;
    return idText(id);
}

void cProfile::deleteProfile(const WString& name)
{
    Engine::guard("cProfile::deleteProfile", [&] {
        // Copies: the name given may be m_user itself, which changes below.
        const WString player = name;
        const WString user = m_user;
        auto listed = m_profiles.find(player);
        if (listed == m_profiles.end())
            return;
        const ULong number = listed->second;
        const String id = removeFromList(player);

        // Only the files named after this ID and "." are the player's: "00000001.xml" and
        // "00000001.save", not "000000010.xml". A damaged copy kept aside stays for whoever wants to look
        // at it. His property file goes last, so a deletion the disk stops halfway leaves him whole.
        String folder = cFileManager::toKey(getProfilesDir());
        std::list<String> names;
        cFileManager& files = fileIndex();
        files.getFilesNames(folder, names);
        const String prefix = id + ".";
        names.remove_if([&](const String& file) {
            return file.compare(0, prefix.size(), prefix) != 0 || file.find(".broken") != String::npos;
        });
        names.sort([&](const String& a, const String& b) { return (a == id + ".xml") < (b == id + ".xml"); });
        for (const String& file : names)
        {
            forgetDocument(folder + file);
            String failure;
            const Platform::eFileFault fault = files.removeUserFile(folder + file, failure);
            if (fault == Platform::eFileFault::None)
                continue;
            // He is not deleted: he is listed and current as before, and the list says so again where it can.
            m_profiles.emplace(player, number);
            m_user = user;
            m_current_user = user;
            m_deleted = false;
            m_changed = true;
            writeOrLog([&] { saveHeaders(); }, "The player list could not be written back");
            m_saveFault = fault;
            const size_t lineEnd = failure.find('\n');
            throw Engine::cTrace("File \"" + folder + file + "\" was not deleted: " + failure.substr(0, lineEnd) + "." +
                                 (lineEnd == String::npos ? String() : failure.substr(lineEnd)));
        }
    });
}

void cProfile::forgetProfile(const WString& name)
{
    Engine::guard("cProfile::forgetProfile", [&] {
        if (!writeOrLog([&] { removeFromList(name); }, "The player list could not be written"))
            m_deleted = true;
    });
}

void cProfile::saveAllProps()
{
    Engine::guard("void cProfile::saveAllProps()", [&] {
        // A player whose file could not be read never has what the store holds for him written in its place:
        // neither over the damaged file left where it is, nor as a new player where a copy was set aside.
        if (m_user.empty() || !m_known || !m_loaded)
            return;
        writeFile(makePropsText(m_user), getProfilesDir() + getProfileID() + ".xml");
    });
}

WString cProfile::makePropsText(const WString& player)
{
    // The player's name on the root lets the list be made anew from the property files when the header is lost.
    WString text = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><Props";
    if (!player.empty())
        text += u" Name=\"" + escapeXmlValue(player) + u"\"";
    text += u">";
    appendTables(text, std::make_index_sequence<propKinds>());
    text += u"</Props>";
    return text;
}

void cProfile::setProperty(const String& _type_name, const String& _name, const WString& _val)
{
    Engine::guard("void cProfile::setProperty(const String& _type_name, const String& _name, const WString& _val)",
                  [&] {
                      // The name is held as the file carries it (a control byte as '?', nothing after a zero
                      // byte): two names that save alike are one value from the reading on, so a save never
                      // writes a name twice and reads back as it was written.
                      const String name = toString(narrowText(_name));
                      for (size_t kind = 0; kind < propKinds; ++kind)
                          if (_type_name == typeNames[kind])
                          {
                              setByKind(kind, name, _val, std::make_index_sequence<propKinds>());
                              return;
                          }
                  });
}

void cProfile::clearAllProps()
{
    clearTables(std::make_index_sequence<propKinds>());
}

const char* cProfile::getTypeName(eProp kind)
{
    return typeNames[static_cast<size_t>(kind)];
}
