// The attribute controller: index and data both written to 3C0h through a flip-flop that a
// read of 3DAh puts back into the index state; data read at 3C1h.
#include "machine/board/Board.h"

namespace z7x {

namespace {
constexpr uint8_t kPaletteSource = 0x20;  // index bit 5: the display uses the palette
}

// Power-on values are those of text mode 3.
RegisterFile make_attribute_controller() {
    constexpr Lock N = Lock::None;
    return {
        // first, last, implemented, read-only, lock, keep, power-on
        {0x00, 0x00, 0x3F, 0, N, 0, 0x00},  // palette 0-15
        {0x01, 0x01, 0x3F, 0, N, 0, 0x01}, {0x02, 0x02, 0x3F, 0, N, 0, 0x02},
        {0x03, 0x03, 0x3F, 0, N, 0, 0x03}, {0x04, 0x04, 0x3F, 0, N, 0, 0x04},
        {0x05, 0x05, 0x3F, 0, N, 0, 0x05}, {0x06, 0x06, 0x3F, 0, N, 0, 0x14},
        {0x07, 0x07, 0x3F, 0, N, 0, 0x07}, {0x08, 0x08, 0x3F, 0, N, 0, 0x38},
        {0x09, 0x09, 0x3F, 0, N, 0, 0x39}, {0x0A, 0x0A, 0x3F, 0, N, 0, 0x3A},
        {0x0B, 0x0B, 0x3F, 0, N, 0, 0x3B}, {0x0C, 0x0C, 0x3F, 0, N, 0, 0x3C},
        {0x0D, 0x0D, 0x3F, 0, N, 0, 0x3D}, {0x0E, 0x0E, 0x3F, 0, N, 0, 0x3E},
        {0x0F, 0x0F, 0x3F, 0, N, 0, 0x3F}, {0x10, 0x10, 0xEF, 0, N, 0, 0x0C},  // mode control
        {0x11, 0x11, 0xFF, 0, N, 0, 0x00},                                     // overscan colour
        {0x12, 0x12, 0x3F, 0, N, 0, 0x0F},  // colour plane enable
        {0x13, 0x13, 0x0F, 0, N, 0, 0x08},  // horizontal pixel panning
        {0x14, 0x14, 0x0F, 0, N, 0, 0x00},  // colour select
    };
}

uint8_t Board::attr_in(uint16_t port) {
    if (port == 0x3C0) return attr_index_;
    return attr_.read(attr_index_ & 0x1F);
}

void Board::attr_out(uint16_t port, uint8_t value) {
    if (port != 0x3C0) return;  // 3C1h is read-only
    if (!attr_flip_data_) {
        attr_index_ = value & (0x1F | kPaletteSource);
    } else {
        attr_.write(attr_index_ & 0x1F, value);
    }
    attr_flip_data_ = !attr_flip_data_;
}

// Input status 1: reading it resets the flip-flop. Bits 0 (display inactive) and 3 (vertical
// retrace) change from one read to the next so that loops waiting for either edge end.
uint8_t Board::status_in() {
    attr_flip_data_ = false;
    const unsigned n = status_reads_++;
    uint8_t value = 0;
    if (n & 1) value |= 0x01;
    if (n & 2) value |= 0x08;
    return value;
}

}  // namespace z7x
