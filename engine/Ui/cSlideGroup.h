#pragma once
// Slides a set of views vertically by one offset that grows toward a limit or shrinks back to 0 at a fixed speed,
// each view relative to the base position it had at offset 0. A view owns the group and runs it from its
// process(); the group neither owns nor deletes the views and screens it moves, and skips those that are gone.
#include "engine/Ui/UI.h"

#include <cstdint>
#include <map>

class cSlideGroup
{
public:
    cSlideGroup() = default;
    cSlideGroup(const cSlideGroup&) = delete;
    cSlideGroup& operator=(const cSlideGroup&) = delete;
    virtual ~cSlideGroup() = default;

    // One step, once per frame: 700 position units per second of real time, in whole units.
    void process();

    // A single view that moves with the group; its current position is taken as its base (the position at
    // offset 0), so views are added while the group is at rest.
    void addView(cView* view);
    // A screen whose background views all move; backgroundViews is the screen's own set of them, read at every
    // step, so views the screen adds later move too (from a base of (0, 0) unless one is set).
    void addScreen(cView* screen, const UI::VIEW_SET& backgroundViews);
    void setBasePosition(const cView* view, const Vector2& base);
    // The base position of a view; (0, 0), kept from then on, for a view that has none.
    Vector2 getBasePosition(const cView* view);

    // Starts the offset toward the limit (the group slides up), or back toward 0.
    void grow(Float limit);
    void shrink();

    Bool isGrowing() const { return m_growing; }
    Float getOffset() const { return m_offset; }
    Float getLimit() const { return m_limit; }
    // Set when a shrinking offset came back below 0 and was held at 0.
    Bool isDone() const { return m_done; }

private:
    struct sScreen
    {
        cView* screen;
        const UI::VIEW_SET* views;
    };
    struct sMember
    {
        cView* view;
    };

    void apply();
    // Places a live control at its base position minus the offset.
    void place(cView* view);

    // Keyed by the views' creation serials: entries of views that are gone are never dereferenced.
    std::map<std::uint64_t, sScreen> m_screens;
    std::map<std::uint64_t, sMember> m_views;
    std::map<std::uint64_t, Vector2> m_basePositions;
    Bool m_growing = false;
    Float m_offset = 0;
    Float m_limit = 0;
    // The timer's total time when the offset last stepped; below 0.00001 while the group has not started.
    Float m_lastTime = 0;
    Bool m_done = false;
};
