// effectgen: descriptions become effect files that read back as described, every generated effect describes
// itself and rewrites to the same bytes, and the effects the game's data names exist.
#include "tests/support/buildPaths.h"
#include "tools/effectgen/effectDescription.h"
#include "tools/effectgen/frameImages.h"

#include "engine/particles/CLayerTemplate.h"
#include "engine/particles/CMeshSet.h"
#include "engine/particles/CRecordingNovaDevice.h"
#include "engine/xml/cXML.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

namespace fs = std::filesystem;
using namespace NovaParticles;
using effectgen::Bytes;

namespace
{

// Reads the whole file; a file that does not open gives no bytes, which then differs from any
// expected content.
Bytes ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& path, const std::string& text)
{
    // Writes the text byte for byte and replaces any earlier file at that path.
    std::ofstream(path, std::ios::binary) << text;
}

// A fresh temporary folder, removed with the object.
struct sTempFolder
{
    sTempFolder()
    {
        // The name joins the steady clock's tick count with a serial shared by the whole process,
        // so two folders made in the same tick still differ; the destructor removes the folder
        // with everything in it.
        static int serial = 0;
        path = fs::temp_directory_path() /
               ("effectgen_test_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "_" +
                std::to_string(++serial));
        fs::create_directories(path);
    }
    ~sTempFolder() { fs::remove_all(path); }
    fs::path path;
};

// The files a description text makes, or the error it gives ("" on success).
std::string Make(const std::string& text, std::vector<effectgen::sMadeEffect>* made = nullptr, int version = 0)
{
    // The description file lives in a folder that is removed on return, so only what is moved into
    // made outlives the call.
    sTempFolder folder;
    WriteText(folder.path / "Test.xml", text);
    try
    {
        auto effects = effectgen::makeEffects(folder.path / "Test.xml", version);
        if (made != nullptr)
            *made = std::move(effects);
    }
    catch (const effectgen::cDescriptionError& error)
    {
        // Only description errors become the result; any other exception leaves the test.
        const std::string message = error.what();
        // Without the file's own path.
        const std::size_t at = message.find("): ");
        // Everything up to and including the first "): " is dropped, so expected messages carry no
        // temporary path; a message without that marker is returned whole.
        return at == std::string::npos ? message : message.substr(at + 3);
    }
    return "";
}

const fs::path effectsFolder = BuildPaths::effectsData();
// The effects only the tests' screens show, written apart from the game's.
const fs::path testEffectsFolder = fs::path(BuildPaths::testData()) / "Effects";

// Each folder of descriptions and the folder the build wrote their effects into.
struct sWritten
{
    fs::path descriptions;
    fs::path effects;
};
// Each folder of descriptions is paired with its output: data-src/effects with the game's effects
// folder, data-src/test-effects with the test effects folder.
const sWritten written[] = {
    {fs::path(BuildPaths::sourceDir()) / "data-src" / "effects", effectsFolder},
    {fs::path(BuildPaths::sourceDir()) / "data-src" / "test-effects", testEffectsFolder},
};

} // namespace

TEST(Effectgen, TheBuildWroteWhatTheDescriptionsMake)
{
    // Remakes every description in memory and compares each result byte for byte with the file the
    // build wrote under that name; a missing built file reads as no bytes and fails.
    std::set<std::string> expected;
    for (const sWritten& pair : written)
        for (const auto& entry : fs::directory_iterator(pair.descriptions))
            for (const effectgen::sMadeEffect& made : effectgen::makeEffects(entry.path()))
            {
                SCOPED_TRACE(made.name);
                expected.insert(made.name);
                EXPECT_EQ(ReadBytes(pair.effects / (made.name + ".nova")), made.bytes);
            }
    // A set holds each name at most once, so each wanted name only has to be among those made.
    const std::set<std::string> wanted = {"MatchDust0", "MatchDust1", "MatchDust2", "MatchDust3",  "MatchDust4",
                                          "MatchDust5", "BombBlast",  "StarBurst",  "AmbientBack", "Flare"};
    for (const std::string& name : wanted)
        EXPECT_EQ(expected.count(name), 1u) << name;
}

