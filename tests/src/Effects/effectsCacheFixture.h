#pragma once
// The named effects over the UI of the recording renderer (no device drawing): the effect cache made over an
// "Effects/Effects.xml" that each test writes, whole frames of the frame driver with the fixed clock, and counts
// of the views under a view.
#include "src/Effects/cEffectsManager.h"
#include "tests/src/Effects/effectsFixture.h"
#include "tests/support/WorldFixture.h"

#include <memory>

class cEffectsCacheFixture : public cWorldFixture
{
protected:
    // Writes the effects document (none when empty), then starts the stores, the clock and the frame driver.
    void startWith(const String& effectsXml)
    {
        if (!effectsXml.empty())
            world.writeData("Effects/Effects.xml", effectsXml);
        start(false);
    }

    void makeCache() { cache = std::make_unique<cEffectsManager>(); }

    void TearDown() override
    {
        cache.reset();
        cWorldFixture::TearDown();
    }

    // Whole frames of the frame driver: the process walk, then the deferred deletions.
    void frames(Int count)
    {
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
};
