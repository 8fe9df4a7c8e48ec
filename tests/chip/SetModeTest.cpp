/*
 * Checks the order of port writes and BIOS calls that SetMode makes and the state it leaves
 * behind. SetMode takes only a mode number, so each test first creates the SimPc it acts on, then
 * looks at the trace or at the board's registers and memory.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "machine/display/Display.h"
#include "modetest/MODETEST.h"
#include "tests/support/SimPc.h"

using namespace z7x;
using z7x::test::SimPc;

namespace {
// Bit 5 (20h) of this sequencer register turns the screen off.
uint8_t clocking_mode(SimPc& pc) {
    return pc.board().reg(RegBlock::Seq, 0x01);
}
}  // namespace

TEST(SetMode, BlanksAroundTheBiosCall) {
    SimPc pc;
    // Taken before the call because the BIOS may load another value: the blanking write is
    // expected to build on this one, the last write on the register as it stands afterwards.
    uint8_t seq1 = clocking_mode(pc);
    pc.start_trace();
    SetMode(0x12);
    char on[16], off[16];
    std::snprintf(on, sizeof on, "out 3c5 %02x", seq1 | 0x20);
    std::snprintf(off, sizeof off, "out 3c5 %02x", clocking_mode(pc));
    const auto& t = pc.trace();
    ASSERT_EQ(t.size(), 7u);
    EXPECT_EQ(t[0], "out 3c4 01");
    EXPECT_EQ(t[1].substr(0, 7), "in 3c5 ");
    EXPECT_EQ(t[2], on);
    EXPECT_EQ(t[3], "int 10 ax=0012 bx=0000 cx=0000 dx=0000");
    EXPECT_EQ(t[4], "out 3c4 01");
    EXPECT_EQ(t[6], off);
}

TEST(SetMode, TakesTheVesaPathFrom100h) {
    struct Case {
        int mode;
        const char* call;
    };
    // FFh and 100h are the two sides of the border: the first goes into AX as it is, the second
    // into BX with AX=4F02h.
    for (Case c : {Case{0x100, "int 10 ax=4f02 bx=0100 cx=0000 dx=0000"},
                   Case{0x101, "int 10 ax=4f02 bx=0101 cx=0000 dx=0000"},
                   Case{0xFF, "int 10 ax=00ff bx=0000 cx=0000 dx=0000"},
                   Case{0x03, "int 10 ax=0003 bx=0000 cx=0000 dx=0000"}}) {
        SimPc pc;
        pc.start_trace();
        SetMode(c.mode);
        EXPECT_NE(std::find(pc.trace().begin(), pc.trace().end(), c.call), pc.trace().end())
            << std::hex << c.mode;
    }
}

TEST(SetMode, LeavesTheScreenOnWhateverTheBiosDid) {
    for (int mode : {0x03, 0x12, 0x13, 0x52, 0x101, 0x100, 0xFF, 0x7F}) {
        SimPc pc;
        // The screen was off before: the mode set still ends with it on.
        PortOut(0x3C4, 0x01);
        PortOut(0x3C5, PortIn(0x3C5) | 0x20);
        SetMode(mode);
        EXPECT_EQ(clocking_mode(pc) & 0x20, 0) << std::hex << mode;
    }
}

TEST(SetMode, StartsFromAClearedScreen) {
    SimPc pc;
    auto& vram = pc.board().vram();
    // A nonzero fill, so that memory left untouched cannot pass for cleared.
    vram.fill(0, vram.size(), 0x5A);
    SetMode(0x101);
    EXPECT_TRUE(std::all_of(vram.begin(), vram.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(geometry(pc.board()).graphics);
    SetMode(0x03);
    EXPECT_EQ(pc.text_row(1), std::string(80, ' '));
    EXPECT_EQ(pc.bios().current_mode(), 0x03);
}
