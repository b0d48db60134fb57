// The test graphics backend: the recording device.
#include "platform/Platform.h"
#include "platform/null/cRecordingDevice.h"

namespace Platform
{

std::unique_ptr<iRenderSystem> createRenderSystem()
{
    return std::make_unique<cRecordingRenderSystem>();
}

} // namespace Platform
