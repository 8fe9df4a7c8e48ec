#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "machine/display/Display.h"
#include "machine/bios/StandardTimings.h"
#include "machine/bios/VideoBios.h"
#include "platform/PLATFORM.h"
#include "tests/support/SimPc.h"

using namespace z7x;
using z7x::test::int10;
using z7x::test::SimPc;

namespace {

uint8_t gc(SimPc& pc, unsigned i) {
    return pc.board().reg(RegBlock::Gc, i);
}
uint8_t crtc(SimPc& pc, unsigned i) {
    return pc.board().reg(RegBlock::Crtc, i);
}

// Colour of a pixel in a 16-colour planar mode with `pitch` bytes a line.
int planar_pixel(SimPc& pc, int x, int y, int pitch) {
    const auto& vram = pc.board().vram();
    size_t o = static_cast<size_t>(y) * pitch + x / 8;
    int c = 0;
    for (int p = 0; p < 4; ++p) c |= ((vram[4 * o + p] >> (7 - x % 8)) & 1) << p;
    return c;
}

}  // namespace

// ---- Mode set ------------------------------------------------------------------------------

TEST(BiosModeSet, LeavesTheAttributeFlipFlopAtTheIndexState) {
    for (uint16_t mode : {0x0003, 0x0012, 0x0013}) {
        SimPc pc;
        PortIn(0x3DA);
        PortOut(0x3C0, 0x05);  // leave the flip-flop at the data state before the call
        int10(mode);
        // The border write of the mode-test frame: index 11h with the display kept on, data 3Fh.
        PortOut(0x3C0, 0x31);
        PortOutW(0x3C0, 0x003F);
        EXPECT_EQ(pc.board().reg(RegBlock::Attr, 0x11), 0x3F) << "mode " << mode;
    }
}

TEST(BiosModeSet, ClearsVideoMemoryUnlessAskedNotTo) {
    struct Case {
        uint16_t ax, bx;
        bool cleared;
    };
    for (Case c : {Case{0x0012, 0, true}, Case{0x0092, 0, false}, Case{0x4F02, 0x0101, true},
                   Case{0x4F02, 0x8101, false}}) {
        SimPc pc;
        auto& vram = pc.board().vram();
        vram.fill(0, vram.size(), 0xAA);
        int10(c.ax, c.bx);
        bool zero = std::all_of(vram.begin(), vram.end(), [](uint8_t b) { return b == 0; });
        EXPECT_EQ(zero, c.cleared) << std::hex << c.ax << " " << c.bx;
        EXPECT_EQ((pc.machine().conventional_memory()[bda::kVideoControl] & 0x80) != 0, !c.cleared);
    }
}

TEST(BiosModeSet, TextModeHasBlankCellsAndTheFontInPlaneTwo) {
    SimPc pc;
    int10(0x0013);
    int10(0x0003);
    const auto& vram = pc.board().vram();
    const uint8_t* font = Board::font_data(16);
    ASSERT_NE(font, nullptr);
    for (int c : {0x00, 0x41, 0xB2, 0xFF})
        for (int line = 0; line < 16; ++line)
            EXPECT_EQ(vram[4 * (c * 32 + line) + 2], font[c * 16 + line]) << c << " " << line;
    EXPECT_EQ(pc.text_row(1), std::string(80, ' '));
    EXPECT_EQ(pc.attr(80, 25), 0x07);
    TextPage page = text_page(pc.board());
    EXPECT_EQ(page.cols, 80);
    EXPECT_EQ(page.rows, 25);
}

TEST(BiosModeSet, LoadsThePaletteOfEachKindOfMode) {
    struct Case {
        uint16_t mode;
        int entry;
        std::array<uint8_t, 3> rgb;
    };
    for (Case c : {Case{0x03, 0x07, {0x2A, 0x2A, 0x2A}}, Case{0x03, 0x3F, {0x3F, 0x3F, 0x3F}},
                   Case{0x03, 0x14, {0x2A, 0x15, 0x00}},  // brown
                   Case{0x04, 0x13, {0x15, 0x3F, 0x3F}},  // bright cyan of CGA palette 1
                   Case{0x0D, 0x16, {0x3F, 0x3F, 0x15}},  // yellow of the 200-line modes
                   Case{0x13, 0x0E, {0x3F, 0x3F, 0x15}},  // the 16 colours come first
                   Case{0x13, 0x1F, {0x3F, 0x3F, 0x3F}},  // end of the grey ramp
                   Case{0x13, 0x20, {0x00, 0x00, 0x3F}},  // first hue: blue
                   Case{0x13, 0x28, {0x3F, 0x00, 0x00}},  // red
                   Case{0x13, 0xF8, {0x00, 0x00, 0x00}}}) {
        SimPc pc;
        int10(c.mode);
        EXPECT_EQ(pc.board().dac()[c.entry], c.rgb) << std::hex << c.mode << " " << c.entry;
        EXPECT_EQ(pc.board().dac_pixel_mask(), 0xFF);
    }
}

