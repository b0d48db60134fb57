#pragma once
// Deferred deletion: views discarded during a frame stay where they are until its end, when freeAll detaches
// every one of them from its parent and then deletes them, so views removed during a walk stay valid.
#include "engine/core/Types.h"

#include <cstdint>
#include <map>
#include <type_traits>
#include <vector>
// Declares the standard engines' own discard members before the discard call form below is defined.
#include <random>

class cView;

class cScavenger
{
public:
    // Records the view for deletion at the end of the frame under the tag "file:line"; discarding a recorded
    // view again only replaces its tag. A null view throws "discard" and records nothing.
    template <class T> static void add(T* instance, const String& tag)
    {
        static_assert(std::is_base_of_v<cView, T>, "only views are discarded");
        if (instance == nullptr)
            throw "discard";
        record(static_cast<cView*>(instance), tag);
    }
    // The same with the tag's parts: the file as the caller names it and the line.
    static void add(cView* view, const char* file, Int line) { add(view, makeTag(file, line)); }
    static String makeTag(const char* file, Int line);
    // Detach pass, then delete pass. Views discarded while it runs wait for the next call.
    static void freeAll();
    // Forgets the view (its destructor calls this, whoever deletes it).
    static void forget(cView* view);

private:
    struct sEntry
    {
        cView* view;
        String tag;
    };
    // Ordered by the views' creation serials, so the passes run in the same order from run to run.
    using RECORD = std::map<std::uint64_t, sEntry>;

    static void record(cView* view, const String& tag);
    static RECORD& entries();
    static std::vector<std::pair<std::uint64_t, cView*>>& deletionList();
};

#define discard(view) cScavenger::add((view), cScavenger::makeTag(__FILE__, __LINE__))
