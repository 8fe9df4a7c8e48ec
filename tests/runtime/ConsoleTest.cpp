// The runtime's console: standard output through DOS, direct writes through the video BIOS,
// rectangles through memory.
#include <gtest/gtest.h>

#include <vector>

#include "machine/bios/VideoBios.h"
#include "platform/PLATFORM.h"
#include "runtime/CONSOLE.h"
#include "runtime/TEXTFILE.h"
#include "tests/support/SimPc.h"

using namespace z7x;
using z7x::test::SimPc;

namespace {
int cursor_col(SimPc& pc) {
    return pc.bios().cursor_col(0);
}
int cursor_row(SimPc& pc) {
    return pc.bios().cursor_row(0);
}
}  // namespace

TEST(Console, PrintfWritesLikeDosStandardOutput) {
    SimPc pc;
    EXPECT_EQ(ConsolePrintf("ab\tc%d\n\t\tx", 5), 9);
    EXPECT_EQ(pc.text_row(1).substr(0, 11), "ab      c5 ");
    EXPECT_EQ(pc.text_row(2).substr(0, 17), "                x");
    EXPECT_EQ(cursor_col(pc), 17);
    EXPECT_EQ(cursor_row(pc), 1);
    // Printed text keeps the attribute of the cells it lands on.
    EXPECT_EQ(pc.attr(1, 1), 0x07);
}

TEST(Console, PrintfLongerThanAnyBuffer) {
    SimPc pc;
    std::string long_text(3000, 'x');
    EXPECT_EQ(ConsolePrintf("%s", long_text.c_str()), 3000);
    EXPECT_EQ(cursor_row(pc), 24);  // scrolled
}

TEST(Console, PrintfDrawsInGraphicsModes) {
    SimPc pc;
    INTREGS r{};
    r.ax = 0x0012;
    CallInterrupt(0x10, &r);
    ConsolePrintf("\n  Mode 12h");
    EXPECT_EQ(cursor_row(pc), 1);
    EXPECT_EQ(cursor_col(pc), 10);
    // Something was drawn on the second text row (scan lines 16 to 31).
    const auto& vram = pc.board().vram();
    bool drawn = false;
    for (size_t o = 16 * 80; o < 32 * 80; ++o)
        for (int p = 0; p < 4; ++p) drawn = drawn || vram[4 * o + p] != 0;
    EXPECT_TRUE(drawn);
}

TEST(Console, ClearBlanksThePageAndHomesTheCursor) {
    SimPc pc;
    ConsolePrintf("hello\nworld");
    ConsoleClear();
    EXPECT_EQ(pc.text_row(1), std::string(80, ' '));
    EXPECT_EQ(pc.text_row(2), std::string(80, ' '));
    EXPECT_EQ(pc.attr(40, 12), 0x07);
    EXPECT_EQ(cursor_col(pc), 0);
    EXPECT_EQ(cursor_row(pc), 0);
}

TEST(Console, DirectWriteUsesTheConsoleAttribute) {
    SimPc pc;
    ConsoleWrite("Allocation Failed ...\n");
    EXPECT_EQ(pc.text_row(1).substr(0, 21), "Allocation Failed ...");
    EXPECT_EQ(pc.attr(1, 1), 0x07);
    EXPECT_EQ(cursor_row(pc), 1);
    ConsoleSetAttribute(0x1F);
    ConsoleWrite("\rX");
    EXPECT_EQ(pc.chr(1, 2), 'X');
    EXPECT_EQ(pc.attr(1, 2), 0x1F);
}

TEST(Console, DirectWriteTabsWrapsAndScrolls) {
    SimPc pc;
    ConsoleWrite("ab\tc\b\bd");  // a tab to column 9; BS twice; d over the last blank
    EXPECT_EQ(pc.text_row(1).substr(0, 9), "ab     dc");
    EXPECT_EQ(cursor_col(pc), 8);
    ConsoleWrite(("\r" + std::string(81, 'w')).c_str());  // the 81st character wraps
    EXPECT_EQ(pc.chr(1, 2), 'w');
    EXPECT_EQ(cursor_row(pc), 1);
    EXPECT_EQ(cursor_col(pc), 1);
    for (int i = 0; i < 30; i++) ConsoleWrite("\n");  // scrolled, the cursor stays on the page
    EXPECT_EQ(cursor_row(pc), 24);
    EXPECT_EQ(pc.text_row(1), std::string(80, ' '));
}

TEST(Console, RectangleSaveAndRestoreRoundTrip) {
    SimPc pc;
    ConsolePrintf("0123456789\nabcdefghij");
    std::vector<unsigned char> saved(4 * 2 * 2);
    ConsoleSaveRect(3, 1, 6, 2, saved.data());
    EXPECT_EQ(saved[0], '2');
    EXPECT_EQ(saved[1], 0x07);
    EXPECT_EQ(saved[8], 'c');
    ConsoleClear();
    ConsoleRestoreRect(3, 1, 6, 2, saved.data());
    EXPECT_EQ(pc.text_row(1).substr(0, 8), "  2345  ");
    EXPECT_EQ(pc.text_row(2).substr(0, 8), "  cdef  ");
}

TEST(Console, RectanglesOffThePageAreClippedSafely) {
    SimPc pc;
    // 3 x 2 cells, half of them off the page: the buffer keeps its layout, nothing is touched
    // outside the page or the buffer.
    std::vector<unsigned char> saved(3 * 2 * 2 + 1, 0xEE);
    ConsoleSaveRect(79, 25, 81, 26, saved.data());
    EXPECT_EQ(saved.back(), 0xEE);
    EXPECT_EQ(saved[4], ' ');  // column 81: blank
    std::vector<unsigned char> full(3 * 2 * 2, 'Z');
    ConsoleRestoreRect(79, 25, 81, 26, full.data());
    EXPECT_EQ(pc.chr(79, 25), 'Z');
    EXPECT_EQ(pc.chr(80, 25), 'Z');
    ConsoleSaveRect(5, 5, 4, 4, nullptr);           // empty rectangle, no buffer
    ConsoleRestoreRect(-3, -3, 0, 0, full.data());  // entirely off the page
    EXPECT_EQ(pc.chr(1, 1), ' ');
}

TEST(Console, UnboundBoundaryIsHarmless) {
    bind_machine(nullptr);
    EXPECT_EQ(PortIn(0x3C5), 0xFF);
    EXPECT_EQ(MemReadW(0xC000, 0), 0xFFFF);
    EXPECT_EQ(DosOpen("x", "r"), nullptr);
    EXPECT_EQ(ConsolePrintf("x"), 1);
}
