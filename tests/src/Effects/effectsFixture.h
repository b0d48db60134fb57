#pragma once
// The animation code over the UI of the recording renderer (no device drawing): a frame clock whose step the
// tests set, layout nodes parsed from text, and a task that writes what happens to it into a journal.
#include "engine/Ui/cControl.h"
#include "src/Effects/cAnimationTask.h"
#include "tests/support/WorldFixture.h"

#include <string>
#include <vector>

struct sJournal
{
    std::vector<String> lines;
    Int deleted = 0;

    void add(const String& line) { lines.push_back(line); }
};

// Done after a given number of steps (0: never); every start, step, finish and deletion goes into the journal.
class cJournalTask : public cAnimationTask
{
public:
    cJournalTask(const String& name, sJournal& journal, Int stepsToDone = 1)
        : m_name(name), m_journal(journal), m_stepsToDone(stepsToDone)
    {
    }
    ~cJournalTask() override
    {
        m_journal.add("delete " + m_name);
        ++m_journal.deleted;
    }

    void start() override
    {
        cAnimationTask::start();
        m_journal.add("start " + m_name);
    }
    Bool process(Float dt) override
    {
        m_journal.add("step " + m_name + " " + std::to_string(dt).substr(0, 4));
        return m_stepsToDone > 0 && ++m_steps >= m_stepsToDone;
    }
    void finish() override
    {
        m_journal.add("finish " + m_name);
        cAnimationTask::finish();
    }

private:
    String m_name;
    sJournal& m_journal;
    Int m_stepsToDone;
    Int m_steps = 0;
};

class cEffectsFixture : public cWorldFixture
{
protected:
    void SetUp() override
    {
        cWorldFixture::SetUp();
        start(false);
    }
};
