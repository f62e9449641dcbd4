#include "services/docgen/image_decode.hpp"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "base/shared_library.hpp"

namespace tb::docgen {

namespace {

// Both are read row by row into one row's room, so a check holds no more
// than a row of the picture. Each reading function keeps its C objects only:
// a library error comes back through longjmp, which runs no destructor.

#define TB_PNG_FUNCTIONS(X)                                                                                     \
    X(png_create_read_struct) X(png_create_info_struct) X(png_destroy_read_struct) X(png_set_longjmp_fn)      \
    X(png_set_read_fn) X(png_get_io_ptr) X(png_error) X(png_read_info) X(png_get_image_width)                 \
    X(png_get_image_height) X(png_set_interlace_handling) X(png_read_update_info) X(png_get_rowbytes)        \
    X(png_read_row) X(png_read_end) X(png_longjmp)
TB_PNG_FUNCTIONS(TB_LIBRARY_POINTER)
TB_LIBRARY_OPENER(open_libpng, "libpng16.so.16", TB_PNG_FUNCTIONS)

#define TB_JPEG_FUNCTIONS(X)                                                                                    \
    X(jpeg_std_error) X(jpeg_CreateDecompress) X(jpeg_mem_src) X(jpeg_read_header) X(jpeg_start_decompress)   \
    X(jpeg_read_scanlines) X(jpeg_finish_decompress) X(jpeg_destroy_decompress)
TB_JPEG_FUNCTIONS(TB_LIBRARY_POINTER)
TB_LIBRARY_OPENER(open_libjpeg, "libjpeg.so.62", TB_JPEG_FUNCTIONS)

struct PngSource {
    const unsigned char* data;
    std::size_t size;
    std::size_t at;
};

void png_read_source(png_structp png, png_bytep out, png_size_t length) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > src->size - src->at) png_error(png, "the file ends early");
    std::memcpy(out, src->data + src->at, length);
    src->at += length;
}

// Warnings (an unknown colour profile and the like) are no fault of the
// image; an error goes back to the check without a word on standard error.
void png_ignore_warning(png_structp, png_const_charp) {}
void png_back(png_structp png, png_const_charp) { png_longjmp(png, 1); }

bool png_rows(PngSource* src, std::vector<unsigned char>* row) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_back, png_ignore_warning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, src, png_read_source);
    png_read_info(png, info);
    const std::uint64_t pixels =
        static_cast<std::uint64_t>(png_get_image_width(png, info)) * png_get_image_height(png, info);
    if (pixels == 0 || pixels > kMaxDecodedPixels) png_error(png, "too many pixels");
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    row->resize(png_get_rowbytes(png, info));
    const png_uint_32 height = png_get_image_height(png, info);
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, row->data(), nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

struct JpegWork {
    jpeg_decompress_struct info;
    jpeg_error_mgr mgr;
    std::jmp_buf back;
    bool corrupt;
};

[[noreturn]] void jpeg_fail(j_common_ptr info) {
    std::longjmp(static_cast<JpegWork*>(info->client_data)->back, 1);
}
// Level -1 is a warning: data that is corrupt or missing ("Premature end of
// JPEG file", extraneous bytes before a marker), which libjpeg decodes over.
void jpeg_message(j_common_ptr info, int level) {
    if (level < 0) static_cast<JpegWork*>(info->client_data)->corrupt = true;
}

bool jpeg_rows(std::string_view bytes, JpegWork* w, std::vector<unsigned char>* row) {
    w->info.err = jpeg_std_error(&w->mgr);
    w->info.client_data = w;  // kept by the creation below
    w->mgr.error_exit = jpeg_fail;
    w->mgr.emit_message = jpeg_message;
    w->corrupt = false;
    if (setjmp(w->back)) {
        jpeg_destroy_decompress(&w->info);
        return false;
    }
    jpeg_create_decompress(&w->info);
    jpeg_mem_src(&w->info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&w->info, TRUE) != JPEG_HEADER_OK ||
        static_cast<std::uint64_t>(w->info.image_width) * w->info.image_height > kMaxDecodedPixels) {
        jpeg_destroy_decompress(&w->info);
        return false;
    }
    jpeg_start_decompress(&w->info);
    row->resize(static_cast<std::size_t>(w->info.output_width) * static_cast<std::size_t>(w->info.output_components));
    JSAMPROW rows[1] = {row->data()};
    while (w->info.output_scanline < w->info.output_height && !w->corrupt) jpeg_read_scanlines(&w->info, rows, 1);
    if (!w->corrupt) jpeg_finish_decompress(&w->info);
    jpeg_destroy_decompress(&w->info);
    return !w->corrupt;
}

}  // namespace

Result<bool> png_decodes(std::string_view bytes) {
    TB_TRY_VOID(open_libpng());
    PngSource src{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
    std::vector<unsigned char> row;
    return png_rows(&src, &row);
}

Result<bool> jpeg_decodes(std::string_view bytes) {
    TB_TRY_VOID(open_libjpeg());
    JpegWork work{};
    std::vector<unsigned char> row;
    return jpeg_rows(bytes, &work, &row);
}

}  // namespace tb::docgen
