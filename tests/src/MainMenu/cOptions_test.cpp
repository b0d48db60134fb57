// The options dialog over the shipped layout: the sliders change the volumes at once, closing writes them to the
// settings (the stored music volume kept while there is no music source), every opening refreshes the controls,
// and the full-screen box switches the mode, with a notice that can be answered when the desktop is too small.
#include "src/MainMenu/cOptions.h"

#include "engine/Ui/cCheckButton.h"
#include "engine/Ui/cProgressFloat.h"
#include "engine/Ui/cScrollBox.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/sound/cSoundManager.h"
#include "engine/sound/musicPlayer.h"
#include "src/MainMenu/cMainMenu.h"
#include "tests/engine/sound/SoundFakes.h"
#include "tests/src/Common/shellFixture.h"

#include <gtest/gtest.h>

namespace
{

class OptionsTest : public cShellFixture
{
protected:
    // The shell with a work area of the given width, a sound layer on a fake device, and a stored music volume.
    void startWith(Int workAreaWidth = 1920)
    {
        world.writeGeneratedData();
        world.withRenderer();
        world.renderSystem().workAreaWidth = workAreaWidth;
        world.withInput().withFrames(0.125f).start();
        world.settings().setPropertyT("Sound", "Music", 0.6f);
        new cSoundManager(std::make_unique<cFakeDevice>(audit));
        cSoundManager::getInstance()->setSoundVolume(0.8f);
        // The layer's own music source is put aside: each test chooses its own or none.
        layerMusic = musicSource;
        musicSource = nullptr;
        root = new cView(nullptr);
        root->show();
        root->enable();
        owner = new cView(root);
        owner->show();
        owner->enable();
        options = new cOptions(root, "MainMenu/Options.xml");
        options->hide();
    }
    void TearDown() override
    {
        musicSource = layerMusic;
        delete root;
        delete cSoundManager::getInstance();
        cShellFixture::TearDown();
    }
    Float stored(const char* section, const char* name)
    {
        Float value = -1;
        world.settings().getPropertyT(section, name, value);
        return value;
    }

    sFakeAudit audit;
    iSoundSource* layerMusic = nullptr;
    cView* root = nullptr;
    cView* owner = nullptr;
    cOptions* options = nullptr;
};

} // namespace

TEST_F(OptionsTest, SlidersChangeTheVolumesAndClosingStoresThem)
{
    startWith();
    options->showModal(owner, nullptr, nullptr);
    EXPECT_FALSE(owner->isEnabled());
    // Opening shows the sound layer's values; without a music source the music reads 0.
    EXPECT_FLOAT_EQ(options->getSoundSlider()->Value, 0.8f);
    EXPECT_FLOAT_EQ(options->getSoundDisplay()->getCurrentValue(), 0.8f);
    EXPECT_FLOAT_EQ(options->getMusicSlider()->Value, 0);

    cOptions::onScrollChange(options->getSoundSlider(), 0.25f);
    EXPECT_FLOAT_EQ(cSoundManager::getInstance()->getSoundVolume(), 0.25f);
    EXPECT_FLOAT_EQ(options->getSoundDisplay()->getCurrentValue(), 0.25f);
    cOptions::onScrollChange(options->getMusicSlider(), 0.4f);
    EXPECT_FLOAT_EQ(options->getMusicDisplay()->getCurrentValue(), 0.4f);

    cOptions::onButtonClick(options->getOkButton());
    EXPECT_TRUE(owner->isEnabled());
    EXPECT_FLOAT_EQ(stored("Sound", "Sound"), 0.25f);
    // No music source: the stored music volume is not wiped.
    EXPECT_FLOAT_EQ(stored("Sound", "Music"), 0.6f);
    EXPECT_TRUE(std::filesystem::exists(world.user() / "sys" / "settings.xml"));
}

TEST_F(OptionsTest, WithAMusicSourceTheMusicVolumeIsLiveAndStored)
{
    startWith();
    cFakeSource source(audit);
    musicSource = &source;
    setMusicVolume(0.5f);
    options->showModal(owner, nullptr, nullptr);
    EXPECT_FLOAT_EQ(options->getMusicSlider()->Value, 0.5f);
    cOptions::onScrollChange(options->getMusicSlider(), 0.3f);
    EXPECT_FLOAT_EQ(getMusicVolume(), 0.3f);
    // Escape ends in the same close.
    options->closedByEscape();
    options->process();
    EXPECT_FLOAT_EQ(stored("Sound", "Music"), 0.3f);
    // A change made elsewhere shows at the next opening.
    setMusicVolume(0.9f);
    options->showModal(owner, nullptr, nullptr);
    EXPECT_FLOAT_EQ(options->getMusicSlider()->Value, 0.9f);
}

TEST_F(OptionsTest, TheCheckBoxFollowsTheRealModeAndAsksForAReset)
{
    startWith();
    options->showModal(owner, nullptr, nullptr);
    cCheckButton* check = options->getFullscreenCheck();
    EXPECT_FALSE(check->getChecked());
    cOptions::onFullscreenChange(check, true);
    Bool fullscreen = false;
    world.settings().getPropertyT("graphics", "fullscreen", fullscreen);
    EXPECT_TRUE(fullscreen);
    EXPECT_TRUE(world.graphics().isNeedReset());
    EXPECT_TRUE(questions().empty());
    // Each frame the box shows the renderer's real mode.
    frames(2);
    EXPECT_EQ(check->getChecked(), world.graphics().isFullscreen());
}

TEST_F(OptionsTest, AWindowTooLargeForTheDesktopRaisesANoticeThatCanBeAnswered)
{
    startWith(600);
    new cApplication();
    options->showModal(owner, nullptr, nullptr);
    frames(2);
    cOptions::onFullscreenChange(options->getFullscreenCheck(), false);
    Bool fullscreen = true;
    world.settings().getPropertyT("graphics", "fullscreen", fullscreen);
    EXPECT_FALSE(fullscreen);
    EXPECT_TRUE(cApplication::getInstance()->exitQuestion);
    ASSERT_EQ(questions().size(), 1u);
    auto* notice = static_cast<cYesNo*>(questions().front());
    // A root view of its own that takes input while the dialog below it waits.
    EXPECT_EQ(notice->getParent(), nullptr);
    EXPECT_TRUE(notice->isEnabled());
    EXPECT_FALSE(options->isEnabled());
    cYesNo::onYes(notice->getYesButton());
    frames(4);
    EXPECT_FALSE(cApplication::getInstance()->exitQuestion);
    EXPECT_TRUE(options->isEnabled());
}
