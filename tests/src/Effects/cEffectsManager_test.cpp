/*
 * Tests for the effects cache: a single cEffectsManager reads Effects/Effects.xml, builds one
 * hidden prototype per requested id and class under its root, and hands out copies of it.
 * cCountingPicture counts constructions and loadXML calls, so a test can tell a prototype build,
 * which constructs and configures, from a copy, which goes through the defaulted copy constructor
 * and is not configured again. The cases cover the enabled and auto-prepare switches, freeAll and
 * destruction with deletion deferred to the end of the frame, a refused second instance, failed
 * loads and missing or damaged documents. They also load every id of the shipped document and
 * exercise the one-shot play, place and replay helpers.
 */
#include "src/Effects/cEffectsManager.h"

#include "engine/Ui/cPicture.h"
#include "engine/core/cEngine.h"
#include "engine/core/cLogManager.h"
#include "engine/core/cScavenger.h"
#include "engine/resources/cResourceManager.h"
#include "engine/particles/CEmitter.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/text/conversions.h"
#include "engine/xml/cXML.h"
#include "src/Effects/cAnimatedControl.h"
#include "src/Effects/cComboHighlightEffect.h"
#include "src/Effects/cDynamicControl.h"
#include "src/Effects/cMaskedFlareEffect.h"
#include "src/Effects/cMoveZoomEffect.h"
#include "src/Game/Board/Effects/cBombEffect.h"
#include "src/Game/Board/Effects/cFlyTextEffect.h"
#include "src/Game/Board/Effects/cKeyEffect.h"
#include "src/Game/Board/Effects/cScaleEffect.h"
#include "src/Game/Board/Effects/cSimpleMatchEffect.h"
#include "src/Game/Board/Items/Specials/cLightningItem.h"
#include "src/Game/cStepsFlight.h"
#include "src/Shop/cShop.h"
#include "tests/src/Effects/effectsCacheFixture.h"
#include "tests/src/Game/Board/Effects/boardEffectsFixture.h"
#include "tests/support/buildPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

namespace
{

// A picture that counts how often one is made and configured.
struct sCounts
{
    // Raised only by the explicit constructor, so copies made from a prototype leave it unchanged.
    Int built = 0;
    // Raised once per configuration from a node, whether or not the node was found usable.
    Int loaded = 0;
};
// Global because the counting picture is built inside the cache; SetUp and every table row reset
// it.
sCounts counts;

class cCountingPicture : public cPicture
{
public:
    explicit cCountingPicture(cView* parent) : cPicture(parent) { ++counts.built; }
    // Defaulted, so a copy bumps neither counter: built and loaded count prototypes only.
    cCountingPicture(const cCountingPicture& source) = default;
    void loadXML(iXML* xml) override
    {
        ++counts.loaded;
        cPicture::loadXML(xml);
    }
};

// Glow gives the copies a position and size to check; Other is configured into a particle control
// in one test.
const String effectsXml = R"(<Effects>
    <Glow Picture="ui/white.png" position="120,80" size="10,10"/>
    <Other position="5,5"/>
</Effects>)";

class EffectsManagerTest : public cEffectsCacheFixture
{
protected:
    void SetUp() override
    {
        cEffectsCacheFixture::SetUp();
        // Reset before the cache is made, then again per row in the table test after its own
        // makeCache.
        counts = {};
        startWith(effectsXml);
        makeCache();
    }
};

String yesNo(Bool value)
{
    return value ? "yes" : "no";
}

} // namespace

