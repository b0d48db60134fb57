#include "src/Comics/cComics.h"

#include "engine/core/cScavenger.h"
#include "engine/sound/cSoundManager.h"
#include "engine/sound/cSoundSample.h"
#include "tests/engine/sound/SoundFakes.h"
#include "tests/src/Comics/comicsFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Scene 1 carries every kind of element and the camera of the worked example: keys at time 0 (centre (400, 300),
// scale 1) and time 4 (centre (200, 100), scale 2, quadratic). Its wrapped texts are the cues at 1 s and 3 s.
// Scenes 2 and 3 hold one picture each.
const char* const threeScenes = R"(<Comics Visible="0" Enable="0">
  <NextButton Visible="1" Enable="1" Picture="ui/white.png" position="700,560" size="100,40" deep="20"/>
  <SkipButton Visible="1" Enable="1" Picture="ui/white.png" position="100,560" size="100,40" deep="20"/>
  <Fade Picture="ui/white.png" position="400,300" size="800,600" deep="30"/>
  <Comics1>
    <Scene1 TimeShowing="4">
      <Texts><T String="" position="400,100" Multiplier="2"/></Texts>
      <MultilineTexts>
        <M String="" position="400,500" size="300,100" TimeShow="1" SpeedShowing="2"/>
        <M2 String="" position="400,540" size="300,100" TimeShow="3"/>
      </MultilineTexts>
      <Pictures><P Picture="ui/white.png" position="600,300" size="10,20" scale="2,3,1" Resize="1"/></Pictures>
      <StaticPictures><S Picture="ui/white.png" position="100,100" size="8,8" TimeShow="0.5"/></StaticPictures>
      <Cameras><p1 pos="400,300" time="0" scale="1"/><p2 pos="200,100" time="4" scale="2" movement="1"/></Cameras>
    </Scene1>
    <Scene2 TimeShowing="2"><Pictures><P Picture="ui/white.png" position="300,300"/></Pictures></Scene2>
    <Scene3 TimeShowing="2"><Pictures><P Picture="ui/white.png" position="500,300"/></Pictures></Scene3>
  </Comics1>
  <Comics3/>
</Comics>)";

Bool shown(const cView* view)
{
    return view->isVisible() && view->isEnabled();
}

} // namespace

TEST(ComicsCamera, EasingMeetsAtTheMiddleAndFollowsItsPower)
{
    struct sCase
    {
        Float u;
        Int movement;
        Float eased;
    };
    const sCase cases[] = {
        {0.25f, 0, 0.25f},   {0.5f, 1, 0.5f},     {0.5f, 2, 0.5f},      {0.25f, 1, 0.125f}, {0.75f, 1, 0.875f},
        {0.75f, 2, 0.9375f}, {0.25f, 2, 0.0625f}, {0.75f, -3, 0.9375f}, {0, 1, 0},          {1, 2, 1},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE("u " + std::to_string(c.u) + " movement " + std::to_string(c.movement));
        EXPECT_FLOAT_EQ(cComics::ease(c.u, c.movement), c.eased);
    }
}

TEST(ComicsCamera, KeysOutOfOrderHoldTheFirstKeyAndNeverDivideByNothing)
{
    const auto key = [](Float x, Float scale, Float time, Int movement = 0) {
        cCameraProperty k;
        k.pos = Vector2(x, 0);
        k.scale = scale;
        k.time = time;
        k.movement = movement;
        return k;
    };
    struct sCase
    {
        const char* name;
        std::vector<cCameraProperty> keys;
        Float time;
        Float scale;
        Float x;
    };
    const sCase cases[] = {
        {"before the first key's time the first key holds", {key(10, 2, 1), key(30, 4, 3)}, 0.5f, 2, 10},
        {"from the last key on it holds", {key(10, 2, 1), key(30, 4, 3)}, 9, 4, 30},
        {"half way, linear", {key(10, 2, 1), key(30, 4, 3)}, 2, 3, 20},
        {"out of order: the last key at or before the time leads",
         {key(10, 2, 3), key(30, 4, 1), key(50, 6, 5)},
         3,
         5,
         40},
        {"out of order, before every key's time", {key(10, 2, 3), key(30, 4, 2)}, 1, 2, 10},
        {"two keys at one time: the later one stands", {key(10, 2, 0), key(30, 4, 2), key(50, 6, 2)}, 2, 6, 50},
        {"one key", {key(10, 2, 5)}, 0, 2, 10},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Float scale = 0;
        Vector2 centre;
        cComics::camera(c.keys, c.time, scale, centre);
        EXPECT_FLOAT_EQ(scale, c.scale);
        EXPECT_FLOAT_EQ(centre.x, c.x);
        EXPECT_TRUE(std::isfinite(centre.y));
    }
}

