// A simulated PC in 80 x 25 colour text mode with a known pattern on the page, for drawing
// windows on it and comparing what changed.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/PLATFORM.h"
#include "tests/support/SimPc.h"
#include "window/WINDOW.h"

namespace z7x::test {

class WindowTest : public ::testing::Test {
  protected:
    using Page = std::array<uint16_t, 80 * 25>;

    explicit WindowTest(int heap_fail_from = 0)
        : pc_([heap_fail_from](MachineConfig& c) { c.heap_fail_from = heap_fail_from; }) {
        INTREGS regs = {};
        regs.ax = 0x0003;
        CallInterrupt(0x10, &regs);
        // Every cell different: character from its position, attribute 0x07 or 0x1A.
        for (int y = 1; y <= 25; ++y)
            for (int x = 1; x <= 80; ++x)
                Poke(x, y, static_cast<uint16_t>(((x + y) % 2 ? 0x0700 : 0x1A00) | ('0' + x % 40)));
    }

    static uint16_t Cell(int x, int y) { return static_cast<uint16_t>(peek(0xB800, Offset(x, y))); }
    static void Poke(int x, int y, uint16_t v) { poke(0xB800, Offset(x, y), v); }
    static uint8_t Chr(int x, int y) { return static_cast<uint8_t>(Cell(x, y) & 0xFF); }
    static uint8_t Attr(int x, int y) { return static_cast<uint8_t>(Cell(x, y) >> 8); }
    static unsigned Offset(int x, int y) {
        return static_cast<unsigned>(((y - 1) * 80 + x - 1) * 2);
    }

    // The characters of columns x0..x1 on row y.
    static std::string Text(int x0, int x1, int y) {
        std::string s;
        for (int x = x0; x <= x1; ++x) s += static_cast<char>(Chr(x, y));
        return s;
    }

    static Page Snapshot() {
        Page p{};
        for (int y = 1; y <= 25; ++y)
            for (int x = 1; x <= 80; ++x) p[(y - 1) * 80 + x - 1] = Cell(x, y);
        return p;
    }

    // The cells that differ from a snapshot, as "(x,y)" for failure messages.
    static std::string Changed(const Page& before) {
        std::string s;
        Page now = Snapshot();
        for (int i = 0; i < 80 * 25; ++i)
            if (now[i] != before[i])
                s += "(" + std::to_string(i % 80 + 1) + "," + std::to_string(i / 80 + 1) + ")";
        return s;
    }

    SimPc& pc() { return pc_; }

  private:
    SimPc pc_;
};

}  // namespace z7x::test
