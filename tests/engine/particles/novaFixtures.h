/*
 * Gives tests an IUserFile that reads from a byte vector, and a disk file that lives only as long
 * as its object. CMemoryUserFile keeps one position, which Read advances and Seek sets, and writes
 * nothing. CTempFile owns a fresh folder for its whole lifetime.
 */
#pragma once
// What the particle library's tests share: a caller's file over bytes in memory, and temporary disk files.
#include "engine/particles/IUserFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace NovaFixtures
{

using Bytes = std::vector<unsigned char>;

// A caller's file over bytes in memory. With truthfulTell false, Tell always answers 0.
class CMemoryUserFile : public NovaParticles::IUserFile
{
public:
    explicit CMemoryUserFile(Bytes bytes, bool truthfulTell = true)
        : m_bytes(std::move(bytes)), m_truthful(truthfulTell)
    {
    }

    // Copies the smaller of count and the bytes left, then advances by that much. A count of zero
    // or less, or a position at the end, copies nothing and returns 0. For example, with 10 bytes
    // at position 8, Read of 5 returns 2 and leaves the position at 10.
    int Read(void* destination, int count) override
    {
        const long long left = static_cast<long long>(m_bytes.size()) - m_position;
        const int n = count <= 0 || left <= 0 ? 0 : static_cast<int>(std::min<long long>(count, left));
        if (n > 0)
            std::memcpy(destination, m_bytes.data() + m_position, static_cast<std::size_t>(n));
        m_position += n;
        return n;
    }
    int Write(const void*, int) override { return 0; }
    // Origin 0 counts from the start, 1 from the current position and any other value from the
    // end. The result is clamped to 0..size, so with size 10, Seek(-3, 2) lands at 7 and Seek(5,
    // 2) at 10. It always returns 0.
    int Seek(int offset, int origin) override
    {
        const long long base = origin == 0 ? 0 : origin == 1 ? m_position : static_cast<long long>(m_bytes.size());
        m_position = std::clamp<long long>(base + offset, 0, static_cast<long long>(m_bytes.size()));
        return 0;
    }
    int Tell() override { return m_truthful ? static_cast<int>(m_position) : 0; }

private:
    Bytes m_bytes;
    bool m_truthful;
    long long m_position = 0;
};

// A file in a fresh temporary folder, removed with the object.
class CTempFile
{
public:
    // The folder name joins the object's address with a counter shared by every CTempFile. Objects
    // built in turn at one address therefore still get distinct folders. The file name may include
    // subfolders, which are made before the file is written.
    CTempFile(const std::string& name, const Bytes& bytes)
    {
        m_folder =
            std::filesystem::temp_directory_path() /
            ("nova_test_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "_" + std::to_string(++Serial()));
        std::filesystem::create_directories(m_folder);
        path = m_folder / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Removes the whole folder, together with the file and any subfolders in its name.
    ~CTempFile() { std::filesystem::remove_all(m_folder); }

    std::filesystem::path path;

private:
    static int& Serial()
    {
        static int serial = 0;
        return serial;
    }
    std::filesystem::path m_folder;
};

} // namespace NovaFixtures