class ComicsTest : public cComicsFixture
{
};

TEST_F(ComicsTest, ScenesAreBuiltWithAClosingCameraKeyAndTheirCues)
{
    load(R"(<Comics>
      <Comics1>
        <Scene1 TimeShowing="5">
          <MultilineTexts><B String="" TimeShow="2" TimeShowing="1"/><A String="" TimeShow="4"/></MultilineTexts>
          <StaticPictures><S TimeShow="1" TimeShowing="6"/></StaticPictures>
          <Cameras><p1 pos="10,20" scale="3"/><p2 time="2"/><p3 pos="7,8" time="5" scale="4" movement="2"/></Cameras>
        </Scene1>
        <Scene2 TimeShowing="3"><Texts><T String="" TimeShow="9" TimeShowing="9"/></Texts></Scene2>
      </Comics1>
    </Comics>)");
    auto* comics = new cComics(0);
    EXPECT_TRUE(comics->isFound());
    comics->loadScenes();
    const auto& scenes = comics->getScenes();
    ASSERT_EQ(scenes.size(), 2u);

    const cComics::sScene& first = scenes[0];
    EXPECT_EQ(first.timeShowing, 5);
    // Wrapped texts in the node's child order (by element name): A before B.
    EXPECT_EQ(first.cueTimes, (std::list<Float>{4, 2}));
    EXPECT_EQ(comics->getPendingCues(), first.cueTimes);
    ASSERT_EQ(first.cameras.size(), 4u);
    struct sKey
    {
        Float x, y, scale, time;
        Int movement;
    };
    // A key without time or scale keeps the previous key's; its position starts from 0,0. The closing key copies
    // the last key at the scene's last end: the static picture's 1 + 6 s.
    const sKey keys[] = {{10, 20, 3, 0, 0}, {0, 0, 3, 2, 0}, {7, 8, 4, 5, 2}, {7, 8, 4, 7, 2}};
    for (size_t i = 0; i < std::size(keys); ++i)
    {
        SCOPED_TRACE("key " + std::to_string(i));
        EXPECT_EQ(first.cameras[i].pos, Vector2(keys[i].x, keys[i].y));
        EXPECT_EQ(first.cameras[i].scale, keys[i].scale);
        EXPECT_EQ(first.cameras[i].time, keys[i].time);
        EXPECT_EQ(first.cameras[i].movement, keys[i].movement);
    }

    // Without cameras: two still keys; a text line's timing keys are not read, so it counts to no end time.
    const cComics::sScene& second = scenes[1];
    ASSERT_EQ(second.texts.size(), 1u);
    EXPECT_EQ(second.texts[0]->timeShow, 0);
    EXPECT_EQ(second.texts[0]->timeShowing, 0);
    ASSERT_EQ(second.cameras.size(), 2u);
    for (const cCameraProperty& key : second.cameras)
    {
        EXPECT_EQ(key.pos, Vector2(0, 0));
        EXPECT_EQ(key.scale, 1);
        EXPECT_EQ(key.time, 0);
    }
    // Every item is the comics' child, hidden and disabled until its time comes.
    EXPECT_EQ(first.multilineTexts[0]->getParent(), comics);
    EXPECT_FALSE(first.staticPictures[0]->isOwnVisible());
    // The text line's timing keys are none of its own: reported, not read.
    EXPECT_NE(syslog().find("unknown key \"TimeShow\""), String::npos) << syslog();
    EXPECT_EQ(syslog().find("unknown key \"SpeedShowing\""), String::npos) << syslog();
}