TEST(BiosModeSet, SelectsBankZeroAndRestoresTheProtectRegister) {
    SimPc pc;
    PortOut(0x3CE, 0xFF);
    PortOut(0x3CF, 0x03);
    PortOut(0x3CE, 0x10);
    PortOut(0x3CF, 0x85);
    PortOut(0x3CE, 0x11);
    PortOut(0x3CF, 0x85);
    PortOut(0x3CE, 0xFF);
    PortOut(0x3CF, 0x00);
    int10(0x4F02, 0x0101);
    EXPECT_EQ(gc(pc, 0x10), 0x00);
    EXPECT_EQ(gc(pc, 0x11), 0x00);
    EXPECT_EQ(gc(pc, 0xFF), 0x00);
}

TEST(BiosModeSet, HiColourModesSetTheDacPixelFormatAndTextModesClearIt) {
    SimPc pc([](MachineConfig& c) { c.board.vram_bytes = 4u << 20; });
    struct Case {
        uint16_t mode;
        uint8_t format, cycles;
    };
    for (Case c : {Case{0x110, 1, 1}, Case{0x111, 2, 1}, Case{0x115, 3, 2}, Case{0x101, 0, 0}}) {
        int10(0x4F02, c.mode);
        EXPECT_EQ(pc.board().dac_pixel_format(), c.format) << std::hex << c.mode;
        EXPECT_EQ(gc(pc, 0x15) & 7, c.cycles) << std::hex << c.mode;
        EXPECT_EQ(gc(pc, 0x18) & 0x80, 0) << "DAC extension access left open";
        int10(0x0003);
        EXPECT_EQ(pc.board().dac_pixel_format(), 0);
    }
}

TEST(BiosModeSet, VesaModesMustFitInTheMemoryPresent) {
    struct Case {
        uint32_t vram;
        uint16_t mode;
        bool fits;
    };
    for (Case c :
         {Case{512u << 10, 0x101, true}, Case{512u << 10, 0x103, true},
          Case{512u << 10, 0x105, false}, Case{512u << 10, 0x102, true},
          Case{512u << 10, 0x104, true}, Case{512u << 10, 0x106, false},
          Case{1u << 20, 0x105, true}, Case{1u << 20, 0x107, false}, Case{1u << 20, 0x112, true},
          Case{1u << 20, 0x115, false}, Case{2u << 20, 0x120, true}, Case{2u << 20, 0x117, true},
          Case{2u << 20, 0x118, false}, Case{2u << 20, 0x11A, false}, Case{4u << 20, 0x11A, true},
          Case{4u << 20, 0x118, true}}) {
        SimPc pc([&](MachineConfig& m) { m.board.vram_bytes = c.vram; });
        auto& vram = pc.board().vram();
        vram.set(4 * 5, 'X');  // a character on the text page
        uint8_t cr13 = crtc(pc, 0x13);
        INTREGS r = int10(0x4F02, c.mode);
        EXPECT_EQ(r.ax, c.fits ? 0x004F : 0x014F) << std::hex << c.mode << " in " << c.vram;
        if (!c.fits) {
            EXPECT_EQ(pc.bios().current_mode(), 0x03);
            EXPECT_EQ(crtc(pc, 0x13), cr13);
            EXPECT_EQ(vram[4 * 5], 'X') << "memory cleared by a failed mode set";
        } else {
            EXPECT_EQ(pc.bios().current_mode(), c.mode);
        }
    }
}

TEST(BiosModeSet, ModesItDoesNotHaveChangeNothing) {
    SimPc pc;
    EXPECT_EQ(int10(0x4F02, 0x0100).ax, 0x014F);
    EXPECT_EQ(int10(0x4F02, 0x4101).ax, 0x014F);  // no linear frame buffer
    int10(0x00FF);
    int10(0x0020);
    EXPECT_EQ(pc.bios().current_mode(), 0x03);
    EXPECT_FALSE(geometry(pc.board()).graphics);
}

