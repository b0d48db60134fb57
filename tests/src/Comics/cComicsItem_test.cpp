#include "src/Comics/cComicsItem.h"

#include "engine/particles/CEmitter.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "src/Comics/cComics.h"
#include "tests/src/Comics/comicsFixture.h"
#include "tests/support/buildPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace
{

class ComicsItemTest : public cComicsFixture
{
protected:
    void SetUp() override
    {
        cComicsFixture::SetUp();
        start(false);
        timer->step = 0.25f;
        parent = std::make_unique<cView>(nullptr);
        parent->show();
        parent->enable();
    }
    void TearDown() override
    {
        parent.reset();
        cComicsFixture::TearDown();
    }

    // An element of the class under a shown and enabled parent, laid out from the text.
    template <class T> T* item(const String& layout)
    {
        auto* made = new T(parent.get());
        made->loadXML(node(layout));
        return made;
    }

    std::unique_ptr<cView> parent;
};

struct sStep
{
    Float alpha;
    Bool visible;
};

} // namespace

TEST_F(ComicsItemTest, TimingKeysAreReadWithTheirSignsMadeRight)
{
    struct sCase
    {
        const char* layout;
        Float timeShow, timeShowing, speedShowing, speedHiding;
    };
    const sCase cases[] = {
        {R"(<P/>)", 0, 0, 0, 0},
        {R"(<P TimeShow="1.5" TimeShowing="2" SpeedShowing="-2" SpeedHiding="3"/>)", 1.5f, 2, 2, -3},
        {R"(<P SpeedShowing="4" SpeedHiding="-0.5"/>)", 0, 0, 4, -0.5f},
        {R"(<P TimeShow="x" SpeedShowing="1e30" SpeedHiding="nan"/>)", 0, 0, 0, 0},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.layout);
        auto* picture = item<cComicsItem<cPicture>>(c.layout);
        EXPECT_EQ(picture->timeShow, c.timeShow);
        EXPECT_EQ(picture->timeShowing, c.timeShowing);
        EXPECT_EQ(picture->speedShowing, c.speedShowing);
        EXPECT_EQ(picture->speedHiding, c.speedHiding);
        EXPECT_FALSE(picture->shown);
        EXPECT_FALSE(picture->isOwnVisible());
    }
    EXPECT_EQ(syslog().find("unknown key"), String::npos) << syslog();
}

TEST_F(ComicsItemTest, AnElementFadesInShowsItsTimeAndLeaves)
{
    struct sCase
    {
        const char* name;
        const char* layout;
        std::vector<sStep> steps;
    };
    const sCase cases[] = {
        {"shown at time 0: whole at once, whatever its fade-in rate",
         R"(<P alpha="0.4" SpeedShowing="1"/>)",
         {{0.4f, true}, {0.4f, true}}},
        {"a fade-in runs from 0 to exactly 1, whatever alpha its layout gave",
         R"(<P alpha="0.4" TimeShow="1" SpeedShowing="2"/>)",
         {{0.5f, true}, {1, true}, {1, true}}},
        {"its time out without a fade-out rate: gone on the next step",
         R"(<P TimeShowing="0.5"/>)",
         {{1, true}, {1, true}, {0, false}}},
        {"a fade-out reaching exactly 0 hides it",
         R"(<P TimeShowing="0.25" SpeedHiding="2"/>)",
         {{1, true}, {0.5f, true}, {0, false}}},
        {"fade in, stay, fade out",
         R"(<P TimeShow="2" TimeShowing="0.5" SpeedShowing="4" SpeedHiding="-4"/>)",
         {{1, true}, {1, true}, {0, false}}},
        {"time 0 to show: stays until its scene ends", R"(<P TimeShowing="0"/>)", {{1, true}, {1, true}, {1, true}}},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* picture = item<cComicsItem<cPicture>>(c.layout);
        picture->startShowing();
        EXPECT_TRUE(picture->shown);
        EXPECT_TRUE(picture->isVisible());
        EXPECT_TRUE(picture->isEnabled());
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            SCOPED_TRACE("step " + std::to_string(i + 1));
            picture->process();
            EXPECT_FLOAT_EQ(picture->getAlpha(), c.steps[i].alpha);
            EXPECT_EQ(picture->isVisible(), c.steps[i].visible);
            EXPECT_EQ(picture->isEnabled(), c.steps[i].visible);
        }
        EXPECT_TRUE(picture->shown);
    }
}

TEST_F(ComicsItemTest, AWrappedTextFadesWithAllItsLines)
{
    auto* text = item<cComicsItem<cMultilineText>>(R"(<M String="one/ntwo" TimeShow="1" SpeedShowing="4"/>)");
    text->process();
    ASSERT_EQ(text->getLines().size(), 2u);
    text->startShowing();
    for (const cTextLine* line : text->getLines())
        EXPECT_EQ(line->getAlpha(), 0);
    text->process();
    EXPECT_EQ(text->getAlpha(), 1);
    for (const cTextLine* line : text->getLines())
        EXPECT_EQ(line->getAlpha(), 1);
    // The box and the line it styles its lines by read one node: the timing keys are known to both.
    EXPECT_EQ(syslog().find("unknown key"), String::npos) << syslog();
}

