#pragma once
// The profile store: the players (names with numeric IDs, the next free ID and the current player, kept in
// "profiles.xml" of the profiles folder) and the current player's typed values (thirteen process-wide tables,
// kept in one property file per player, named after the player's ID and holding the player's name). One store
// exists at a time: constructing it loads (or creates) the named player, deleting it saves. Every file is written
// whole or not at all; a file that cannot be read is set aside by the file index (left where it is while the folder
// refuses that, and set aside before anything is written in its place), never deleted nor written over, and a file
// that cannot be written leaves the old one as it was. A player list that is lost or cannot be read is made anew
// from the property files, in memory while the disk refuses it.
#include "engine/core/cSingleton.h"
#include "engine/core/Types.h"
#include "platform/iFileSystem.h"

#include <functional>
#include <list>
#include <map>
#include <set>
#include <tuple>

class cXML;
class iXML;

using NAME_LIST = std::list<WString>;

class cProfile : public Engine::cSingleton<cProfile>
{
public:
    // The kinds of value, in the order of their tables and of their groups in the property file. Long and ULong
    // are the same C++ types as Int and UInt but keep tables (and a type name in the file) of their own, so a
    // value is named by its kind: getProperty<cProfile::eProp::ULong>("Coins").
    enum class eProp
    {
        Float,
        Double,
        Int,
        UInt,
        Long,
        ULong,
        LongLong,
        DXColor,
        Bool,
        UInt16,
        Vector2,
        String,
        WString,
    };
    static constexpr size_t propKinds = 13;
    using VALUE_TYPES =
        std::tuple<Float, Double, Int, UInt, Long, ULong, LongLong, DXColor, Bool, UInt16, Vector2, String, WString>;
    template <eProp P> using ValueOf = std::tuple_element_t<static_cast<size_t>(P), VALUE_TYPES>;
    // Names compare byte by byte, case-sensitive.
    template <eProp P> using TABLE = std::map<String, ValueOf<P>>;
    // Players by name, ordered by the names' UTF-16 units.
    using PROFILE_MAP = std::map<WString, ULong>;
    using fInitFunc = void (*)();
    // What a reading of the player list found: the list read whole, no list, or a damaged one, set aside as a copy
    // or left where it is because the folder refused the move.
    enum class eListRead
    {
        Read,
        Missing,
        SetAside,
        LeftInPlace,
    };

    // Becomes the single store and loads the player of the name (not empty), creating it when unknown. A
    // loading error is caught: m_loaded is then false and the store stays usable with what was read. A listed
    // player without a property file is read with the start values, unless a copy of his file was set aside as
    // unreadable, or his file is still on the disk but was passed over as unreadable (it could not be set aside):
    // those are loading errors too, each time he is met again. A header that cannot be written (a full disk, a
    // read-only folder) is no loading error: getSaveFault tells it.
    explicit cProfile(const WString& user);
    // Saves the header and the current player's values unless the player was deleted or could not be read;
    // empties the tables. A save that the disk refuses leaves the old files and is written to the log, so a switch
    // of player or the end of the program goes on; other failures pass on.
    ~cProfile() noexcept(false) override;

    // Writes the header (always) and the current player's property file, unless his loading failed. Raises when a
    // file cannot be written (getSaveFault then tells why); the old file stays whole. After deleteProfile or
    // forgetProfile it writes nothing: the tables were never read from the file of the player now current, who is
    // loaded by a store of his own.
    void save();
    // Why the latest write of the store failed; None once a write succeeded again.
    Platform::eFileFault getSaveFault() const { return m_saveFault; }
    // Appends every known name in the map's order; the list is not emptied first.
    void getNames(NAME_LIST& names) const;
    // The current player's ID, zero-padded to 8 digits; raises "ProfileID error." when the player is unknown.
    String getProfileID() const;
    // Removes the player and every file of the profiles folder named after its ID and "." (a copy kept aside
    // with ".broken" stays, and a file left in place as unreadable is set aside), his property file last; the first
    // remaining name becomes current. The store then writes nothing more. Raises when the disk refuses the list
    // without him or one of his files (getSaveFault tells why): he is then listed and current as before, with what
    // is left of his files.
    void deleteProfile(const WString& name);
    // Takes the player off the list and keeps every file under its ID (a damaged player's level save stays for
    // whoever wants it; no new player takes that ID). The first remaining name becomes current and the store
    // writes nothing more. A list the disk refuses stays as it was on disk.
    void forgetProfile(const WString& name);
    // The profiles folder: the constants value "game"/"profiles" with a "/" appended; empty means the top of the
    // user folder. Raises when the value would leave the user folder.
    static String getProfilesDir();
    // The profiles folder as a path of the system, to name it to the player.
    static WString getProfilesPath();
    static Bool isHeadersExist();
    // When there is no header (deleted, or set aside or left in place as damaged), makes the list anew from every
    // property file of the folder (restoredList) and writes it when the disk takes it. True when there is a list to
    // play with: a header, or players found in the folder.
    static Bool restoreHeaders();
    // The header's CurrentUser, or empty. Without a header that can be read (none, or a damaged one, which the file
    // index sets aside or leaves where it is), the list made anew from the property files is written when the disk
    // takes it and its current player is the answer (empty when the folder has none). found, when given, tells what
    // the reading found.
    static WString getCurrentUserName(eListRead* found = nullptr);

