#pragma once
// The world of the shop parts' tests: the file index over the game's data, the constants, the string table, a
// frame clock with a fixed step, the shipped tuning table and a current player, and a stand-in shop screen that
// keeps the houses and records what the parts ask of it. On request the sound layer in its recording form joins
// it (a fake device that opens, the sound manager over it, the synthesised sounds and the game's named sounds, so
// the parts get real sound instances), and the renderer on its recording device with the generated effect files,
// so particle effects have emitters.
#include "engine/core/cScavenger.h"
#include "engine/stores/cProfile.h"
#include "engine/xml/cXML.h"
#include "engine/sound/cSoundManager.h"
#include "src/Common/cBalance.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/cPlayer.h"
#include "src/Shop/cHouse.h"
#include "src/Shop/iShopScreen.h"
#include "tests/engine/sound/SoundFakes.h"
#include "tests/support/TestWorld.h"
#include "tests/support/buildPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class cTestShopScreen : public iShopScreen
{
public:
    cTestShopScreen() : layer(std::make_unique<cView>(nullptr)) {}

    const std::vector<cHouse*>& getHouses() const override { return houses; }
    Bool isHouseSelected() const override { return selected; }
    UInt getSelectedHouse() const override { return selectedHouse; }
    void setSelectedHouse(UInt house, Bool isSelected) override
    {
        selectedHouse = isSelected ? house : 0;
        selected = isSelected;
    }
    UInt getBuildedHousesCount(UInt color, UInt level, UInt upgrade) const override
    {
        UInt count = 0;
        for (const cHouse* house : houses)
            if (house != nullptr && house->isBuilt() && house->getHouseColor() == color && house->getLevel() == level &&
                house->getUpgrade() == upgrade)
                ++count;
        return count;
    }
    void updateHouseGroups() override { cHouse::updateGroups(houses, maxInGroup); }
    void update() override
    {
        ++updates;
        updateHouseGroups();
    }
    void playNotEnoughStarsAnimation() override { ++notEnoughStars; }
    void showUnlockUpgradePanel(UInt color) override { unlockPanels.push_back(color); }
    void updateTutorial() override {}
    void playMedalCloseEffect(UInt color) override { closeEffects.push_back(color); }
    cView* getEffectsParent() override { return layer.get(); }
    Bool isScreenEnabled() const override { return enabled; }
    Bool tryShowTip(const char* tip, cView*) override
    {
        tips.push_back(tip);
        return true;
    }
    Bool isTipShown() const override { return tipShown; }
    Bool isTipDone(const char* tip) const override
    {
        for (const String& done : completed)
            if (done == tip)
                return true;
        return false;
    }
    void completeTip(const char* tip) override { completed.push_back(tip); }
    void clearTips() override { ++tipClears; }

    std::vector<cHouse*> houses;
    Bool selected = false;
    UInt selectedHouse = 0;
    Int maxInGroup = 5;
    Int updates = 0;
    Int notEnoughStars = 0;
    std::vector<UInt> unlockPanels;
    std::vector<UInt> closeEffects;
    std::vector<String> tips;
    std::vector<String> completed;
    Int tipClears = 0;
    Bool enabled = true;
    Bool tipShown = false;
    // Owned here, so that the holder's destructor stays noexcept as a test fixture's must.
    std::unique_ptr<cView> layer;
};

// A document parsed from text; a text the parser rejects fails the test.
inline std::unique_ptr<cXML> shopXml(const String& text)
{
    auto document = std::make_unique<cXML>();
    String error;
    EXPECT_TRUE(cXML::readFromMemory(error, document.get(), text.data(), static_cast<UInt>(text.size()))) << error;
    return document;
}

inline String shopDataFile(const String& relative)
{
    std::ifstream file(String(BuildPaths::sourceDir()) + "/data/" + relative, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Data files by name and text.
using tShopFiles = std::vector<std::pair<String, String>>;

class cShopWorld
{
public:
    // The data files to replace are written before the parts start.
    explicit cShopWorld(const tShopFiles& files = tShopFiles(), Bool withSound = false, Bool withRenderer = false)
    {
        base.writeGeneratedData();
        if (withRenderer)
        {
            std::filesystem::copy(std::filesystem::path(BuildPaths::bakedData()) / "Effects", base.data() / "Effects",
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
            base.withRenderer();
        }
        if (withSound)
        {
            std::filesystem::copy(std::filesystem::path(BuildPaths::bakedData()) / "Sounds", base.data() / "Sounds",
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
            writeSoundSettings(base, R"(<Sound Sound="1" Music="1"/>)");
        }
        for (const auto& [name, text] : files)
            base.writeData(name, text);
        base.withConstants().withSettings().withFrames().withText().start();
        if (withSound)
        {
            new cSoundManager(std::make_unique<cFakeDevice>(audit));
            new cGameSounds();
        }
        std::unique_ptr<cXML> balance = shopXml(shopDataFile("Balance.xml"));
        new cBalance(balance.get());
        new cPlayer(u"Tester");
    }
    ~cShopWorld()
    {
        delete cGameSounds::getInstance();
        delete cSoundManager::getInstance();
        cScavenger::freeAll();
        delete cPlayer::getInstance();
        delete cBalance::getInstance();
        cProfile::initFunc = nullptr;
    }
    cShopWorld(const cShopWorld&) = delete;
    cShopWorld& operator=(const cShopWorld&) = delete;

    cPlayer& player() { return *cPlayer::getInstance(); }
    void step(Float seconds) { base.timer().step = seconds; }

    cTestWorld base;
    sFakeAudit audit;
};
