/*
 * Keeps the UI's collections as function-local statics, each made on first use. While a process
 * set is locked, insert and erase only queue the view, and applying the outermost lock merges the
 * queues. The draw list is a vector that is sorted in place before each draw, and forget scrubs a
 * view from every set and queue.
 */
#include "engine/Ui/UI.h"

#include "engine/Ui/cControl.h"
#include "engine/core/cLogic.h"
#include "engine/resources/cTexture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace UI
{

namespace
{

struct sLockedSet
{
    // The set the walkers read; it is changed directly only while no lock is held.
    VIEW_SET views;
    VIEW_SET insertions;
    VIEW_SET erasures;
    // Walks may nest (a view's step that runs a frame of its own): changes wait for the outermost walk's end.
    Int lockDepth = 0;
};

sLockedSet& processSet()
{
    static sLockedSet set;
    return set;
}

sLockedSet& absoluteSet()
{
    static sLockedSet set;
    return set;
}

void insertInto(sLockedSet& set, cView* view)
{
    if (set.lockDepth == 0)
    {
        set.views.insert(view);
        return;
    }
    // A pending erasure of the same view is dropped, so the queues never share a view and the last
    // call for a view wins.
    set.erasures.erase(view);
    set.insertions.insert(view);
}

void eraseFrom(sLockedSet& set, cView* view)
{
    if (set.lockDepth == 0)
    {
        set.views.erase(view);
        return;
    }
    set.insertions.erase(view);
    set.erasures.insert(view);
}

void applyChanges(sLockedSet& set)
{
    // Each apply ends one lock level, and the queues merge only when the depth reaches zero. With
    // two nested locks, the first apply takes the depth from 2 to 1 and returns, and the second
    // takes it to 0 and merges. An apply with no lock held merges at once.
    if (set.lockDepth > 0 && --set.lockDepth > 0)
        return;
    for (cView* view : set.insertions)
        set.views.insert(view);
    // Insertions go in before erasures; since the queues never share a view, this order does not
    // change the result.
    for (cView* view : set.erasures)
        set.views.erase(view);
    set.insertions.clear();
    set.erasures.clear();
}

} // namespace

VIEW_SET& getProcess()
{
    return processSet().views;
}
VIEW_SET& getAbsoluteProcess()
{
    return absoluteSet().views;
}
VIEW_SET& getTransparenty()
{
    static VIEW_SET set;
    return set;
}
const VIEW_SET& getProcessErasures()
{
    return processSet().erasures;
}
const VIEW_SET& getAbsoluteProcessErasures()
{
    return absoluteSet().erasures;
}

void insertProcess(cView* view)
{
    insertInto(processSet(), view);
}
void eraseProcess(cView* view)
{
    eraseFrom(processSet(), view);
}
void insertAbsoluteProcess(cView* view)
{
    insertInto(absoluteSet(), view);
}
void eraseAbsoluteProcess(cView* view)
{
    eraseFrom(absoluteSet(), view);
}
void lockProcess()
{
    ++processSet().lockDepth;
}
void lockAbsoluteProcess()
{
    ++absoluteSet().lockDepth;
}
void applyProcessChanges()
{
    applyChanges(processSet());
}
void applyAbsoluteProcessChanges()
{
    applyChanges(absoluteSet());
}

CONTROL_LIST& getControls()
{
    static CONTROL_LIST controls;
    return controls;
}

void addControl(cControl* control)
{
    getControls().push_back(control);
    // Sets the control's flag to match its place on the list; no duplicate check is made, so a
    // control added twice is listed twice.
    control->setInDrawList(true);
}

void removeControl(cControl* control)
{
    auto& controls = getControls();
    auto found = std::find(controls.begin(), controls.end(), control);
    // A control that is not on the list is left alone, flag included.
    if (found == controls.end())
        return;
    control->setInDrawList(false);
    controls.erase(found);
}

namespace
{

// Textures are ordered by their creation serial; a control without a texture comes first.
std::uint64_t textureOrder(const cControl* control)
{
    const cTexture* texture = control->getCurrentTexture();
    return texture != nullptr ? texture->getSerial() : 0;
}

} // namespace

Float drawDepth(const cControl* control)
{
    const Float deep = control->getDeep();
    // NaN compares false with everything, which would break the strict ordering the sort needs; as
    // minus infinity it draws first.
    return std::isnan(deep) ? -std::numeric_limits<Float>::infinity() : deep;
}

bool compareControls(const cControl* a, const cControl* b)
{
    const Float deepA = drawDepth(a), deepB = drawDepth(b);
    if (deepA != deepB)
        return deepA < deepB;
    const std::uint64_t textureA = textureOrder(a);
    const std::uint64_t textureB = textureOrder(b);
    if (textureA != textureB)
        return textureA < textureB;
    // Creation serial settles the rest, so controls with equal depth and texture draw in creation
    // order.
    return a->getSerial() < b->getSerial();
}

void drawControls()
{
    auto& controls = getControls();
    // Sorted before every draw, so a depth or texture change takes effect in the same frame.
    std::sort(controls.begin(), controls.end(), compareControls);
    for (cControl* control : controls)
        if (control->isVisible())
            cLogic::draw(control);
}

void forget(cView* view)
{
    for (sLockedSet* set : {&processSet(), &absoluteSet()})
    {
        set->views.erase(view);
        // The queues are scrubbed too, so a later apply cannot put a destroyed view back.
        set->insertions.erase(view);
        set->erasures.erase(view);
    }
    getTransparenty().erase(view);
}

} // namespace UI
