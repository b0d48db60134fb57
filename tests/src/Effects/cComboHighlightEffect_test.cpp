#include "src/Effects/cComboHighlightEffect.h"

#include "tests/src/Effects/effectsCacheFixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{

class ComboHighlightTest : public cEffectsCacheFixture
{
protected:
    void SetUp() override
    {
        cEffectsCacheFixture::SetUp();
        startWith("");
        item = std::make_unique<cPicture>(nullptr);
        item->show();
        item->enable();
    }
    void TearDown() override
    {
        item.reset();
        cEffectsCacheFixture::TearDown();
    }
    // A glow kept by the item as its child, enabled, as the item makes it.
    cComboHighlightEffect* makeGlow(const String& keys)
    {
        auto* glow = new cComboHighlightEffect(item.get());
        glow->loadXML(node("<Glow " + keys + "/>"));
        glow->enable();
        return glow;
    }
    // "alpha" when shown, "hidden" otherwise.
    static String state(const cComboHighlightEffect& glow)
    {
        if (!glow.isOwnVisible())
            return "hidden";
        std::ostringstream text;
        text << glow.getAlpha();
        return text.str();
    }
    std::unique_ptr<cPicture> item;
};

} // namespace

TEST_F(ComboHighlightTest, ShowAndHideFadeInProportionAndHideOnlyHides)
{
    using fAction = void (*)(cComboHighlightEffect&);
    const fAction show = [](cComboHighlightEffect& g) { g.show(); };
    const fAction hide = [](cComboHighlightEffect& g) { g.hide(); };
    struct sStep
    {
        fAction action;
        Int frames;
    };
    struct sCase
    {
        const char* name;
        String keys;
        std::vector<sStep> steps;
        // The state after every action and every frame of 0.25 s.
        String states;
    };
    const sCase cases[] = {
        {"in and out",
         "ShowTime=\"1\" HideTime=\"0.5\"",
         {{show, 4}, {hide, 3}},
         "0 0.25 0.5 0.75 1 1 0.5 hidden hidden"},
        // A hide from alpha 0.25 takes a quarter of HideTime.
        {"hidden from a quarter", "ShowTime=\"1\" HideTime=\"1\"", {{show, 1}, {hide, 2}}, "0 0.25 0.25 hidden hidden"},
        // The fade-out's callback was cleared: the fade-in ends at 1 and the glow stays.
        {"shown while hiding",
         "ShowTime=\"0.5\" HideTime=\"1\"",
         {{show, 2}, {hide, 1}, {show, 4}},
         "0 0.5 1 1 0.75 0 0.5 1 1 1"},
        {"shown twice", "ShowTime=\"1\"", {{show, 2}, {show, 1}}, "0 0.25 0.5 0 0.25"},
        // A time of 0 or less fades at once, and a hide also hides.
        {"no times", "ShowTime=\"0\" HideTime=\"-1\"", {{show, 1}, {hide, 1}, {show, 1}}, "1 1 hidden hidden 1 1"},
        {"times too short to step",
         "ShowTime=\"1e-39\" HideTime=\"1e-39\"",
         {{show, 1}, {hide, 1}},
         "1 1 hidden hidden"},
        // A hide at alpha 0 has nothing to fade: the glow stays shown at 0 until the next show.
        {"hidden at alpha 0", "ShowTime=\"1\" HideTime=\"1\"", {{show, 0}, {hide, 2}, {show, 1}}, "0 0 0 0 0 0.25"},
    };
    timer->step = 0.25f;
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* glow = makeGlow(c.keys);
        EXPECT_EQ(state(*glow), "hidden");
        String states;
        for (const sStep& step : c.steps)
        {
            step.action(*glow);
            states += (states.empty() ? "" : " ") + state(*glow);
            for (Int frame = 0; frame < step.frames; ++frame)
            {
                frames(1);
                states += " " + state(*glow);
            }
        }
        EXPECT_EQ(states, c.states);
        // The glow stays with its item.
        EXPECT_EQ(glow->getParent(), item.get());
        delete glow;
    }
}

TEST_F(ComboHighlightTest, TheItemKeepsItsGlowAndDeletesItWithItself)
{
    world.writeData("Effects/Effects.xml", R"(<Effects><TouchItem3 size="84,84" ShowTime="0.5"/></Effects>)");
    makeCache();
    auto* glow = cache->createEffect<cComboHighlightEffect>("TouchItem3");
    ASSERT_NE(glow, nullptr);
    EXPECT_FLOAT_EQ(glow->getShowTime(), 0.5f);
    EXPECT_FLOAT_EQ(glow->getHideTime(), 1.0f);
    glow->setParent(item.get());
    glow->setPosition(Vector2(32, 32));
    glow->enable();
    const auto serial = glow->getSerial();
    glow->show();
    timer->step = 0.5f;
    frames(2);
    EXPECT_EQ(glow->getAlpha(), 1);
    cache->freeAll();
    frames(1);
    EXPECT_TRUE(cView::isAlive(glow, serial));
    item.reset();
    EXPECT_FALSE(cView::isAlive(glow, serial));
}
