// The simulated PC of the refresh tests: a SimPc with the chip model chosen, the program's
// chip global set to match and the trace running from the start.
#pragma once

#include "chip/CHIP.h"
#include "machine/board/Board.h"
#include "tests/support/SimPc.h"

namespace z7x::test {

class RefreshPc : public SimPc {
  public:
    explicit RefreshPc(ChipModel chip = ChipModel::Z7730)
        : SimPc([chip](MachineConfig& c) { c.board.chip = chip; }) {
        iWhatChip = chip == ChipModel::Z7730 ? 1 : 0;
        start_trace();
    }

    uint8_t gc(unsigned index) { return board().reg(RegBlock::Gc, index); }
    void set_gc(unsigned index, uint8_t value) { board().set_reg(RegBlock::Gc, index, value); }
};

}  // namespace z7x::test