TEST_F(ComicsTest, TheCameraZoomsPicturesAndTextLinesAboutItsCentre)
{
    load(threeScenes);
    cComics* comics = play();
    const cComics::sScene& scene = comics->getScenes()[0];
    auto* picture = scene.pictures[0];
    auto* text = scene.texts[0];
    auto* still = scene.staticPictures[0];
    auto* caption = scene.multilineTexts[0];

    // Four frames of 0.25 s: u = 0.25 eases to 0.125, so the scale is 1.125 and the centre (375, 275).
    frames(4);
    EXPECT_EQ(comics->getSceneTime(), 1);
    EXPECT_FLOAT_EQ(picture->getPosition().x, 628.125f);
    EXPECT_FLOAT_EQ(picture->getPosition().y, 303.125f);
    EXPECT_EQ(picture->getScale(), Vector3(2.25f, 3.375f, 1.125f));
    EXPECT_EQ(picture->getSize(), Vector2(11.25f, 22.5f));
    EXPECT_FLOAT_EQ(text->getMultiplier(), 2.25f);
    EXPECT_FLOAT_EQ(text->getPosition().x, 403.125f);
    EXPECT_FLOAT_EQ(text->getPosition().y, 78.125f);
    // Static pictures and wrapped texts stand where their layout put them.
    EXPECT_EQ(still->getPosition(), Vector2(100, 100));
    EXPECT_EQ(caption->getPosition(), Vector2(400, 500));

    // Half way: both halves of the easing meet at 0.5.
    frames(4);
    EXPECT_FLOAT_EQ(picture->getScale().z, 1.5f);
    EXPECT_FLOAT_EQ(picture->getPosition().x, 300 + 1.5f * 300);
    // On the last key the camera holds.
    frames(8);
    EXPECT_EQ(comics->getSceneTime(), 4);
    EXPECT_FLOAT_EQ(picture->getPosition().x, 200 + 2 * 400);
    EXPECT_FLOAT_EQ(picture->getPosition().y, 100 + 2 * 200);
}

TEST_F(ComicsTest, ItemsShowAtTheirTimesAndFadeInOnTheirOwn)
{
    load(threeScenes);
    cComics* comics = play();
    const cComics::sScene& scene = comics->getScenes()[0];
    auto* still = scene.staticPictures[0];
    auto* caption = scene.multilineTexts[0];

    // Time 0.25: the picture and the text line (time 0) stand at their layout's alpha from the first frame.
    frames(1);
    EXPECT_TRUE(shown(scene.pictures[0]));
    EXPECT_TRUE(shown(scene.texts[0]));
    EXPECT_EQ(scene.pictures[0]->getAlpha(), 1);
    EXPECT_FALSE(shown(still));
    // Time 0.5: the static picture, without a fade-in rate, shows whole.
    frames(1);
    EXPECT_TRUE(shown(still));
    EXPECT_EQ(still->getAlpha(), 1);
    // Time 1: the first wrapped text starts from alpha 0 at 2 a second, the frame after it joined the frame's work.
    frames(2);
    EXPECT_TRUE(caption->shown);
    EXPECT_EQ(caption->getAlpha(), 0);
    frames(1);
    EXPECT_EQ(caption->getAlpha(), 0.5f);
    frames(1);
    EXPECT_EQ(caption->getAlpha(), 1);
    EXPECT_EQ(caption->alphaSpeed, 0);
    EXPECT_FALSE(scene.multilineTexts[1]->shown);
}

