// What the fuzz targets share: one simulated PC per chip model for the whole fuzzing process,
// bound to the platform boundary on demand, with keys that never run out.
#pragma once

#include <cstdint>
#include <string>

#include "machine/board/Board.h"
#include "machine/Machine.h"
#include "platform/host/HostBinding.h"
#include "runtime/START.h"
#include "shell/MMODE.h"
#include "tests/support/ProgramReset.h"
#include "tests/support/SimPc.h"

namespace z7x::fuzz {

// Answers every key wait: Esc, then 'n', over and over, so that menus close, pauses end and the
// closing question is answered No.
class EndlessKeys : public KeySource {
  public:
    std::optional<uint16_t> next_key(bool) override {
        return (count_++ & 1) ? uint16_t{0x316E} : uint16_t{0x011B};
    }

  private:
    uint64_t count_ = 0;
};

// The PC of chip `chip` (Z7730 with 4 MB or Z7710 with 2 MB), bound to the boundary, keys that
// never run out, the program's state reset and its start-up globals set to match the board.
inline test::SimPc& fuzz_pc(ChipModel chip = ChipModel::Z7730) {
    static EndlessKeys keys;
    static test::SimPc* pcs[2] = {};
    int i = chip == ChipModel::Z7730 ? 1 : 0;
    if (!pcs[i]) {
        pcs[i] = new test::SimPc([chip](MachineConfig& c) {
            c.board.chip = chip;
            c.board.vram_bytes = chip == ChipModel::Z7730 ? 4u << 20 : 2u << 20;
        });
    }
    test::SimPc& pc = *pcs[i];
    bind_machine(&pc.machine());
    ResetRuntime();
    pc.machine().set_key_source(&keys);
    test::reset_program_state();
    iWhatChip = static_cast<int16_t>(i);
    iCurrentRAMSize = static_cast<int16_t>(i ? 3 : 2);
    return pc;
}

// Runs a program entry point; the program's own exit (DosExit) ends it like a return.
template <typename F>
void run_program(F&& f) {
    try {
        f();
    } catch (const ProgramExit&) {
    }
}

}  // namespace z7x::fuzz