TEST(BiosModeSet, VesaTimingFollowsTheRefreshCodeOfTheResolution) {
    struct Case {
        uint16_t mode;
        int hres;
        uint8_t gc13, gc28;
        int code;
    };
    for (Case c : {Case{0x101, 640, 0x20, 0x00, 2}, Case{0x103, 800, 0x08, 0x00, 2},
                   Case{0x105, 1024, 0x03, 0x00, 3}, Case{0x107, 1280, 0x40, 0x00, 1},
                   Case{0x120, 1600, 0x00, 0x02, 2}, Case{0x111, 640, 0x10, 0x00, 1}}) {
        SimPc pc([](MachineConfig& m) { m.board.vram_bytes = 4u << 20; });
        PortOut(0x3CE, 0xFF);
        PortOut(0x3CF, 0x03);
        PortOut(0x3CE, 0x13);
        PortOut(0x3CF, c.gc13);
        PortOut(0x3CE, 0x28);
        PortOut(0x3CF, c.gc28);
        int10(0x4F02, c.mode);
        Timing t = timing(pc.board());
        const StandardTiming& want = standard_timing(c.hres, c.code);
        EXPECT_NEAR(t.vfreq_hz, want.vfreq_hz(), 0.5) << std::hex << c.mode;
        EXPECT_NEAR(t.hfreq_khz, want.hfreq_khz(), 0.5) << std::hex << c.mode;
    }
}

// ---- Cursor and characters -----------------------------------------------------------------

TEST(BiosText, CursorPositionAndShape) {
    SimPc pc;
    int10(0x0200, 0x0000, 0, 0x0A05);  // row 10, column 5
    INTREGS r = int10(0x0300);
    EXPECT_EQ(r.dx, 0x0A05);
    uint16_t pos = static_cast<uint16_t>(crtc(pc, 0x0E) << 8 | crtc(pc, 0x0F));
    EXPECT_EQ(pos, 10 * 80 + 5);
    int10(0x0100, 0, 0x0100);  // start 1, end 0: no cursor on VGA
    EXPECT_EQ(crtc(pc, 0x0A) & 0x1F, 1);
    EXPECT_EQ(crtc(pc, 0x0B) & 0x1F, 0);
    EXPECT_EQ(int10(0x0300).cx, 0x0100);
}

// Function 01h keeps the shape as asked (function 03h answers it) and gives the CRTC the lines a
// VGA BIOS gives it: with cursor emulation on (40:87h bit 0 clear), a shape for the CGA's 8-line
// cell as the same kind of cursor on the mode's cell.
struct ShapeCase {
    const char* name;
    uint8_t mode;  // 03h and 07h: 16-line cells, 52h: 8
    uint16_t cx;   // start line high, end line low
    bool emulation;
    uint8_t start, end;  // CRTC 0Ah (bits 0-5) and 0Bh (bits 0-4)
};

class BiosCursorShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(BiosCursorShape, CrtcLinesForTheCell) {
    const ShapeCase& c = GetParam();
    SimPc pc;
    int10(c.mode);
    if (!c.emulation) {
        auto& ram = pc.machine().conventional_memory();
        ram[bda::kVideoControl] |= bda::kNoCursorEmulation;
    }
    int10(0x0100, 0, c.cx);
    EXPECT_EQ(int10(0x0300).cx, c.cx);
    EXPECT_EQ(crtc(pc, 0x0A) & 0x3F, c.start);
    EXPECT_EQ(crtc(pc, 0x0B) & 0x1F, c.end);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, BiosCursorShape,
    ::testing::Values(ShapeCase{"Underline", 0x03, 0x0607, true, 0x0D, 0x0E},
                      ShapeCase{"UnderlineForTheCellAlready", 0x03, 0x0D0E, true, 0x0D, 0x0E},
                      ShapeCase{"OneLineAtTheBottom", 0x03, 0x0707, true, 0x0E, 0x0E},
                      ShapeCase{"ThreeLinesAtTheBottom", 0x03, 0x0507, true, 0x0C, 0x0E},
                      ShapeCase{"FullBlock", 0x03, 0x0007, true, 0x00, 0x0F},
                      ShapeCase{"FourLinesFromLineTwo", 0x03, 0x0205, true, 0x02, 0x0F},
                      ShapeCase{"LowerHalf", 0x03, 0x0407, true, 0x08, 0x0F},
                      ShapeCase{"TopOfTheCell", 0x03, 0x0103, true, 0x01, 0x03},
                      ShapeCase{"StartAfterEndAtLineZero", 0x03, 0x0100, true, 0x01, 0x00},
                      ShapeCase{"StartAfterEnd", 0x03, 0x0702, true, 0x02, 0x0F},
                      ShapeCase{"PastTheCell", 0x03, 0x1212, true, 0x0E, 0x0E},
                      ShapeCase{"TurnedOff", 0x03, 0x2607, true, 0x26, 0x07},
                      ShapeCase{"WithoutEmulation", 0x03, 0x0607, false, 0x06, 0x07},
                      ShapeCase{"MonochromeUnderline", 0x07, 0x0B0C, true, 0x0D, 0x0E},
                      ShapeCase{"EightLineCell", 0x52, 0x0607, true, 0x06, 0x07}),
    [](const auto& info) { return std::string(info.param.name); });

