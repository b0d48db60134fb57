// Frames as strings of items: each letter is an item of that geometry, in drawing order, whose box is the column
// range [10 x position, 10 x position + 10) of its letter's place in the alphabet; '*' is an item that may touch
// any pixel. The damage of a frame against the one kept before is where the picture may differ.
#include "engine/graphics/cFrameDamage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{

void list(cFrameDamage& damage, const std::string& items, char header = 'h', char state = 's')
{
    damage.begin(&header, 1);
    damage.setState(&state, 1);
    for (char item : items)
    {
        if (item == '*')
        {
            damage.addItem(&item, 1, std::nullopt);
            continue;
        }
        const Int place = item - 'a';
        damage.addItem(&item, 1, cFrameDamage::sBox{10 * place, 0, 10 * place + 10, 5});
    }
}

// The damage as "left..right", "none" (anywhere) or "same".
std::string describe(const std::optional<cFrameDamage::sBox>& box)
{
    if (!box)
        return "none";
    if (box->isEmpty())
        return "same";
    return std::to_string(box->left) + ".." + std::to_string(box->right);
}

} // namespace

TEST(cFrameDamageTest, OnlyWhatChangedPlaceIsDamaged)
{
    struct sCase
    {
        const char* what;
        const char* before;
        const char* after;
        const char* damage;
    } cases[] = {
        {"the same items", "abc", "abc", "same"},
        {"one item moves", "abc", "adc", "10..40"},
        {"two items move apart", "abcde", "fbcdg", "0..70"},
        {"an item appears in the middle", "ac", "abc", "10..20"},
        {"an item goes from the end", "abc", "ab", "20..30"},
        {"an item appears at the start", "bc", "abc", "0..10"},
        // The items between the common start and end take part, whatever they are.
        {"a longer list changes inside", "abcd", "aebcfd", "10..60"},
        {"every item goes", "ab", "", "0..20"},
        {"an item of any place is in both, untouched", "a*c", "a*d", "20..40"},
        {"an item of any place changes", "a*c", "ac", "none"},
        {"an item moves across one of any place", "a*b", "b*a", "0..20"},
        // Alike items of any place cut the lists into runs, each compared with its own.
        {"an item appears before one of any place while one after it moves", "a*bc", "ad*bf", "20..60"},
        {"items of any place in other numbers", "a*b", "a*b*", "none"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        cFrameDamage damage;
        list(damage, c.before);
        damage.keep();
        list(damage, c.after);
        EXPECT_EQ(describe(damage.damage()), c.damage);
    }
}

TEST(cFrameDamageTest, AFrameOfAnotherKindIsDamagedEverywhere)
{
    cFrameDamage damage;
    list(damage, "abc");
    EXPECT_EQ(describe(damage.damage()), "none") << "no frame kept";
    damage.keep();
    list(damage, "abc", 'H');
    EXPECT_EQ(describe(damage.damage()), "none") << "another header";
    list(damage, "abc");
    EXPECT_EQ(describe(damage.damage()), "same");
    // A state goes with each item drawn under it.
    list(damage, "abc", 'h', 't');
    EXPECT_EQ(describe(damage.damage()), "0..30");
    damage.forget();
    list(damage, "abc");
    EXPECT_EQ(describe(damage.damage()), "none") << "forgotten";
}
