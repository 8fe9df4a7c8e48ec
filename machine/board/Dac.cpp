// The DAC: pixel mask at 3C6h, palette ports 3C7h (read index), 3C8h (write index) and 3C9h
// (data, three 6-bit components an entry, the index advancing after the third). While GC 18h
// bit 7 is set, 3C6h is the pixel-format register and palette index 3 is the clock
// synthesiser: its first data byte is N, its second M (bits 0-5) and P (bits 6-7).
#include "machine/board/Board.h"

namespace z7x {

namespace {
constexpr uint8_t kDacExtension = 0x80;  // GC 18h bit 7
constexpr uint8_t kSynthIndex = 3;
}  // namespace

uint8_t Board::dac_in(uint16_t port) {
    const bool extension = (gc_.get(0x18) & kDacExtension) != 0;
    switch (port) {
        case 0x3C6:
            return extension ? dac_format_ : dac_mask_;
        case 0x3C7:
            return dac_reading_ ? 0x03 : 0x00;
        case 0x3C8:
            return dac_write_index_;
        case 0x3C9: {
            if (extension && dac_read_index_ == kSynthIndex) {
                const uint8_t value = dac_read_step_ == 0 ? synth_n_ : synth_mp_;
                if (++dac_read_step_ == 2) dac_read_step_ = 0, ++dac_read_index_;
                return value;
            }
            const uint8_t value = dac_[dac_read_index_][dac_read_step_] ^
                                  dac_fault_bits_[dac_read_index_][dac_read_step_];
            if (++dac_read_step_ == 3) dac_read_step_ = 0, ++dac_read_index_;
            return value;
        }
    }
    return 0xFF;
}

void Board::dac_out(uint16_t port, uint8_t value) {
    const bool extension = (gc_.get(0x18) & kDacExtension) != 0;
    switch (port) {
        case 0x3C6:
            (extension ? dac_format_ : dac_mask_) = value;
            return;
        case 0x3C7:
            dac_read_index_ = value, dac_read_step_ = 0, dac_reading_ = true;
            return;
        case 0x3C8:
            dac_write_index_ = value, dac_write_step_ = 0, dac_reading_ = false;
            return;
        case 0x3C9:
            if (extension && dac_write_index_ == kSynthIndex) {
                (dac_write_step_ == 0 ? synth_n_ : synth_mp_) = value;
                if (++dac_write_step_ == 2) dac_write_step_ = 0, ++dac_write_index_;
                return;
            }
            // The entry changes once all three components are in.
            dac_pending_[dac_write_step_] = value & 0x3F;
            if (++dac_write_step_ == 3) {
                dac_[dac_write_index_] = dac_pending_;
                dac_write_step_ = 0;
                ++dac_write_index_;
            }
            return;
    }
}

}  // namespace z7x
