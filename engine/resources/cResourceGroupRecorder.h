#pragma once
// Records the names of the resources a group loads, between beginGroup and endGroup, and writes them as a group
// list: 8-bit XML text with CR LF line ends in a file of the current folder. A debugging aid; exists once.
#include "engine/core/cSingleton.h"
#include "engine/core/Types.h"

#include <vector>

class iResource;

class cResourceGroupRecorder : public Engine::cSingleton<cResourceGroupRecorder>
{
public:
    cResourceGroupRecorder() = default;
    // Writes nothing, even while recording.
    ~cResourceGroupRecorder() noexcept(false) override = default;

    // Starts recording into the named file; ignored while recording.
    virtual void beginGroup(const String& fileName);
    // Appends the resource's name while recording (duplicates kept).
    virtual void add(iResource* resource);
    // Writes the group list and becomes idle with no names; ignored while idle.
    virtual void endGroup();

    Bool isRecording() const { return m_recording; }
    const String& getFileName() const { return m_file_name; }
    const std::vector<String>& getNames() const { return m_names; }

private:
    // A file that cannot be written is reported to the log "syslog"; the recording is still ended.
    void writeGroup();

    Bool m_recording = false;
    String m_file_name;
    std::vector<String> m_names;
};