// A text mode set gives the cursor the default shape, the underline (0607h; 0B0Ch, the MDA's, in
// the monochrome mode), with the CRTC lines that the mode's own register values have.
TEST(BiosText, ModeSetGivesTheUnderlineOfTheCell) {
    struct Case {
        uint8_t mode;
        uint16_t shape;
        uint8_t start, end;
    };
    for (const Case& c : {Case{0x00, 0x0607, 0x0D, 0x0E}, Case{0x03, 0x0607, 0x0D, 0x0E},
                          Case{0x07, 0x0B0C, 0x0D, 0x0E}, Case{0x50, 0x0607, 0x0D, 0x0E},
                          Case{0x52, 0x0607, 0x06, 0x07}}) {
        SimPc pc;
        int10(0x0100, 0, 0x0100);
        int10(c.mode);
        EXPECT_EQ(int10(0x0300).cx, c.shape) << std::hex << int{c.mode};
        EXPECT_EQ(crtc(pc, 0x0A), c.start) << std::hex << int{c.mode};
        EXPECT_EQ(crtc(pc, 0x0B), c.end) << std::hex << int{c.mode};
    }
}

// In a graphics mode the shape is kept for the next text mode; the CRTC is not touched.
TEST(BiosText, CursorShapeInAGraphicsMode) {
    SimPc pc;
    int10(0x0012);
    const uint8_t start = crtc(pc, 0x0A), end = crtc(pc, 0x0B);
    int10(0x0100, 0, 0x0007);
    EXPECT_EQ(int10(0x0300).cx, 0x0007);
    EXPECT_EQ(crtc(pc, 0x0A), start);
    EXPECT_EQ(crtc(pc, 0x0B), end);
}

TEST(BiosText, WriteCharacterWithAndWithoutAttribute) {
    SimPc pc;
    int10(0x0200, 0, 0, 0x0102);  // row 1, column 2 (0-based)
    int10(0x0941, 0x001E, 3);     // 'A' three times in yellow on blue
    int10(0x0A42, 0x000F, 1);     // 'B' over the first, attribute kept
    EXPECT_EQ(pc.text_row(2).substr(0, 6), "  BAA ");
    EXPECT_EQ(pc.attr(3, 2), 0x1E);
    EXPECT_EQ(pc.attr(5, 2), 0x1E);
    EXPECT_EQ(pc.attr(6, 2), 0x07);
    EXPECT_EQ(int10(0x0300).dx, 0x0102);  // the cursor does not move
}

TEST(BiosText, TeletypeInterpretsControlsAndScrolls) {
    SimPc pc;
    for (char c : std::string("AB\bC\r\nD\a")) int10(static_cast<uint16_t>(0x0E00 | uint8_t(c)));
    EXPECT_EQ(pc.text_row(1).substr(0, 3), "AC ");
    EXPECT_EQ(pc.text_row(2).substr(0, 2), "D ");
    EXPECT_EQ(int10(0x0300).dx, 0x0101);
    // At the last row a line feed scrolls the page up.
    int10(0x0200, 0, 0, 0x1800);
    int10(0x0E5A);  // 'Z' on row 25
    int10(0x0E0A);
    EXPECT_EQ(pc.text_row(24)[0], 'Z');
    EXPECT_EQ(pc.text_row(1).substr(0, 2), "D ");
    EXPECT_EQ(int10(0x0300).dx, 0x1801);
    // Writing past the last column wraps to the next line.
    int10(0x0200, 0, 0, 0x054F);
    int10(0x0E31);
    int10(0x0E32);
    EXPECT_EQ(pc.chr(80, 6), '1');
    EXPECT_EQ(pc.chr(1, 7), '2');
}