TEST_F(EffectsManagerTest, RequestsBuildEachPrototypeOnceAndCopyIt)
{
    using fRun = std::function<String(cEffectsManager&)>;
    struct sCase
    {
        const char* name;
        Bool enabled, autoPrepare;
        fRun run;
        // What the run reports, then how often a picture was made and configured, and the entries.
        String result;
        Int built, loaded, entries;
    };
    // Reports whether a copy came back, as "yes" or "no", so each row's results join into one
    // string.
    auto copy = [](cEffectsManager& c, const char* id) {
        return yesNo(c.createEffect<cCountingPicture>(id) != nullptr);
    };
    // Reading a row: "an id with no node" builds a picture on each of its two requests (built 2),
    // configures none (loaded 0), answers null both times and still leaves one entry; "freeAll,
    // then asked again" builds and configures twice because the prototype is dropped in between.
    const sCase cases[] = {
        {"prepared twice, then copied", true, true,
         [&](cEffectsManager& c) {
             c.prepareEffect<cCountingPicture>("Glow");
             c.prepareEffect<cCountingPicture>("Glow");
             const String first = copy(c, "Glow");
             return first + copy(c, "Glow");
         },
         "yesyes", 1, 1, 1},
        {"copied without a prepare", true, true, [&](cEffectsManager& c) { return copy(c, "Glow"); }, "yes", 1, 1, 1},
        // Every request for an id with no node builds, searches and discards once.
        {"an id with no node", true, true,
         [&](cEffectsManager& c) {
             String result = copy(c, "Missing");
             result += copy(c, "Missing");
             return result + yesNo(c.hasEntry("Missing"));
         },
         "nonoyes", 2, 0, 1},
        {"ids compared exactly", true, true, [&](cEffectsManager& c) { return copy(c, "glow"); }, "no", 1, 0, 1},
        {"the cache off", false, true,
         [&](cEffectsManager& c) {
             c.prepareEffect<cCountingPicture>("Glow");
             return copy(c, "Glow");
         },
         "no", 0, 0, 0},
        {"auto-prepare off, never prepared", true, false,
         [&](cEffectsManager& c) {
             const String result = copy(c, "Glow");
             return result + yesNo(c.hasEntry("Glow"));
         },
         "noyes", 0, 0, 1},
        {"auto-prepare off, prepared", true, false,
         [&](cEffectsManager& c) {
             c.prepareEffect<cCountingPicture>("Glow");
             return copy(c, "Glow");
         },
         "yes", 1, 1, 1},
        {"freeAll, then asked again", true, true,
         [&](cEffectsManager& c) {
             const String first = copy(c, "Glow");
             c.freeAll();
             const String empty = yesNo(c.getEntryCount() == 0);
             return first + empty + copy(c, "Glow");
         },
         "yesyesyes", 2, 2, 1},
        // The prototype was built as one class: asked as another it answers null, never a wrong cast.
        {"an id asked as two classes", true, true,
         [&](cEffectsManager& c) {
             const String first = copy(c, "Glow");
             const String other = yesNo(c.createEffect<cComboHighlightEffect>("Glow") != nullptr);
             c.prepareEffect<cComboHighlightEffect>("Glow");
             return first + other + copy(c, "Glow");
         },
         "yesnoyes", 1, 1, 1},
    };
    for (const sCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        // A fresh cache per row; the counters are reset after makeCache so only the row's own
        // requests are counted.
        cache.reset();
        makeCache();
        counts = {};
        cache->setEnabled(row.enabled);
        cache->setAutoPrepare(row.autoPrepare);
        EXPECT_EQ(row.run(*cache), row.result);
        EXPECT_EQ(counts.built, row.built);
        EXPECT_EQ(counts.loaded, row.loaded);
        EXPECT_EQ(cache->getEntryCount(), static_cast<UInt>(row.entries));
        // A frame between rows lets objects queued for deletion go before the next row's cache is
        // made.
        frames(1);
    }
    // Left by the row that asks for Glow as cComboHighlightEffect after it was built as
    // cCountingPicture.
    EXPECT_NE(syslog().find("effect \"Glow\" is asked for as another class"), String::npos) << syslog();
}

