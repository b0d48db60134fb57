#pragma once
// The current player: one getter and one setter per persistent progress value (cPlayerValues.h). The object
// holds no values itself: each lives in the profile store's table of its kind under a fixed key, so what the
// accessors see is what the store saves. Creating a player makes its profile current (loading it, or creating
// it with the start values); deleting it deletes the profile object, which saves it. Callers create it with new
// and delete it through the instance.
#include "engine/core/Types.h"
#include "engine/core/cSingleton.h"
#include "platform/iFileSystem.h"

#include <ctime>

class cView;
namespace Engine
{
class cYesNo;
}

class cPlayer : public Engine::cSingleton<cPlayer>
{
public:
    // The notice that a player's saved progress could not be read.
    static constexpr const char* corruptedNoticeFile = "UI/ProfileCorrupted.xml";

    // Index counts the start values cover.
    static constexpr UInt acts = 4;
    static constexpr UInt houses = 50;
    static constexpr UInt colours = 6;
    static constexpr UInt itemLevels = 3;
    static constexpr UInt achievements = 15;
    static constexpr UInt tips = 43;

    // Makes the named player current. An empty name means the current one: the player of the existing profile
    // object (which is saved and closed first), else the profile header's current user; without a header the
    // constants' "game"/"DefaultPlayerName", else "Default". With a name, no profile object may exist.
    explicit cPlayer(const WString& name);
    // Deletes the profile object, which writes the player's files and empties the value tables.
    ~cPlayer() noexcept(false) override;

    // The profile store's init hook: the store-kept start values, then reset(). Does nothing without a player.
    static void profileInitFunc();
    // Saves the level in play and the current profile when a profile object exists. A save that the disk refuses
    // (full, read-only) leaves the old files whole and is told to the player in a notice, once until a save
    // succeeds again; the game goes on and the next save tries again. Returns the kind of a refused profile save,
    // None when it was written (or there is no profile). Without tell the refusal is only returned and logged (the
    // exit says it its own way).
    static Platform::eFileFault save(Bool tell = true);
    // The game is about to close after a save the disk refused: a notice says that the progress since the last
    // save is lost unless the retry succeeds, and waits for its OK, which calls onOk with the notice. Shown
    // whether or not the failure was told during play.
    void tellExitFault(Platform::eFileFault fault, void (*onOk)(cView*));
    // A deletion of a player that the disk refused (the list could not be written without him): nothing was
    // deleted. A notice says why, naming the folder, and both its answers call onOk with it.
    static void tellDeletionRefused(Platform::eFileFault fault, void (*onOk)(cView*));
    // Wherever a player is made current: when his property file could not be read (or only a copy of it set aside
    // as unreadable is left), he is taken off the list with every file of his kept, never made new in his place.
    // The player of the fallback name (when still listed), else the first listed, becomes current instead, read
    // from his own file, and so on while those cannot be read either; a list the folder refuses to write still
    // names the players met here, who are passed over. Then the damaged-player notice shows, saying what became of
    // the files of all the players met: copies kept, files left where they are (their folder refused the move), or
    // some of each; both its answers call onOk with it. False, with nothing done, when the current player was read.
    static Bool forgetUnreadable(const WString& fallback, void (*onOk)(cView*));
    // The player list could not be read and was made anew from the players' own files: a notice says so, and that a
    // copy of the damaged list was kept, or that it was left where it is; both its answers call onOk with it.
    static void tellUnreadableList(Bool leftInPlace, void (*onOk)(cView*));
    // The game-progress values back to their start values; writes nothing to disk.
    void reset();

    // A getter inserts its key with zero (0 or false) when it is absent, so a value only read is saved too.
#define PLAYER_VALUE(kind, key, name)                                                                                  \
    virtual kind get##name() const;                                                                                    \
    virtual void set##name(const kind& value);
#define PLAYER_VALUE1(kind, key, name)                                                                                 \
    virtual kind get##name(const UInt& index) const;                                                                   \
    virtual void set##name(const UInt& index, const kind& value);
#define PLAYER_VALUE2(kind, key, name)                                                                                 \
    virtual kind get##name(const UInt& colour, const UInt& level) const;                                               \
    virtual void set##name(const UInt& colour, const UInt& level, const kind& value);
#include "src/Common/cPlayerValues.h"

    // The key of a value: its name, then "_" and each index in plain decimal.
    static String makeKey(const char* name);
    static String makeKey(const char* name, UInt index);
    static String makeKey(const char* name, UInt first, UInt second);

private:
    // Tells the player that the profile could not be written: at the start (the folder refuses every save) or
    // after a save. Once per stretch of failed saves.
    void reportSaveFault(Platform::eFileFault fault, Bool atStart);
    // A notice with the text of the key, its time (of the last save) and folder filled in, fading in.
    Engine::cYesNo* showSaveNotice(const char16_t* key);
    static Engine::cYesNo* showSaveNotice(const char16_t* key, std::time_t savedAt);

    // When the player's progress last reached the disk (or the player was made).
    std::time_t m_savedAt = 0;
    // A failed save was told and no save succeeded since.
    Bool m_faultTold = false;
};