    // The named value of the kind, inserted with the zero value when missing.
    template <eProp P> static ValueOf<P>& getProperty(const String& name) { return table<P>()[name]; }
    template <eProp P> static TABLE<P>& table() { return std::get<static_cast<size_t>(P)>(s_tables); }
    static void clearAllProps();
    // The name of the kind as the property file writes it ("Float" ... "WString").
    static const char* getTypeName(eProp kind);

    // Reads the header's root element: NextID, CurrentUser, NowPlaying and one child per player. A player whose
    // ID an earlier one holds gets a fresh ID above every listed ID and every file of the folder, so no two
    // players ever write one file.
    void loadHeaders(iXML* xml_doc);
    // Stores one value of the property file; a type name that is none of the thirteen is ignored.
    static void setProperty(const String& _type_name, const String& _name, const WString& _val);
    // The header's text, and the property file's text of the tables, naming the player on its root when given.
    WString makeHeadersText() const;
    static WString makePropsText(const WString& player = WString());

    // The function that gives every value its start value (the game's player sets it), or null.
    static inline fInitFunc initFunc = nullptr;

    // The current player's name.
    WString m_user;
    // The loading done by the constructor finished without an error. A store whose loading failed never writes
    // the player's property file.
    Bool m_loaded = false;
    // After a failed loading: the player's property file could not be set aside (the folder refused the move) and
    // lies where it was, under its own name; false when a copy of it was set aside.
    Bool m_leftInPlace = false;

private:
    template <class> struct sTablesOf;
    template <class... T> struct sTablesOf<std::tuple<T...>>
    {
        using type = std::tuple<std::map<String, T>...>;
    };

    void load();
    void createProfile();
    void saveHeaders();
    void saveAllProps();
    // Gives m_user an ID after a failed load, when the player list may be written.
    void recoverFromLoadError();
    // Writes one of the store's files, keeping why the disk refused it in m_saveFault; raises then.
    void writeFile(const WString& text, const String& path);
    // Runs a step that writes: a failure of the disk is written to the log under the text (false), any other
    // failure passes on.
    Bool writeOrLog(const std::function<void()>& step, const String& what);
    // Takes m_user off the list, saves the list and marks the store deleted; the ID text of the player, or
    // empty when the name is not listed.
    String removeFromList(const WString& name);
    static String getHeadersPath();
    static WString headersText(const PROFILE_MAP& players, ULong nextId, const WString& current, Bool nowPlaying);
    // The IDs that files of the profiles folder are named after ("00000002.xml", "00000002.save", ...).
    static std::set<ULong> idsInFolder();
    // The players of the property files of the folder, by their IDs (a name found twice keeps its lower ID). A file
    // without a name (the form written before the files named their players) is listed under a name made from its
    // ID (the constants' "game"/"DefaultPlayerName", a space and the ID, and "-2", "-3" ... while that is taken),
    // never dropped; the file itself is not written until that player plays.
    static PROFILE_MAP playersInFolder();
    // The player list from the disk into the document. A list that cannot be read is set aside by the file index
    // (left where it is when the folder refuses that, and then read again at each reading): the document keeps what
    // was read before the damage.
    static eListRead readHeader(cXML& document);
    // The player a list made anew makes current: the one a damaged list still names as its current player, by name
    // or by his entry's ID, where its bytes tell; else the first.
    static WString restoredCurrent(const PROFILE_MAP& players, const iXML* damaged);
    // The ID above every file of the folder, and above 0.
    static ULong nextIdAboveFolder();
    // Writes a list made anew when the disk takes it; a refusal is logged and the list lives in the stores made
    // from it.
    static void writeRestored(const PROFILE_MAP& players, const WString& current);
    // Removes a file of the store through the file index, keeping why the disk refused it in m_saveFault; raises
    // then. A file that was never there is no failure.
    void removeFile(const String& path);

    Bool m_now_playing = false;
    WString m_current_user;
    ULong m_next_id = 1;
    PROFILE_MAP m_profiles;
    Bool m_changed = false;
    Bool m_deleted = false;
    // The player list was read or made anew: the store may write the header and the property file. False for a
    // store of an empty name, which writes nothing.
    Bool m_known = false;
    Platform::eFileFault m_saveFault = Platform::eFileFault::None;

    static inline sTablesOf<VALUE_TYPES>::type s_tables;
};
