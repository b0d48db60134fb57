/*
 * Tests cConstants over a temporary install whose sys/constants.xml each test writes itself. The
 * cases cover how repeated sections merge and which XML content becomes table entries. They also
 * cover how the typed getters convert stored text on each call, what a missing key leaves behind,
 * and how an unreadable file fails construction. sConstantsWorld writes the file before starting
 * the world, so each test reads its own constants.
 */
#include "engine/stores/cConstants.h"

#include "tests/engine/stores/storeFiles.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace
{

// A world whose installed constants hold the given elements inside the root.
struct sConstantsWorld
{
    cTestWorld world;
    explicit sConstantsWorld(const String& elements)
    {
        // The file index names the user folder from the installed constants, so "game" always names one.
        world.writeData("sys/constants.xml",
                        "<constants a='root'><game app_directory='ColourCascade'/>" + elements + "text</constants>");
        // The constants are built from the file written just above, so the write must come before
        // start.
        world.withConstants().start();
    }
    cConstants& constants() { return world.constants(); }
};

} // namespace

TEST(Constants, SectionsMergeAndOnlyTheirAttributesCount)
{
    // Two game and two Time sections: a later attribute of the same name wins (profiles becomes
    // "later", MinFps 7), while window_title from the first game section survives; text and the
    // nested v element add nothing to Time.
    sConstantsWorld c("<game window_title='T' profiles='p'/><game profiles='later'/><Time MinFps='5'>x<v MaxFps='1'/>"
                      "</Time><Time MinFps='7'/>");
    const auto& table = c.constants().getTable();
    EXPECT_EQ(table.at("game").at("window_title").text, u"T");
    EXPECT_EQ(table.at("game").at("profiles").text, u"later");
    EXPECT_EQ(table.at("Time").at("MinFps").text, u"7");
    EXPECT_EQ(table.at("Time").count("MaxFps"), 0u);
    EXPECT_EQ(table.count("constants"), 0u);
    EXPECT_EQ(table.count("v"), 0u);

    Float fps = 15;
    // Section names match case-sensitively: "time" misses and the default 15 stays.
    EXPECT_FALSE(c.constants().getPropertyT("time", "MinFps", fps));
    EXPECT_EQ(fps, 15);
    EXPECT_TRUE(c.constants().getPropertyT("Time", "MinFps", fps));
    EXPECT_EQ(fps, 7);
    // A second instance while one exists throws.
    EXPECT_EQ(failureOf([] { cConstants second("sys/constants.xml"); }), "Object already exist.");
}

