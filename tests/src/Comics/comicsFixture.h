#pragma once
// The comics over the UI of the recording renderer: a comics file written into the data folder before the world
// starts, a frame clock whose step the tests set and which honours the clock speed as the real one does, whole
// frames through the frame driver, and a record of what the comics asks of the application and the game's music.
#include "engine/Ui/cTextAnimButton.h"
#include "engine/core/Guard.h"
#include "src/Comics/cComics.h"
#include "tests/engine/Ui/uiFixture.h"

#include <functional>
#include <vector>

// The fixed step times the clock speed.
class cSpeedTimer : public cFixedTimer
{
public:
    Float getFrameTime() const override { return step * getSpeed(); }
    Float getScaledFrameTime() const override { return step * getSpeed(); }
};

// What reached the comics' hooks.
struct sComicsRecord
{
    Int finished = 0;
    std::vector<Int> musicAsked;
    Int themeStopped = 0;
    Int themePlayed = 0;
    // Handed out by the music hook, once.
    cSound* music = nullptr;
    // Runs inside the application's turn, as the application's own switch would.
    std::function<void()> onFinished;
};

inline sComicsRecord* comicsRecord = nullptr;

class cComicsFixture : public cUiFixture
{
protected:
    void SetUp() override
    {
        cUiFixture::SetUp();
        comicsRecord = &record;
    }

    void TearDown() override
    {
        delete cComics::getInstance();
        cComics::hooks = {};
        comicsRecord = nullptr;
        cUiFixture::TearDown();
    }

    // Writes the comics file, starts the world with the speed-honouring clock and installs the hooks.
    void load(const String& file)
    {
        world.writeData("Comics/Comics.xml", file);
        start(false);
        logic.reset();
        timer.reset();
        timer = std::make_unique<cSpeedTimer>();
        logic = std::make_unique<cLogic>();
        timer->step = 0.25f;
        cComics::hooks.onFinished = [] {
            ++comicsRecord->finished;
            if (comicsRecord->onFinished)
                comicsRecord->onFinished();
        };
        cComics::hooks.playComicsMusic = [](Int number) {
            comicsRecord->musicAsked.push_back(number);
            cSound* music = comicsRecord->music;
            comicsRecord->music = nullptr;
            return music;
        };
        cComics::hooks.stopMainTheme = [] { ++comicsRecord->themeStopped; };
        cComics::hooks.playMainTheme = [] { ++comicsRecord->themePlayed; };
    }

    // The comics of the number with its scenes built and started, as its module does it.
    cComics* play(Int number = 0)
    {
        auto* comics = new cComics(number);
        comics->loadScenes();
        comics->start();
        return comics;
    }

    // Whole frames of the frame driver.
    void frames(Int count)
    {
        for (Int i = 0; i < count; ++i)
            logic->process();
    }

    Float speed() const { return timer->getSpeed(); }

    static String failureOf(const std::function<void()>& action)
    {
        try
        {
            action();
        }
        catch (const Engine::cTrace& error)
        {
            return error.substr(0, error.find('\n'));
        }
        catch (const char* error)
        {
            return error;
        }
        return "no failure";
    }

    sComicsRecord record;
};
