#include "engine/Ui/UI.h"

#include "engine/Ui/cControl.h"
#include "engine/core/cLogic.h"

#include <algorithm>

namespace UI
{

sWalkedSet& getAbsoluteProcess()
{
    static sWalkedSet set;
    return set;
}

sWalkedSet& getProcess()
{
    static sWalkedSet set;
    return set;
}

VIEW_SET& getTransparenty()
{
    static VIEW_SET set;
    return set;
}

namespace
{

void insertInto(sWalkedSet& set, cView* view)
{
    if (set.walking)
    {
        set.waitingAdd.insert(view);
        set.waitingRemove.erase(view);
    }
    else
        set.views.insert(view);
}

void eraseFrom(sWalkedSet& set, cView* view)
{
    if (set.walking)
    {
        set.waitingRemove.insert(view);
        set.waitingAdd.erase(view);
    }
    else
        set.views.erase(view);
}

void applyChanges(sWalkedSet& set)
{
    for (cView* view : set.waitingAdd)
        set.views.insert(view);
    for (cView* view : set.waitingRemove)
        set.views.erase(view);
    set.waitingAdd.clear();
    set.waitingRemove.clear();
    set.walking = false;
}

} // namespace

void insertProcess(cView* view)
{
    insertInto(getProcess(), view);
}
void eraseProcess(cView* view)
{
    eraseFrom(getProcess(), view);
}
void insertAbsoluteProcess(cView* view)
{
    insertInto(getAbsoluteProcess(), view);
}
void eraseAbsoluteProcess(cView* view)
{
    eraseFrom(getAbsoluteProcess(), view);
}
void applyAbsoluteProcessChanges()
{
    applyChanges(getAbsoluteProcess());
}
void applyProcessChanges()
{
    applyChanges(getProcess());
}

std::vector<cControl*>& getShownControls()
{
    static std::vector<cControl*> controls;
    return controls;
}

void drawControls()
{
    auto& controls = getShownControls();
    std::stable_sort(controls.begin(), controls.end(),
                     [](const cControl* a, const cControl* b) { return a->getDepth() < b->getDepth(); });
    for (cControl* control : controls)
        if (control->isVisible())
            cLogic::draw(control);
}

void forget(cView* view)
{
    for (sWalkedSet* set : {&getAbsoluteProcess(), &getProcess()})
    {
        set->views.erase(view);
        set->waitingAdd.erase(view);
        set->waitingRemove.erase(view);
    }
    getTransparenty().erase(view);
    auto& controls = getShownControls();
    controls.erase(std::remove_if(controls.begin(), controls.end(),
                                  [view](cControl* control) { return static_cast<cView*>(control) == view; }),
                   controls.end());
}

} // namespace UI