TEST(Constants, TypedGettersConvertTheTextOnEveryRead)
{
    sConstantsWorld c("<v b1='1' b0='0' btrue='true' b2='2' i='  42xyz' if='1.9' ineg='-7' ibig='4294967296'"
                      " u='-1' uhex='0x10' ubig='4294967296' f=' 2.5e1abc' fword='abc' fbig='1e40'"
                      " s='with blanks ' w='wide \u00e9' v3='1,2,3' c='FF8000' c8='80FF8000' empty=''/>");
    cConstants& k = c.constants();
    struct Case
    {
        const char* name;
        Bool boolean;
        Int integer;
        UInt unsignedInteger;
        Float number;
    };
    // Targets start at true / 99 / 99 / 99: a value that does not convert keeps them (and the getter says true).
    const Case cases[] = {
        {"b1", true, 1, 1, 1},
        {"b0", false, 0, 0, 0},
        {"btrue", true, 99, 99, 99},
        {"b2", true, 2, 2, 2},
        {"i", true, 42, 42, 42},
        {"if", true, 1, 1, 1.9f},
        {"ineg", true, -7, 4294967289u, -7},
        {"ibig", true, 99, 99, 4294967296.0f},
        {"u", true, -1, 4294967295u, -1},
        {"uhex", false, 0, 0, 0},
        {"ubig", true, 99, 99, 4294967296.0f},
        {"f", true, 2, 2, 25},
        {"fword", true, 99, 99, 99},
        {"fbig", true, 1, 1, 99},
        {"empty", true, 99, 99, 99},
    };
    // Worked rows: "  42xyz" gives 42 (leading blanks skipped, trailing text ignored); -7 as UInt
    // wraps to 4294967289; "0x10" stops at the x, giving 0 and false; 4294967296 overflows Int and
    // UInt so both keep 99, but Float takes it; "1e40" gives 1 as an integer but overflows Float,
    // which keeps 99.
    for (const auto& t : cases)
    {
        SCOPED_TRACE(t.name);
        Bool b = true;
        Int i = 99;
        UInt u = 99;
        Float f = 99;
        EXPECT_TRUE(k.getPropertyT("v", t.name, b));
        EXPECT_TRUE(k.getPropertyT("v", t.name, i));
        EXPECT_TRUE(k.getPropertyT("v", t.name, u));
        EXPECT_TRUE(k.getPropertyT("v", t.name, f));
        EXPECT_EQ(b, t.boolean);
        EXPECT_EQ(i, t.integer);
        EXPECT_EQ(u, t.unsignedInteger);
        EXPECT_FLOAT_EQ(f, t.number);
    }

    String s = "default";
    EXPECT_TRUE(k.getPropertyT("v", "s", s));
    EXPECT_EQ(s, "with blanks ");
    WString w;
    EXPECT_TRUE(k.getPropertyT("v", "w", w));
    EXPECT_EQ(w, u"wide \u00e9");
    EXPECT_TRUE(k.getPropertyT("v", "empty", w));
    EXPECT_EQ(w, u"");
    Vector3 v(9, 9, 9);
    EXPECT_TRUE(k.getPropertyT("v", "v3", v));
    // The three comma-separated numbers fill x, y and z.
    EXPECT_EQ(v, Vector3(1, 2, 3));
    DXColor colour(0, 0, 0, 0.5f);
    EXPECT_TRUE(k.getPropertyT("v", "c", colour));
    // "FF8000" reads as RRGGBB: FF gives 1, 80 gives 128/255, 00 gives 0, and alpha keeps its
    // earlier 0.5; the eight-digit "80FF8000" takes alpha from its first byte.
    EXPECT_EQ(colour, DXColor(1, 128 / 255.0f, 0, 0.5f));
    EXPECT_TRUE(k.getPropertyT("v", "c8", colour));
    EXPECT_FLOAT_EQ(colour.a, 128 / 255.0f);
}

TEST(Constants, AnAbsentKeyKeepsTheDefaultOnEveryRead)
{
    sConstantsWorld c("<game DefaultPlayerName='Player'/>");
    cConstants& k = c.constants();
    // Two reads: the first miss inserts a placeholder, and the second must still report false and
    // keep the default instead of reading the placeholder's empty text.
    for (int read = 0; read < 2; ++read)
    {
        SCOPED_TRACE(read);
        WString name = u"Default";
        EXPECT_FALSE(k.getPropertyT("game", "Missing", name));
        EXPECT_EQ(name, u"Default");
        Float fps = 15;
        EXPECT_FALSE(k.getPropertyT("Nowhere", "MinFps", fps));
        EXPECT_EQ(fps, 15);
    }
    // The read leaves an empty placeholder entry behind (the settings save it).
    ASSERT_EQ(k.getTable().at("Nowhere").count("MinFps"), 1u);
    EXPECT_TRUE(k.getTable().at("Nowhere").at("MinFps").placeholder);
    EXPECT_EQ(k.getTable().at("Nowhere").at("MinFps").text, u"");
}

TEST(Constants, AFileThatCannotBeReadFailsTheStartWithItsTrace)
{
    cTestWorld world;
    // Only the file index is started, so constructing cConstants here is the one attempt.
    world.withFiles().start();
    try
    {
        cConstants missing("sys/none.xml");
        FAIL() << "no failure";
    }
    catch (const Engine::cTrace& error)
    {
        // rfind at position 0 checks that the trace begins with the not-found message.
        EXPECT_EQ(error.rfind("File \"sys/none.xml\" not found.", 0), 0u) << error;
        // The trace ends with the loading method and then the constructor, innermost first.
        String tail = "void cConstants::load(const String &_filename)\ncConstants::cConstants()";
        ASSERT_GE(error.size(), tail.size());
        EXPECT_EQ(error.substr(error.size() - tail.size()), tail) << error;
    }
    // The failed constructor leaves no instance registered.
    EXPECT_EQ(cConstants::getInstance(), nullptr);
}
