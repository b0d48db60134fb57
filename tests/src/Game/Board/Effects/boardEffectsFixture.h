#pragma once
// The board effects over the recording renderer: an effect file "fx/burst.nova" whose one emitter emits ten
// particles a second, an "Effects/Effects.xml" that each test writes, the effect cache, a parentless screen view
// and whole frames of the frame driver with a settable frame time.
#include "engine/particles/CEffectFile.h"
#include "engine/particles/CLayerTemplate.h"
#include "engine/particles/CParticleLibrary.h"
#include "src/Effects/cEffectsManager.h"
#include "tests/support/WorldFixture.h"
#include "tests/engine/particles/effectFixtures.h"

#include <memory>

class cBoardEffectsFixture : public cWorldFixture
{
protected:
    static std::vector<Byte> burstFile()
    {
        const NovaFixtures::Bytes bytes = NovaFixtures::SteadyEmitterFile("Burst");
        return std::vector<Byte>(bytes.begin(), bytes.end());
    }

    // Writes the effect file and the effects document with the given children (the shipped one never counts), then
    // the renderer, clock, frame driver, the cache and the screen.
    void startWith(const String& effectsXml)
    {
        world.writeData("fx/burst.nova", burstFile());
        world.writeData("Effects/Effects.xml", "<Effects>" + effectsXml + "</Effects>");
        start();
        cache = std::make_unique<cEffectsManager>();
        screen = std::make_unique<cView>(nullptr);
        screen->show();
        screen->enable();
    }

    void TearDown() override
    {
        screen.reset();
        cache.reset();
        cScavenger::freeAll();
        cWorldFixture::TearDown();
    }

    // Whole frames of dt seconds: the process walk, then the deferred deletions.
    void frames(Int count, Float dt = 1.0f / 60)
    {
        timer->step = dt;
        for (Int i = 0; i < count; ++i)
            logic->process();
    }

    // The view and every view below it.
    static Int countViews(const cView* view)
    {
        Int count = 1;
        for (const cView* child : view->getChildren())
            count += countViews(child);
        return count;
    }

    std::unique_ptr<cEffectsManager> cache;
    std::unique_ptr<cView> screen;
};
