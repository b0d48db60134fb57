#include "engine/core/EventTrace.h"

#include "tests/support/cEventRecord.h"

#include <gtest/gtest.h>

#include <optional>

TEST(EventTrace, IsSilentWithoutARecorderAndNestedRecordsHearTheirOwnSpan)
{
    Engine::iEventRecorder* const outside = Engine::setEventRecorder(nullptr);
    // Nobody listens: the line goes nowhere and nothing fails.
    Engine::traceEvent("shop", "unheard");
    {
        cEventRecord outer;
        Engine::traceEvent("shop", "first");
        std::optional<cEventRecord> inner(std::in_place);
        Engine::traceEvent("sound", "Click");
        Engine::traceEvent("shop", "second");
        EXPECT_EQ(inner->lines("shop"), (std::vector<String>{"second"}));
        EXPECT_EQ(inner->lines("sound"), (std::vector<String>{"Click"}));
        inner.reset();
        // The inner record handed its lines on, and the outer one listens again once it is gone.
        Engine::traceEvent("shop", "third");
        EXPECT_EQ(outer.lines("shop"), (std::vector<String>{"first", "second", "third"}));
        EXPECT_EQ(outer.count("sound", "Click"), 1);
        EXPECT_EQ(Engine::getEventRecorder(), &outer);
        outer.clear("shop");
        EXPECT_TRUE(outer.lines("shop").empty());
        EXPECT_EQ(outer.lines("sound"), (std::vector<String>{"Click"}));
    }
    EXPECT_EQ(Engine::getEventRecorder(), nullptr);
    Engine::setEventRecorder(outside);
}
