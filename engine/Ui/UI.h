#pragma once
// The UI's per-frame sets: the absolute set and the process set (each with deferred changes while walked),
// the fading set, and the list of shown controls drawn in depth order.
#include "engine/Ui/cView.h"

#include <set>
#include <vector>

class cControl;

namespace UI
{

struct sCreationOrder
{
    bool operator()(const cView* a, const cView* b) const { return a->getSerial() < b->getSerial(); }
};

using VIEW_SET = std::set<cView*, sCreationOrder>;

// A set walked once per frame; changes made during the walk wait until it ends.
struct sWalkedSet
{
    VIEW_SET views;
    VIEW_SET waitingAdd;
    VIEW_SET waitingRemove;
    Bool walking = false;
};

sWalkedSet& getAbsoluteProcess();
sWalkedSet& getProcess();
VIEW_SET& getTransparenty();

void insertProcess(cView* view);
void eraseProcess(cView* view);
void insertAbsoluteProcess(cView* view);
void eraseAbsoluteProcess(cView* view);
void applyAbsoluteProcessChanges();
void applyProcessChanges();

// Shown controls, drawn in depth order.
std::vector<cControl*>& getShownControls();
void drawControls();

// Takes the view out of every set (its destructor calls this).
void forget(cView* view);

} // namespace UI
