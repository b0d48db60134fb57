/*
 * Tears down the engine's global objects by deleting whatever each class's getInstance returns, so
 * a test can clean up after an engine that was only partly built; used instead of letting the
 * engine's own shut-down run.
 */
#include "tests/support/EngineSingletons.h"

#include "engine/core/cLogic.h"
#include "engine/core/cSocialNetworks.h"
#include "engine/core/cTimer.h"
#include "engine/files/cFileManager.h"
#include "engine/graphics/cGraphics.h"
#include "engine/input/cInput.h"
#include "engine/input/cZoomManager.h"
#include "engine/resources/cResourceGroupRecorder.h"
#include "engine/resources/cResourceManager.h"
#include "engine/sound/cSoundManager.h"
#include "engine/stores/cConstants.h"
#include "engine/stores/cSettings.h"
#include "engine/text/cStringManager.h"

void deleteEngineSingletons()
{
    // Deleting a null pointer does nothing, so any class whose getInstance yields null here is
    // passed over without harm.
    delete cLogic::getInstance();
    delete cStringManager::getInstance();
    delete cSoundManager::getInstance();
    delete cTimer::getInstance();
    delete cInput::getInstance();
    delete cZoomManager::getInstance();
    delete cGraphics::getInstance();
    delete cSettings::getInstance();
    delete cConstants::getInstance();
    delete cResourceManager::getInstance();
    delete cResourceGroupRecorder::getInstance();
    delete cFileManager::getInstance();
    delete cSocialNetworks::getInstance();
}
