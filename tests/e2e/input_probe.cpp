// A small program for the input end-to-end run: the real engine over SDL with handlers bound to every input
// control, to typed characters, key-down codes, mouse motion and the zoom listeners. Each call prints one line
// ("control 286", "char 97", "key 65", "mouse 530 120", "zoom 1"); closing the window ends it.
#include "engine/Ui/cView.h"
#include "engine/core/Guard.h"
#include "engine/core/cEngine.h"
#include "engine/input/cInput.h"
#include "engine/input/cZoomManager.h"
#include "tests/e2e/support/probeMain.h"

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace
{

// One view per control: the view handed back tells which control was delivered.
std::vector<std::unique_ptr<cView>> g_views;
std::map<cView*, eControl> g_controls;

void onControl(cView* view)
{
    std::printf("control %d\n", static_cast<int>(g_controls[view]));
    std::fflush(stdout);
}

void onCharacter(UInt character, cView*)
{
    std::printf("char %u\n", static_cast<unsigned>(character));
    std::fflush(stdout);
}

void onKey(UInt key, cView*)
{
    std::printf("key %u\n", static_cast<unsigned>(key));
    std::fflush(stdout);
}

void onMouse(eControl control, Long value, cView*)
{
    // Motion is noisy; only the wheel is printed.
    if (control == Control::mouseWheel)
    {
        std::printf("mouse %d %d\n", static_cast<int>(control), static_cast<int>(value));
        std::fflush(stdout);
    }
}

struct cZoomPrinter : iZoomListener
{
    void onZoom(const Vector2& position, Float delta) override
    {
        std::printf("zoom %g at %g,%g\n", static_cast<double>(delta), static_cast<double>(position.x),
                    static_cast<double>(position.y));
        std::fflush(stdout);
    }
} g_zoom;

Bool start(void*)
{
    cInput* input = cInput::getInstance();
    for (eControl control = 0; control < cInput::controlCount; ++control)
    {
        g_views.push_back(std::make_unique<cView>(nullptr));
        g_controls[g_views.back().get()] = control;
        input->bind(control, &onControl, g_views.back().get());
    }
    input->bindKeyboard(&onCharacter, nullptr);
    input->bindKey(&onKey, nullptr);
    input->bindMouse(&onMouse, nullptr);
    cZoomManager::getInstance()->addListener(&g_zoom);
    std::printf("ready\n");
    std::fflush(stdout);
    return true;
}

Bool release(void*)
{
    if (auto* input = cInput::getInstance())
        for (auto& [view, control] : g_controls)
            input->unbind(control, &onControl, view);
    if (auto* zoom = cZoomManager::getInstance())
        zoom->removeListener(&g_zoom);
    return true;
}

} // namespace

int main()
{
    int result = runProbe(&start, &release);
    g_controls.clear();
    g_views.clear();
    return result;
}
