#pragma once
// Fixtures for the tuning table and the player: small tables written as XML text (each act's parts with
// defaults a test may replace), the shipped table's text, and a temporary world with the file index, the
// resource cache, the constants and a profile folder, in which a player and a table can be made.
#include "engine/stores/cProfile.h"
#include "engine/xml/cXML.h"
#include "src/Common/cBalance.h"
#include "src/Common/cPlayer.h"
#include "tests/engine/stores/storeFiles.h"
#include "tests/support/TestWorld.h"
#include "tests/support/buildPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

// One act of a test table; every part is the XML text put inside (or on) its element.
struct sActXml
{
    String attributes;
    // The attributes of each stage.
    std::vector<String> stages{R"(needStars="100")"};
    String levelStars = R"(normal="10" bronze="12" silver="15" gold="20")";
    String levelScores = R"(normalBonus="1" bronzeBonus="2" silverBonus="3" goldBonus="4")";
    String time = R"(<Entry difficulty="0"/>)";
    String crystal = "500";
    String match = "<Level0><Up0>10</Up0></Level0><Level1><Up0>20</Up0></Level1><Level2><Up0>30</Up0></Level2>";
    String blockers = "<Free>1</Free><Locked>2</Locked><Binded1>3</Binded1><Binded2>4</Binded2><Blocked>5</Blocked>";
    String longMatch = R"(<LongMatch min="1" max="0"/>)";
    String comboMatch = R"(<ComboMatch max="0"/>)";
    String matchLength = "<MatchLength/>";
};

// A whole table of the acts; every colour and level has the steps 0 to maxUpgrade, step u of colour c and
// level l priced 100c + 10l + u.
inline String balanceXml(const std::vector<sActXml>& acts, UInt maxUpgrade = 2)
{
    std::ostringstream text;
    text << "<Balance><TimePack time=\"30\"/><DefaultItem/>";
    text << "<Acts count=\"" << acts.size() << "\">";
    for (size_t i = 0; i < acts.size(); ++i)
    {
        const sActXml& act = acts[i];
        text << "<Act" << i << " " << act.attributes << "><Stages count=\"" << act.stages.size() << "\">";
        for (size_t k = 0; k < act.stages.size(); ++k)
            text << "<Stage" << k << " " << act.stages[k] << "/>";
        text << "</Stages><LevelStars " << act.levelStars << "/><LevelScores " << act.levelScores << "/>";
        text << "<Time>" << act.time << "</Time>";
        text << "<ItemScores><Crystal>" << act.crystal << "</Crystal><ForceCrystalWeight>0.5</ForceCrystalWeight>"
             << "<FreeMultiplier>1</FreeMultiplier><BlockedMultiplier>2</BlockedMultiplier>";
        text << "<Match>" << act.match << "</Match><Blockers>" << act.blockers << "</Blockers>" << act.longMatch
             << act.comboMatch << "</ItemScores>" << act.matchLength << "</Act" << i << ">";
    }
    text << "</Acts><Upgrades>";
    for (UInt c = 0; c < 6; ++c)
    {
        text << "<Color" << c << ">";
        for (UInt l = 0; l < 3; ++l)
        {
            text << "<Level" << l << " MaxUpgrade=\"" << maxUpgrade << "\">";
            for (UInt u = 0; u <= maxUpgrade; ++u)
                text << "<Upgrade" << u << " Price=\"" << 100 * c + 10 * l + u << "\"/>";
            text << "</Level" << l << ">";
        }
        text << "</Color" << c << ">";
    }
    text << "</Upgrades></Balance>";
    return text.str();
}

// The shipped table's text.
inline String shippedBalance()
{
    std::ifstream file(String(BuildPaths::sourceDir()) + "/data/Balance.xml", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The document of an XML text; a text the parser rejects fails the test and gives an empty document.
inline std::unique_ptr<cXML> parseXml(const String& text)
{
    auto document = std::make_unique<cXML>();
    String error;
    EXPECT_TRUE(cXML::readFromMemory(error, document.get(), text.data(), static_cast<UInt>(text.size()))) << error;
    return document;
}

class cBalanceWorld
{
public:
    cBalanceWorld() { base.withConstants().start(); }
    ~cBalanceWorld()
    {
        delete cBalance::getInstance();
        delete cPlayer::getInstance();
        cProfile::initFunc = nullptr;
    }

    // A new table of the text (the previous one deleted).
    cBalance& load(const String& text)
    {
        delete cBalance::getInstance();
        std::unique_ptr<cXML> document = parseXml(text);
        return *new cBalance(document.get());
    }
    cBalance& load(const std::vector<sActXml>& acts) { return load(balanceXml(acts)); }
    // A new current player of the name (the previous one deleted and saved).
    cPlayer& player(const WString& name = u"Tester")
    {
        delete cPlayer::getInstance();
        return *new cPlayer(name);
    }
    std::filesystem::path profiles() const { return base.user() / "profiles"; }

    // The test world under the table and the player: the file index, the cache and the constants.
    cTestWorld base;
};