TEST_F(EffectsManagerTest, ACopyIsAHiddenEnabledChildOfTheRootWhereThePrototypeStands)
{
    auto* copy = cache->createEffect<cCountingPicture>("Glow");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getParent(), cache->getRoot());
    EXPECT_FALSE(copy->isOwnVisible());
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_EQ(copy->getPosition(), Vector2(120, 80));
    EXPECT_EQ(copy->getSize(), Vector2(10, 10));
    // The prototype beside it is hidden, enabled and not run by the frame.
    ASSERT_EQ(cache->getRoot()->getChildren().size(), 2u);
    const cView* prototype = *cache->getRoot()->getChildren().begin();
    EXPECT_NE(prototype, copy);
    EXPECT_FALSE(prototype->isOwnVisible());
    EXPECT_TRUE(prototype->isEnabled());
    // UI::getProcess() holds the views that are run each frame: the prototype must not be in it,
    // its copy must.
    EXPECT_EQ(UI::getProcess().count(const_cast<cView*>(prototype)), 0u);
    // The copy runs with the frame, the root is shown and enabled.
    EXPECT_EQ(UI::getProcess().count(copy), 1u);
    EXPECT_TRUE(cache->getRoot()->isVisible());
    EXPECT_TRUE(cache->getRoot()->isEnabled());
    // Each particle control is made with an empty file name and configured from the node.
    auto* particles = cache->createEffect<Engine::cNovaEffect>("Other");
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->getPosition(), Vector2(5, 5));
}

TEST_F(EffectsManagerTest, FreeAllDropsThePrototypesAndTheCopiesLeftUnderTheRoot)
{
    cView owner(nullptr);
    auto* kept = cache->createEffect<cCountingPicture>("Glow");
    auto* left = cache->createEffect<cCountingPicture>("Glow");
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(left, nullptr);
    // Moved under its own owner, this copy is out of the root's subtree and so outlives freeAll.
    kept->setParent(&owner);
    const auto leftSerial = left->getSerial();
    cView* oldRoot = cache->getRoot();
    const auto rootSerial = oldRoot->getSerial();

    // A new empty root replaces the old one at once; the old root, the prototype and the copy left
    // under it are deleted with the frame.
    cache->freeAll();
    EXPECT_NE(cache->getRoot(), nullptr);
    EXPECT_FALSE(cache->isPrepared("Glow"));
    // Deleted at the end of the frame, not before.
    EXPECT_TRUE(cView::isAlive(left, leftSerial));
    frames(1);
    EXPECT_FALSE(cView::isAlive(left, leftSerial));
    EXPECT_FALSE(cView::isAlive(oldRoot, rootSerial));
    EXPECT_TRUE(cView::isValid(kept));
    // Only the new root itself: nothing prepared before freeAll was carried over.
    EXPECT_EQ(countViews(cache->getRoot()), 1);

    // Destroying the cache leaves no prototype and no root behind after the frame.
    ASSERT_NE(cache->createEffect<cCountingPicture>("Glow"), nullptr);
    cView* lastRoot = cache->getRoot();
    const auto lastSerial = lastRoot->getSerial();
    // Destroying the cache clears the instance pointer at once, while its root waits for the
    // frame.
    cache.reset();
    EXPECT_EQ(cEffectsManager::getInstance(), nullptr);
    frames(1);
    EXPECT_FALSE(cView::isAlive(lastRoot, lastSerial));
}

TEST_F(EffectsManagerTest, ASecondCacheIsRefusedAndAFailedLoadLeavesNothingBehind)
{
    // Only one instance may exist: the constructor throws a C string while another is registered.
    EXPECT_THROW(cEffectsManager second, const char*);
    EXPECT_EQ(cEffectsManager::getInstance(), cache.get());

    // An effect whose configuration throws: the error reaches the caller, the object goes at the end of the frame.
    class cBrokenPicture : public cPicture
    {
    public:
        using cPicture::cPicture;
        void loadXML(iXML*) override { throw Engine::cTrace("broken effect"); }
    };
    EXPECT_THROW(cache->createEffect<cBrokenPicture>("Glow"), Engine::cTrace);
    EXPECT_FALSE(cache->isPrepared("Glow"));
    frames(1);
    // The failed prototype was not kept as prepared, and after the frame the root has no children
    // left.
    EXPECT_EQ(countViews(cache->getRoot()), 1);
}

