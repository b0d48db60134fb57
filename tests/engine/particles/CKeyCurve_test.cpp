/*
 * Checks how CKeyCurve and CColorCurve turn keyed values into a value at a given time, through
 * table-driven cases that each name the rule they pin down. Scalar curves hold the first or last
 * key's value outside the keys. Between keys they interpolate linearly or, when smooth, along an
 * eased path. They keep up to three keys inside the object. Colour curves interpolate four
 * channels linearly, can repeat over the input range, and give white opaque when they have no
 * keys.
 */
#include "engine/particles/CKeyCurve.h"

#include "engine/particles/CColorCurve.h"

#include <gtest/gtest.h>

#include <string>

using namespace NovaParticles;

namespace
{

// Sets only the time and the value of the key.
CKey Key(float time, float value)
{
    CKey key;
    key.time = time;
    key.value = value;
    return key;
}

} // namespace

TEST(CKeyCurve, Evaluation)
{
    CKeyCurve none;
    CKeyCurve one;
    one.SetKeys({Key(5, 3)});
    CKeyCurve linear;
    linear.SetKeys({Key(0, 0), Key(10, 100), Key(20, 0)});
    CKeyCurve smooth;
    // true selects the smooth form. At 5 of 0..10 it still gives the midpoint 50, but at 2.5 it
    // gives 15.625 instead of the linear 25, which is what 3t² - 2t³ gives at t = 0.25.
    smooth.SetKeys({Key(0, 0), Key(10, 100)}, true);

    struct SCase
    {
        const char* name;
        const CKeyCurve& curve;
        float x;
        float expected;
    };
    const SCase cases[] = {
        {"no key gives 0", none, 4, 0},           {"one key before it", one, -100, 3},
        {"one key after it", one, 100, 3},        {"before the first key", linear, -1, 0},
        {"on the first key", linear, 0, 0},       {"after the last key", linear, 25, 0},
        {"linear, first span", linear, 2.5f, 25}, {"linear, on a key", linear, 10, 100},
        {"linear, second span", linear, 15, 50},  {"smooth, a quarter", smooth, 2.5f, 100 * 0.0625f * 2.5f},
        {"smooth, the middle", smooth, 5, 50},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.curve.Evaluate(c.x), c.expected);
        // Evaluate and Value must agree on every case.
        EXPECT_FLOAT_EQ(c.curve.Value(c.x), c.expected);
    }
}

TEST(CKeyCurve, UpToThreeKeysLiveInsideTheCurve)
{
    CKeyCurve three;
    three.SetKeys({Key(0, 1), Key(1, 2), Key(2, 3)});
    EXPECT_TRUE(three.IsInline());
    CKeyCurve four;
    four.SetKeys({Key(0, 1), Key(1, 2), Key(2, 3), Key(3, 4)});
    EXPECT_FALSE(four.IsInline());

    CKeyCurve copy = four;
    EXPECT_FALSE(copy.IsInline());
    // A copy of a four-key curve gets its own key array: the pointers differ, yet == still finds
    // the curves equal.
    EXPECT_NE(copy.GetKeys(), four.GetKeys());
    EXPECT_TRUE(copy == four);
    // Assigning a three-key curve moves the copy back to inline storage; 1.5 lies midway between
    // keys (1, 2) and (2, 3), so it gives 2.5.
    copy = three;
    EXPECT_TRUE(copy.IsInline());
    EXPECT_EQ(copy.GetCount(), 3);
    EXPECT_FLOAT_EQ(copy.Evaluate(1.5f), 2.5f);
}

TEST(CColorCurve, Evaluation)
{
    CColorCurve none;
    none.keys.clear();
    CColorCurve fade;
    // Each key is a time, then four channels. The fade goes from (1, 1, 1, 1) at 0 to (0, 0.5, 1,
    // 0) at 1, so at 0.25 red is 1 - 0.25 = 0.75 and green is 1 - 0.125 = 0.875.
    fade.keys = {{0, 1, 1, 1, 1}, {1, 0, 0.5f, 1, 0}};
    CColorCurve repeated = fade;
    // With repeat 2 the keys run twice over the range, so both 0.25 and 0.75 fall in the middle of
    // the fade.
    repeated.repeat = 2;
    CColorCurve flat = fade;
    flat.repeat = 3;
    // Both keys sit at 0.5, so the span between them is empty and the first key's colour is given.
    flat.keys = {{0.5f, 1, 0, 0, 1}, {0.5f, 0, 1, 0, 1}};

    struct SCase
    {
        const char* name;
        const CColorCurve& curve;
        float x;
        float expected[4];
    };
    const SCase cases[] = {
        {"no key is white opaque", none, 0.5f, {1, 1, 1, 1}},
        {"before the first key", fade, -1, {1, 1, 1, 1}},
        {"after the last key", fade, 2, {0, 0.5f, 1, 0}},
        {"linear, never smooth", fade, 0.25f, {0.75f, 0.875f, 1, 0.75f}},
        {"repeated twice: a quarter is the middle", repeated, 0.25f, {0.5f, 0.75f, 1, 0.5f}},
        {"repeated twice: three quarters too", repeated, 0.75f, {0.5f, 0.75f, 1, 0.5f}},
        {"repeat over an empty span is the first key", flat, 0.75f, {1, 0, 0, 1}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every channel starts at -1 so that any channel Evaluate leaves unwritten fails the
        // check.
        float colour[4] = {-1, -1, -1, -1};
        c.curve.Evaluate(c.x, colour);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(colour[i], c.expected[i]) << "channel " << i;
    }
}
