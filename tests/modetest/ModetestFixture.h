// A simulated PC for the mode-test unit tests, with the start-up globals the tests read set to
// a known state and put back afterwards, and helpers to look at video memory and the trace.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "chip/CHIP.h"
#include "machine/bios/TickCount.h"
#include "modetest/MODETEST.h"
#include "platform/PLATFORM.h"
#include "tests/support/SimPc.h"

namespace z7x::test {

// Fills the 80 x 25 text page with a recognisable menu picture, and checks that it is all there.
inline void PaintMenu() {
    for (int i = 0; i < 2000; i++)
        MemWriteW(0xB800, (uint16_t)(2 * i), (uint16_t)(((0x10 + i % 0x60) << 8) | ('A' + i % 26)));
}
inline bool MenuIntact() {
    for (int i = 0; i < 2000; i++)
        if (MemReadW(0xB800, (uint16_t)(2 * i)) !=
            (uint16_t)(((0x10 + i % 0x60) << 8) | ('A' + i % 26)))
            return false;
    return true;
}

class ModetestTest : public ::testing::Test {
  protected:
    explicit ModetestTest(ChipModel chip = ChipModel::Z7730, uint32_t vram = 4u << 20,
                          int heap_fail_from = 0)
        : pc_([&](MachineConfig& c) {
              c.board.chip = chip;
              c.board.vram_bytes = vram;
              c.heap_fail_from = heap_fail_from;
          }) {
        saved_ = {iWhatChip, ChkDbs, CRTCTable, Center};
        iWhatChip = chip == ChipModel::Z7730 ? 1 : 0;
        ChkDbs = 0;
        CRTCTable = 0;
        Center = 0;
    }
    ~ModetestTest() override {
        iWhatChip = saved_[0];
        ChkDbs = saved_[1];
        CRTCTable = saved_[2];
        Center = saved_[3];
    }

    SimPc& pc() { return pc_; }
    z7x::TrackedBytes& vram() { return pc_.board().vram(); }
    int mode() { return pc_.bios().current_mode(); }

    // Milliseconds of virtual time since midnight.
    int64_t now_ms() { return pc_.machine().clock().virtual_ms(); }
    void set_time(int hour, int minute, int second) {
        pc_.machine().clock().set_virtual_ms(((hour * 60 + minute) * 60 + second) * 1000LL);
    }

    // Trace lines that match a prefix.
    std::vector<std::string> TraceLines(const std::string& prefix) {
        std::vector<std::string> lines;
        for (const std::string& l : pc_.trace())
            if (l.rfind(prefix, 0) == 0) lines.push_back(l);
        return lines;
    }
    // The two bank registers as setbank wrote them, one entry per setbank call.
    std::vector<int> BankSelections() {
        std::vector<int> banks;
        const std::vector<std::string>& t = pc_.trace();
        for (size_t i = 0; i + 1 < t.size(); i++)
            if (t[i] == "out 3ce 10" && t[i + 1].rfind("out 3cf ", 0) == 0)
                banks.push_back(std::stoi(t[i + 1].substr(8), nullptr, 16));
        return banks;
    }

  private:
    SimPc pc_;
    std::vector<int16_t> saved_;
};

}  // namespace z7x::test
