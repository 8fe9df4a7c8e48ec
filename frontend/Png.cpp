// PNG files through libpng. Pictures are written with fast compression and no row filters:
// a headless run may write thousands of them, and the display's flat colours compress well
// even so.
#include "frontend/Png.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>

namespace z7x {

namespace {

// The libpng calls, kept free of C++ objects because libpng reports errors by longjmp.
bool write_rows(FILE* out, const Image& image) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, out);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(image.width) * 3;
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.rgb.data() + static_cast<size_t>(y) * stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_png(const std::filesystem::path& file, const Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() < static_cast<size_t>(image.width) * image.height * 3)
        return false;
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    const bool written = write_rows(out, image);
    const bool closed = std::fclose(out) == 0;
    return written && closed;
}

}  // namespace z7x
