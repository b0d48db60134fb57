#include "src/Common/cCurrencyText.h"

#include "engine/sound/cSound.h"
#include "engine/sound/cSoundManager.h"
#include "engine/sound/cSoundSample.h"
#include "engine/text/conversions.h"
#include "tests/engine/sound/SoundFakes.h"
#include "tests/src/Common/widgetFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

const char* const rulesMK = R"(<RoundData><M Limit="1000000" Divider="1000000" Postfix="M"/>
    <K Limit="10000" Divider="1000" Postfix="K"/></RoundData>)";
const char* const rulesKM = R"(<RoundData><A Limit="10000" Divider="1000" Postfix="K"/>
    <B Limit="1000000" Divider="1000000" Postfix="M"/></RoundData>)";

class CurrencyTextTest : public cWidgetFixture
{
protected:
    void SetUp() override
    {
        cWidgetFixture::SetUp();
        world.writeData("sounds/tick.wav", wav::file(1, 11025, 8, wav::bytes(40)));
        world.writeData("sounds/rise.wav", wav::file(1, 11025, 8, wav::bytes(40, 2)));
        startWidgets();
        timer->step = 0.05f;
    }

    void TearDown() override
    {
        root.reset();
        delete cSoundManager::getInstance();
        cWidgetFixture::TearDown();
    }

    cCurrencyText* make(const String& inner = "", const String& attributes = "")
    {
        auto* text = new cCurrencyText(root.get());
        text->loadXML(node(R"(<Score Visible="1" Enable="1" Font="fonts/test.fnt" Texture="fonts/test.png" )"
                           R"(Localized="0" position="400,50" )" +
                           attributes + ">" + inner + "</Score>"));
        return text;
    }

    // A sound of the sample, with the sound layer on fakes.
    cSound* sound(const String& path)
    {
        if (cSoundManager::getInstance() == nullptr)
        {
            auto fake = std::make_unique<cFakeDevice>(audit);
            device = fake.get();
            (new cSoundManager(std::move(fake)))->init();
        }
        cSoundSample* sample = cResourceManager::getInstance()->getSound(path);
        cSound* made = createSound(sample, false);
        sample->release();
        return made;
    }

    // How many times the sample started playing.
    Int plays(const String& path) const
    {
        cSoundSample* sample = static_cast<cSoundSample*>(cResourceManager::getInstance()->getLoadedResource(path));
        Int count = 0;
        for (cFakeSource* source : device->sources)
            if (source != nullptr && sample != nullptr && source->buffer == sample->getBuffer())
                count += source->starts;
        return count;
    }

    static std::string shown(cCurrencyText* text) { return toString(text->getText()); }

    sFakeAudit audit;
    cFakeDevice* device = nullptr;
};

} // namespace

TEST_F(CurrencyTextTest, RoundingRulesApplyInAnyFileOrder)
{
    struct sCase
    {
        ULong amount;
        const char* text;
    };
    const sCase cases[] = {{12345, "12K"},   {1000000, "1M"}, {9999, "9999"}, {10000, "10K"},
                           {999999, "999K"}, {0, "0"},        {2500000, "2M"}};
    for (const char* rules : {rulesMK, rulesKM})
    {
        auto* text = make(rules);
        ASSERT_EQ(text->getRoundData().size(), 2u);
        EXPECT_EQ(text->getRoundData()[0].Limit, 1000000);
        for (const sCase& c : cases)
        {
            SCOPED_TRACE(c.amount);
            text->setCurrent(c.amount);
            EXPECT_EQ(shown(text), c.text);
            EXPECT_EQ(text->getCurrent(), c.amount);
        }
        delete text;
    }
    // No rules: every amount in full.
    auto* plain = make();
    plain->setCurrent(12345678);
    EXPECT_EQ(shown(plain), "12345678");
}

TEST_F(CurrencyTextTest, ARuleThatCannotDivideIsLeftOut)
{
    auto* text = make(R"(<RoundData>
        <NoLimit Divider="1000" Postfix="X"/>
        <NoDivider Limit="10" Postfix="Y"/>
        <Zero Limit="100" Divider="0" Postfix="Z"/>
        <Negative Limit="100" Divider="-10" Postfix="N"/>
        <Word Limit="100" Divider="many" Postfix="W"/>
        <K Limit="10000" Divider="1000" Postfix="HELLO"/>
    </RoundData>)");
    ASSERT_EQ(text->getRoundData().size(), 1u);
    // The postfix goes through the string table.
    text->setCurrent(12345);
    EXPECT_EQ(text->getText(), u"12Hello");
    text->setCurrent(5000);
    EXPECT_EQ(shown(text), "5000");
    for (const char* name : {"NoLimit", "NoDivider", "Zero", "Negative", "Word"})
        EXPECT_NE(syslog().find(String("rounding rule \"") + name + "\" left out"), String::npos) << syslog();
}