// The document as a test leaves it: none at all, or text that does not parse.
class EffectsDocumentTest : public cEffectsCacheFixture, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(EffectsDocumentTest, AMissingOrDamagedDocumentIsLoggedAndEveryRequestAnswersNull)
{
    const String text = GetParam();
    // The empty parameter stands for no document at all, so the installed file is removed before
    // the cache starts.
    if (text.empty())
        std::filesystem::remove(world.install / "Data" / "Effects" / "Effects.xml");
    startWith(text);
    makeCache();
    // Both parameters lead to the same log line; every request afterwards answers null or prepares
    // nothing.
    EXPECT_NE(syslog().find("\"Effects/Effects.xml\" cannot be read"), String::npos) << syslog();
    EXPECT_EQ(cache->createEffect<cCountingPicture>("Glow"), nullptr);
    EXPECT_EQ(cache->createEffect<cMoveZoomEffect>("FlyCrystal"), nullptr);
    cache->prepareEffect<cComboHighlightEffect>("TouchItem0");
    EXPECT_FALSE(cache->isPrepared("TouchItem0"));
    frames(1);
    EXPECT_EQ(countViews(cache->getRoot()), 1);
}

// No document, and a Glow element that is never closed.
INSTANTIATE_TEST_SUITE_P(Documents, EffectsDocumentTest,
                         ::testing::Values("", "<Effects><Glow position=\"1,1\"></Effects>"));

