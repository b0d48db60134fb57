#include "engine/input/cZoomManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace
{

struct sZoom
{
    int listener;
    Vector2 position;
    Float delta;
    bool operator==(const sZoom&) const = default;
};

std::vector<sZoom> g_zooms;

class cRecordingListener : public iZoomListener
{
public:
    explicit cRecordingListener(int id) : m_id(id) {}
    void onZoom(const Vector2& position, Float delta) override { g_zooms.push_back({m_id, position, delta}); }

private:
    int m_id;
};

// Touch points set by the test: identifiers in order, with their positions.
class cScriptedTouches : public iTouchSource
{
public:
    Int getTouchCount() override { return static_cast<Int>(ids.size()); }
    Int getTouchId(Int index) override { return ids[static_cast<size_t>(index)]; }
    Vector2 getTouchPosition(Int id) override { return positions[id]; }

    std::vector<Int> ids;
    std::map<Int, Vector2> positions;
};

} // namespace

TEST(cZoomManager, WheelStepsReachEveryListenerInOrder)
{
    g_zooms.clear();
    cZoomManager::notify(Vector2(1, 1), 1); // no manager: nothing
    {
        cZoomManager manager;
        cZoomManager::notify(Vector2(1, 1), 1); // no listener: nothing
        cRecordingListener first(1);
        cRecordingListener second(2);
        manager.addListener(&first);
        manager.addListener(&second);
        cZoomManager::notify(Vector2(10, 20), 1.0f);
        cZoomManager::notify(Vector2(3, 4), -1.0f);
        EXPECT_EQ(g_zooms, (std::vector<sZoom>{
                               {1, {10, 20}, 1.0f}, {2, {10, 20}, 1.0f}, {1, {3, 4}, -1.0f}, {2, {3, 4}, -1.0f}}));
        manager.removeListener(&first);
        g_zooms.clear();
        cZoomManager::notify(Vector2(), 2);
        EXPECT_EQ(g_zooms, (std::vector<sZoom>{{2, {}, 2}}));
        EXPECT_THROW(cZoomManager another, const char*);
        cZoomManager::process(); // no touch source: nothing
        EXPECT_EQ(manager.getTouchSource(), nullptr);
    }
    EXPECT_EQ(cZoomManager::getInstance(), nullptr);
}

TEST(cZoomManager, PinchStepsReachTheListenersThroughTheManager)
{
    g_zooms.clear();
    cZoomManager manager;
    cRecordingListener listener(1);
    manager.addListener(&listener);
    auto* touches = new cScriptedTouches;
    manager.setTouchSource(touches); // owned by the manager from here

    // The first step of a pinch only records the pair; later steps report how much closer it came.
    touches->ids = {7, 9};
    touches->positions = {{7, {0, 0}}, {9, {100, 0}}};
    cZoomManager::process();
    EXPECT_TRUE(g_zooms.empty());
    touches->positions[9] = {80, 0};
    cZoomManager::process();
    EXPECT_EQ(g_zooms, (std::vector<sZoom>{{1, {40, 0}, 20}}));
    touches->positions[9] = {0, 90};
    cZoomManager::process();
    EXPECT_EQ(g_zooms.back(), (sZoom{1, {0, 45}, -10}));

    // A third point ends tracking; once it is lifted the next step only records the pair again.
    g_zooms.clear();
    touches->ids = {7, 9, 11};
    cZoomManager::process();
    touches->ids = {7, 9};
    cZoomManager::process();
    EXPECT_TRUE(g_zooms.empty());
    touches->positions[9] = {0, 100};
    cZoomManager::process();
    EXPECT_EQ(g_zooms, (std::vector<sZoom>{{1, {0, 50}, -10}}));

    // The same two points in the other order start a new pinch.
    g_zooms.clear();
    touches->ids = {9, 7};
    cZoomManager::process();
    EXPECT_TRUE(g_zooms.empty());
}
