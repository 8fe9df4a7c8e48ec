// The sequencer (3C4h index, 3C5h data) and the Miscellaneous Output register (3C2h write,
// 3CCh read).
#include "machine/board/Board.h"
#include "machine/board/RegisterBits.h"

namespace z7x {

// Power-on values are those of text mode 3.
RegisterFile make_sequencer() {
    return {
        // first, last, implemented, read-only, lock, keep, power-on
        {0x00, 0x00, 0x03, 0x00, Lock::None, 0, 0x03},  // reset
        {0x01, 0x01, 0x3D, 0x00, Lock::None, 0, 0x00},  // clocking mode (bit 5 screen off)
        {0x02, 0x02, 0x0F, 0x00, Lock::None, 0, 0x03},  // map mask
        {0x03, 0x03, 0x3F, 0x00, Lock::None, 0, 0x00},  // character map select
        {0x04, 0x04, 0x0E, 0x00, Lock::None, 0, 0x02},  // memory mode (bit 2 planar, 3 chain-4)
    };
}

// Bit 4 of the Miscellaneous Output register does not exist on a VGA and reads 0.
RegisterFile make_misc_output() {
    return {{0x00, 0x00, 0xEF, 0x00, Lock::None, 0, 0x67}};
}

uint8_t Board::seq_in(uint16_t port) {
    if (port == 0x3C4) return seq_index_;
    return seq_.read(seq_index_);
}

void Board::seq_out(uint16_t port, uint8_t value) {
    if (port == 0x3C4) {
        seq_index_ = value;
        return;
    }
    seq_.write(seq_index_, value);
    if (seq_index_ == seq::kMapMask)
        update_map_mask();
    else if (seq_index_ == seq::kMemoryMode)
        update_memory_map();
}

}  // namespace z7x
