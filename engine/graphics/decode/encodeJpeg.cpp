/*
 * Validates the sides, pitch, pixel count and quality, then drives libjpeg through a compressor
 * object that collects the output in a growing vector. Library errors longjmp back to compress(),
 * which returns false and leaves the formatted message for encodeJpeg to report. The destination
 * callbacks hand the library fixed-size windows of the vector, and the last callback trims the
 * unused tail, so the vector ends exactly as long as the JPEG stream.
 */
#include "engine/graphics/decode/encodeJpeg.h"

#include <csetjmp>
#include <cstdio>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

namespace
{

constexpr UInt maxJpegSide = 65500;
// Each time the library fills its window the vector grows by this much, so a 200 KB stream takes
// four windows: the first from initDestination, three more from emptyOutputBuffer.
constexpr std::size_t outputStep = 64 * 1024;

// A compressor writing into a vector. Library errors end the step with a failure; the jump point lives only in
// compress(), which holds no object with a destructor.
class cJpegCompressor
{
public:
    cJpegCompressor()
    {
        // The error manager is the first member of sErrors, which lets exitOnError cast the
        // library's err pointer back to the whole struct to reach the jump buffer and the message.
        m_info.err = jpeg_std_error(&m_errors.manager);
        m_errors.manager.error_exit = &exitOnError;
        m_destination.init_destination = &initDestination;
        m_destination.empty_output_buffer = &emptyOutputBuffer;
        m_destination.term_destination = &termDestination;
    }
    ~cJpegCompressor() { jpeg_destroy_compress(&m_info); }
    cJpegCompressor(const cJpegCompressor&) = delete;
    cJpegCompressor& operator=(const cJpegCompressor&) = delete;

    Bool compress(const Byte* pixels, UInt width, UInt height, std::size_t pitch, eJpegInput input, Int quality)
    {
        // setjmp returns 0 on the first pass; exitOnError longjmps back with 1, abandoning
        // whichever library call failed.
        if (setjmp(m_errors.jump) != 0)
            return false;
        jpeg_create_compress(&m_info);
        m_info.client_data = this;
        m_info.dest = &m_destination;
        m_info.image_width = width;
        m_info.image_height = height;
        // Rgb rows are 3 bytes a pixel; the two 4-byte layouts use the extended colour spaces,
        // whose X byte is skipped.
        m_info.input_components = input == eJpegInput::Rgb ? 3 : 4;
        m_info.in_color_space = input == eJpegInput::Rgb    ? JCS_RGB
                                : input == eJpegInput::Rgba ? JCS_EXT_RGBX
                                                            : JCS_EXT_BGRX;
        jpeg_set_defaults(&m_info);
        jpeg_set_quality(&m_info, quality, TRUE);
        jpeg_start_compress(&m_info, TRUE);
        // One row per call: jpeg_write_scanlines advances next_scanline, and row r starts r ×
        // pitch bytes into the block, so any padding at the end of a row is passed over.
        while (m_info.next_scanline < m_info.image_height)
        {
            JSAMPROW row = const_cast<Byte*>(pixels) + static_cast<std::size_t>(m_info.next_scanline) * pitch;
            jpeg_write_scanlines(&m_info, &row, 1);
        }
        jpeg_finish_compress(&m_info);
        return true;
    }

    std::vector<Byte>& output() { return m_output; }
    const char* message() const { return m_errors.message; }

private:
    struct sErrors
    {
        jpeg_error_mgr manager;
        std::jmp_buf jump;
        char message[JMSG_LENGTH_MAX];
    };

    static void exitOnError(j_common_ptr info)
    {
        auto* errors = reinterpret_cast<sErrors*>(info->err);
        (*info->err->format_message)(info, errors->message);
        std::longjmp(errors->jump, 1);
    }

    static cJpegCompressor& self(j_compress_ptr info) { return *static_cast<cJpegCompressor*>(info->client_data); }

    // Gives the library the next outputStep bytes of the vector; an allocation failure becomes a library error
    // raised after the failed call has unwound.
    static Bool grow(j_compress_ptr info)
    {
        cJpegCompressor& compressor = self(info);
        // Bytes already written: the vector's length less what the library left unused in the
        // current window.
        const std::size_t used = compressor.m_output.size() - compressor.m_destination.free_in_buffer;
        try
        {
            compressor.m_output.resize(used + outputStep);
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        // Resizing may move the vector, so the window pointer is recomputed from data() after
        // every grow.
        compressor.m_destination.next_output_byte = compressor.m_output.data() + used;
        compressor.m_destination.free_in_buffer = outputStep;
        return true;
    }

    static void initDestination(j_compress_ptr info)
    {
        self(info).m_output.clear();
        self(info).m_destination.free_in_buffer = 0;
        if (!grow(info))
            ERREXIT(info, JERR_OUT_OF_MEMORY);
    }

    static boolean emptyOutputBuffer(j_compress_ptr info)
    {
        // The library hands the whole buffer over when it calls this.
        self(info).m_destination.free_in_buffer = 0;
        if (!grow(info))
            ERREXIT(info, JERR_OUT_OF_MEMORY);
        return TRUE;
    }

    static void termDestination(j_compress_ptr info)
    {
        cJpegCompressor& compressor = self(info);
        // Drops the unused end of the last window, leaving only the stream.
        compressor.m_output.resize(compressor.m_output.size() - compressor.m_destination.free_in_buffer);
    }

    jpeg_compress_struct m_info{};
    sErrors m_errors{};
    jpeg_destination_mgr m_destination{};
    std::vector<Byte> m_output;
};

} // namespace

Bool encodeJpeg(std::span<const Byte> pixels, UInt width, UInt height, std::size_t pitch, eJpegInput input, Int quality,
                std::vector<Byte>& result, String& failure)
{
    result.clear();
    failure.clear();
    const std::size_t pixelBytes = input == eJpegInput::Rgb ? 3 : 4;
    // Example of the row check: 10 Rgb pixels a row with pitch 32 and 3 rows need 32 × 2 + 30 = 94
    // bytes, since the last row need not be padded.
    if (width == 0 || height == 0 || width > maxJpegSide || height > maxJpegSide)
        failure = "Invalid image size";
    else if (pitch < width * pixelBytes || pixels.size() < pitch * (height - 1) + width * pixelBytes)
        failure = "Invalid pixel rows";
    else if (quality < 1 || quality > 100)
        failure = "Invalid quality";
    if (!failure.empty())
        return false;

    // A fresh compressor for each call; its destructor releases the library state whichever way
    // compress ends.
    cJpegCompressor compressor;
    if (!compressor.compress(pixels.data(), width, height, pitch, input, quality))
    {
        failure = compressor.message();
        return false;
    }
    result = std::move(compressor.output());
    return true;
}
