#include "src/main/initializeAll.h"

#include "engine/core/Guard.h"
#include "engine/core/cEngineBase.h"
#include "engine/core/cLogic.h"

namespace
{

// The application's step after every frame: only while the game is neither minimised nor paused.
void postProcess(void*)
{
    auto* logic = cLogic::getInstance();
    if (logic == nullptr || logic->isMinimized() || logic->isPaused())
        return;
}

} // namespace

Bool initializeAll(void*)
{
    return Engine::guard("bool initializeAll(void* _data)", [&]() -> Bool {
        if (auto* engine = cEngineBase::getInstance())
        {
            engine->postProcess = &postProcess;
            engine->postProcessData = nullptr;
        }
        return true;
    });
}

Bool releaseAll(void*)
{
    return Engine::guard("bool releaseAll(void* _data)", [&]() -> Bool { return true; });
}
