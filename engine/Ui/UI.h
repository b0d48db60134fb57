#pragma once
// The UI's per-frame collections: the process and absoluteProcess sets (each with a lock and queued changes
// while the frame driver walks it), the transparency set of fading views, and the draw list of shown controls.
#include "engine/Ui/cView.h"

#include <vector>

class cControl;

namespace UI
{

using VIEW_SET = std::set<cView*, sViewOrder>;
using CONTROL_LIST = std::vector<cControl*>;

VIEW_SET& getProcess();
VIEW_SET& getAbsoluteProcess();
VIEW_SET& getTransparenty();
// Views whose erasure waits for the end of the walk; the walk skips them.
const VIEW_SET& getProcessErasures();
const VIEW_SET& getAbsoluteProcessErasures();

void insertProcess(cView* view);
void eraseProcess(cView* view);
void insertAbsoluteProcess(cView* view);
void eraseAbsoluteProcess(cView* view);
// A lock holds changes back until its apply; locks nest, and the changes are made when the outermost one ends.
void lockProcess();
void lockAbsoluteProcess();
void applyProcessChanges();
void applyAbsoluteProcessChanges();

CONTROL_LIST& getControls();
void addControl(cControl* control);
void removeControl(cControl* control);
// The depth the draw order and the button pass sort by: a depth that is not a number counts as the lowest.
Float drawDepth(const cControl* control);
// True when the first control draws before the second: depth, then texture, then creation order.
bool compareControls(const cControl* a, const cControl* b);
// Sorts the draw list and draws every visible control through the frame driver.
void drawControls();

// Takes a destroyed view out of every collection.
void forget(cView* view);

} // namespace UI
