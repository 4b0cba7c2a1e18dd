#include "platform/camera/jpeg_picture.h"

#include <csetjmp>
#include <fstream>
#include <iterator>
#include <vector>

#include <jpeglib.h>

namespace kr {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back out of the
// decoding instead. Only plain C objects live between the setjmp and the jump.
struct jump_errors {
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

[[noreturn]] void jump_back(j_common_ptr info) {
    std::longjmp(reinterpret_cast<jump_errors*>(info->err)->back, 1);
}

void be_quiet(j_common_ptr /*info*/, int /*level*/) {}

// Decodes into pixels already sized by the header; false on a fatal error.
bool decode_into(jpeg_decompress_struct& info, jump_errors& errors, const std::uint8_t* data,
                 std::size_t size, bool grey, cv::Mat& into) {
    if (setjmp(errors.back) != 0) {
        return false;
    }
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        return false;
    }
    info.out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    into.create(static_cast<int>(info.output_height), static_cast<int>(info.output_width),
                grey ? CV_8UC1 : CV_8UC3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = into.ptr(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return true;
}

} // namespace

bool decode_jpeg(const std::uint8_t* data, std::size_t size, bool grey, cv::Mat& into) {
    if (size < 4) {
        into.release();
        return false;
    }
    jpeg_decompress_struct info{};
    jump_errors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jump_back;
    errors.manager.emit_message = be_quiet;
    jpeg_create_decompress(&info);
    const bool decoded = decode_into(info, errors, data, size, grey, into);
    jpeg_destroy_decompress(&info);
    if (!decoded) {
        into.release();
    }
    return decoded;
}

bool read_jpeg_file(const std::filesystem::path& file, bool grey, cv::Mat& into) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    return decode_jpeg(bytes.data(), bytes.size(), grey, into);
}

} // namespace kr
