// PNG files through libpng. Pictures are written with fast compression and no row filters:
// a headless run may write thousands of them, and the display's flat colours compress well
// even so. A picture of at most 256 colours is written with a palette.
#include "frontend/Png.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace z7x {

namespace {

// A picture of at most 256 colours as a palette (in the order the colours first appear) and
// one index per pixel; false when the picture has more colours.
bool index_colours(const Image& image, std::vector<png_color>& palette,
                   std::vector<uint8_t>& indices) {
    constexpr size_t kSlots = 1024;  // open addressing, never more than a quarter full
    uint32_t keys[kSlots] = {};      // colour + 1; 0 is a free slot
    uint8_t slot_index[kSlots];
    const size_t pixels = static_cast<size_t>(image.width) * image.height;
    indices.resize(pixels);
    palette.clear();
    // The two colours seen last answer most pixels (runs, and a glyph's two colours).
    uint32_t last_key = 0, other_key = 0;
    uint8_t last_index = 0, other_index = 0;
    const uint8_t* p = image.rgb.data();
    for (size_t i = 0; i < pixels; ++i, p += 3) {
        const uint32_t key = (uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]) + 1;
        if (key != last_key) {
            std::swap(last_key, other_key);
            std::swap(last_index, other_index);
            if (key != last_key) {
                size_t slot = (key * 2654435761u) >> 22;
                while (keys[slot] != 0 && keys[slot] != key) slot = (slot + 1) % kSlots;
                if (keys[slot] == 0) {
                    if (palette.size() == 256) return false;
                    keys[slot] = key;
                    slot_index[slot] = static_cast<uint8_t>(palette.size());
                    palette.push_back({p[0], p[1], p[2]});
                }
                last_key = key;
                last_index = slot_index[slot];
            }
        }
        indices[i] = last_index;
    }
    return true;
}

// The libpng calls, kept free of C++ objects because libpng reports errors by longjmp. With a
// palette the rows are `indices`, one byte a pixel; without one, the picture's RGB rows.
bool write_rows(FILE* out, const Image& image, const std::vector<png_color>* palette,
                const uint8_t* indices) {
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
                 static_cast<png_uint_32>(image.height), 8,
                 palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette) png_set_PLTE(png, info, palette->data(), static_cast<int>(palette->size()));
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(image.width) * (palette ? 1 : 3);
    const uint8_t* rows = palette ? indices : image.rgb.data();
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, rows + static_cast<size_t>(y) * stride);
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
    // Pictures of 256 colours or fewer (every indexed mode, most text screens) are written with
    // a palette: the same pixels in a third of the bytes, compressed faster.
    std::vector<png_color> palette;
    std::vector<uint8_t> indices;
    const bool indexed = index_colours(image, palette, indices);
    const bool written = write_rows(out, image, indexed ? &palette : nullptr, indices.data());
    const bool closed = std::fclose(out) == 0;
    return written && closed;
}

}  // namespace z7x
