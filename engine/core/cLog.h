#pragma once
// One log file, opened once for appending (or rewriting) and kept open; every line is flushed at once.
// On disk the log is single-byte text with CR LF line ends.
#include "engine/core/iLog.h"

#include <cstdio>

class cLog : public iLog
{
public:
    cLog(const WString& name, Bool rewrite);
    ~cLog() override;

    void printf(const char* format, ...) override;
    // Wide form, by the wide rules: "%s" takes a wide text ("%S" a narrow one), "%c" a wide character; every
    // character above 255, of the format or of a wide argument, is written as "?".
    void printf(const char16_t* format, ...) override;

    // Writes one stamped line with the message as it stands.
    void write(const String& message);

    const WString& getPath() const { return m_path; }

    // The one line counter shared by all logs.
    static Int& lineCounter();

private:
    WString m_path;
    std::FILE* m_file = nullptr;
};
