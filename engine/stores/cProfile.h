#pragma once
// The profile store: the players (names with numeric IDs, the next free ID and the current player, kept in
// "profiles.xml" of the profiles folder) and the current player's typed values (thirteen process-wide tables,
// kept in one property file per player, named after the player's ID). One store exists at a time: constructing
// it loads (or creates) the named player, deleting it saves. Every file is written whole or not at all.
#include "engine/core/cSingleton.h"
#include "engine/core/Types.h"

#include <list>
#include <map>
#include <tuple>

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

    // Becomes the single store and loads the player of the name (not empty), creating it when unknown. A
    // loading error is caught: m_loaded is then false and the store stays usable with what was read.
    explicit cProfile(const WString& user);
    // Saves the header and the current player's values unless the player was deleted; empties the tables.
    ~cProfile() noexcept(false) override;

    // Writes the header (always) and the current player's property file.
    void save();
    // Appends every known name in the map's order; the list is not emptied first.
    void getNames(NAME_LIST& names) const;
    // The current player's ID, zero-padded to 8 digits; raises "ProfileID error." when the player is unknown.
    String getProfileID() const;
    // Removes the player and every file of the profiles folder named after its ID and "." (a copy kept aside
    // with ".broken" stays); the first remaining name becomes current. The store then writes nothing more.
    void deleteProfile(const WString& name);

    // The profiles folder: the constants value "game"/"profiles" with a "/" appended; empty means the top of the
    // user folder. Raises when the value would leave the user folder.
    static String getProfilesDir();
    static Bool isHeadersExist();
    // The header's CurrentUser, or empty (also when the header cannot be read).
    static WString getCurrentUserName();

    // The named value of the kind, inserted with the zero value when missing.
    template <eProp P> static ValueOf<P>& getProperty(const String& name) { return table<P>()[name]; }
    template <eProp P> static TABLE<P>& table() { return std::get<static_cast<size_t>(P)>(s_tables); }
    static void clearAllProps();
    // The name of the kind as the property file writes it ("Float" ... "WString").
    static const char* getTypeName(eProp kind);

    // Reads the header's root element: NextID, CurrentUser, NowPlaying and one child per player.
    void loadHeaders(iXML* xml_doc);
    // Stores one value of the property file; a type name that is none of the thirteen is ignored.
    static void setProperty(const String& _type_name, const String& _name, const WString& _val);
    // The header's text, and the property file's text of the tables.
    WString makeHeadersText() const;
    static WString makePropsText();

    // The function that gives every value its start value (the game's player sets it), or null.
    static inline fInitFunc initFunc = nullptr;

    // The current player's name.
    WString m_user;
    // The loading done by the constructor finished without an error.
    Bool m_loaded = false;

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
    static String getHeadersPath();

    Bool m_now_playing = false;
    WString m_current_user;
    ULong m_next_id = 1;
    PROFILE_MAP m_profiles;
    Bool m_changed = false;
    Bool m_deleted = false;
    // The player list was read, or there is none: the store may write the header and the property file. False
    // for a store of an empty name and when a header exists that could not be read; such a store writes nothing.
    Bool m_known = false;

    static inline sTablesOf<VALUE_TYPES>::type s_tables;
};
