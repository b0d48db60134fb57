#include "engine/core/cScavenger.h"

#include "engine/Ui/cView.h"
#include "engine/core/Guard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A view that reports its deletion (and whether it still had a parent then) and can act while being deleted.
class cProbeView : public cView
{
public:
    cProbeView(cView* parent, std::vector<std::string>& log, std::string name)
        : cView(parent), m_log(log), m_name(std::move(name))
    {
    }
    ~cProbeView() noexcept(false) override
    {
        m_log.push_back(m_name + (getParent() != nullptr ? "(attached)" : ""));
        if (discardOnDelete != nullptr)
            discard(discardOnDelete);
        if (deleteOnDelete != nullptr)
            delete deleteOnDelete;
        if (fail)
            throw "boom";
    }

    cView* discardOnDelete = nullptr;
    cView* deleteOnDelete = nullptr;
    bool fail = false;

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

} // namespace

TEST(cScavenger, DetachesEveryViewThenDeletesEachOnce)
{
    std::vector<std::string> log;
    cScavenger::freeAll(); // nothing recorded: nothing happens
    EXPECT_TRUE(log.empty());

    auto* root = new cProbeView(nullptr, log, "root");
    auto* parent = new cProbeView(root, log, "parent");
    auto* child = new cProbeView(parent, log, "child");
    new cProbeView(child, log, "grandchild");
    auto* twice = new cProbeView(root, log, "twice");

    // Discarded in another order than created; deletion follows creation.
    discard(child);
    discard(twice);
    discard(parent);
    discard(twice);
    EXPECT_EQ(root->getChildren().size(), 2u); // nothing happens until the end of the frame
    cScavenger::freeAll();

    // The child was detached from its discarded parent, so each is deleted once; the child's own child that
    // was not discarded goes with it.
    EXPECT_EQ(log, (std::vector<std::string>{"parent", "child", "grandchild(attached)", "twice"}));
    EXPECT_TRUE(root->getChildren().empty());

    log.clear();
    cScavenger::freeAll();
    EXPECT_TRUE(log.empty());
    delete root;
}

TEST(cScavenger, ViewsDeletedOtherwiseAreNotTouched)
{
    std::vector<std::string> log;
    auto* parent = new cProbeView(nullptr, log, "parent");
    auto* child = new cProbeView(parent, log, "child");
    discard(child);
    delete parent; // takes the discarded child with it
    log.clear();
    cScavenger::freeAll();
    EXPECT_TRUE(log.empty());

    // A destructor that deletes another discarded view: that view is not deleted a second time.
    auto* first = new cProbeView(nullptr, log, "first");
    auto* second = new cProbeView(nullptr, log, "second");
    first->deleteOnDelete = second;
    discard(second);
    discard(first);
    cScavenger::freeAll();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

TEST(cScavenger, DiscardDuringFreeAllWaitsForTheNextFrame)
{
    std::vector<std::string> log;
    auto* late = new cProbeView(nullptr, log, "late");
    auto* first = new cProbeView(nullptr, log, "first");
    first->discardOnDelete = late;
    discard(first);
    cScavenger::freeAll();
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    cScavenger::freeAll();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "late"}));
}

TEST(cScavenger, Failures)
{
    cView* none = nullptr;
    try
    {
        discard(none);
        FAIL() << "discard of null must throw";
    }
    catch (const char* text)
    {
        EXPECT_STREQ(text, "discard");
    }

    // A destructor that fails: the trace gets the view's tag (empty: its destructor already forgot it) and
    // the function's own line.
    std::vector<std::string> log;
    auto* failing = new cProbeView(nullptr, log, "failing");
    failing->fail = true;
    discard(failing);
    EXPECT_THROW(cScavenger::freeAll(), Engine::cTrace);
    EXPECT_EQ(Engine::getCallStack(), "boom\n\ncScavenger::freeAll()");
    cScavenger::freeAll();
    EXPECT_EQ(log, std::vector<std::string>{"failing"});
}
