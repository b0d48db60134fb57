// Arbitrary bytes through the animation reader, then a few evaluations of what it accepted: a clear error or poses.
#include "engine/core/cString.h"
#include "engine/resources/cAnimation.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try
    {
        cAnimation animation("fuzz.anim", {data, size});
        std::vector<Platform::sMatrix> bones(animation.getTrackCount() / 2 + 1, Platform::sMatrix::identity());
        std::vector<UInt> cursors(animation.getTrackCount(), 0);
        for (Float t : {0.0f, 0.5f, -0.25f, 1.75f, 100.0f, 0.1f})
            animation.setTime(t, &bones, cursors.data());
        cursors.assign(cursors.size(), 1000);
        animation.setTime(0.3f, &bones, cursors.data());
    }
    catch (const Engine::cTrace&)
    {
    }
    return 0;
}
