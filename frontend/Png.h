// PNG files of the display's pictures.
#pragma once

#include <filesystem>

#include "machine/display/Display.h"

namespace z7x {

// Writes an RGB picture as a PNG file; false when the file cannot be written.
bool write_png(const std::filesystem::path& file, const Image& image);

}  // namespace z7x
