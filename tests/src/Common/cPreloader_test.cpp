/*
 * Checks the loading screen built from Preloader.xml: a progress bar whose lid picture turns like
 * a wheel rolling along the filled part. The lid's radius comes from the root's LidRadius, or,
 * when that is missing or 0, from the lid's larger side, and the circumference is 2π times it.
 * Each setCurrent sets the angle to the filled length over the circumference times 360 degrees,
 * its sign flipped for a bar with Side="1". The cases also cover a bar without a lid or a Progress
 * node, a second preloader being refused, and the shipped file, which must log no unknown keys.
 */
#include "src/Common/cPreloader.h"

#include "engine/Ui/cProgressFloat.h"
#include "tests/src/Common/shellFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace
{

class PreloaderTest : public cShellFixture
{
};

} // namespace

TEST_F(PreloaderTest, TheLidTurnsAsAWheelRollingAlongTheFill)
{
    struct sLidCase
    {
        const char* name;
        // The root's attributes, the bar's attributes and the lid's (none: no lid).
        const char* root;
        const char* bar;
        std::optional<String> lid;
        std::vector<Float> values;
        // Expected lid radius; the circumference checked is this times 2π.
        Float radius;
        // The lid's angle after the last value.
        Float angle;
    };
    // First case worked through: half of a 400-wide bar fills 200, and 200 / (20 × 6.2831855) ×
    // 360 = 572.9578 degrees. The third case uses the 32-pixel side of a 32x24 lid; the fourth
    // uses a 24x32 lid with a quarter filled, 100.
    const std::vector<sLidCase> cases = {
        {"a radius of 20 on a bar 400 wide, half way",
         R"(LidRadius="20")",
         R"(size="400,24")",
         R"(size="40,40")",
         {0.5f},
         20,
         572.9578f},
        {"the same bar growing to the right turns the other way",
         R"(LidRadius="20")",
         R"(size="400,24" Side="1")",
         R"(size="40,40")",
         {0.5f},
         20,
         -572.9578f},
        {"without a radius the lid's larger side stands for it",
         "",
         R"(size="400,24")",
         R"(size="32,24")",
         {0.5f},
         32,
         200.0f / (32 * 6.2831855f) * 360},
        {"a radius of 0 counts as none",
         R"(LidRadius="0")",
         R"(size="400,24")",
         R"(size="24,32")",
         {0.25f},
         32,
         100.0f / (32 * 6.2831855f) * 360},
        {"the angle follows the value, not the steps before it",
         R"(LidRadius="20")",
         R"(size="400,24")",
         R"(size="40,40")",
         {0.9f, 0.3f, 0.0f},
         20,
         0},
        // A lid without a size has nothing to roll on: it keeps the angle it has.
        {"a lid without size never turns", "", R"(size="400,24")", R"(size="0,0" angle="15")", {0.5f}, 0, 15},
    };
    begin();
    for (const sLidCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        // Each case's file is rebuilt from the root, bar and optional lid attributes, with a bar
        // maximum of 1.
        String text = String("<Preloader ") + row.root + R"(><Progress ProgressMaxValue="1" )" + row.bar + ">";
        if (row.lid)
            text += "<Lid " + *row.lid + "/>";
        text += "</Progress></Preloader>";
        rewrite("Preloader.xml", text);
        // Only one preloader may live at a time, so each is deleted at the end of its case.
        auto* preloader = new cPreloader();
        EXPECT_FLOAT_EQ(preloader->getLidRadius(), row.radius);
        EXPECT_FLOAT_EQ(preloader->getLidCircumference(), row.radius * 6.2831855f);
        for (Float value : row.values)
            preloader->setCurrent(value);
        cPicture* lid = preloader->getProgress()->getLid();
        ASSERT_NE(lid, nullptr);
        // The fifth case ends at 0, so its angle is 0 whatever values came before.
        EXPECT_NEAR(lid->getAngle(), row.angle, 0.001f);
        EXPECT_FLOAT_EQ(preloader->getProgress()->getCurrentValue(), row.values.back());
        delete preloader;
    }

    // Without a lid only the bar's value is set; without a "Progress" node the bar keeps its defaults.
    rewrite("Preloader.xml", R"(<Preloader><Progress ProgressMaxValue="1" size="400,24"/></Preloader>)");
    auto* preloader = new cPreloader();
    EXPECT_FLOAT_EQ(preloader->getLidRadius(), 0);
    preloader->setCurrent(0.5f);
    EXPECT_EQ(preloader->getProgress()->getLid(), nullptr);
    EXPECT_FLOAT_EQ(preloader->getProgress()->getCurrentValue(), 0.5f);
    preloader->setMaxValue(2);
    EXPECT_FLOAT_EQ(preloader->getProgress()->getMaxValue(), 2);
    // A second preloader throws a const char* while the first lives.
    EXPECT_THROW(new cPreloader(), const char*);
    delete preloader;
    rewrite("Preloader.xml", R"(<Preloader LidRadius="5"/>)");
    preloader = new cPreloader();
    // Without a Progress node the bar keeps its default maximum of 100, and setCurrent still
    // passes 0.5 through unchanged.
    EXPECT_FLOAT_EQ(preloader->getProgress()->getMaxValue(), 100);
    preloader->setCurrent(0.5f);
    EXPECT_FLOAT_EQ(preloader->getProgress()->getCurrentValue(), 0.5f);
    delete preloader;
}

TEST_F(PreloaderTest, TheShippedScreenFillsItsBarAtOneAndNamesOnlyKnownKeys)
{
    begin();
    auto* preloader = new cPreloader();
    // The shipped screen starts hidden, with radius 20 and a maximum of 1.
    EXPECT_FALSE(preloader->isVisible());
    EXPECT_FLOAT_EQ(preloader->getLidRadius(), 20);
    cProgressFloat* bar = preloader->getProgress();
    EXPECT_FLOAT_EQ(bar->getMaxValue(), 1);
    ASSERT_NE(bar->getLid(), nullptr);
    preloader->setCurrent(1);
    // The lid rides the filled edge: the bar's right end.
    EXPECT_FLOAT_EQ(bar->getLid()->getPosition().x, bar->getPosition().x + bar->getSize().x / 2);
    delete preloader;
    // "nknown" catches both "Unknown" and "unknown" in the log.
    EXPECT_EQ(world.syslog().find("nknown"), String::npos) << world.syslog();
    EXPECT_EQ(world.syslog().find("not found"), String::npos) << world.syslog();
}