TEST(BiosText, ScrollWindowUpAndDown) {
    SimPc pc;
    for (int row = 0; row < 5; ++row) {
        int10(0x0200, 0, 0, static_cast<uint16_t>(row << 8));
        int10(static_cast<uint16_t>(0x0930 + row), 0x0007, 4);
    }
    int10(0x0601, 0x1F00, 0x0001, 0x0302);  // rows 0-3, columns 1-2, one line up, blank in 1Fh
    EXPECT_EQ(pc.text_row(1).substr(0, 4), "0110");
    EXPECT_EQ(pc.text_row(3).substr(0, 4), "2332");
    EXPECT_EQ(pc.text_row(4).substr(0, 4), "3  3");
    EXPECT_EQ(pc.attr(2, 4), 0x1F);
    int10(0x0701, 0x0700, 0x0000, 0x0403);  // rows 0-4 down by one
    EXPECT_EQ(pc.text_row(1).substr(0, 4), "    ");
    EXPECT_EQ(pc.text_row(2).substr(0, 4), "0110");
    int10(0x0600, 0x0700, 0x0000, 0x184F);  // AL = 0 clears the window
    EXPECT_EQ(pc.text_row(2), std::string(80, ' '));
}

TEST(BiosText, GraphicsModesDrawTheGlyphInTheColourOfBl) {
    const uint8_t* font8 = Board::font_data(8);
    const uint8_t* font16 = Board::font_data(16);
    ASSERT_TRUE(font8 && font16);
    {
        SimPc pc;
        int10(0x0012);
        int10(0x0200, 0, 0, 0x0001);  // column 1
        int10(0x0941, 0x000E, 1);
        for (int line = 0; line < 16; ++line)
            for (int x = 0; x < 8; ++x) {
                bool on = (font16['A' * 16 + line] >> (7 - x)) & 1;
                EXPECT_EQ(planar_pixel(pc, 8 + x, line, 80), on ? 0x0E : 0) << x << "," << line;
            }
    }
    {
        SimPc pc;
        int10(0x0013);
        int10(0x0E41, 0x0028);  // teletype in colour 28h
        const auto& vram = pc.board().vram();
        for (int line = 0; line < 8; ++line)
            for (int x = 0; x < 8; ++x) {
                bool on = (font8['A' * 8 + line] >> (7 - x)) & 1;
                EXPECT_EQ(vram[line * 320 + x], on ? 0x28 : 0) << x << "," << line;
            }
        EXPECT_EQ(int10(0x0300).dx, 0x0001);
    }
    {
        SimPc pc;
        int10(0x0004);
        int10(0x0ADB, 0x0003, 1);  // a full block in colour 3: every pixel of the cell set
        EXPECT_EQ(pc.machine().read8(0xB8000), 0xFF);
        EXPECT_EQ(pc.machine().read8(0xB8001), 0xFF);
        EXPECT_EQ(pc.machine().read8(0xBA000), 0xFF);  // line 1: the odd bank
    }
    {
        SimPc pc;
        int10(0x0006);  // 640x200: one bit a pixel, plane 0 alone
        int10(0x0200, 0, 0, 0x0002);
        int10(0x0ADB, 0x0001, 1);
        EXPECT_EQ(pc.machine().read8(0xB8002), 0xFF);
        EXPECT_EQ(pc.machine().read8(0xBA002), 0xFF);
        EXPECT_EQ(pc.machine().read8(0xB8003), 0x00);
    }
}

TEST(BiosText, ScrollsInGraphicsModes) {
    SimPc pc;
    int10(0x0013);
    int10(0x0200, 0, 0, 0x1800);  // last row
    int10(0x0EDB, 0x0005);        // full block in colour 5
    int10(0x0E0A, 0x0005);
    const auto& vram = pc.board().vram();
    EXPECT_EQ(vram[23 * 8 * 320], 5);  // moved up one row
    EXPECT_EQ(vram[24 * 8 * 320], 0);
}

// Scrolling, filling and XOR glyphs in every graphics layout: what the window's cells held moves
// pixel for pixel, the rows left behind take the fill colour, and a glyph drawn twice in XOR
// leaves the cell as it was.
struct GraphicsCase {
    const char* what;
    uint16_t ax, bx;  // the mode set (AH = 00h, or 4F02h with BX)
    int cell_h;       // lines a character row
};