TEST_F(ComicsTest, NextRunsToTheNextCueAHundredTimesFasterThenToTheNextScene)
{
    load(threeScenes);
    cComics* comics = play();
    EXPECT_EQ(comics->getNextButton()->getOnClick(), &cComics::onNextClick);
    EXPECT_EQ(comics->getSkipButton()->getOnClick(), &cComics::onSkipClick);
    timer->step = 0.01f;
    frames(50);
    ASSERT_NEAR(comics->getSceneTime(), 0.5f, 1e-4f);
    EXPECT_EQ(comics->getPendingCues(), (std::list<Float>{1, 3}));

    // A cue is still to come: only the clock speeds up, and reaching the cue sets it back.
    cComics::onNextClick(comics->getNextButton());
    EXPECT_EQ(speed(), 100);
    EXPECT_FALSE(comics->isSwitching());
    frames(1);
    EXPECT_NEAR(comics->getSceneTime(), 1.5f, 1e-4f);
    EXPECT_EQ(comics->getPendingCues(), (std::list<Float>{3}));
    EXPECT_EQ(speed(), 1);
    EXPECT_TRUE(comics->getScenes()[0].multilineTexts[0]->shown);

    // Next again: one cue left, so the clock runs fast until it has been passed, at most one cue a frame.
    cComics::onNextClick(comics->getNextButton());
    frames(1);
    EXPECT_NEAR(comics->getSceneTime(), 2.5f, 1e-4f);
    EXPECT_EQ(speed(), 100);
    frames(1);
    EXPECT_NEAR(comics->getSceneTime(), 3.5f, 1e-4f);
    EXPECT_TRUE(comics->getPendingCues().empty());
    EXPECT_EQ(speed(), 1);

    // No cue left: Next switches to the next scene behind the fade.
    cComics::onNextClick(comics->getNextButton());
    EXPECT_TRUE(comics->isSwitching());
    EXPECT_EQ(comics->getTargetScene(), 1u);
    EXPECT_EQ(comics->getCurrentScene(), 0u);
    EXPECT_EQ(comics->getSceneTime(), 0);
}

TEST_F(ComicsTest, NextWhileSomethingFadesInShowsItWholeAndOnlyTheNextPressTurnsThePage)
{
    // The caption is the scene's only cue (1 s, in for half a second); the picture comes in after it, over a second,
    // and goes out again from 2.5 s on.
    load(R"(<Comics>
      <Comics1>
        <Scene1 TimeShowing="4">
          <MultilineTexts><M String="" size="300,100" TimeShow="1" SpeedShowing="2"/></MultilineTexts>
          <Pictures>
            <P Picture="ui/white.png" size="10,10" TimeShow="2" SpeedShowing="1" TimeShowing="0.5" SpeedHiding="1"/>
          </Pictures>
        </Scene1>
        <Scene2 TimeShowing="4"/>
      </Comics1>
    </Comics>)");
    cComics* comics = play();
    const cComics::sScene& scene = comics->getScenes()[0];
    auto* caption = scene.multilineTexts[0];
    auto* picture = scene.pictures[0];

    // 1.25 s: the cue is behind, the caption half way in.
    frames(5);
    ASSERT_TRUE(comics->getPendingCues().empty());
    ASSERT_EQ(caption->getAlpha(), 0.5f);
    cComics::onNextClick(comics->getNextButton());
    EXPECT_EQ(caption->getAlpha(), 1);
    EXPECT_FALSE(comics->isSwitching());
    EXPECT_EQ(comics->getTargetScene(), 0u);
    EXPECT_EQ(speed(), 1);
    // The page plays on with its text standing whole.
    frames(2);
    EXPECT_EQ(caption->getAlpha(), 1);
    EXPECT_TRUE(shown(caption));
    EXPECT_EQ(comics->getSceneTime(), 1.75f);

    // 2.25 s: the picture on its way in is shown whole the same way.
    frames(2);
    ASSERT_EQ(picture->getAlpha(), 0.25f);
    cComics::onNextClick(comics->getNextButton());
    EXPECT_EQ(picture->getAlpha(), 1);
    EXPECT_FALSE(comics->isSwitching());

    // 2.75 s: nothing is coming in, the picture is on its way out: the next press turns the page.
    frames(2);
    ASSERT_EQ(picture->getAlpha(), 0.75f);
    cComics::onNextClick(comics->getNextButton());
    EXPECT_EQ(picture->getAlpha(), 0.75f);
    EXPECT_TRUE(comics->isSwitching());
    EXPECT_EQ(comics->getTargetScene(), 1u);
}

