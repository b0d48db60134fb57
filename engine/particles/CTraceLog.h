#pragma once
// The particle library's trace log. Nothing in this system gives it a file or a formatting buffer, so every entry
// is dropped: it never writes anywhere. Built on first use; one per process.

namespace NovaParticles
{

class CTraceLog
{
public:
    static CTraceLog& Instance();

    // Dropped while the log is disabled or has no formatting buffer, which is always the case here.
    void AddEntry(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // How many entries reached the output: always 0 in this system.
    int GetWrittenCount() const { return m_written; }

private:
    CTraceLog() = default;
    ~CTraceLog() = default;

    // Entry formatting is not built: with no buffer an entry is dropped before anything else happens, and
    // nothing here ever makes a buffer, a file or a file name.
    bool m_disabled = false;
    char* m_buffer = nullptr;
    int m_written = 0;
};

} // namespace NovaParticles