const GraphicsCase kGraphicsCases[] = {
    {"CGA 320x200 4 colours", 0x0004, 0, 8},
    {"CGA 640x200 2 colours", 0x0006, 0, 8},
    {"planar 320x200", 0x000D, 0, 8},
    {"planar 640x480", 0x0012, 0, 16},
    {"packed 320x200", 0x0013, 0, 8},
    {"packed 640x480", 0x4F02, 0x0101, 16},
    {"direct 640x480 16 bits", 0x4F02, 0x0111, 16},
    {"direct 640x480 24 bits", 0x4F02, 0x0112, 16},
};

// The picture's pixels (as RGB) of character rows `top` to `bottom`, columns 1 to 4.
std::vector<uint32_t> cells(SimPc& pc, const GraphicsCase& c, int top, int bottom) {
    const Image image = render(pc.board());
    std::vector<uint32_t> out;
    for (int y = top * c.cell_h; y < (bottom + 1) * c.cell_h; ++y)
        for (int x = 8; x < 5 * 8; ++x) {
            const uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
            out.push_back(static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]));
        }
    return out;
}

TEST(BiosText, GraphicsWindowsScrollFillAndXorInEveryLayout) {
    for (const GraphicsCase& c : kGraphicsCases) {
        SimPc pc;
        int10(c.ax, c.bx);
        // Rows 1 to 3 of columns 1 to 4: glyphs in three colours over a background of colour 1.
        int10(0x0600, 0x0100, 0x0101, 0x0304);
        const char* text[] = {"Ag#", "\xDBx@", "w|Q"};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                int10(0x0200, 0, 0, static_cast<uint16_t>((row + 1) << 8 | (col + 1)));
                int10(static_cast<uint16_t>(0x0900 | uint8_t(text[row][col])),
                      static_cast<uint16_t>(2 + row + col), 1);
            }
        const std::vector<uint32_t> before = cells(pc, c, 1, 3);
        // Up one line within rows 0 to 3: rows 1-3 move to 0-2, row 3 is filled with colour 3.
        int10(0x0601, 0x0300, 0x0001, 0x0304);
        const std::vector<uint32_t> moved = cells(pc, c, 0, 2);
        EXPECT_EQ(moved, before) << c.what;
        const std::vector<uint32_t> blank = cells(pc, c, 3, 3);
        EXPECT_TRUE(std::all_of(blank.begin(), blank.end(), [&](uint32_t v) {
            return v == blank[0];
        })) << c.what;
        EXPECT_NE(blank[0], cells(pc, c, 5, 5)[0]) << c.what << ": the fill has its colour";
        // Down again: rows 0-2 back to 1-3.
        int10(0x0701, 0x0300, 0x0001, 0x0304);
        EXPECT_EQ(cells(pc, c, 1, 3), before) << c.what;
        // A glyph in XOR (BL bit 7), twice: the cell as it was.
        if (c.ax < 0x0013) {
            int10(0x0200, 0, 0, 0x0202);
            int10(0x0941, 0x0085, 1);
            EXPECT_NE(cells(pc, c, 1, 3), before) << c.what << ": XOR draws";
            int10(0x0941, 0x0085, 1);
            EXPECT_EQ(cells(pc, c, 1, 3), before) << c.what << ": XOR twice";
        }
    }
}

// ---- Font pointers and the character-set services ------------------------------------------

TEST(BiosServices, FontPointersPointIntoTheRom) {
    SimPc pc;
    struct Case {
        uint8_t bh;
        int height;
    };
    for (Case c : {Case{0x02, 14}, Case{0x03, 8}, Case{0x06, 16}}) {
        INTREGS r{};
        r.ax = 0x1130;
        r.bx = static_cast<uint16_t>(c.bh << 8);
        r.bp = 0x1234;
        CallInterrupt(0x10, &r);
        EXPECT_EQ(r.es, 0xC000);
        EXPECT_EQ(r.bp, pc.board().font_offset(c.height));
        EXPECT_EQ(r.cx, 16);  // the height of the font on screen in mode 03h
        const uint8_t* font = Board::font_data(c.height);
        for (int i : {'A' * c.height, 0xB2 * c.height + 3})
            EXPECT_EQ(MemReadB(r.es, static_cast<uint16_t>(r.bp + i)), font[i]) << c.height;
    }
}