TEST_F(CurrencyTextTest, ACountIsLinearOverTheChangeTime)
{
    auto* text = make("", R"(ChangeValueTime="1")");
    text->setValue(10);
    EXPECT_EQ(text->getValue(), 10u);
    frames(11);
    EXPECT_EQ(shown(text), "5");
    frames(8);
    EXPECT_EQ(text->getCurrent(), 9u);
    frames(1);
    EXPECT_EQ(shown(text), "10");

    // Down, from where it stands.
    text->setValue(0);
    frames(10);
    EXPECT_EQ(shown(text), "5");
    frames(10);
    EXPECT_EQ(shown(text), "0");

    // A time of 0: the target at the next step.
    text->setChangeTime(0);
    text->setValue(7);
    frames(1);
    EXPECT_EQ(shown(text), "7");
}

TEST_F(CurrencyTextTest, SetCurrentMidCountJumpsAndCountsOnFromThere)
{
    auto* text = make();
    text->setValue(100);
    frames(10);
    EXPECT_EQ(text->getCurrent(), 50u);
    text->setCurrent(80);
    EXPECT_EQ(shown(text), "80");
    EXPECT_EQ(text->getValue(), 100u);
    // A full change time from 80.
    frames(10);
    EXPECT_EQ(text->getCurrent(), 90u);
    frames(10);
    EXPECT_EQ(text->getCurrent(), 100u);

    // The amount already shown: nothing counts and the text is left alone.
    text->setText(u"untouched");
    text->setValue(100);
    frames(3);
    EXPECT_EQ(text->getText(), u"untouched");
}

TEST_F(CurrencyTextTest, AmountsAbove2To31CountAndShowInFull)
{
    // Steps a binary fraction long, so the elapsed time adds up exactly.
    timer->step = 0.25f;
    auto* text = make(R"(<RoundData><G Limit="4000000000" Divider="1000000000" Postfix="G"/></RoundData>)");
    text->setCurrent(2000000000u);
    text->setValue(4000000000u);
    frames(2);
    EXPECT_EQ(text->getCurrent(), 3000000000u);
    EXPECT_EQ(shown(text), "3000000000");
    frames(2);
    EXPECT_EQ(shown(text), "4G");
    // And back down across 2^31.
    text->setValue(1000000000u);
    frames(2);
    EXPECT_EQ(text->getCurrent(), 2500000000u);
}

TEST_F(CurrencyTextTest, TheChangeSoundRepeatsByItsIntervalWhileCounting)
{
    timer->step = 0.125f;
    auto* text = make("", R"(ChangeValueTime="2")");
    text->setChangeSound(sound("sounds/tick.wav"), 0.5f);
    text->setIncreaseSound(sound("sounds/rise.wav"), 10);
    // A long idle time first: the first counting step plays at once.
    frames(8);
    text->setValue(100);
    EXPECT_EQ(plays("sounds/rise.wav"), 1);
    frames(1);
    EXPECT_EQ(plays("sounds/tick.wav"), 1);
    // Then whenever more than 0.5 s has passed since: in the 6th step, the 11th and the 16th, the last of the count.
    frames(4);
    EXPECT_EQ(plays("sounds/tick.wav"), 1);
    frames(1);
    EXPECT_EQ(plays("sounds/tick.wav"), 2);
    frames(10);
    EXPECT_EQ(text->getCurrent(), 100u);
    EXPECT_EQ(plays("sounds/tick.wav"), 4);
    frames(10);
    EXPECT_EQ(plays("sounds/tick.wav"), 4);

    // Down: no rise sound; the amount shown again: none either.
    text->setValue(10);
    frames(16);
    EXPECT_EQ(text->getCurrent(), 10u);
    text->setValue(10);
    EXPECT_EQ(plays("sounds/rise.wav"), 1);
    text->setValue(20);
    EXPECT_EQ(plays("sounds/rise.wav"), 2);
}

TEST_F(CurrencyTextTest, ThePulseDoesNotStackAndEndsWhite)
{
    auto* none = make();
    none->playNotEnoughAnimation();
    EXPECT_FALSE(none->isAnimated());

    auto* text = make(R"(<NotEnoughAnimation Amplitude="0.5" Level="1" Tetta="2" Time="0.5"/>)",
                      R"(Color="00FF00" Multiplier="2")");
    ASSERT_NE(text->getNotEnoughAnimation(), nullptr);
    text->playNotEnoughAnimation();
    EXPECT_TRUE(text->isAnimated());
    frames(1);
    EXPECT_EQ(text->getColor(), DXColor(1, 0, 0, 1));
    // Sine of 2 periods a second: after 0.05 s, 1 + 0.5 sin(0.2 pi) of the base scale 2.
    EXPECT_NEAR(text->getMultiplier(), 2 * (1 + 0.5f * std::sin(0.2f * 3.14159265f)), 1e-4);
    text->playNotEnoughAnimation();
    frames(9);
    EXPECT_FALSE(text->isAnimated());
    // White, not the layout's green, and at the scale it had before the pulse.
    EXPECT_EQ(text->getColor(), DXColor(1, 1, 1, 1));
    EXPECT_NEAR(text->getMultiplier(), 2, 1e-4);
}

