#pragma once
// Fixtures for the achievements: the UI over the recording renderer with a frame clock of a set step, the string
// table and a profile folder in which players are made, and small test layouts of the achievements file and the
// pop-up (the shipped ones are tested apart).
#include "engine/core/cScavenger.h"
#include "engine/stores/cProfile.h"
#include "engine/text/cStringManager.h"
#include "src/Common/cAchievementManager.h"
#include "src/Common/cAchievementPopup.h"
#include "src/Common/cPlayer.h"
#include "tests/support/WorldFixture.h"

#include <array>
#include <limits>
#include <sstream>

// A threshold that leaves the achievement's element out of the file.
constexpr Long absent = std::numeric_limits<Long>::min();

// The achievements file with the given thresholds. Captions are keys of the shipped string table.
inline String achievementsXml(const std::array<Long, ACHIEVE_COUNT>& thresholds)
{
    std::ostringstream text;
    text << "<Achievements>";
    for (Int id = 0; id < ACHIEVE_COUNT; ++id)
    {
        if (thresholds[id] == absent)
            continue;
        text << "<" << ACHIEVEMENT_NAMES[id] << " Icon=\"textures/icon" << id << ".png\" Value=\"" << thresholds[id]
             << "\"><Caption>YESNO_YES</Caption><Text>Plain text " << id << "</Text></" << ACHIEVEMENT_NAMES[id] << ">";
    }
    text << "</Achievements>";
    return text.str();
}

// Thresholds of 5 for the counting rules, 1 for the flags.
inline std::array<Long, ACHIEVE_COUNT> defaultThresholds()
{
    return {5, 5, 1, 1, 5, 5, 5, 5, 1, 1, 1};
}

// A pop-up of 400 x 100 resting at (400, 58), its icon 150 to the left; attributes may replace the timings and
// the offsets.
inline String popupXml(const String& attributes = "")
{
    return R"(<AchievementsPopup position="400,58" size="400,100" deep="200" )" + attributes +
           R"(><FieldIcon Visible="1" Enable="1" position="250,58" size="64,64"/>)"
           R"(<FieldName Visible="1" Enable="1" position="296,36" size="290,32" Localized="0"/>)"
           R"(<FieldText1 Visible="1" Enable="1" position="296,68" size="290,44" Localized="0"/>)"
           R"(<FieldText2 Visible="1" Enable="1" position="296,98" size="290,20" String="Left over"/>)"
           R"(</AchievementsPopup>)";
}

class cAchievementFixture : public cWorldFixture
{
protected:
    void SetUp() override
    {
        cWorldFixture::SetUp();
        start();
        strings = std::make_unique<cStringManager>();
    }

    void TearDown() override
    {
        delete cAchievementManager::getInstance();
        delete cPlayer::getInstance();
        cProfile::initFunc = nullptr;
        strings.reset();
        cWorldFixture::TearDown();
    }

    // A new manager over the given documents (the previous one deleted).
    cAchievementManager& manager(const String& achievements = achievementsXml(defaultThresholds()),
                                 const String& popup = popupXml())
    {
        delete cAchievementManager::getInstance();
        cScavenger::freeAll();
        return *new cAchievementManager(node(achievements), node(popup));
    }

    // A new current player of the name (the previous one saved and deleted).
    cPlayer& player(const WString& name = u"Tester")
    {
        delete cPlayer::getInstance();
        return *new cPlayer(name);
    }

    cAchievementPopup& popup() { return *cAchievementManager::getInstance()->getPopup(); }

    // One frame: the views' processing (the pop-up slides) with a frame of the given length.
    void step(Float seconds)
    {
        timer->step = seconds;
        logic->process();
    }

    std::unique_ptr<cStringManager> strings;
};