TEST_F(ComicsItemTest, ATextLineReadsNoTimingAndKeepsItsBaseValues)
{
    auto* text = item<cComics::cComicsText>(R"(<T String="" position="10,20" Multiplier="1.5" TimeShow="3"/>)");
    EXPECT_EQ(text->timeShow, 0);
    EXPECT_EQ(text->getBaseMultiplier(), 1.5f);
    EXPECT_EQ(text->getBasePosition(), Vector2(10, 20));
    EXPECT_NE(syslog().find("unknown key \"TimeShow\""), String::npos) << syslog();
}

TEST_F(ComicsItemTest, APictureCarriesItsEffectsAtTheirOffsetsScaledWithTheCamera)
{
    auto* picture = item<cComics::cComicsNovaItem>(R"(<P position="100,50" size="40,30" scale="2,2,1" Resize="1">
        <Effects>
          <B nova_file="Effects/b.nova" EffectOffset="-4,6"/>
          <A nova_file="Effects/a.nova" EffectOffset="10,0"/>
          <C nova_file="Effects/c.nova"/>
        </Effects>
      </P>)");
    EXPECT_TRUE(picture->getResize());
    EXPECT_EQ(picture->getBasePosition(), Vector2(100, 50));
    EXPECT_EQ(picture->getBaseSize(), Vector2(40, 30));
    EXPECT_EQ(picture->getBaseScale(), Vector3(2, 2, 1));
    // Effects in the node's child order, each placed at the picture plus its offset.
    const auto& effects = picture->getEffects();
    ASSERT_EQ(effects.size(), 3u);
    const std::vector<String> files = {"Effects/a.nova", "Effects/b.nova", "Effects/c.nova"};
    const std::vector<Vector2> offsets = {Vector2(10, 0), Vector2(-4, 6), Vector2(0, 0)};
    size_t i = 0;
    for (const auto& entry : effects)
    {
        SCOPED_TRACE("effect " + std::to_string(i));
        EXPECT_EQ(entry.effect->getNovaFile(), files[i]);
        EXPECT_EQ(entry.offset, offsets[i]);
        EXPECT_EQ(entry.effect->getParent(), picture);
        EXPECT_EQ(entry.effect->getPosition(), Vector2(100 + offsets[i].x, 50 + offsets[i].y));
        ++i;
    }
    EXPECT_EQ(syslog().find("unknown key"), String::npos) << syslog();

    // At particle scale 2 the offsets double.
    picture->setEffectsScale(2.0f);
    picture->setPosition(Vector2(300, 200));
    EXPECT_EQ(picture->getPosition(), Vector2(300, 200));
    i = 0;
    for (const auto& entry : effects)
    {
        EXPECT_EQ(entry.effect->getNovaScale(), 2);
        EXPECT_EQ(entry.effect->getPosition(), Vector2(300 + 2 * offsets[i].x, 200 + 2 * offsets[i].y));
        ++i;
    }

    // Showing the picture starts every effect with its own life and shows it.
    picture->show();
    EXPECT_TRUE(picture->shown);
    EXPECT_TRUE(picture->isVisible());
    for (const auto& entry : effects)
    {
        EXPECT_TRUE(entry.effect->wasPlayed());
        EXPECT_EQ(entry.effect->getLastLiveTime(), 0);
        EXPECT_TRUE(entry.effect->isVisible());
    }
}

namespace
{
class ComicsNovaItemTest : public cComicsFixture
{
};
} // namespace

TEST_F(ComicsNovaItemTest, AShownPictureStartsItsEffectsWithoutTheParticlesOfAnEarlierShowing)
{
    std::filesystem::create_directories(world.data() / "Effects");
    std::filesystem::copy_file(std::filesystem::path(BuildPaths::bakedData()) / "Effects" / "LevelSparkGold.nova",
                               world.data() / "Effects" / "LevelSparkGold.nova");
    start(true);
    auto parent = std::make_unique<cView>(nullptr);
    parent->show();
    parent->enable();
    auto* picture = new cComics::cComicsNovaItem(parent.get());
    picture->loadXML(node(R"(<P position="100,50" size="40,30">
        <Effects><A nova_file="Effects/LevelSparkGold.nova" LiveTime="2"/></Effects>
      </P>)"));
    ASSERT_EQ(picture->getEffects().size(), 1u);
    Engine::cNovaEffect* effect = picture->getEffects().front().effect;
    ASSERT_NE(effect->getEmitter(), nullptr);
    picture->show();
    effect->processNovaEffect(0.1f);
    ASSERT_GT(effect->getEmitter()->GetNumParticles(), 0);
    // Shown again (the next time its scene comes): the burst starts clean.
    picture->show();
    EXPECT_TRUE(effect->isStarted());
    EXPECT_EQ(effect->getEmitter()->GetNumParticles(), 0);
}
