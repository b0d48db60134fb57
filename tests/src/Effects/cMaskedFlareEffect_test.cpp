#include "src/Effects/cMaskedFlareEffect.h"

#include "tests/src/Effects/effectsCacheFixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace
{

class MaskedFlareTest : public cEffectsCacheFixture
{
protected:
    void SetUp() override
    {
        cEffectsCacheFixture::SetUp();
        startWith("");
        screen = std::make_unique<cView>(nullptr);
        screen->show();
        screen->enable();
    }
    void TearDown() override
    {
        screen.reset();
        cEffectsCacheFixture::TearDown();
    }

    // An effect under the screen, shown and enabled, configured by the node's keys and its "Flare" child.
    cMaskedFlareEffect* makeEffect(const String& keys, const String& flareKeys = "position=\"0,0\"")
    {
        auto* effect = new cMaskedFlareEffect(screen.get());
        effect->loadXML(node("<F Visible=\"1\" Enable=\"1\" " + keys + "><Flare " + flareKeys + "/></F>"));
        return effect;
    }

    // The running and standing flares: every child but the prototype.
    static std::vector<cMaskedFlareEffect::cFlare*> flares(const cMaskedFlareEffect& effect)
    {
        std::vector<cMaskedFlareEffect::cFlare*> result;
        for (cView* child : effect.getChildren())
            if (child != effect.getFlare())
                result.push_back(static_cast<cMaskedFlareEffect::cFlare*>(child));
        return result;
    }

    // "x/alpha" of the one flare, "none", or the number of flares when there are several.
    static String state(const cMaskedFlareEffect& effect)
    {
        const auto list = flares(effect);
        if (list.empty())
            return "none";
        if (list.size() > 1)
            return std::to_string(list.size()) + " flares";
        std::ostringstream text;
        text << list[0]->getPosition().x << "/" << list[0]->getAlpha();
        return text.str();
    }

    std::unique_ptr<cView> screen;
};

} // namespace

TEST_F(MaskedFlareTest, EachKindOfFlareRunsItsOperationsAndEndsOrStands)
{
    struct sCase
    {
        const char* name;
        String keys;
        // The flare after startEffect and after each of six frames of 0.25 s.
        String states;
    };
    const sCase cases[] = {
        {"gleam", "StartPosition=\"0,0\" EndPosition=\"100,0\" Speed=\"100\"", "0/1 25/1 50/1 75/1 none none none"},
        {"one-stage glint", "StartAlpha=\"1\" FinishAlpha=\"0\" AlphaSpeed=\"2\"",
         "0/1 0/0.5 none none none none none"},
        {"two-stage glint", "StartAlpha=\"0\" MiddleAlpha=\"1\" FinishAlpha=\"0\" AlphaSpeed=\"4\"",
         "0/0 0/0.5 0/1 0/0.5 none none none"},
        {"two-stage glint that ends at its middle",
         "StartAlpha=\"0\" MiddleAlpha=\"1\" FinishAlpha=\"1\" AlphaSpeed=\"4\"", "0/0 0/0.5 0/1 0/1 0/1 0/1 0/1"},
        // Equal positions and alphas: the flare stands where the prototype stands, at its alpha.
        {"plain flare", "StartAlpha=\"0.5\" MiddleAlpha=\"0.5\" FinishAlpha=\"0.5\"", "0/1 0/1 0/1 0/1 0/1 0/1 0/1"},
        {"gleam with no speed", "StartPosition=\"20,0\" EndPosition=\"100,0\" Speed=\"0\"",
         "20/1 20/1 20/1 20/1 20/1 20/1 20/1"},
        {"glint with no alpha speed", "StartAlpha=\"0.25\" FinishAlpha=\"1\"",
         "0/0.25 0/0.25 0/0.25 0/0.25 0/0.25 0/0.25 0/0.25"},
    };
    timer->step = 0.25f;
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* effect = makeEffect(c.keys);
        EXPECT_EQ(state(*effect), "none");
        effect->startEffect();
        String states = state(*effect);
        for (Int frame = 0; frame < 6; ++frame)
        {
            frames(1);
            states += " " + state(*effect);
        }
        EXPECT_EQ(states, c.states);
        // The prototype is never shown.
        EXPECT_FALSE(effect->getFlare()->isOwnVisible());
        delete effect;
    }
}

