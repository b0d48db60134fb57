// A small program for the input end-to-end run: the real engine over SDL, driven frame by frame (cDriver.h), with
// handlers bound to every input control, to typed characters, key-down codes, mouse motion and the zoom listeners.
// Each call is recorded as an event ("control 286", "char 97", "key 65", "mouse 530 120", "zoom 1 at 200,150");
// closing the window ends it.
#include "engine/Ui/cView.h"
#include "engine/core/Guard.h"
#include "engine/core/cEngine.h"
#include "engine/input/cInput.h"
#include "engine/input/cZoomManager.h"
#include "tests/e2e/driver/cDriver.h"
#include "tests/e2e/support/probeMain.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

// One view per control: the view handed back tells which control was delivered.
std::vector<std::unique_ptr<cView>> g_views;
std::map<cView*, eControl> g_controls;

void onControl(cView* view)
{
    cDriver::event("control " + std::to_string(g_controls[view]));
}

void onCharacter(UInt character, cView*)
{
    cDriver::event("char " + std::to_string(character));
}

void onKey(UInt key, cView*)
{
    cDriver::event("key " + std::to_string(key));
}

void onMouse(eControl control, Long value, cView*)
{
    // Motion is noisy; only the wheel is recorded.
    if (control == Control::mouseWheel)
        cDriver::event("mouse " + std::to_string(control) + " " + std::to_string(value));
}

struct cZoomPrinter : iZoomListener
{
    void onZoom(const Vector2& position, Float delta) override
    {
        char text[64];
        std::snprintf(text, sizeof(text), "zoom %g at %g,%g", static_cast<double>(delta),
                      static_cast<double>(position.x), static_cast<double>(position.y));
        cDriver::event(text);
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
    cDriver::sSetup setup;
    setup.start = &start;
    setup.release = &release;
    setup.dataFolder = probeDataFolder;
    setup.noSound = true;
    int result = cDriver::run(setup);
    g_controls.clear();
    g_views.clear();
    return result;
}