TEST_F(ComicsTest, ASceneThatEndsDarkensThenGivesWayToTheNext)
{
    load(threeScenes);
    cComics* comics = play();
    const auto& scenes = comics->getScenes();
    auto* picture = scenes[0].pictures[0];
    frames(16);
    EXPECT_EQ(comics->getSceneTime(), 4);
    EXPECT_FALSE(comics->isSwitching());
    // The scene's time is up: the fade runs to opaque in 0.5 s while nothing moves.
    frames(1);
    EXPECT_TRUE(comics->isSwitching());
    EXPECT_EQ(comics->getSceneTime(), 0);
    const Vector2 standing = picture->getPosition();
    frames(3);
    EXPECT_EQ(comics->getFade()->alpha, 1);
    EXPECT_EQ(picture->getPosition(), standing);
    EXPECT_EQ(comics->getCurrentScene(), 0u);
    EXPECT_TRUE(shown(picture));
    // The fade has finished: every item of the old scene hides, the new scene is current and the fade clears.
    frames(1);
    EXPECT_FALSE(comics->isSwitching());
    EXPECT_EQ(comics->getCurrentScene(), 1u);
    for (const cView* item :
         std::initializer_list<const cView*>{picture, scenes[0].texts[0], scenes[0].staticPictures[0],
                                             scenes[0].multilineTexts[0], scenes[0].multilineTexts[1]})
        EXPECT_FALSE(shown(item));
    EXPECT_FALSE(shown(scenes[1].pictures[0]));
    EXPECT_NEAR(comics->getFade()->alpha, 1 - 0.25f / 0.33f, 1e-5f);
    frames(1);
    EXPECT_EQ(comics->getSceneTime(), 0.25f);
    EXPECT_TRUE(shown(scenes[1].pictures[0]));
}

TEST_F(ComicsTest, NextDuringASwitchLandsOnTheLaterSceneAndPastTheLastEnds)
{
    load(threeScenes);
    cComics* comics = play();
    const auto& scenes = comics->getScenes();
    frames(17);
    ASSERT_TRUE(comics->isSwitching());
    ASSERT_TRUE(comics->getPendingCues().empty());
    frames(1);
    cComics::onNextClick(comics->getNextButton());
    EXPECT_EQ(comics->getTargetScene(), 2u);
    frames(6);
    EXPECT_EQ(comics->getCurrentScene(), 2u);
    frames(1);
    EXPECT_TRUE(shown(scenes[2].pictures[0]));
    // The skipped scene never showed anything.
    EXPECT_FALSE(scenes[1].pictures[0]->shown);

    // Next on the last scene without cues ends the comics; a second Next changes nothing.
    cComics::onNextClick(comics->getNextButton());
    EXPECT_TRUE(comics->isFinishing());
    cComics::onNextClick(comics->getNextButton());
    EXPECT_EQ(comics->getTargetScene(), 3u);
}

TEST_F(ComicsTest, SkipEndsOnceAndTheClosingFadeRunsOnce)
{
    load(threeScenes);
    cComics* comics = play();
    frames(4);
    timer->step = 0.01f;
    // A Next that sped the clock up is undone by the end.
    cComics::onNextClick(comics->getNextButton());
    ASSERT_EQ(speed(), 100);
    cComics::onSkipClick(comics->getSkipButton());
    EXPECT_EQ(speed(), 1);
    EXPECT_TRUE(comics->isFinishing());
    EXPECT_TRUE(comics->isLocked());
    EXPECT_EQ(comics->getFade()->getDeep(), 30);
    cComics::onSkipClick(comics->getSkipButton());
    comics->finish();
    // From alpha 0 at two a second: 0.5 s to opaque, then the application's turn on the next frame.
    timer->step = 0.125f;
    frames(4);
    EXPECT_EQ(comics->getFade()->alpha, 1);
    EXPECT_FALSE(comics->getFade()->finished);
    frames(1);
    EXPECT_TRUE(comics->getFade()->finished);
    // The frames until its module takes it away change nothing: the scene's time stands, no fade starts again.
    const Float time = comics->getSceneTime();
    for (Int i = 0; i < 20; ++i)
    {
        frames(1);
        EXPECT_TRUE(comics->getFade()->finished);
    }
    EXPECT_EQ(comics->getFade()->alpha, 1);
    EXPECT_EQ(comics->getSceneTime(), time);
    // A comics its module played stays for the module to delete.
    EXPECT_EQ(cComics::getInstance(), comics);
}