TEST(BiosServices, CharacterSetServicesAnswerAsConfigured) {
    {
        SimPc pc;
        INTREGS r = int10(0x5001, 0x1234);
        EXPECT_EQ(r.ax, 0x5001);  // AL stays non-zero: no such service
        EXPECT_EQ(r.bx, 0x1234);
        EXPECT_EQ(int10(0x4B80).ax & 0xFF, 0x80);
    }
    {
        SimPc pc([](MachineConfig& c) {
            c.vbios_5001_bx = 0x51;
            c.vbios_4b80_al = 0x07;
        });
        INTREGS r = int10(0x5001);
        EXPECT_EQ(r.ax & 0xFF, 0);
        EXPECT_EQ(r.bx, 0x51);
        EXPECT_EQ(int10(0x4B80).ax & 0xFF, 0xAA);
        INTREGS r7{};
        r7.ax = 0x0008;
        CallInterrupt(0x7A, &r7);
        EXPECT_EQ(r7.ax & 0xFF, 0x07);
    }
}

TEST(BiosServices, GetModeReportsModeColumnsAndPage) {
    SimPc pc;
    int10(0x0050);
    INTREGS r = int10(0x0F00);
    EXPECT_EQ(r.ax, (132 << 8) | 0x50);
    EXPECT_EQ(r.bx >> 8, 0);
    int10(0x4F02, 0x0101);
    EXPECT_EQ(int10(0x4F03).bx, 0x0101);
}

// ---- The trace shows the program's own accesses only ---------------------------------------

TEST(Trace, ShowsTheProgramsAccessesInTheirFormat) {
    SimPc pc;
    pc.start_trace();
    PortOut(0x3CE, 0xFF);
    PortIn(0x3CF);
    PortOutW(0x3D4, 0x1011);
    PortInW(0x23C4);
    int10(0x4F02, 0x0101);
    DisableInterrupts();
    EnableInterrupts();
    MemWriteB(0xA000, 0, 1);  // memory is not traced
    const auto& t = pc.trace();
    ASSERT_EQ(t.size(), 7u);
    EXPECT_EQ(t[0], "out 3ce ff");
    EXPECT_EQ(t[1].substr(0, 7), "in 3cf ");
    EXPECT_EQ(t[2], "outw 3d4 1011");
    EXPECT_EQ(t[3].substr(0, 9), "inw 23c4 ");
    EXPECT_EQ(t[3].size(), 13u);
    EXPECT_EQ(t[4], "int 10 ax=4f02 bx=0101 cx=0000 dx=0000");
    EXPECT_EQ(t[5], "cli");
    EXPECT_EQ(t[6], "sti");
}

TEST(BiosServices, VbeInformationBlocks) {
    SimPc pc;
    INTREGS r{};
    r.ax = 0x4F00;
    r.es = 0x2000;
    CallInterrupt(0x10, &r);
    EXPECT_EQ(r.ax, 0x004F);
    EXPECT_EQ(MemReadB(0x2000, 0), 'V');
    EXPECT_EQ(MemReadW(0x2000, 4), 0x0102);
    uint16_t list_seg = MemReadW(0x2000, 0x10), list_off = MemReadW(0x2000, 0x0E);
    std::vector<uint16_t> modes;
    for (uint16_t m; (m = MemReadW(list_seg, list_off)) != 0xFFFF && modes.size() < 200;
         list_off = static_cast<uint16_t>(list_off + 2))
        modes.push_back(m);
    EXPECT_NE(std::find(modes.begin(), modes.end(), 0x101), modes.end());
    EXPECT_NE(std::find(modes.begin(), modes.end(), 0x120), modes.end());

    r = INTREGS{};
    r.ax = 0x4F01;
    r.cx = 0x0112;
    r.es = 0x2000;
    CallInterrupt(0x10, &r);
    EXPECT_EQ(r.ax, 0x004F);
    EXPECT_EQ(MemReadW(0x2000, 0x10), 2048);  // bytes per line
    EXPECT_EQ(MemReadW(0x2000, 0x12), 640);
    EXPECT_EQ(MemReadB(0x2000, 0x19), 24);

    r = INTREGS{};
    r.ax = 0x4F01;
    r.cx = 0x0100;  // not a mode of this BIOS
    r.es = 0x2000;
    CallInterrupt(0x10, &r);
    EXPECT_EQ(r.ax, 0x014F);

    r = INTREGS{};
    r.ax = 0x4F00;
    r.es = 0x9FFF;  // the block would run past conventional memory
    r.di = 0x00F0;
    CallInterrupt(0x10, &r);
    EXPECT_EQ(r.ax, 0x014F);
}

