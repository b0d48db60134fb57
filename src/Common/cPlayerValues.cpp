// The accessors of the player's values: each builds its key and reads or writes the profile store's table of
// the value's kind. Nothing is cached and nothing is written to disk here.
#include "engine/stores/cProfile.h"
#include "src/Common/cPlayer.h"

namespace
{

using P = cProfile::eProp;

} // namespace

// A value without an index is keyed by its name as it stands, so makeKey("Stars") gives "Stars".
String cPlayer::makeKey(const char* name)
{
    return name;
}

// The parentheses join "_" to the std::string first, since name + "_" alone would add two pointers
// and not compile. makeKey("Stars", 3) gives "Stars_3".
String cPlayer::makeKey(const char* name, UInt index)
{
    return name + ("_" + std::to_string(index));
}

// Built on the one-index form, so makeKey("Stars", 2, 1) gives "Stars_2_1". The separators keep
// (12, 3) and (1, 23) apart, as "Stars_12_3" and "Stars_1_23".
String cPlayer::makeKey(const char* name, UInt first, UInt second)
{
    return makeKey(name, first) + "_" + std::to_string(second);
}

// Each entry of cPlayerValues.h becomes a getter and a setter here. #key turns the key token into
// its string, and kind names both the value's type and the cProfile::eProp entry that picks the
// table. The getter returns the stored value by value. The setter assigns through what getProperty
// returns, so the new value is in the store at once.
#define PLAYER_VALUE(kind, key, name)                                                                                  \
    kind cPlayer::get##name() const                                                                                    \
    {                                                                                                                  \
        return cProfile::getProperty<P::kind>(makeKey(#key));                                                          \
    }                                                                                                                  \
    void cPlayer::set##name(const kind& value)                                                                         \
    {                                                                                                                  \
        cProfile::getProperty<P::kind>(makeKey(#key)) = value;                                                         \
    }
// The one-index form folds the index into the key, so each index is a separate table entry and no
// range is checked here.
#define PLAYER_VALUE1(kind, key, name)                                                                                 \
    kind cPlayer::get##name(const UInt& index) const                                                                   \
    {                                                                                                                  \
        return cProfile::getProperty<P::kind>(makeKey(#key, index));                                                   \
    }                                                                                                                  \
    void cPlayer::set##name(const UInt& index, const kind& value)                                                      \
    {                                                                                                                  \
        cProfile::getProperty<P::kind>(makeKey(#key, index)) = value;                                                  \
    }
// Colour comes first, then level, so swapping them addresses a different key.
#define PLAYER_VALUE2(kind, key, name)                                                                                 \
    kind cPlayer::get##name(const UInt& colour, const UInt& level) const                                               \
    {                                                                                                                  \
        return cProfile::getProperty<P::kind>(makeKey(#key, colour, level));                                           \
    }                                                                                                                  \
    void cPlayer::set##name(const UInt& colour, const UInt& level, const kind& value)                                  \
    {                                                                                                                  \
        cProfile::getProperty<P::kind>(makeKey(#key, colour, level)) = value;                                          \
    }
#include "src/Common/cPlayerValues.h"
