/*
 * Collects resource names between beginGroup and endGroup and, at endGroup, writes them as a Group
 * document of Res elements before clearing the state.
 */
#include "engine/resources/cResourceGroupRecorder.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/resources/iResource.h"

#include <cstdio>

void cResourceGroupRecorder::beginGroup(const String& fileName)
{
    // A second beginGroup while recording keeps the first file and the names gathered so far.
    if (m_recording)
        return;
    m_recording = true;
    m_names.clear();
    m_file_name = fileName;
}

void cResourceGroupRecorder::add(iResource* resource)
{
    if (m_recording && resource != nullptr)
        m_names.push_back(resource->getName());
}

void cResourceGroupRecorder::endGroup()
{
    Engine::guard("void cResourceGroupRecorder::endGroup()", [&] {
        if (!m_recording)
            return;
        writeGroup();
        m_recording = false;
        m_names.clear();
        m_file_name.clear();
    });
}

void cResourceGroupRecorder::writeGroup()
{
    String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Group>\r\n";
    for (const String& name : m_names)
        text += "   <Res path=\"" + name + "\"/>\r\n";
    text += "</Group>\r\n";
    // The line ends are written as CR LF by hand, so the file is opened in binary mode.
    std::FILE* file = std::fopen(m_file_name.c_str(), "wb");
    // The write counts only when every byte went out and the close succeeded, since buffered bytes
    // may fail at fclose.
    Bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (file != nullptr && std::fclose(file) != 0)
        written = false;
    if (!written)
        sysLog("[cResourceGroupRecorder] Cannot write the group file \"" + m_file_name + "\".");
}
