// PNG files through libpng's simplified writer.
#include "frontend/Png.h"

#include <png.h>

namespace z7x {

bool write_png(const std::filesystem::path& file, const Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() < static_cast<size_t>(image.width) * image.height * 3)
        return false;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    const bool ok = png_image_write_to_file(&png, file.c_str(), 0, image.rgb.data(), 0, nullptr);
    png_image_free(&png);
    return ok;
}

}  // namespace z7x
