#pragma once
// Decompresses one JPEG stream held in memory through libjpeg. Library errors and warnings (corrupt or truncated
// data included) end the step that met them with a failure and a message, never by leaving the process; the
// library's jump points live only inside the steps, so no C++ object is ever jumped over.
#include "engine/core/Types.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <span>

#include <jpeglib.h>

class cJpegReader
{
public:
    enum class eOutput
    {
        Bgra, // 4 bytes a pixel: blue, green, red, 255; greyscale images are widened
        Grey, // 1 byte a pixel
    };

    cJpegReader();
    ~cJpegReader();
    cJpegReader(const cJpegReader&) = delete;
    cJpegReader& operator=(const cJpegReader&) = delete;

    // Reads the header. The data must stay unchanged until the reader is destroyed.
    Bool readHeader(std::span<const Byte> data);
    UInt width() const { return m_info.image_width; }
    UInt height() const { return m_info.image_height; }
    // Decompresses every row into destination, rows pitch bytes apart; the buffer holds height rows.
    Bool readRows(eOutput output, Byte* destination, std::size_t pitch);
    // Why the last step failed.
    const char* message() const { return m_errors.message; }

private:
    struct sErrors
    {
        jpeg_error_mgr manager;
        std::jmp_buf jump;
        char message[JMSG_LENGTH_MAX];
    };

    static void exitOnError(j_common_ptr info);
    static void emitMessage(j_common_ptr info, int level);

    jpeg_decompress_struct m_info{};
    sErrors m_errors{};
};
