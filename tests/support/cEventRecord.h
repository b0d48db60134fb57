#pragma once
// What the program traced while this record was set (engine/core/EventTrace.h): every line with its channel, in
// order. It sets itself as the recorder for its lifetime, hands every line on to the recorder it replaced, and puts
// that one back when it goes; records therefore nest and must go in the reverse order of their making.
#include "engine/core/EventTrace.h"

#include <algorithm>
#include <utility>
#include <vector>

class cEventRecord : public Engine::iEventRecorder
{
public:
    cEventRecord() : m_previous(Engine::setEventRecorder(this)) {}
    ~cEventRecord() override { Engine::setEventRecorder(m_previous); }
    cEventRecord(const cEventRecord&) = delete;
    cEventRecord& operator=(const cEventRecord&) = delete;

    void record(const char* channel, const String& line) override
    {
        m_lines.emplace_back(channel, line);
        if (m_previous != nullptr)
            m_previous->record(channel, line);
    }

    // The lines of one channel, in the order they came.
    std::vector<String> lines(const char* channel) const
    {
        std::vector<String> found;
        for (const auto& [name, line] : m_lines)
            if (name == channel)
                found.push_back(line);
        return found;
    }
    // How often the line came on the channel.
    Int count(const char* channel, const String& line) const
    {
        return static_cast<Int>(std::count(m_lines.begin(), m_lines.end(), std::make_pair(String(channel), line)));
    }
    // Forgets every line so far (of every channel, or of one).
    void clear() { m_lines.clear(); }
    void clear(const char* channel)
    {
        std::erase_if(m_lines, [channel](const auto& entry) { return entry.first == channel; });
    }

private:
    Engine::iEventRecorder* m_previous = nullptr;
    std::vector<std::pair<String, String>> m_lines;
};
