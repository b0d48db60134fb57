// Loads arbitrary bytes as the achievements file and the pop-up's layout: the bytes up to the first zero byte are
// the achievements file, the rest the layout (without a zero byte both are the same bytes). Then every record is
// read, every achievement is announced and its slide is run through and past its end with frames of several
// lengths, and the pop-up's slices are built: whatever the files hold, nothing divides by zero into a crash, reads
// out of range or leaks.
#include "engine/core/cScavenger.h"
#include "engine/xml/cXML.h"
#include "fuzz/support/fuzzWorld.h"
#include "src/Common/cAchievementManager.h"
#include "src/Common/cAchievementPopup.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace
{

// The frame clock, whose step this target sets.
cFixedTimer* g_clock = nullptr;

std::unique_ptr<cXML> parse(const char* data, size_t size)
{
    auto document = std::make_unique<cXML>();
    try
    {
        String error;
        return cXML::readFromMemory(error, document.get(), data, static_cast<UInt>(size)) ? std::move(document)
                                                                                          : nullptr;
    }
    catch (...)
    {
        return nullptr;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_clock = &fuzzClock();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The frames last what the target says; until it does, no time passes.
    g_clock->step = 0;
    const char* text = reinterpret_cast<const char*>(data);
    const auto* zero = static_cast<const char*>(std::memchr(text, 0, size));
    const size_t first = zero != nullptr ? static_cast<size_t>(zero - text) : size;
    std::unique_ptr<cXML> achievements = parse(text, first);
    std::unique_ptr<cXML> layout = zero != nullptr ? parse(zero + 1, size - first - 1) : parse(text, size);
    if (!achievements || !layout)
        return 0;

    cAchievementManager* manager = nullptr;
    try
    {
        manager = new cAchievementManager(achievements.get(), layout.get());
    }
    catch (...)
    {
        if (cAchievementManager::getInstance() != nullptr)
            __builtin_trap();
        cScavenger::freeAll();
        return 0;
    }
    cAchievementPopup& popup = *manager->getPopup();
    for (Int id = 0; id < ACHIEVE_COUNT; ++id)
    {
        const sAchievement& record = manager->getAchievementInfo(static_cast<eAchievement>(id));
        if (record.id != id && record.id != ACHIEVE_COUNT)
            __builtin_trap();
        // Without a player nothing is taken.
        manager->openAchievement(static_cast<eAchievement>(id));
        if (manager->isAchievementOpened(static_cast<eAchievement>(id)))
            __builtin_trap();
        popup.show(static_cast<eAchievement>(id));
        for (Float frame : {0.0f, 0.25f, 1.0f, 3.0f, 0.1f, 100.0f})
        {
            g_clock->step = frame;
            if (popup.isVisible())
                popup.process();
            popup.getSprites();
        }
        Bool hidden = false;
        for (Float time : {-1.0f, 0.0f, 0.5f, 1e9f})
            popup.positionAt(time, hidden);
    }
    manager->checkAchievements();
    manager->hideAchievements();
    delete manager;
    cScavenger::freeAll();
    return 0;
}