TEST(Effectgen, EveryGeneratedEffectDescribesItselfAndRewritesToTheSameBytes)
{
    sTempFolder folder;
    int count = 0;
    // The reverse of the previous test: each built .nova file is dumped to an XML description in a
    // temporary folder, remade, and must come back as exactly one effect with identical bytes.
    for (const sWritten& pair : written)
        for (const auto& entry : fs::directory_iterator(pair.effects))
        {
            if (entry.path().extension() != ".nova")
                continue;
            SCOPED_TRACE(entry.path().filename().string());
            const fs::path description = folder.path / (entry.path().stem().string() + ".xml");
            effectgen::dumpEffect(entry.path(), description);
            const auto made = effectgen::makeEffects(description);
            ASSERT_EQ(made.size(), 1u);
            EXPECT_EQ(made[0].bytes, ReadBytes(entry.path()));
            ++count;
        }
    // At least ten files must be seen, so an empty or wrong folder cannot pass by finding nothing.
    EXPECT_GE(count, 10);
}

TEST(Effectgen, TheEffectsLookAsPlanned)
{
    CParticleLibrary library;
    NovaGraphics::CRecordingNovaDevice device;
    library.AttachDevice(&device, nullptr);
    const auto load = [&](const char* name) { return effectgen::loadEffect(library, ReadBytes(effectsFolder / name)); };

    const auto dust = load("MatchDust3.nova");
    const CLayerTemplate& sparks = dust->GetTemplate(0).GetLayer(0);
    EXPECT_TRUE(sparks.burst && sparks.additive);
    EXPECT_EQ(sparks.burstCount, 24);
    // Life is counted in emitter units, 50 to the second as the messages show: 30 is 0.6 s here
    // and 400 is 8 s below.
    EXPECT_EQ(sparks.l[LayerCurve::Life].Value(0), 30.0f) << "0.6 s";
    EXPECT_EQ(dust->GetTemplate(0).shapeType, ShapeType::EllipseArea);
    float colour[4];
    // Evaluated at the end of the colour curve, where green has to outweigh red.
    sparks.colors.Evaluate(1.0f, colour);
    EXPECT_GT(colour[1], colour[0]) << "green at the end";

    const auto blast = load("BombBlast.nova");
    // The ring is the first sub-emitter of layer 2, and the first sub-emitter of the ring's own
    // first layer carries role 1.
    const CEmitterTemplate& ring = blast->GetTemplate(0).GetLayer(2).GetSubEmitter(0);
    EXPECT_TRUE(ring.uniform && ring.emitFront && ring.emitBack);
    EXPECT_EQ(ring.columns, 20);
    EXPECT_EQ(ring.shapeType, ShapeType::EllipseOutline);
    EXPECT_EQ(ring.GetLayer(0).GetSubEmitter(0).subEmitterRole, 1) << "a flash where each spark dies";
    const CLayerTemplate& smoke = blast->GetTemplate(0).GetLayer(1);
    EXPECT_FALSE(smoke.additive);
    EXPECT_EQ(smoke.burstCount, 12);

    const auto stars = load("StarBurst.nova");
    const CShape& star = stars->GetShape(0);
    EXPECT_EQ(star.GetNumFrames(), 4);
    EXPECT_TRUE(star.pingPong && star.randomStart);
    EXPECT_EQ(stars->GetTemplate(0).GetLayer(0).burstCount, 12);
    EXPECT_TRUE(stars->GetTemplate(0).GetLayer(0).randomSpinSign);

    // AmbientBack is a test effect, so it loads from the test effects folder; its emitter area
    // spans 800 by 600 units.
    const auto ambient = effectgen::loadEffect(library, ReadBytes(testEffectsFolder / "AmbientBack.nova"));
    EXPECT_EQ(ambient->GetTemplate(0).e[EmitterCurve::ShapeWidth].Value(0), 800.0f);
    EXPECT_EQ(ambient->GetTemplate(0).e[EmitterCurve::ShapeHeight].Value(0), 600.0f);
    EXPECT_FALSE(ambient->GetTemplate(0).GetLayer(0).burst);
    EXPECT_EQ(ambient->GetTemplate(0).GetLayer(0).l[LayerCurve::Life].Value(0), 400.0f) << "8 s";

    const auto flare = load("Flare.nova");
    EXPECT_TRUE(flare->GetTemplate(0).HasImmortalLayer());
    // A PNG file begins with one byte followed by the letters PNG, so its second byte is 'P'.
    EXPECT_EQ(flare->GetShape(0).GetFrame(0).bytes[1], 'P') << "pictures stored as PNG";
}

