#include "engine/core/cPersonage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A runner whose tasks log their callbacks; what a step answers and does next is set per test.
struct sOwner : Engine::cPersonage
{
    std::vector<std::string> log;
    int stepsLeft = 1;
    cTask* replaceInStep = nullptr;
    bool stepAnswer = false;
    cTask* nextOnEnd = nullptr;
};

// Counts deletions of tasks, to tell kept tasks from deleted ones.
int g_deleted = 0;

struct cCountedTask : cTask
{
    using cTask::cTask;
    ~cCountedTask() override { ++g_deleted; }
};

void onStart(void* data)
{
    static_cast<sOwner*>(data)->log.push_back("start");
}

Bool onStep(void* data)
{
    auto* owner = static_cast<sOwner*>(data);
    owner->log.push_back("step");
    if (owner->replaceInStep != nullptr)
    {
        cTask* next = owner->replaceInStep;
        owner->replaceInStep = nullptr;
        owner->setTask(next);
        return owner->stepAnswer;
    }
    return --owner->stepsLeft <= 0;
}

void onEnd(void* data)
{
    auto* owner = static_cast<sOwner*>(data);
    // The runner is idle before the end callback runs.
    owner->log.push_back(owner->getTask() == nullptr ? "end(idle)" : "end(busy)");
    if (owner->nextOnEnd != nullptr)
    {
        cTask* next = owner->nextOnEnd;
        owner->nextOnEnd = nullptr;
        owner->setTask(next);
    }
}

cTask* makeTask(sOwner& owner, bool withStep = true)
{
    return new cCountedTask(&onStart, withStep ? &onStep : nullptr, &onEnd, &owner);
}

} // namespace

TEST(cPersonage, TaskRunsUntilItsStepReportsDone)
{
    sOwner owner;
    owner.stepsLeft = 2;
    owner.process(); // idle: nothing
    owner.setTask(makeTask(owner));
    owner.process();
    owner.process();
    owner.process(); // idle again
    EXPECT_EQ(owner.log, (std::vector<std::string>{"start", "step", "step", "end(idle)"}));
    EXPECT_EQ(owner.getTask(), nullptr);
}

TEST(cPersonage, ChainsAndReplacements)
{
    // An end callback that sets the next task: it is current and its start has run.
    {
        sOwner owner;
        cTask* second = makeTask(owner);
        owner.nextOnEnd = second;
        owner.setTask(makeTask(owner));
        owner.process();
        EXPECT_EQ(owner.getTask(), second);
        EXPECT_EQ(owner.log, (std::vector<std::string>{"start", "step", "end(idle)", "start"}));
    }
    // A step that replaces the task and reports done ends the new task at once; reporting not done keeps it.
    for (bool done : {true, false})
    {
        sOwner owner;
        cTask* replacement = makeTask(owner);
        owner.replaceInStep = replacement;
        owner.stepAnswer = done;
        g_deleted = 0;
        owner.setTask(makeTask(owner));
        owner.process();
        EXPECT_EQ(g_deleted, done ? 2 : 1);
        EXPECT_EQ(owner.getTask(), done ? nullptr : replacement);
        std::vector<std::string> expected{"start", "step", "start"};
        if (done)
            expected.push_back("end(idle)");
        EXPECT_EQ(owner.log, expected);
    }
    // setTask while a task runs: the old one goes without its end callback; null makes the runner idle.
    {
        sOwner owner;
        g_deleted = 0;
        owner.setTask(makeTask(owner));
        owner.setTask(makeTask(owner));
        owner.setTask(nullptr);
        EXPECT_EQ(g_deleted, 2);
        EXPECT_EQ(owner.getTask(), nullptr);
        EXPECT_EQ(owner.log, (std::vector<std::string>{"start", "start"}));
    }
}

TEST(cPersonage, StopTaskAndKeepFlag)
{
    sOwner owner;
    owner.stopTask(); // idle: nothing

    // A task without a step is left in place by stopTask and never ends.
    cTask* stepless = makeTask(owner, false);
    owner.setTask(stepless);
    owner.stopTask();
    owner.process();
    EXPECT_EQ(owner.getTask(), stepless);

    // A kept task is forgotten, not deleted, by process and stopTask.
    g_deleted = 0;
    cCountedTask kept(nullptr, &onStep, &onEnd, &owner);
    kept.m_keep = true;
    owner.setTask(&kept); // deletes the stepless task
    EXPECT_EQ(g_deleted, 1);
    owner.stopTask();
    EXPECT_EQ(owner.getTask(), nullptr);
    owner.setTask(&kept);
    owner.stepsLeft = 1;
    owner.process();
    EXPECT_EQ(owner.getTask(), nullptr);
    EXPECT_EQ(g_deleted, 1);

    // The runner's destructor deletes its task, kept or not, without the end callback.
    auto* other = new sOwner;
    auto* task = new cCountedTask(nullptr, &onStep, &onEnd, other);
    task->m_keep = true;
    other->setTask(task);
    delete other;
    EXPECT_EQ(g_deleted, 2);
}
