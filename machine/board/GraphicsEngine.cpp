// The graphics engine's word ports at base + C4h (15 indexed registers), base + C6h (one plain
// register) and base + CCh (12 indexed registers). The base is 2300h; the Z7730 takes its high
// byte from GC 22h. The engine draws nothing on this board: its registers only hold values.
#include "machine/board/Board.h"

#include <utility>

namespace z7x {

uint16_t Board::ge_base() const {
    if (chip_ == ChipModel::Z7730) return static_cast<uint16_t>(gc_.get(0x22) << 8);
    return 0x2300;
}

// The VGA's own ports win over an engine base that would overlap them.
bool Board::is_ge_port(uint16_t port) const {
    if (port >= 0x3B0 && port <= 0x3DF) return false;
    const uint16_t base = ge_base();
    if (port < base) return false;
    const uint16_t offset = port - base;
    return offset == 0xC4 || offset == 0xC5 || offset == 0xC6 || offset == 0xC7 || offset == 0xCC ||
           offset == 0xCD;
}

GeRegisterFile* Board::ge_file(RegBlock block) {
    return const_cast<GeRegisterFile*>(std::as_const(*this).ge_file(block));
}

const GeRegisterFile* Board::ge_file(RegBlock block) const {
    switch (block) {
        case RegBlock::GeC6:
            return &ge_c6_;
        case RegBlock::GeC4:
            return &ge_c4_;
        case RegBlock::GeCC:
            return &ge_cc_;
        default:
            return nullptr;
    }
}

// `port` is a word port of the engine (is_ge_port, even offset).
uint16_t Board::ge_in(uint16_t port) {
    switch (port - ge_base()) {
        case 0xC4:
            return ge_c4_.read();
        case 0xC6:
            return ge_c6_.read();
        default:
            return ge_cc_.read();
    }
}

void Board::ge_out(uint16_t port, uint16_t value) {
    switch (port - ge_base()) {
        case 0xC4:
            ge_c4_.write(value);
            return;
        case 0xC6:
            ge_c6_.write(value);
            return;
        default:
            ge_cc_.write(value);
            return;
    }
}

}  // namespace z7x