TEST(Effectgen, TheBoltIsOneJaggedLineFromTheBottomToTheTop)
{
    effectgen::sPixels bolt;
    ASSERT_TRUE(effectgen::drawFrame("bolt", 128, 0xFFFFFFFF, bolt));
    // Each row's most opaque column: the core is unbroken from the bottom row to the top one, and it zigzags
    // (turns left and right several times) instead of running straight.
    std::vector<int> core;
    // For each row the leftmost column with the highest alpha becomes the core, since ties do not
    // replace it; every row needs a core alpha of at least 200, so the line has no gap.
    for (int y = 0; y < bolt.height; ++y)
    {
        int best = 0, bestAlpha = -1;
        for (int x = 0; x < bolt.width; ++x)
        {
            const int alpha = bolt.rgba[(static_cast<std::size_t>(y) * bolt.width + x) * 4 + 3];
            if (alpha > bestAlpha)
                best = x, bestAlpha = alpha;
        }
        EXPECT_GE(bestAlpha, 200) << "row " << y;
        core.push_back(best);
    }
    int turns = 0, direction = 0;
    // Sampling every fourth row, a turn is a nonzero step whose sign differs from the last
    // remembered direction, and zero steps are skipped; while no direction is set only a rightward
    // step sets one, without counting a turn. Example: cores 60, 63, 61, 64 at rows 0, 4, 8, 12
    // give steps +3, -2, +3 and two turns.
    for (std::size_t y = 4; y < core.size(); y += 4)
    {
        const int step = core[y] - core[y - 4];
        if (step != 0 && (step > 0) != (direction > 0))
        {
            turns += direction != 0 ? 1 : 0;
            direction = step;
        }
    }
    EXPECT_GE(turns, 4);
    // The spread between the leftmost and rightmost core columns must lie between 10 and 40 pixels
    // on the frame drawn at size 128.
    const auto [left, right] = std::minmax_element(core.begin(), core.end());
    EXPECT_GE(*right - *left, 10) << "sideways reach of the zigzag";
    EXPECT_LE(*right - *left, 40) << "it stays a narrow upright band";
}

TEST(Effectgen, TheRevealEndsInsideItsLight)
{
    // The shop shows the revealed idol when the effect ends (its LiveTime in the effect list, 1.2 s: 60 emitter
    // units). Then its glow is still lit, so the idol appears inside the light, and no star is cut off mid-flight.
    CParticleLibrary library;
    NovaGraphics::CRecordingNovaDevice device;
    library.AttachDevice(&device, nullptr);
    constexpr float end = 60.0f;
    for (const char* name : {"IdolApearEffect1.nova", "IdolApearEffect2.nova", "IdolApearEffect3.nova"})
    {
        SCOPED_TRACE(name);
        const auto reveal = effectgen::loadEffect(library, ReadBytes(effectsFolder / name));
        const CEmitterTemplate& emitter = reveal->GetTemplate(0);
        bool lit = false;
        for (int i = 0; i < emitter.GetNumLayers(); ++i)
        {
            const CLayerTemplate& layer = emitter.GetLayer(i);
            const float life = layer.l[LayerCurve::Life].Value(0);
            // A layer lives at most life * (1 + variation), and layers that die by the end are
            // skipped; the rest must be at least 0.8 visible at end / life of their base life. For
            // example, life 80 is sampled at 0.75, while life 50 with variation 0.5 lives to 75
            // and is sampled at 1.2.
            const float longest = life * (1.0f + layer.l[LayerCurve::LifeVariation].Value(0));
            if (longest <= end)
                continue;
            EXPECT_GE(layer.l[LayerCurve::VisibilityOverLife].Value(end / life), 0.8f) << "layer " << i;
            lit = true;
        }
        // At least one layer must outlive the end, or every check above was skipped.
        EXPECT_TRUE(lit) << "something still shines when the idol appears";
    }
}