// The shipped document: every effect in it loads as the class its id is asked for as, with the generated
// textures, naming no picture that is missing and no key its class does not read.
TEST(ShippedEffects, EveryIdLoadsAsItsClassWithTheGeneratedTextures)
{
    // The level screen's particle effects.
    const std::set<String> levelEffects = {"ScoresTextEffect",
                                           "CrystalTextEffect",
                                           "ProgressBarBurbles",
                                           "ProgressBarCrystal",
                                           "ProgressBarCrystalTip",
                                           "ProgressReached",
                                           "BarCrystalFlareEffect",
                                           "TimeBarFlare",
                                           "TimeBarCircleFlare",
                                           "SunGlow1",
                                           "SunGlow2",
                                           "SunGlow3",
                                           "SunSparcles",
                                           "SunAppearing"};
    namespace fs = std::filesystem;
    // A throwaway install with the baked textures, effects and fonts copied into its Data folder.
    cTestWorld world;
    for (const char* folder : {"textures", "Effects", "fonts"})
        fs::copy(fs::path(BuildPaths::bakedData()) / folder, world.install / "Data" / folder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    sContext context;
    context.noSound = true;
    {
        // Scoped, so the engine is torn down before the log file is read below.
        cEngine engine(context);
        auto cache = std::make_unique<cEffectsManager>();
        cEffectsManager& effects = *cache;
        iXML& document = *cResourceManager::getInstance()->getXML("Effects/Effects.xml");
        const UInt count = document.getNodeCount();
        // The shipped document's top-level count; every one of these nodes must match a branch
        // below.
        EXPECT_EQ(count, 124u);
        for (UInt index = 0; index < count; ++index)
        {
            iXML* node = nullptr;
            String id;
            ASSERT_TRUE(document.get(index, node, &id));
            SCOPED_TRACE(id);
            cView* made = nullptr;
            // The first matching branch decides the class, so order matters where ids overlap:
            // ElectroSnakeLightning and ElectroSnakeCursor are tested before the ElectroSnake
            // prefix, and any node with a nova_file that no earlier branch took is a particle
            // control.
            if (id.rfind("TouchItem", 0) == 0)
                made = effects.createEffect<cComboHighlightEffect>(id);
            else if (id == "FlyCrystal")
                made = effects.createEffect<cMoveZoomEffect>(id);
            else if (id == "GleamFlare" || id == "GlintFlare")
                made = effects.createEffect<cMaskedFlareEffect>(id);
            else if (!(*node)[u"nova_file"].empty())
                made = effects.createEffect<Engine::cNovaEffect>(id);
            else if (id.rfind("Medal", 0) == 0)
                made = effects.createEffect<cShop::cMedal>(id);
            else if (id == "ElectroSnakeLightning")
                made = effects.createEffect<cScaleEffect>(id);
            else if (id == "ElectroSnakeCursor")
                made = effects.createEffect<cDynamicControl<Engine::cNovaEffect>>(id);
            else if (id.rfind("ElectroSnake", 0) == 0 || id.rfind("Dragon", 0) == 0)
                made = effects.createEffect<Engine::cNovaEffect>(id);
            else if (id.rfind("SimpleMatch", 0) == 0)
                made = effects.createEffect<cSimpleMatchEffect>(id);
            else if (id.rfind("MatchWaveCore", 0) == 0)
                made = effects.createEffect<cScaleEffect>(id);
            else if (id == "FlyTextEffect")
                made = effects.createEffect<cFlyTextEffect>(id);
            else if (id == "BombEffect")
                made = effects.createEffect<cBombEffect>(id);
            else if (id == "FlyKey")
                made = effects.createEffect<cKeyEffect>(id);
            else if (id == "ExtinguisherWater")
                made = effects.createEffect<cAnimatedControl<Engine::cNovaEffect>>(id);
            else if (id == "MatchKey" || id.rfind("Crystal", 0) == 0 || id == "ExtinguisherSteam" ||
                     id == "MatchCage" || id == "MatchLiana")
                made = effects.createEffect<Engine::cNovaEffect>(id);
            else if (id == "Lightning")
                made = effects.createEffect<cLightningItem::cLightningEffect>(id);
            else if (id == "UltraComete")
                made = effects.createEffect<cDynamicControl<Engine::cNovaEffect>>(id);
            else if (id == "AppendStepsEffect")
                made = effects.createEffect<cStepsFlight>(id);
            else if (levelEffects.count(id) != 0)
                made = effects.createEffect<Engine::cNovaEffect>(id);
            else
                ADD_FAILURE() << "no class known for the id";
            // Null here means the node did not load as the class chosen for its id.
            EXPECT_NE(made, nullptr);
        }
        // Colours 0 to 5: each TouchItem was prepared by the loop, and each MatchDust copy names
        // its own .nova file.
        for (Int colour = 0; colour < 6; ++colour)
        {
            EXPECT_TRUE(effects.isPrepared("TouchItem" + std::to_string(colour)));
            auto* dust = effects.createEffect<Engine::cNovaEffect>("MatchDust" + std::to_string(colour));
            ASSERT_NE(dust, nullptr);
            EXPECT_EQ(dust->getNovaFile(), "Effects/MatchDust" + std::to_string(colour) + ".nova");
        }
        // The cache and the scavenger are emptied while the engine still exists.
        cache.reset();
        cScavenger::freeAll();
    }
    String log = cTestWorld::readFile(toString(cLogManager::get().getLog(u"syslog", false)->getPath()));
    EXPECT_EQ(log.find("not found"), String::npos) << log;
    // "nknown" matches both "Unknown" and "unknown" in the log.
    EXPECT_EQ(log.find("nknown"), String::npos) << log;
    EXPECT_EQ(log.find("cEffectsManager"), String::npos) << log;
}

namespace
{

class PlayEffectOnceTest : public cBoardEffectsFixture
{
protected:
    void SetUp() override
    {
        cBoardEffectsFixture::SetUp();
        // Burst lives 0.5 s and stands at (7,9), the position a copy keeps when none is passed.
        startWith(R"(<Burst nova_file="fx/burst.nova" LiveTime="0.5" position="7,9"/>)");
    }
};

// Counts finish callbacks across one row; reset at the start of each.
Int finished = 0;
void countFinish(void*)
{
    ++finished;
}

} // namespace

TEST_F(PlayEffectOnceTest, ACopyIsPlacedShownAndStartedAndGoesAtItsEndOnlyWhenSelfDeleting)
{
    struct sCase
    {
        const char* name;
        Bool parented, placed, selfDeleting, callback;
        // Alive after its half second of life has run out; how often the callback came.
        Bool aliveAfter;
        Int finishedAfter;
    };
    const sCase cases[] = {
        {"a one-shot under a parent, placed", true, true, true, false, false, 0},
        {"a one-shot with a callback, left under the root", false, false, true, true, false, 1},
        {"a kept effect never goes by itself, nor calls back", true, false, false, true, true, 0},
    };
    for (const sCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        finished = 0;
        // Given a null parent, the copy goes under the cache's root; given no position, it keeps
        // the prototype's.
        auto* effect =
            cEffectsManager::playEffectOnce("Burst", row.parented ? screen.get() : nullptr,
                                            row.placed ? std::optional<Vector2>(Vector2(30, 40)) : std::nullopt,
                                            row.selfDeleting, row.callback ? &countFinish : nullptr, nullptr);
        ASSERT_NE(effect, nullptr);
        const auto serial = effect->getSerial();
        EXPECT_EQ(effect->getParent(), row.parented ? screen.get() : cache->getRoot());
        EXPECT_EQ(effect->getPosition(), row.placed ? Vector2(30, 40) : Vector2(7, 9));
        EXPECT_TRUE(effect->isOwnVisible());
        EXPECT_TRUE(effect->isEnabled());
        EXPECT_TRUE(effect->isStarted());
        // After 60 frames a self-deleting copy is gone and, given a callback, called it once; a
        // kept copy is still alive and never called back.
        frames(60);
        EXPECT_EQ(cView::isAlive(effect, serial), row.aliveAfter);
        EXPECT_EQ(finished, row.finishedAfter);
        // A kept copy has to be discarded by the caller before the next row.
        if (row.aliveAfter)
            discard(effect);
        frames(1);
    }
    // No copy, no effect: an unknown id, and no cache at all.
    EXPECT_EQ(cEffectsManager::playEffectOnce("Missing", screen.get(), Vector2(1, 1)), nullptr);
    // Without a cache both helpers answer null instead of creating anything.
    cache.reset();
    EXPECT_EQ(cEffectsManager::playEffectOnce("Burst", screen.get(), Vector2(1, 1)), nullptr);
    EXPECT_EQ(cEffectsManager::placeEffect<Engine::cNovaEffect>("Burst", nullptr, std::nullopt), nullptr);
}

TEST_F(PlayEffectOnceTest, APlacedEffectWaitsHiddenAndEveryReplayStartsFromNoParticles)
{
    // Placed but not played: hidden, enabled and at the given position until replayEffect shows
    // and starts it.
    auto* effect = cEffectsManager::placeEffect<Engine::cNovaEffect>("Burst", screen.get(), Vector2(3, 4));
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(effect->getEmitter(), nullptr);
    EXPECT_FALSE(effect->isOwnVisible());
    EXPECT_TRUE(effect->isEnabled());
    EXPECT_FALSE(effect->wasPlayed());
    EXPECT_EQ(effect->getPosition(), Vector2(3, 4));

    cEffectsManager::replayEffect(effect);
    EXPECT_TRUE(effect->isOwnVisible());
    EXPECT_TRUE(effect->isStarted());
    // Twenty frames let the first burst emit particles to be cleared.
    frames(20);
    ASSERT_GT(effect->getEmitter()->GetNumParticles(), 0);
    // The replay clears what the last run left before the new burst starts.
    cEffectsManager::replayEffect(effect);
    EXPECT_EQ(effect->getEmitter()->GetNumParticles(), 0);
    EXPECT_TRUE(effect->isStarted());
    // Called with null only to check that the call returns.
    cEffectsManager::replayEffect(nullptr);
}