TEST_F(ComicsTest, TheSpeedUpEndsWithTheSceneItRanIn)
{
    load(R"(<Comics>
      <Comics1>
        <Scene1 TimeShowing="1"><MultilineTexts><M String="" TimeShow="5"/></MultilineTexts></Scene1>
        <Scene2 TimeShowing="100"><MultilineTexts><M String="" TimeShow="50"/></MultilineTexts></Scene2>
      </Comics1>
    </Comics>)");
    cComics* comics = play();
    timer->step = 0.01f;
    frames(10);
    // The cue at 5 s lies past the scene's end: the scene ends first, at full speed.
    cComics::onNextClick(comics->getNextButton());
    ASSERT_EQ(speed(), 100);
    frames(2);
    EXPECT_TRUE(comics->isSwitching());
    EXPECT_EQ(speed(), 100);
    while (comics->isSwitching())
        frames(1);
    EXPECT_EQ(comics->getCurrentScene(), 1u);
    EXPECT_EQ(speed(), 1);
    EXPECT_EQ(comics->getPendingCues(), (std::list<Float>{50}));
}

TEST_F(ComicsTest, ASceneWithoutTimeIsReportedAndSkipsNoOtherScene)
{
    load(R"(<Comics>
      <Comics1>
        <Scene1 TimeShowing="0"/>
        <Scene2 TimeShowing="1"/>
        <Scene3 TimeShowing="1"/>
      </Comics1>
    </Comics>)");
    cComics* comics = play();
    EXPECT_NE(syslog().find("Scene1: \"TimeShowing\" is not above 0"), String::npos) << syslog();
    std::vector<UInt> visited;
    for (Int frame = 0; frame < 60 && !comics->isFinishing(); ++frame)
    {
        frames(1);
        if (visited.empty() || visited.back() != comics->getCurrentScene())
            visited.push_back(comics->getCurrentScene());
    }
    EXPECT_EQ(visited, (std::vector<UInt>{0, 1, 2}));
    EXPECT_TRUE(comics->isFinishing());
}

TEST_F(ComicsTest, ACountsNodeThatIsMissingIsNotFoundAndAnEmptyOneFails)
{
    load(threeScenes);
    {
        cComics comics(1);
        EXPECT_FALSE(comics.isFound());
        comics.loadScenes();
        EXPECT_TRUE(comics.getScenes().empty());
    }
    {
        cComics comics(2);
        EXPECT_TRUE(comics.isFound());
        EXPECT_EQ(failureOf([&] { comics.loadScenes(); }), "Comics scenes not found");
    }
    auto* first = new cComics(0);
    EXPECT_EQ(failureOf([] { new cComics(1); }), "Object already exist.");
    EXPECT_EQ(cComics::getInstance(), first);
}

TEST_F(ComicsTest, AComicsEndedWithoutPlayingIsDeletedAfterItsEnd)
{
    load(threeScenes);
    // The caller's path for a comics the file does not hold: finish at once.
    auto* comics = new cComics(1);
    ASSERT_FALSE(comics->isFound());
    comics->finish();
    // Its fade is opaque already: the application's turn comes with the first frame, and the comics is deleted at
    // the end of it, so the next request makes a comics of its own number.
    frames(1);
    EXPECT_EQ(cComics::getInstance(), nullptr);
    auto* ending = new cComics(0);
    EXPECT_EQ(ending->getNumber(), 0);
}

TEST_F(ComicsTest, AComicsStartedWithoutScenesEndsInsteadOfWaiting)
{
    load(threeScenes);
    auto* comics = new cComics(1);
    comics->start();
    frames(1);
    EXPECT_TRUE(comics->isFinishing());
    frames(3);
    EXPECT_TRUE(comics->getFade()->finished);
    EXPECT_EQ(comics->getFade()->alpha, 1);
}

