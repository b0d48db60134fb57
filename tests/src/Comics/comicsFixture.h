#pragma once
// The comics over the UI of the recording renderer: a comics file written into the data folder before the world
// starts, the frame clock whose step the tests set (scaled by the clock's speed as the real one is), whole
// frames through the frame driver, and the game's named sounds of a test's own table.
#include "engine/Ui/cTextAnimButton.h"
#include "engine/core/Guard.h"
#include "src/Comics/cComics.h"
#include "src/Common/cGameSounds.h"
#include "tests/support/WorldFixture.h"

#include <functional>

// The game's named sounds from a table given in the test, counting the main theme's starts and stops.
class cRecordingGameSounds : public cGameSounds
{
public:
    explicit cRecordingGameSounds(iXML* table) : cGameSounds(table) {}
    void playMusic() override
    {
        ++themePlayed;
        cGameSounds::playMusic();
    }
    void stopMusic() override
    {
        ++themeStopped;
        cGameSounds::stopMusic();
    }
    Int themePlayed = 0;
    Int themeStopped = 0;
};

class cComicsFixture : public cWorldFixture
{
protected:
    void TearDown() override
    {
        delete cComics::getInstance();
        delete cGameSounds::getInstance();
        cWorldFixture::TearDown();
    }

    // Writes the comics file and starts the world.
    void load(const String& file)
    {
        world.writeData("Comics/Comics.xml", file);
        start(false);
        timer->step = 0.25f;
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
};
