/*
 * Copies the game's callbacks and data from the context; a missing init or release callback counts
 * as success, and each frame runs the optional post-process hook.
 */
#include "engine/core/cEngineBase.h"

cEngineBase::cEngineBase(const sContext& context)
    : init(context.init), release(context.release), userData(context.userData), userFlag(context.userFlag)
{
}

Bool cEngineBase::process()
{
    if (postProcess != nullptr)
        postProcess(postProcessData);
    return true;
}

Bool cEngineBase::onInit()
{
    return init != nullptr ? init(userData) : true;
}

Bool cEngineBase::onRelease()
{
    return release != nullptr ? release(userData) : true;
}