// However often and however fast a player is refused, the number pulses and comes back to the size it rests at: the
// shop's pulse (a sine that stops a hundredth of a period past its second one) and one that stops far from its
// level, at the layout's scale of 1 and of 2, for presses after each pulse, every frame, mid-pulse and on the frame
// a pulse ends, and for frames long enough to cross a whole pulse in one step.
TEST_F(CurrencyTextTest, EveryPulseEndsAtTheScaleItBeganFrom)
{
    enum class ePresses
    {
        once,
        afterEachPulse,
        everyFrame,
        everyFifthFrame,
        onTheEndingFrame
    };
    struct sCase
    {
        const char* name;
        const char* pulse;
        const char* scale;
        ePresses presses;
        Float step;
    };
    const char* const shopPulse = R"(<NotEnoughAnimation Amplitude="0.25" Level="1" Phi="0" Tetta="3" Time="0.67"/>)";
    const char* const offPulse = R"(<NotEnoughAnimation Amplitude="0.5" Level="1.2" Phi="0.1" Tetta="1" Time="0.4"/>)";
    const sCase cases[] = {
        {"the shop's pulse, once", shopPulse, "1", ePresses::once, 1.0f / 60},
        {"the shop's pulse, after each pulse", shopPulse, "1", ePresses::afterEachPulse, 1.0f / 60},
        {"the shop's pulse, every frame", shopPulse, "1", ePresses::everyFrame, 1.0f / 60},
        {"the shop's pulse, mid-pulse", shopPulse, "1", ePresses::everyFifthFrame, 1.0f / 60},
        {"the shop's pulse, on the frame a pulse ends", shopPulse, "1", ePresses::onTheEndingFrame, 1.0f / 60},
        {"the shop's pulse at scale 2, every frame", shopPulse, "2", ePresses::everyFrame, 0.05f},
        {"the shop's pulse, frames of a second", shopPulse, "1", ePresses::everyFrame, 1.0f},
        {"a pulse that stops off its level, after each pulse", offPulse, "1", ePresses::afterEachPulse, 1.0f / 60},
        {"a pulse that stops off its level at scale 2, mid-pulse", offPulse, "2", ePresses::everyFifthFrame, 0.05f},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        timer->step = c.step;
        auto* text = make(c.pulse, String(R"(Multiplier=")") + c.scale + R"(")");
        text->setCurrent(4);
        const Float rest = text->getMultiplier();
        const Float highest = rest * (text->getNotEnoughAnimation()->getLevel() +
                                      std::abs(text->getNotEnoughAnimation()->getAmplitude()));
        Float largest = rest;
        Int pulses = 0;
        for (Int i = 0; i < 600; ++i)
        {
            const Bool wanted = c.presses == ePresses::everyFrame ||
                                (c.presses == ePresses::everyFifthFrame && i % 5 == 0) ||
                                (c.presses == ePresses::once && i == 0) ||
                                (c.presses == ePresses::afterEachPulse && !text->isAnimated());
            if (wanted)
            {
                pulses += text->isAnimated() ? 0 : 1;
                text->playNotEnoughAnimation();
            }
            frames(1);
            // A press in the frame whose step ended the pulse, before anything else runs.
            if (c.presses == ePresses::onTheEndingFrame && !text->isAnimated())
            {
                ++pulses;
                text->playNotEnoughAnimation();
            }
            largest = std::max(largest, text->getMultiplier());
        }
        EXPECT_GT(pulses, c.presses == ePresses::once ? 0 : 10);
        // No pulse grows on the one before it, and after the last the number rests at its size, white.
        EXPECT_LE(largest, highest + 1e-4f);
        frames(Int(2 / c.step) + 1);
        EXPECT_FALSE(text->isAnimated());
        EXPECT_FLOAT_EQ(text->getMultiplier(), rest);
        EXPECT_EQ(text->getColor(), DXColor(1, 1, 1, 1));
        delete text;
    }
}

TEST_F(CurrencyTextTest, IconAndBackAreChildren)
{
    auto* text = make(R"(<Icon Visible="1" Picture="ui/white.png" position="360,50" size="32,32"/>
        <Back Visible="1" Picture="ui/white.png" position="400,50" size="120,40"/>)",
                      R"(ChangeValueSpeed="3")");
    ASSERT_NE(text->getIcon(), nullptr);
    ASSERT_NE(text->getBack(), nullptr);
    EXPECT_EQ(text->getIcon()->getParent(), text);
    EXPECT_EQ(text->getBack()->getSize(), Vector2(120, 40));
    EXPECT_EQ(text->getChangeValueSpeed(), 3);
    EXPECT_EQ(text->getChangeTime(), 1);
    EXPECT_EQ(make()->getIcon(), nullptr);
    EXPECT_EQ(syslog().find("nknown"), String::npos) << syslog();
}
