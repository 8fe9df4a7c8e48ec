// Placeholder until tools/mkfont has generated the glyphs: every glyph blank.
#include "machine/FontData.h"

namespace z7x {

const uint8_t kFont8x8[256 * 8] = {};
const uint8_t kFont8x14[256 * 14] = {};
const uint8_t kFont8x16[256 * 16] = {};

}  // namespace z7x
