#include "engine/files/cRealFile.h"

#include "engine/core/cString.h"
#include "engine/text/conversions.h"
#include "engine/text/utf.h"

cRealFile::cRealFile(const WString& path)
{
    m_file = std::fopen(wstringToUtf8(path).c_str(), "rb");
    if (m_file == nullptr)
        throw Engine::cTrace("Can't open file " + toString(path));
}

cRealFile::~cRealFile()
{
    close();
}

ULong cRealFile::getSize() const
{
    if (m_file == nullptr)
        return 0;
    long here = std::ftell(m_file);
    std::fseek(m_file, 0, SEEK_END);
    long size = std::ftell(m_file);
    std::fseek(m_file, here, SEEK_SET);
    return size < 0 ? 0 : static_cast<ULong>(size);
}

ULong cRealFile::seek(Long distance, eSeekFrom from)
{
    int whence = from == SEEK_FROM_BEGIN ? SEEK_SET : from == SEEK_FROM_CURRENT ? SEEK_CUR : SEEK_END;
    std::fseek(m_file, distance, whence);
    long position = std::ftell(m_file);
    return position < 0 ? 0 : static_cast<ULong>(position);
}

ULong cRealFile::read(void* buffer, ULong length)
{
    return m_file != nullptr ? static_cast<ULong>(std::fread(buffer, 1, length, m_file)) : 0;
}

ULong cRealFile::write(const void* data, ULong length)
{
    return m_file != nullptr ? static_cast<ULong>(std::fwrite(data, 1, length, m_file)) : 0;
}

void cRealFile::close()
{
    if (m_file != nullptr)
        std::fclose(m_file);
    m_file = nullptr;
}
