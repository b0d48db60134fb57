#pragma once
// Deferred deletion: views discarded during a frame are detached, then deleted, at its end.
#include "engine/core/Types.h"

#include <map>

class cView;

class cScavenger
{
public:
    // Records the view for deletion at the end of the frame; the tag names the source file and line.
    static void add(cView* view, const char* file, Int line);
    // Detach pass, then delete pass.
    static void freeAll();
    // Forgets every entry of the view (its destructor calls this).
    static void forget(cView* view);

private:
    static std::map<cView*, String>& record();
};

#define discard(view) cScavenger::add((view), __FILE__, __LINE__)