TEST_F(ComicsTest, TheMusicPlaysWithTheComicsPausesWithItAndEndsWithIt)
{
    world.writeData("Sounds/Comics1.wav", wav::file(1, 22050, 16, wav::bytes(400)));
    world.writeData("Sounds/Comics2.wav", wav::file(1, 22050, 16, wav::bytes(400, 2)));
    world.writeData("Sounds/Theme.wav", wav::file(1, 22050, 16, wav::bytes(400, 3)));
    load(R"(<Comics>
      <Comics1><Scene1 TimeShowing="5"/></Comics1>
      <Comics2><Scene1 TimeShowing="5"/></Comics2>
    </Comics>)");
    sFakeAudit audit;
    auto device = std::make_unique<cFakeDevice>(audit);
    cFakeDevice* fake = device.get();
    auto* sound = new cSoundManager(std::move(device));
    ASSERT_TRUE(sound->isInitialized());

    struct sCase
    {
        Int number;
        const char* table;
        Bool withMusic;
        // The main theme stops while the ending plays with its own music, and plays again after it.
        Int themeStopped, themePlayed;
    };
    const sCase cases[] = {
        {0, R"(<S MainTheme="Sounds/Theme.wav"><Comics1>Sounds/Comics1.wav</Comics1></S>)", true, 0, 0},
        {1, R"(<S MainTheme="Sounds/Theme.wav"><Comics2>Sounds/Comics2.wav</Comics2></S>)", true, 1, 1},
        {1, R"(<S MainTheme="Sounds/Theme.wav"><Comics1>Sounds/Comics1.wav</Comics1></S>)", false, 0, 1},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE("comics " + std::to_string(c.number) + " with " + c.table);
        auto* sounds = new cRecordingGameSounds(node(c.table));
        cComics* comics = play(c.number);
        cSound* music = comics->getMusic();
        EXPECT_EQ(sounds->themeStopped, c.themeStopped);
        if (c.withMusic)
        {
            ASSERT_NE(music, nullptr);
            EXPECT_TRUE(isSoundPlaying(music));
            EXPECT_FALSE(music->isLooping());
            // Disabled with its module, the comics pauses its music; enabled again, it resumes.
            comics->disable();
            EXPECT_TRUE(music->isPaused());
            EXPECT_TRUE(isSoundPlaying(music));
            comics->enable();
            EXPECT_FALSE(music->isPaused());
            // Music paused by someone else plays again at the comics' next frame.
            pauseSound(music);
            frames(1);
            EXPECT_FALSE(music->isPaused());
        }
        else
            EXPECT_EQ(music, nullptr);
        const Int stops = fake->sources.at(1)->stops;
        cComics::onSkipClick(comics->getSkipButton());
        EXPECT_EQ(comics->getMusic(), nullptr);
        EXPECT_EQ(fake->sources.at(1)->stops, stops + (music != nullptr ? 1 : 0));
        EXPECT_EQ(sounds->themePlayed, c.themePlayed);
        cComics::onSkipClick(comics->getSkipButton());
        EXPECT_EQ(sounds->themePlayed, c.themePlayed);
        delete comics;
        delete sounds;
    }
    // The samples go now, while the fake device's record still lives.
    world.cache().freeReleasedResources();
    delete sound;
}

TEST_F(ComicsTest, AComicsDeletedMidwayReleasesItsMusicAndTheClocksSpeed)
{
    world.writeData("Sounds/Comics1.wav", wav::file(1, 22050, 16, wav::bytes(400)));
    load(threeScenes);
    sFakeAudit audit;
    auto* sound = new cSoundManager(std::make_unique<cFakeDevice>(audit));
    ASSERT_TRUE(sound->isInitialized());
    new cGameSounds(node(R"(<S><Comics1>Sounds/Comics1.wav</Comics1></S>)"));
    cComics* comics = play();
    ASSERT_NE(comics->getMusic(), nullptr);
    cComics::onNextClick(comics->getNextButton());
    ASSERT_EQ(speed(), 100);
    const int buffers = audit.buffersDeleted;
    delete comics;
    EXPECT_EQ(speed(), 1);
    // The music went with the comics, and its sample's buffer with it.
    world.cache().freeReleasedResources();
    EXPECT_EQ(audit.buffersDeleted, buffers + 1);
    delete sound;
}