TEST(Effectgen, EveryEffectTheDataNamesExists)
{
    // Any attribute value or text of the game's XML data that names a ".nova" file.
    const std::regex named(R"(["'>]\s*([^"'<>]*\.nova)\s*["'<])", std::regex::icase);
    // The expression captures text running from a quote or '>' to a quote or '<' that ends in
    // .nova, with blanks trimmed and case ignored, so it matches both attribute values and element
    // text in every XML file under data.
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(BuildPaths::sourceDir()) / "data"))
    {
        if (!entry.is_regular_file() || entry.path().extension() != ".xml")
            continue;
        const Bytes bytes = ReadBytes(entry.path());
        const std::string text(bytes.begin(), bytes.end());
        for (std::sregex_iterator match(text.begin(), text.end(), named), end; match != end; ++match)
        {
            // Only the file name is kept, so a value such as "Effects/IdolApearEffect1.nova" is
            // looked up as IdolApearEffect1.nova in the built effects folder.
            const fs::path file = fs::path((*match)[1].str()).filename();
            EXPECT_TRUE(fs::exists(effectsFolder / file)) << entry.path().string() << " names " << file.string();
        }
    }
}

TEST(Effectgen, EachVersionHoldsWhatItCan)
{
    // Each value is one a version switch brings: the shape's own height and rows (0x25000), size y (0x26000),
    // the visibility reduction (0x27000); the random start frame (0x25000).
    struct SCase
    {
        const char* name;
        const char* emitter;
        const char* layer;
        const char* shape;
        int firstVersion;
    };
    // Each case adds one set of attributes to the emitter, layer or shape of a fixed effect, which
    // has one ring frame and one layer drawing it; firstVersion is the lowest version that must
    // accept the case.
    const SCase cases[] = {
        {"nothing new", "", "", "", 0x24000},
        {"a shape height of its own", R"( shapeWidth="40" shapeHeight="10")", "", "", 0x25000},
        {"rows apart from columns", R"( columns="3" rows="5")", "", "", 0x25000},
        {"a random start frame", "", "", R"( randomStart="1")", 0x25000},
        {"size y apart from size x", "", R"( sameSize="0" size="2" sizeY="3")", "", 0x26000},
        {"a visibility reduction", "", R"( visibilityReduction="0.5")", "", 0x27000},
    };
    for (const SCase& c : cases)
        for (int version : {0x24000, 0x25000, 0x26000, 0x27000, 0x28000})
        {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(version));
            const std::string text = std::string("<Effect version=\"") + std::to_string(version) + "\"><Shape" +
                                     c.shape + R"(><Frame draw="ring" size="8"/></Shape><Emitter)" + c.emitter +
                                     R"(><Layer shape="1" life="20")" + c.layer +
                                     R"(><velocityOverLife keys="0:1 1:0" smooth="1"/></Layer></Emitter></Effect>)";
            const std::string error = Make(text);
            // Example: a visibility reduction must fail at 0x24000, 0x25000 and 0x26000 and
            // succeed at 0x27000 and 0x28000; the empty case must succeed at every version.
            if (version >= c.firstVersion)
            {
                EXPECT_EQ(error, "");
            }
            else
            {
                EXPECT_NE(error.find("cannot hold the description"), std::string::npos) << "'" << error << "'";
            }
        }
}

