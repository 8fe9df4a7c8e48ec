// A mode set that clears video memory zeroes only the pages that were written since the last
// clear, so every way to write the memory must say where it wrote. Each writer below puts
// bytes where nothing else has written since its own mode set (a far bank, a low text row of a
// mode without a direct window), so that a writer that forgets to say so leaves them behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "machine/board/Board.h"
#include "platform/PLATFORM.h"
#include "tests/support/SimPc.h"

using namespace z7x;
using z7x::test::int10;
using z7x::test::SimPc;

namespace {

constexpr uint32_t kWindow = 0xA0000;

void bank(uint16_t n) {
    ASSERT_EQ(int10(0x4F05, 0x0000, 0, n).ax, 0x004F) << "bank " << n;
}

// Text mode's odd/even addressing, seen through the banked 64 KB window at A000h.
void odd_even_window(uint16_t n) {
    int10(0x0003);
    PortOutW(0x3CE, 0x0606);  // GC 06h: A000h for 64 KB, odd/even
    bank(n);
}

void set_cursor(uint8_t row, uint8_t col) {
    int10(0x0200, 0, 0, static_cast<uint16_t>(row << 8 | col));
}

const uint8_t kBytes[] = {0x5A, 0xC3, 0x01, 0xFF, 0x80, 0x7E, 0x11};

struct Writer {
    const char* what;
    void (*write)(SimPc&);
};

const Writer kWriters[] = {
    // ---- The board's own power-on state and the registers' raw setters -------------------
    {"the power-on font in plane 2", [](SimPc&) {}},
    {"a raw bank register (as the state file loads it), then a direct store",
     [](SimPc& pc) {
         int10(0x4F02, 0x0101);
         pc.board().set_reg(RegBlock::Gc, 0x10, 0x80 | 50);
         pc.machine().write8(kWindow + 0x10, 0x5A);
     }},
    // ---- CPU stores through the windows, one per write path ------------------------------
    {"packed byte, every plane (the direct window)",
     [](SimPc& pc) {
         int10(0x4F02, 0x0101);
         bank(50);
         pc.machine().write8(kWindow + 0x1234, 0x5A);
     }},
    {"packed byte, the direct window as the mode set left it",
     [](SimPc& pc) {
         int10(0x0013);
         pc.machine().write8(kWindow + 0x100, 0x5A);
     }},
    {"packed byte, part of the map mask",
     [](SimPc& pc) {
         int10(0x4F02, 0x0101);
         PortOutW(0x3C4, 0x0202);  // plane 1 only, before the bank: no direct window there
         bank(51);
         pc.machine().write8(kWindow + 0x2001, 0xC3);
     }},
    {"planar byte",
     [](SimPc& pc) {
         int10(0x0012);
         bank(12);
         pc.machine().write8(kWindow + 5, 0xC3);
     }},
    {"odd/even byte",
     [](SimPc& pc) {
         odd_even_window(10);
         pc.machine().write8(kWindow + 0x101, 0x5A);
     }},
    {"write mode 2 (the general path)",
     [](SimPc& pc) {
         int10(0x0012);
         bank(13);
         PortOutW(0x3CE, 0x0205);
         pc.machine().write8(kWindow + 7, 0x0F);
     }},
    {"write mode 1 (the latches)",
     [](SimPc& pc) {
         int10(0x0012);
         bank(12);
         pc.machine().write8(kWindow, 0xA5);
         int10(0x4F05, 0x0001, 0, 12);  // reads from bank 12: the latches take the byte
         bank(14);
         PortOutW(0x3CE, 0x0105);
         (void)pc.machine().read8(kWindow);
         pc.machine().write8(kWindow + 9, 0x00);
         PortOutW(0x3CE, 0x0005);
         bank(12);
         pc.machine().write8(kWindow, 0x00);  // only bank 14's copy is left
     }},
    {"block store, the direct window",
     [](SimPc& pc) {
         int10(0x4F02, 0x0101);
         bank(60);
         pc.machine().write_block(kWindow + 0xFFF0, kBytes, sizeof kBytes);
     }},
    {"block store, odd/even",
     [](SimPc& pc) {
         odd_even_window(11);
         pc.machine().write_block(kWindow + 0x3000, kBytes, sizeof kBytes);
     }},
    {"block store, planar",
     [](SimPc& pc) {
         int10(0x0012);
         bank(15);
         pc.machine().write_block(kWindow + 0x8000, kBytes, sizeof kBytes);
     }},
    // ---- The video BIOS's own stores -----------------------------------------------------
    {"glyph, planar (AH=09h)",
     [](SimPc&) {
         int10(0x0012);
         int10(0x09DB, 0x000E, 1);  // row 0, column 0
     }},
    {"glyph, CGA 4 colours (AH=09h)",
     [](SimPc&) {
         int10(0x0004);
         set_cursor(24, 39);
         int10(0x09DB, 0x0003, 1);
     }},
    {"glyph, 24-bit colour (AH=0Eh)",
     [](SimPc&) {
         int10(0x4F02, 0x0112);
         set_cursor(29, 70);
         int10(0x0EDB, 0x000C);
     }},
    {"window fill, 16-bit colour (AH=06h, AL=0)",
     [](SimPc&) {
         int10(0x4F02, 0x0111);
         int10(0x0600, 0x0900, 0x1A00, 0x1D4F);
     }},
    {"scroll, planar: the glyph moves up a row (AH=06h)",
     [](SimPc&) {
         int10(0x0012);
         set_cursor(29, 3);
         int10(0x09DB, 0x0007, 1);
         int10(0x0601, 0x0000, 0x0000, 0x1D4F);
     }},
    {"scroll, 24-bit colour (AH=07h)",
     [](SimPc&) {
         int10(0x4F02, 0x0112);
         set_cursor(10, 1);
         int10(0x09DB, 0x000A, 1);
         int10(0x0703, 0x0000, 0x0A00, 0x1D4F);
     }},
    {"text: characters, fill and scroll",
     [](SimPc&) {
         int10(0x0003);
         set_cursor(24, 79);
         int10(0x0941, 0x004E, 1);
         int10(0x0602, 0x1F00, 0x1000, 0x184F);
     }},
    {"text mode set (blank cells, its font)", [](SimPc&) { int10(0x0052); }},
};

// The first byte of video memory that is not zero, or -1.
long first_nonzero(const TrackedBytes& vram) {
    for (size_t i = 0; i < vram.size(); ++i)
        if (vram[i] != 0) return static_cast<long>(i);
    return -1;
}

// Every byte that is not zero lies on a page the memory knows may be non-zero.
void expect_marked(const TrackedBytes& vram, const char* what) {
    for (size_t i = 0; i < vram.size(); ++i)
        if (vram[i] != 0 && !vram.marked(i)) {
            ADD_FAILURE() << what << ": byte " << std::hex << i << " written, page not marked";
            return;
        }
}

}  // namespace