TEST_F(MaskedFlareTest, PlayStartsOneFlareAtATimeAndStandingFlaresDoNotPileUp)
{
    struct sCase
    {
        const char* name;
        String keys;
        Float step;
        // Flares alive after each of eight frames.
        String counts;
    };
    const sCase cases[] = {
        // The first flare on the first frame, the next one a whole period later.
        {"a period of 1 s in frames of 0.25 s", "Period=\"1\" StartAlpha=\"1\" FinishAlpha=\"0\" AlphaSpeed=\"0.1\"",
         0.25f, "1 1 1 1 1 2 2 2"},
        // A frame longer than the countdown starts exactly one flare; the rest of the frame is not carried over.
        {"frames longer than the period", "Period=\"1\" StartAlpha=\"1\" FinishAlpha=\"0\" AlphaSpeed=\"0.01\"", 3.0f,
         "1 2 3 4 5 6 7 8"},
        {"a start delay", "StartDelay=\"0.5\" Period=\"1\" StartAlpha=\"1\" FinishAlpha=\"0\" AlphaSpeed=\"0.1\"",
         0.25f, "0 0 1 1 1 1 1 2"},
        // A flare that can run nothing stands once, however often the period comes round.
        {"standing flares", "Period=\"0.25\"", 0.25f, "1 1 1 1 1 1 1 1"},
        {"gleams with no speed", "Period=\"0.25\" StartPosition=\"0,0\" EndPosition=\"9,0\" Speed=\"-1\"", 0.25f,
         "1 1 1 1 1 1 1 1"},
        // Each glint that comes to stand at its middle replaces the one that stood before.
        {"glints that stand at their middle",
         "Period=\"0.25\" StartAlpha=\"0\" MiddleAlpha=\"1\" FinishAlpha=\"1\" AlphaSpeed=\"8\"", 0.25f,
         "1 1 2 1 2 1 2 1"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        timer->step = c.step;
        auto* effect = makeEffect("Play=\"1\" " + c.keys);
        EXPECT_TRUE(effect->isPlaying());
        String counts;
        for (Int frame = 0; frame < 8; ++frame)
        {
            frames(1);
            counts += (frame == 0 ? "" : " ") + std::to_string(flares(*effect).size());
        }
        EXPECT_EQ(counts, c.counts);
        delete effect;
    }

    // Without Play nothing starts until startEffect; stopEffect lets a running flare end.
    timer->step = 0.25f;
    auto* effect = makeEffect("Period=\"0\" StartAlpha=\"1\" FinishAlpha=\"0\" AlphaSpeed=\"2\"");
    frames(4);
    EXPECT_EQ(flares(*effect).size(), 0u);
    effect->playEffect();
    frames(1);
    effect->stopEffect();
    EXPECT_EQ(flares(*effect).size(), 1u);
    frames(4);
    EXPECT_EQ(flares(*effect).size(), 0u);
    delete effect;
}

TEST_F(MaskedFlareTest, MovingTheEffectCarriesItsFlaresAndBothFlarePositions)
{
    timer->step = 0.25f;
    auto* effect = makeEffect("position=\"50,50\" StartPosition=\"0,50\" EndPosition=\"100,50\" Speed=\"100\"",
                              "position=\"50,40\"");
    effect->startEffect();
    frames(1);
    ASSERT_EQ(flares(*effect).size(), 1u);
    EXPECT_EQ(flares(*effect)[0]->getPosition(), Vector2(25, 50));

    effect->setPosition(Vector2(60, 70));
    EXPECT_EQ(effect->getStartPosition(), Vector2(10, 70));
    EXPECT_EQ(effect->getEndPosition(), Vector2(110, 70));
    EXPECT_EQ(effect->getFlare()->getPosition(), Vector2(60, 60));
    // The running flare moved by the same amount; it still ends where its move was sent.
    EXPECT_EQ(flares(*effect)[0]->getPosition(), Vector2(35, 70));
    frames(8);
    EXPECT_TRUE(flares(*effect).empty());
    // Later flares run over the moved positions.
    effect->startEffect();
    EXPECT_EQ(flares(*effect)[0]->getPosition(), Vector2(10, 70));
    delete effect;
}

TEST_F(MaskedFlareTest, ACopyHasAPrototypeFlareOfItsOwnAndNoRunningFlares)
{
    timer->step = 0.25f;
    auto* source = makeEffect("Play=\"1\" Period=\"2\" StartAlpha=\"1\" FinishAlpha=\"0\" AlphaSpeed=\"1\"",
                              "position=\"5,5\" size=\"8,8\"");
    frames(1);
    ASSERT_EQ(flares(*source).size(), 1u);
    auto* copy = new cMaskedFlareEffect(*source);
    EXPECT_EQ(copy->getParent(), screen.get());
    EXPECT_NE(copy->getFlare(), source->getFlare());
    EXPECT_EQ(copy->getFlare()->getParent(), copy);
    EXPECT_EQ(copy->getFlare()->getSize(), Vector2(8, 8));
    EXPECT_FALSE(copy->getFlare()->isOwnVisible());
    EXPECT_TRUE(flares(*copy).empty());
    EXPECT_TRUE(copy->isPlaying());
    delete source;
    frames(9);
    // The countdown came with the copy: its first flare comes when the source's next one would have.
    EXPECT_EQ(flares(*copy).size(), 1u);
    delete copy;
}