TEST(Effectgen, DescriptionsThatCannotBeWritten)
{
    struct SCase
    {
        const char* name;
        std::string text;
        std::string error;
    };
    // Every case that needs a valid shape uses this one, which a layer draws with shape="1", so
    // only the named fault varies.
    const std::string shape = R"(<Shape><Frame draw="softDisc" size="4"/></Shape>)";
    // Each message leads with the path of elements to the fault, each numbered from 0 within its
    // kind; the version limits 147456 and 163840 are 0x24000 and 0x28000, so 0x29000 lies past the
    // top and is quoted as given.
    const SCase cases[] = {
        {"a misspelt attribute", "<Effect>" + shape + R"(<Emitter><Layer shape="1" lief="3"/></Emitter></Effect>)",
         "Effect/Emitter0/Layer0: unknown attribute \"lief\""},
        {"a misspelt element",
         "<Effect>" + shape + R"(<Emitter><Layer shape="1"><lief keys=""/></Layer></Emitter></Effect>)",
         "Effect/Emitter0/Layer0: unknown element <lief>"},
        {"not a number", "<Effect>" + shape + R"(<Emitter><Layer shape="1" life="long"/></Emitter></Effect>)",
         "Effect/Emitter0/Layer0: \"life\" is not a number: long"},
        {"a curve given twice",
         "<Effect>" + shape + R"(<Emitter><Layer shape="1" life="3"><life keys="0:1"/></Layer></Emitter></Effect>)",
         "Effect/Emitter0/Layer0: \"life\" is given twice"},
        {"a key without a value",
         "<Effect>" + shape + R"(<Emitter><Layer shape="1"><life keys="0"/></Layer></Emitter></Effect>)",
         "Effect/Emitter0/Layer0/life: a key is time:value (or time:value and five words), not 0"},
        {"a shape that does not exist", "<Effect>" + shape + R"(<Emitter><Layer shape="2"/></Emitter></Effect>)",
         "Effect/Emitter0/Layer0: no shape has the id 2"},
        {"a shape no layer draws", "<Effect>" + shape + R"(<Emitter><Layer/></Emitter></Effect>)",
         "Effect/Shape0: no layer draws this shape"},
        {"an unknown picture", R"(<Effect><Shape><Frame draw="moon"/></Shape></Effect>)",
         "Effect/Shape0/Frame0: \"draw\" is one of softDisc, ring, spark, star, puff, bolt, not moon"},
        {"a frame with nothing in it", R"(<Effect><Shape><Frame/></Shape></Effect>)",
         "Effect/Shape0/Frame0: a frame needs \"file\" or \"draw\""},
        {"a value no variant gives",
         "<Effect>" + shape + R"(<Emitter><Layer shape="1" life="{life}"/></Emitter></Effect>)",
         "Effect/Emitter0/Layer0: \"life\" names {life}, which the variant does not give"},
        {"an unknown shape type", R"(<Effect><Emitter shapeType="circle"/></Effect>)",
         "Effect/Emitter0: \"shapeType\" is one of point, line, ellipseOutline, ellipseArea, rectangle or a number, "
         "not circle"},
        {"a version out of range", R"(<Effect version="0x29000"/>)",
         "Effect: \"version\" is not a whole number from 147456 to 163840: 0x29000"},
        {"not XML", "<Effect>", "no element found line 1 char 8"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Make(c.text), c.error);
    }

    // Sub-emitters nest at most 8 deep.
    std::string deep = R"(<Layer/>)";
    for (int depth = 0; depth < 9; ++depth)
        deep = "<Layer><Emitter>" + deep + "</Emitter></Layer>";
    // Nine wrappings put nine more Emitter elements inside the top one, deeper than the limit
    // allows.
    EXPECT_NE(Make("<Effect><Emitter>" + deep + "</Emitter></Effect>").find("nest at most 8 deep"), std::string::npos);
}

TEST(Effectgen, VariantsMakeOneFileEach)
{
    std::vector<effectgen::sMadeEffect> made;
    // Each Variant makes one file named by its file attribute, in the order the variants are
    // given, and fills {colour} in the colour key with its own value.
    ASSERT_EQ(Make(R"(<Effect><Variant file="Red" colour="1,0,0"/><Variant file="Blue" colour="0,0,1"/>)"
                   R"(<Shape><Frame draw="spark" size="4"/></Shape><Emitter name="Dust">)"
                   R"(<Layer shape="1"><colors keys="0:{colour},1"/></Layer></Emitter></Effect>)",
                   &made),
              "");
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].name, "Red");
    EXPECT_EQ(made[1].name, "Blue");
    CParticleLibrary library;
    NovaGraphics::CRecordingNovaDevice device;
    library.AttachDevice(&device, nullptr);
    float colour[4];
    // The blue variant's colour at time 0 is its substituted 0,0,1, so blue is 1 and red 0.
    effectgen::loadEffect(library, made[1].bytes)->GetTemplate(0).GetLayer(0).colors.Evaluate(0, colour);
    EXPECT_EQ(colour[2], 1.0f);
    EXPECT_EQ(colour[0], 0.0f);
}

