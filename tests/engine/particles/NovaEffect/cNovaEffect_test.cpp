/*
 * Tests cNovaEffect, the UI control that plays a particle effect file, in a UI fixture whose data
 * holds built effect files and XML layouts. A control loads its effect file from a layout given at
 * construction or through loadXML, sharing loaded files through a cache whose size
 * getCachedFileCount reports, and keeps an emitter and a draw record. play starts the effect, and
 * each process call advances it by the fixture timer's step, handling start delay, life, looping,
 * recreation and the finish callback. The tests also cover the global novaEnabled switch, load
 * failures and their messages, a texture that cannot be made, and the statistics report written to
 * the system log.
 */
#include "engine/particles/NovaEffect/cNovaEffect.h"

#include "engine/core/Guard.h"
#include "engine/graphics/cGraphics.h"
#include "engine/particles/CEffectFile.h"
#include "engine/particles/CEmitter.h"
#include "engine/particles/CLayerTemplate.h"
#include "engine/particles/CShape.h"
#include "engine/particles/CParticleLibrary.h"
#include "engine/particles/novaEnabled.h"
#include "tests/engine/Ui/uiFixture.h"
#include "tests/engine/particles/effectFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

namespace
{

// Counts onFinish calls; cases reset it because effects from earlier cases may have called back
// already.
Int finished = 0;
void onFinish(void*)
{
    ++finished;
}

// The bytes of an effect file whose one emitter "Glow" emits ten particles a second.
std::vector<Byte> glowFile()
{
    // The fixture's bytes are copied into a Byte vector so writeData can store them.
    const NovaFixtures::Bytes bytes = NovaFixtures::SteadyEmitterFile("Glow");
    return std::vector<Byte>(bytes.begin(), bytes.end());
}

// An effect file like glowFile whose one shape holds bytes no image reader takes, so its texture cannot be made.
std::vector<Byte> brokenTextureFile()
{
    NovaParticles::CParticleLibrary library;
    NovaParticles::CEffectFile effect(&library);
    NovaParticles::CShape& shape = effect.AddShape();
    // The shape's one frame holds three bytes, which no image reader accepts.
    shape.AddFrame().bytes = {1, 2, 3};
    auto& glow = effect.AddEmitterTemplate();
    glow.name = "Glow";
    auto& layer = glow.AddLayer();
    layer.shape = &shape;
    layer.l[NovaParticles::LayerCurve::Rate].SetConstant(10.0f);
    const NovaFixtures::Bytes bytes = NovaFixtures::Written(effect);
    return std::vector<Byte>(bytes.begin(), bytes.end());
}

// The bytes of an effect file with no emitter, or whose one emitter has no name.
std::vector<Byte> emitterlessFile(Bool unnamedEmitter)
{
    NovaParticles::CParticleLibrary library;
    NovaParticles::CEffectFile effect(&library);
    if (unnamedEmitter)
        effect.AddEmitterTemplate().AddLayer().l[NovaParticles::LayerCurve::Rate].SetConstant(10.0f);
    const NovaFixtures::Bytes bytes = NovaFixtures::Written(effect);
    return std::vector<Byte>(bytes.begin(), bytes.end());
}

// How often a text occurs in another.
std::size_t occurrences(const String& text, const String& part)
{
    std::size_t count = 0;
    // Each search resumes past the previous match, so overlapping matches are counted once.
    for (std::size_t at = text.find(part); at != String::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class NovaEffectTest : public cUiFixture
{
protected:
    void SetUp() override
    {
        cUiFixture::SetUp();
        world.writeData("fx/glow.nova", glowFile());
        // The same bytes under a name that differs only in case; the cache counts it as a second
        // file.
        world.writeData("fx/GLOW.nova", glowFile());
        world.writeData("fx/broken.nova", brokenTextureFile());
        world.writeData("fx/empty.nova", emitterlessFile(false));
        world.writeData("fx/unnamed.nova", emitterlessFile(true));
        world.writeData("fx/broken-layout.xml", R"(<Effect nova_file="fx/empty.nova"/>)");
        // nova_file carries an extra word after the path, and only the path is taken as the file.
        world.writeData("fx/glow.xml", R"(<Effect position="30,40" nova_file="fx/glow.nova extra" LiveTime="2" )"
                                       R"(NovaScale="2" Visible="1" Enable="1"/>)");
        start();
        // Cleared after start so that only this test's callbacks are counted.
        finished = 0;
    }

    void TearDown() override
    {
        // Restores the switch for later tests, whichever test turned it off.
        novaEnabled = true;
        cUiFixture::TearDown();
    }

    // The effect's own step with a frame time.
    void step(Engine::cNovaEffect& effect, Float seconds)
    {
        // process reads its frame time from the fixture timer.
        timer->step = seconds;
        effect.process();
    }
};

} // namespace

TEST_F(NovaEffectTest, AnEffectLoadsItsFileOnceAndRunsItsEmitter)
{
    const Int before = Engine::cNovaEffect::getCachedFileCount();
    auto* effect = new Engine::cNovaEffect(nullptr, "fx/glow.xml");
    EXPECT_EQ(effect->getNovaFile(), "fx/glow.nova");
    ASSERT_NE(effect->getEmitter(), nullptr);
    EXPECT_EQ(effect->getNovaScale(), 2.0f);
    EXPECT_EQ(effect->getDrawRecord().position[0], 30.0f);
    // No draw data exists until play.
    EXPECT_EQ(effect->getNovaData(), nullptr);
    auto* copy = new Engine::cNovaEffect(*effect);
    ASSERT_NE(copy->getEmitter(), nullptr);
    // The copy makes an emitter of its own but shares the cached file, so the cache grows by one
    // only.
    EXPECT_NE(copy->getEmitter(), effect->getEmitter());
    EXPECT_EQ(copy->getNovaScale(), 2.0f);
    EXPECT_EQ(Engine::cNovaEffect::getCachedFileCount(), before + 1);

    Engine::cNovaEffect other(nullptr, String());
    other.loadXML(node(R"(<Effect nova_file="fx/GLOW.nova"/>)"));
    // "fx/GLOW.nova" is a different cache key, so it adds a second entry.
    EXPECT_EQ(Engine::cNovaEffect::getCachedFileCount(), before + 2);

    effect->play(false, 0, nullptr, nullptr);
    EXPECT_NE(effect->getNovaData(), nullptr);
    for (int i = 0; i < 10; ++i)
        step(*effect, 0.1f);
    // Ten steps of 0.1 s at ten particles a second leave more than five particles alive.
    EXPECT_GT(effect->getEmitter()->GetNumParticles(), 5);
    delete copy;
    delete effect;
}

TEST_F(NovaEffectTest, LifeDelayLoopAndRecreateFollowTheFrameClock)
{
    struct SCase
    {
        const char* name;
        Float liveTime, delay, multiplier;
        Bool loop, recreate, setCallback;
        Float frame;
        Int frames;
        Bool startedAfter;
        Int callbacks;
    };
    // A life of 2 in 0.5 s frames still runs after four frames and ends on the fifth. A 1 s delay
    // then 1 s of life in 0.4 s frames ends on the sixth. Looping calls back three times in nine
    // 0.5 s frames. A multiplier of 0 lets no time pass, so nothing ends.
    const SCase cases[] = {
        {"endless", 0, 0, 1, false, false, true, 0.5f, 10, true, 0},
        {"two seconds in half-second frames: four frames go on", 2, 0, 1, false, false, false, 0.5f, 4, true, 0},
        {"the fifth ends it", 2, 0, 1, false, false, true, 0.5f, 5, false, 1},
        {"a delay of one second in 0.4 s frames", 1, 1, 1, false, false, true, 0.4f, 5, true, 0},
        {"the delay then the life", 1, 1, 1, false, false, true, 0.4f, 6, false, 1},
        {"looping calls back every cycle", 1, 0, 1, true, false, true, 0.5f, 9, true, 3},
        {"no time passes", 1, 1, 0, false, false, true, 0.5f, 20, true, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        finished = 0;
        auto* effect = new Engine::cNovaEffect(nullptr, "fx/glow.xml");
        effect->loadXML(node(c.loop ? R"(<Effect Loop="1"/>)" : R"(<Effect Loop="0"/>)"));
        effect->setLiveTime(c.liveTime);
        effect->setStartDelay(c.delay);
        effect->setTimeMultiplier(c.multiplier);
        effect->play(c.setCallback, 0, &onFinish, nullptr);
        for (Int i = 0; i < c.frames; ++i)
            step(*effect, c.frame);
        EXPECT_EQ(effect->isStarted(), c.startedAfter);
        EXPECT_EQ(finished, c.callbacks);
        // An effect that ended with a callback deleted itself at the end of the frame.
        if (c.setCallback && !c.loop && !c.startedAfter && c.callbacks > 0)
            frame(0, 0);
        else
            delete effect;
    }
}

TEST_F(NovaEffectTest, ARecreatedEffectIsReplacedByAStartedCopyAndCallsBackOnlyOnce)
{
    // The parent holds the effect as a child, so its replacement can be found among the parent's
    // children.
    cView parent(nullptr);
    auto* effect = new Engine::cNovaEffect(&parent, "fx/glow.xml");
    effect->loadXML(node(R"(<Effect LiveTime="1" Recreate="1"/>)"));
    effect->play(true, 0, &onFinish, nullptr);
    // Two cycles of one second in half-second frames: each ends on the frame that takes the life below zero.
    Engine::cNovaEffect* current = effect;
    for (int cycle = 0; cycle < 2; ++cycle)
    {
        SCOPED_TRACE(cycle);
        for (int i = 0; i < 3; ++i)
            step(*current, 0.5f);
        EXPECT_FALSE(current->isStarted());
        // Until the frame ends, the parent holds both the ended effect and its started copy.
        ASSERT_EQ(parent.getChildren().size(), 2u);
        // A zero step lets the frame pass without ageing the copy, whose life stays at 1.
        timer->step = 0;
        frame(0, 0);
        ASSERT_EQ(parent.getChildren().size(), 1u);
        auto* copy = dynamic_cast<Engine::cNovaEffect*>(*parent.getChildren().begin());
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->isStarted());
        ASSERT_NE(copy->getEmitter(), nullptr);
        // The copy's draw record points at the copy's own emitter.
        EXPECT_EQ(copy->getDrawRecord().effect, copy->getEmitter());
        EXPECT_FLOAT_EQ(copy->getRemainingLife(), 1.0f);
        EXPECT_EQ(copy->getNovaScale(), 2.0f);
        current = copy;
    }
    // The copy keeps no callback: only the first cycle called back.
    EXPECT_EQ(finished, 1);
    delete current;
}

TEST_F(NovaEffectTest, ATextureFailureIsLoggedOnceAndTheEffectStillRuns)
{
    const String before = syslog();
    Engine::cNovaEffect first(nullptr, String());
    first.loadXML(node(R"(<Effect nova_file="fx/broken.nova"/>)"));
    Engine::cNovaEffect second(nullptr, String());
    second.loadXML(node(R"(<Effect nova_file="fx/broken.nova"/>)"));
    const String log = syslog().substr(before.size());
    // Two loads of the same broken file log the crash line only once.
    EXPECT_EQ(occurrences(log, "fx/broken.nova - crashed: "), 1u) << log;
    ASSERT_NE(second.getEmitter(), nullptr);
    second.play(false, 0, nullptr, nullptr);
    for (int i = 0; i < 5; ++i)
        step(second, 0.1f);
    // Particles are still born even though the texture could not be made.
    EXPECT_GT(second.getEmitter()->GetNumParticles(), 0);
}

TEST_F(NovaEffectTest, ASelfDeletingEffectEndsOnTheFrameAfterAnExactZero)
{
    auto* effect = new Engine::cNovaEffect(nullptr, "fx/glow.xml");
    effect->play(true, 0, &onFinish, nullptr);
    for (int i = 0; i < 4; ++i)
        step(*effect, 0.5f);
    // Four 0.5 s frames bring glow.xml's life of 2 to exactly 0, which does not yet end the
    // effect; the fifth frame takes it below zero.
    EXPECT_FLOAT_EQ(effect->getRemainingLife(), 0.0f);
    EXPECT_TRUE(effect->isStarted());
    step(*effect, 0.5f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(effect->isStarted());
    // The end-of-frame pass is where the ended effect deletes itself.
    frame(0, 0);
}

TEST_F(NovaEffectTest, AngleAndAlphaFeedTheRecordAndTheEmitter)
{
    Engine::cNovaEffect effect(nullptr, "fx/glow.xml");
    effect.setAngle(90);
    // 90 degrees is stored as -π/2 radians, with the sign flipped.
    EXPECT_FLOAT_EQ(effect.getDrawRecord().angle, -1.5707964f);
    effect.setAlpha(0.5f);
    float r = 0, g = 0, b = 0, a = 0;
    effect.getEmitter()->GetColorMultiplier(r, g, b, a);
    // Alpha reaches the emitter as the alpha of its color multiplier.
    EXPECT_EQ(a, 0.5f);
}

TEST_F(NovaEffectTest, TheSwitchOffLoadsAndStartsNothing)
{
    novaEnabled = false;
    const Int before = Engine::cNovaEffect::getCachedFileCount();
    Engine::cNovaEffect off(nullptr, String());
    off.loadXML(node(R"(<Effect nova_file="fx/a.nova" LiveTime="3"/>)"));
    off.play(true, 1, &onFinish, nullptr);
    step(off, 2);
    // With the switch off, no file is loaded, LiveTime stays 0, play starts nothing and the
    // callback never fires.
    EXPECT_FALSE(off.isStarted());
    EXPECT_FLOAT_EQ(off.getLiveTime(), 0);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(Engine::cNovaEffect::getCachedFileCount(), before);
}

TEST_F(NovaEffectTest, AMissingFileIsAnErrorAndIsNotCached)
{
    const Int before = Engine::cNovaEffect::getCachedFileCount();
    Engine::cNovaEffect effect(nullptr, String());
    EXPECT_ANY_THROW(effect.loadXML(node(R"(<Effect nova_file="fx/missing.nova"/>)")));
    EXPECT_EQ(Engine::cNovaEffect::getCachedFileCount(), before);
    EXPECT_EQ(effect.getEmitter(), nullptr);
}

TEST_F(NovaEffectTest, AControlThatCannotMakeItsEmitterFailsNamingItsFile)
{
    struct sCase
    {
        const char* what;
        const char* node;
        const char* message; // the first line of the error
    };
    const sCase cases[] = {
        {"no file named", R"(<Effect LiveTime="1"/>)", "File \"\" not found."},
        {"a file with no emitter", R"(<Effect nova_file="fx/empty.nova"/>)",
         "The effect file \"fx/empty.nova\" holds no emitter."},
        {"a first emitter without a name", R"(<Effect nova_file="fx/unnamed.nova"/>)",
         "The first emitter of the effect file \"fx/unnamed.nova\" has no name."},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Engine::cNovaEffect effect(nullptr, String());
        String message = "no failure";
        try
        {
            effect.loadXML(node(c.node));
        }
        catch (const Engine::cTrace& error)
        {
            // Only the first line of the trace is compared.
            message = error.substr(0, error.find('\n'));
        }
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(effect.getEmitter(), nullptr);
    }
    // A copy of a control made without a file is a placeholder without particles, not an error.
    Engine::cNovaEffect plain(nullptr, String());
    Engine::cNovaEffect copy(plain);
    EXPECT_EQ(copy.getEmitter(), nullptr);
    // A control that fails to be made leaves nothing behind: the report and the library's release, when the world
    // goes, walk every live effect.
    EXPECT_THROW(Engine::cNovaEffect(nullptr, "fx/broken-layout.xml"), Engine::cTrace);
}

TEST_F(NovaEffectTest, ADamagedFileIsRefusedNamingTheFile)
{
    const std::vector<Byte> whole = glowFile();
    std::vector<Byte> badId = whole;
    // Flipping every bit of the first byte spoils the file's identifier, dropping the last 4 bytes
    // cuts a read short, and one extra byte leaves data past the end.
    badId[0] ^= 0xFF;
    std::vector<Byte> cut(whole.begin(), whole.end() - 4);
    std::vector<Byte> longer = whole;
    longer.push_back(0);
    struct sCase
    {
        const char* name;
        std::vector<Byte> bytes;
        String library; // the library's own text
    };
    const sCase cases[] = {
        {"fx/badid.nova", badId, "Invalid .nova file ID"},
        {"fx/cut.nova", cut, "Archive serialization error: Cannot read 4 bytes, 0 readed"},
        {"fx/longer.nova", longer, "Invalid or corrupted .nova file "},
    };
    for (const sCase& row : cases)
        world.writeData(row.name, row.bytes);
    // Files written after start must be indexed before they can be loaded.
    world.reindexFiles();
    for (const sCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        const Int before = Engine::cNovaEffect::getCachedFileCount();
        Engine::cNovaEffect effect(nullptr, String());
        String failure = "no failure";
        try
        {
            effect.loadXML(node(String("<Effect nova_file=\"") + row.name + "\"/>"));
        }
        catch (const Engine::cTrace& error)
        {
            failure = error.substr(0, error.find('\n'));
        }
        // The library's own text is followed by the file's name in quotes.
        EXPECT_EQ(failure, row.library + " (effect file '" + row.name + "')");
        // A failed load adds nothing to the cache.
        EXPECT_EQ(Engine::cNovaEffect::getCachedFileCount(), before);
    }
}

TEST_F(NovaEffectTest, TheReportListsFilesAndEffects)
{
    Engine::cNovaEffect a(nullptr, "fx/glow.xml");
    Engine::cNovaEffect b(nullptr, String());
    b.loadXML(node(R"(<Effect nova_file="fx/GLOW.nova"/>)"));
    Engine::cNovaEffect c(nullptr, "fx/glow.xml");
    c.play(false, 0, nullptr, nullptr);
    const String before = syslog();
    // The text logged before the report is cut off below, so only the report's lines are parsed.
    a.makeEffectsStats(nullptr);
    // The report's lines, each without the log's stamp (the log's own heading line, which has none, left out).
    std::vector<String> lines;
    std::istringstream text(syslog().substr(before.size()));
    for (String line; std::getline(text, line);)
    {
        // Drops a carriage return left before the newline.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find('\t') != String::npos)
            lines.push_back(line.substr(line.find('\t') + 1));
    }
    // The files in key order (capitals first), each with its system and texture bytes; the effects in the order
    // they were made: a enabled and visible (its layout says so), b neither, c also started.
    const std::vector<String> expected = {
        "=============== NOVA FILES LIST",
        " fx/GLOW.nova (0, 0)",
        " fx/glow.nova (0, 0)",
        "Nova files count = 2, sys memory = 0, tex memory = 0",
        "=============== NOVA EFFECTS LIST",
        " fx/glow.nova (ev-)",
        " fx/GLOW.nova (---)",
        " fx/glow.nova (evs)",
        "Effects count = 3, enable = 2, visible = 2, start = 1",
    };
    EXPECT_EQ(lines, expected);
}
