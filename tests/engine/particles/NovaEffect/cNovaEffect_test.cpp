#include "engine/particles/NovaEffect/cNovaEffect.h"

#include "engine/particles/novaEnabled.h"
#include "tests/engine/Ui/uiFixture.h"

#include <gtest/gtest.h>

namespace
{

Int finished = 0;
void onFinish(void*)
{
    ++finished;
}

class NovaEffectTest : public cUiFixture
{
protected:
    void SetUp() override
    {
        cUiFixture::SetUp();
        // Files of the data folder are indexed when the stores start.
        world.writeData("fx/glow.xml", R"(<Effect position="30,40" nova_file="fx/glow.nova extra" LiveTime="2" )"
                                       R"(NovaScale="2" Visible="1" Enable="1"/>)");
        start();
        finished = 0;
    }
};

} // namespace

TEST_F(NovaEffectTest, AnEffectKeepsItsKeysAndPlaysWithoutEverStarting)
{
    auto* effect = new Engine::cNovaEffect(nullptr, "fx/glow.xml");
    EXPECT_EQ(effect->getViewType(), 5);
    EXPECT_EQ(effect->getNovaFile(), "fx/glow.nova");
    EXPECT_EQ(effect->getPosition(), Vector2(30, 40));
    EXPECT_EQ(effect->getNovaData(), nullptr);
    EXPECT_EQ(syslog().find("unknown key"), String::npos) << syslog();

    effect->play(true, 1, &onFinish, nullptr);
    EXPECT_TRUE(effect->wasPlayed());
    EXPECT_FLOAT_EQ(effect->getLastLiveTime(), 1);
    EXPECT_FALSE(effect->isStarted());
    // Frames pass: nothing is drawn and the finish callback never runs.
    for (int i = 0; i < 120; ++i)
        frame(0, 0);
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(effect->isStarted());
    delete effect;
}

TEST_F(NovaEffectTest, AnEmptyFileNameLoadsNothingAndTheSwitchOffKeepsItSo)
{
    Engine::cNovaEffect empty(nullptr, String());
    EXPECT_TRUE(empty.getNovaFile().empty());
    EXPECT_FALSE(empty.wasPlayed());

    novaEnabled = false;
    Engine::cNovaEffect off(nullptr, String());
    off.loadXML(node(R"(<Effect nova_file="fx/a.nova" LiveTime="3"/>)"));
    off.play(false, 0, nullptr, nullptr);
    novaEnabled = true;
    EXPECT_FALSE(off.isStarted());
    EXPECT_FLOAT_EQ(off.getLiveTime(), 0);
}