TEST(Effectgen, AFileWithEverythingRewritesToTheSameBytes)
{
    // Built in memory: meshes, materials, key words, curves without keys, an old version, a TGA and a PNG frame.
    CParticleLibrary library;
    // The mesh parts refer to one another by id: reference 11 points at object 4, whose material 8
    // maps bitmap 3, and the layer's mesh entry names reference 11, so the whole chain has to
    // survive writing and remaking.
    CEffectFile effect(&library);
    CMeshSet& set = effect.GetMeshSet();
    auto bitmap = std::make_unique<CMeshBitmap>(&set);
    bitmap->id = 3;
    bitmap->name = "skin";
    bitmap->bytes = {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0, 0x80};
    set.bitmaps.push_back(std::move(bitmap));
    auto material = std::make_unique<CMeshMaterial>(&set);
    material->id = 8;
    material->values[0] = 0xDEADBEEF;
    material->hasMap[0] = true;
    material->maps[0].values[4] = 5;
    material->maps[0].bitmapId = 3;
    set.materials.push_back(std::move(material));
    auto object = std::make_unique<CMeshObject>(&set);
    object->id = 4;
    object->name = "leaf";
    object->matrix.m[0][3] = 2.5f;
    object->materialId = 8;
    object->geometry.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0.5f};
    object->geometry.faces = {0, 1, 2};
    object->geometry.channels.push_back({{0, 0, 1, 0, 0, 1}, {0, 1, 2}});
    set.objects.push_back(std::move(object));
    auto reference = std::make_unique<CMeshReference>(&set);
    reference->id = 11;
    reference->objectId = 4;
    reference->scale[2] = 3;
    set.references.push_back(std::move(reference));
    CShape& shape = effect.AddShape();
    shape.id = 7;
    shape.name = "Two";
    shape.frameRate = 0;
    shape.loopLimit = 3;
    // The shape's only frame reuses the bitmap's bytes.
    shape.AddFrame().bytes = set.bitmaps[0]->bytes;
    shape.GetFrame(0).sizeUnits[0] = 10;
    CEmitterTemplate& emitter = effect.AddEmitterTemplate();
    emitter.name = "All";
    emitter.is3D = true;
    emitter.storedFlag = false;
    CKey worded;
    worded.time = 5;
    worded.value = -1;
    worded.words[2] = 0x1234;
    emitter.e[EmitterCurve::Direction].SetKeys({worded});
    emitter.e[EmitterCurve::Spread].SetKeys(nullptr, 0, false);
    CLayerTemplate& layer = emitter.AddLayer();
    layer.shape = &shape;
    layer.meshShapes.entries.push_back({nullptr, 11, 2, 0.5f, true});
    layer.colors.keys.clear();
    layer.colors.repeat = 0;
    layer.orientation = 0;
    layer.angleMode = 7;
    layer.AddSubEmitter().subEmitterRole = 1;

    sTempFolder folder;
    // Written at 0x24000 and 0x28000, the two ends of the range the version check accepts.
    for (int version : {0x24000, 0x28000})
    {
        SCOPED_TRACE(version);
        const Bytes bytes = effectgen::writeEffect(effect, version);
        // The written bytes must pass the tool's own round-trip check before the dump and the
        // remake are compared.
        EXPECT_NO_THROW(effectgen::checkRoundTrip(effect, version, bytes));
        std::ofstream(folder.path / "all.nova", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Dumping writes picture files beside the description, which must exist under the two
        // names below; the description must then remake exactly the bytes just written.
        effectgen::dumpEffect(folder.path / "all.nova", folder.path / "All.xml");
        EXPECT_TRUE(fs::exists(folder.path / "All.0.0.tga"));
        EXPECT_TRUE(fs::exists(folder.path / "All.bitmap.0.tga"));
        const auto made = effectgen::makeEffects(folder.path / "All.xml");
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].bytes, bytes);
    }
}
