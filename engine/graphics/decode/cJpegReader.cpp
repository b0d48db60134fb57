#include "engine/graphics/decode/cJpegReader.h"

namespace
{

// The library's own working memory (coefficient buffers of progressive images) stays below this.
constexpr long maxLibraryMemory = 256L * 1024 * 1024;

} // namespace

cJpegReader::cJpegReader()
{
    m_info.err = jpeg_std_error(&m_errors.manager);
    m_errors.manager.error_exit = &cJpegReader::exitOnError;
    m_errors.manager.emit_message = &cJpegReader::emitMessage;
}

cJpegReader::~cJpegReader()
{
    // Safe on a never-created or half-created object: it releases only what the memory manager holds.
    jpeg_destroy_decompress(&m_info);
}

void cJpegReader::exitOnError(j_common_ptr info)
{
    auto* errors = reinterpret_cast<sErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings mean corrupt or missing data (the memory source warns when the block ends early): the image is
// refused rather than shown half grey.
void cJpegReader::emitMessage(j_common_ptr info, int level)
{
    if (level < 0)
        exitOnError(info);
}

Bool cJpegReader::readHeader(std::span<const Byte> data)
{
    if (setjmp(m_errors.jump) != 0)
        return false;
    jpeg_create_decompress(&m_info);
    m_info.mem->max_memory_to_use = maxLibraryMemory;
    jpeg_mem_src(&m_info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&m_info, TRUE);
    return true;
}

Bool cJpegReader::readRows(eOutput output, Byte* destination, std::size_t pitch)
{
    if (setjmp(m_errors.jump) != 0)
        return false;
    m_info.out_color_space = output == eOutput::Bgra ? JCS_EXT_BGRA : JCS_GRAYSCALE;
    jpeg_start_decompress(&m_info);
    while (m_info.output_scanline < m_info.output_height)
    {
        JSAMPROW row = destination + static_cast<std::size_t>(m_info.output_scanline) * pitch;
        jpeg_read_scanlines(&m_info, &row, 1);
    }
    jpeg_finish_decompress(&m_info);
    return true;
}