TEST(ModeSetClear, EveryWriterIsZeroedByTheNextClearingModeSet) {
    for (const Writer& w : kWriters) {
        for (uint16_t ax : {0x0012, 0x0013}) {
            SimPc pc([](MachineConfig& c) { c.board.vram_bytes = 4u << 20; });
            const TrackedBytes& vram = pc.board().vram();
            w.write(pc);
            ASSERT_NE(first_nonzero(vram), -1) << w.what << ": wrote nothing";
            expect_marked(vram, w.what);
            int10(ax);
            EXPECT_EQ(first_nonzero(vram), -1) << w.what << ", then mode " << std::hex << ax;
        }
    }
}

TEST(ModeSetClear, ANonClearingModeSetKeepsTheBytesAndTheirMarks) {
    struct Set {
        uint16_t ax, bx;
    };
    for (const Writer& w : kWriters) {
        for (Set keep : {Set{0x0092, 0}, Set{0x4F02, 0x8101}}) {
            SimPc pc([](MachineConfig& c) { c.board.vram_bytes = 4u << 20; });
            const TrackedBytes& vram = pc.board().vram();
            w.write(pc);
            const std::vector<uint8_t> before(vram.begin(), vram.end());
            int10(keep.ax, keep.bx);
            EXPECT_TRUE(std::vector<uint8_t>(vram.begin(), vram.end()) == before)
                << w.what << ", then " << std::hex << keep.ax << " " << keep.bx;
            // The marks outlive a set that keeps memory: the next clear still finds the bytes.
            ASSERT_EQ(int10(0x4F02, 0x0103).ax, 0x004F);
            EXPECT_EQ(first_nonzero(vram), -1) << w.what << ", kept, then cleared";
        }
    }
}