// The mode information block of the direct-colour modes tells 15-bit and 16-bit modes apart by
// their bits per pixel and their colour fields; the packed and planar modes have none.
TEST(BiosServices, VbeModeInformationOfEveryPixelLayout) {
    struct Layout {
        uint16_t mode;
        uint8_t bpp, model;
        uint8_t fields[8];  // red, green, blue, reserved: size and position
    };
    const Layout layouts[] = {
        {0x101, 8, 4, {0, 0, 0, 0, 0, 0, 0, 0}},    {0x102, 4, 3, {0, 0, 0, 0, 0, 0, 0, 0}},
        {0x110, 15, 6, {5, 10, 5, 5, 5, 0, 1, 15}}, {0x111, 16, 6, {5, 11, 6, 5, 5, 0, 0, 0}},
        {0x112, 24, 6, {8, 16, 8, 8, 8, 0, 0, 0}},  {0x113, 15, 6, {5, 10, 5, 5, 5, 0, 1, 15}},
        {0x114, 16, 6, {5, 11, 6, 5, 5, 0, 0, 0}},  {0x11A, 16, 6, {5, 11, 6, 5, 5, 0, 0, 0}},
    };
    SimPc pc([](MachineConfig& c) { c.board.vram_bytes = 4u << 20; });
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.mode);
        INTREGS r{};
        r.ax = 0x4F01;
        r.cx = l.mode;
        r.es = 0x2000;
        CallInterrupt(0x10, &r);
        ASSERT_EQ(r.ax, 0x004F);
        EXPECT_EQ(MemReadB(0x2000, 0x19), l.bpp);
        EXPECT_EQ(MemReadB(0x2000, 0x1B), l.model);
        for (int i = 0; i < 8; i++) EXPECT_EQ(MemReadB(0x2000, 0x1F + i), l.fields[i]) << i;
        // Window A writes through the write bank, window B reads through the read bank.
        EXPECT_EQ(MemReadB(0x2000, 0x02), 0x05);
        EXPECT_EQ(MemReadB(0x2000, 0x03), 0x03);
        EXPECT_EQ(MemReadW(0x2000, 0x08), 0xA000);
        EXPECT_EQ(MemReadW(0x2000, 0x0A), 0xA000);
    }
}

// Function 05h moves each window as its attributes say: A the write bank, B the read bank.
TEST(BiosServices, VbeWindowControlMovesTheBanks) {
    SimPc pc([](MachineConfig& c) { c.board.vram_bytes = 1u << 20; });
    EXPECT_EQ(int10(0x4F02, 0x101).ax, 0x004F);
    struct Move {
        uint16_t bx, dx;
        uint16_t ax;
        uint8_t gc10, gc11;
    };
    const Move moves[] = {
        {0x0000, 3, 0x004F, 0x83, 0x00},   // A to bank 3; B stays as the mode set left it
        {0x0001, 5, 0x004F, 0x83, 0x85},   // B to bank 5
        {0x0001, 16, 0x014F, 0x83, 0x85},  // past the board's memory: refused, nothing moves
        {0x0002, 1, 0x014F, 0x83, 0x85},   // no window C
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.bx * 100 + m.dx);
        EXPECT_EQ(int10(0x4F05, m.bx, 0, m.dx).ax, m.ax);
        EXPECT_EQ(pc.board().reg(RegBlock::Gc, 0x10), m.gc10);
        EXPECT_EQ(pc.board().reg(RegBlock::Gc, 0x11), m.gc11);
    }
    EXPECT_EQ(int10(0x4F05, 0x0100).dx, 3);  // where A is
    EXPECT_EQ(int10(0x4F05, 0x0101).dx, 5);  // where B is
    // A byte written at A000h lands in bank 3; a read there comes from bank 5.
    MemWriteB(0xA000, 0x10, 0x5A);
    EXPECT_EQ(pc.board().vram()[3 * 0x10000 + 0x10], 0x5A);
    pc.board().vram().set(5 * 0x10000 + 0x20, 0xA5);
    EXPECT_EQ(MemReadB(0xA000, 0x20), 0xA5);
    EXPECT_EQ(pc.board().reg(RegBlock::Gc, 0xFF), 0x00) << "protect register put back";
}
