// The pattern renderers, checked on what they leave in video memory and the bank registers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chip/CHIP.h"
#include "modetest/MODETEST.h"
#include "tests/modetest/ModetestFixture.h"

namespace z7x::test {
namespace {

using Patterns = ModetestTest;

// A text cell in a page of `cols` columns (0-based row and column): character and attribute.
uint8_t CellChar(int cols, int row, int col) {
    return MemReadB(0xB800, (uint16_t)((row * cols + col) * 2));
}
uint8_t CellAttr(int cols, int row, int col) {
    return MemReadB(0xB800, (uint16_t)((row * cols + col) * 2 + 1));
}

TEST_F(Patterns, ShowCharPutsSeventeenCodesALine) {
    SetMode(0x03);
    ShowChar(4, 10);
    EXPECT_EQ(CellChar(80, 4, 10), 0);
    EXPECT_EQ(CellChar(80, 4, 26), 16);
    EXPECT_EQ(CellChar(80, 5, 10), 17);
    EXPECT_EQ(CellChar(80, 19, 10), 255);
    EXPECT_EQ(CellChar(80, 19, 11), ' ');  // code 255 alone on its line
    EXPECT_EQ(CellChar(80, 4, 27), ' ');
    EXPECT_EQ(CellChar(80, 20, 10), ' ');
    // Function 0Ah keeps the attribute the mode set gave the cell.
    EXPECT_EQ(CellAttr(80, 4, 10), 0x07);
    EXPECT_EQ(CellAttr(80, 19, 10), 0x07);
}

TEST_F(Patterns, TextBarSplitsTheColoursAfterHeightLines) {
    SetMode(0x00);
    TextBar(3, 0, 5, 10, 40);
    for (int row = 3; row <= 22; row++) {
        for (int col = 0; col < 40; col++) {
            int colour = (row >= 13 ? 8 : 0) + col / 5;
            EXPECT_EQ(CellChar(40, row, col), 0xDB) << row << "," << col;
            EXPECT_EQ(CellAttr(40, row, col), colour) << row << "," << col;
        }
    }
    EXPECT_EQ(CellChar(40, 2, 0), ' ');
    EXPECT_EQ(CellChar(40, 23, 0), ' ');
}

TEST_F(Patterns, CgaFourBarsStartOnLine24) {
    SetMode(0x04);
    DrawCgaFourBars();
    EXPECT_EQ(MemReadB(0xB800, 0x03C0), 0x00);  // line 24, first bar
    EXPECT_EQ(MemReadB(0xB800, 0x03D4), 0x55);  // line 24, second bar
    EXPECT_EQ(MemReadB(0xB800, 0x23D4), 0x55);  // line 25, second bar
    EXPECT_EQ(MemReadB(0xB800, 0x03E8), 0xAA);
    EXPECT_EQ(MemReadB(0xB800, 0x03FC), 0xFF);
    EXPECT_EQ(MemReadB(0xB800, 0x03BF), 0x00);  // line 22 untouched
    // Pattern row 169 is line 193 (odd): the last line written.
    EXPECT_EQ(MemReadB(0xB800, (uint16_t)(0x2000 + 0x03C0 + 84 * 80 + 79)), 0xFF);
    EXPECT_EQ(MemReadB(0xB800, (uint16_t)(0x03C0 + 85 * 80 + 79)), 0x00);
}

TEST_F(Patterns, CgaTwoHalves) {
    SetMode(0x06);
    DrawCgaTwoHalves();
    EXPECT_EQ(MemReadB(0xB800, 0x03C0 + 39), 0x00);
    EXPECT_EQ(MemReadB(0xB800, 0x03C0 + 40), 0xFF);
    EXPECT_EQ(MemReadB(0xB800, 0x23C0 + 79), 0xFF);
}

TEST_F(Patterns, PlanarHalvesWritePlaneZeroOnTheRightAndLeaveTheMapMaskAtOne) {
    SetMode(0x11);
    DrawPlanarHalves(40, 439);
    auto plane_byte = [&](uint32_t offset, int plane) { return vram()[4 * offset + plane]; };
    EXPECT_EQ(plane_byte(40 * 80 + 39, 0), 0x00);
    EXPECT_EQ(plane_byte(40 * 80 + 40, 0), 0xFF);
    EXPECT_EQ(plane_byte(439 * 80 + 79, 0), 0xFF);
    EXPECT_EQ(plane_byte(440 * 80 + 79, 0), 0x00);
    EXPECT_EQ(plane_byte(39 * 80 + 79, 0), 0x00);
    EXPECT_EQ(plane_byte(40 * 80 + 40, 1), 0x00);
    EXPECT_EQ(pc().board().reg(RegBlock::Seq, 0x02) & 0x0F, 0x01);
}

TEST_F(Patterns, Mode13GridFromLine30) {
    SetMode(0x13);
    DrawMode13Grid();
    EXPECT_EQ(vram()[30 * 320 - 1], 0);
    EXPECT_EQ(vram()[30 * 320 + 0], 0);
    EXPECT_EQ(vram()[30 * 320 + 20], 1);
    EXPECT_EQ(vram()[30 * 320 + 319], 15);
    EXPECT_EQ(vram()[40 * 320 + 0], 16);
    EXPECT_EQ(vram()[189 * 320 + 319], 255);
    EXPECT_EQ(vram()[190 * 320 + 0], 0);
}

TEST_F(Patterns, GraphicShowOf101hTurnsToBankOneAfterLine102Pixel255) {
    SetMode(0x101);
    PACKAGE pack = {30, 0, 640, 480, 16, 16, 40, 25};
    pc().start_trace();
    GraphicShow(&pack);
    auto px = [&](int x, int y) { return vram()[y * 640 + x]; };
    EXPECT_EQ(px(0, 30), 0);
    EXPECT_EQ(px(39, 30), 0);
    EXPECT_EQ(px(600, 30), 15);
    EXPECT_EQ(px(639, 30), 15);
    EXPECT_EQ(px(0, 55), 16);
    EXPECT_EQ(102 * 640 + 255, 0xFFFF);
    EXPECT_EQ(px(255, 102), 38);  // cell row 2, cell 6
    EXPECT_EQ(px(256, 102), 38);  // offset 0 of bank 1
    EXPECT_EQ(px(639, 429), 255);
    EXPECT_EQ(px(0, 430), 0);
    EXPECT_EQ(vram()[0], 0);  // nothing wrapped into bank 0
    // Lines 30 to 429 end at byte 275199: banks 1 to 4, each selected once.
    EXPECT_EQ(BankSelections(), (std::vector<int>{0x81, 0x82, 0x83, 0x84}));
    EXPECT_EQ(TraceLines("out 3ce 10").size(), 4u);
}

TEST_F(Patterns, GraphicShowWithoutCellsDrawsNothing) {
    SetMode(0x101);
    PACKAGE pack = {30, 0, 640, 480, 0, 16, 40, 25};
    GraphicShow(&pack);
    EXPECT_EQ(vram()[30 * 640 + 700], 0);
}

TEST_F(Patterns, PlaneShowOf104hTurnsToBankOneAfterLine511) {
    SetMode(0x104);
    PLANE plane = {40, 728, 0, 128, 128};
    pc().start_trace();
    PlaneShow(&plane);
    // Bars of 8 bytes, colour c from byte column 8c: planes carry the bits of c.
    auto plane_byte = [&](uint32_t offset, int p) { return vram()[4 * offset + p]; };
    for (int line : {40, 511, 512, 727}) {
        for (int c = 0; c < 16; c++) {
            uint32_t offset = line * 128 + c * 8 + 3;
            for (int p = 0; p < 4; p++)
                EXPECT_EQ(plane_byte(offset, p), (c >> p) & 1 ? 0xFF : 0x00)
                    << "line " << line << " colour " << c << " plane " << p;
        }
    }
    EXPECT_EQ(plane_byte(39 * 128 + 127, 0), 0x00);
    EXPECT_EQ(plane_byte(728 * 128, 0), 0x00);
    for (int p = 0; p < 4; p++) EXPECT_EQ(plane_byte(0, p), 0x00);  // line 512 not at bank 0
    EXPECT_EQ(BankSelections(), std::vector<int>{0x81});
    EXPECT_EQ(pc().board().reg(RegBlock::Seq, 0x02) & 0x0F, 15);  // left at the last colour
}

TEST_F(Patterns, PlaneShowOf0DhDrawsSixteenBarsOfSixteenPixels) {
    SetMode(0x0D);
    PLANE plane = {20, 190, 4, 36, 40};
    PlaneShow(&plane);
    auto plane_byte = [&](uint32_t offset, int p) { return vram()[4 * offset + p]; };
    for (int c = 0; c < 16; c++)
        for (int p = 0; p < 4; p++) {
            EXPECT_EQ(plane_byte(20 * 40 + 4 + 2 * c, p), (c >> p) & 1 ? 0xFF : 0x00);
            EXPECT_EQ(plane_byte(189 * 40 + 5 + 2 * c, p), (c >> p) & 1 ? 0xFF : 0x00);
        }
    EXPECT_EQ(plane_byte(20 * 40 + 3, 0), 0x00);
    EXPECT_EQ(plane_byte(20 * 40 + 36, 0), 0x00);
}

TEST_F(Patterns, SetBankOpensTheExtendedRegistersAndSetsBothWindows) {
    pc().start_trace();
    setbank(5);
    EXPECT_EQ(pc().trace(), (std::vector<std::string>{"out 3ce ff", "out 3cf 07", "out 3ce 10",
                                                      "out 3cf 85", "out 3ce 11", "out 3cf 85"}));
}

// ---- HiColorShow --------------------------------------------------------------------------

struct HiPixel {
    HICOLOR record;
    int line, pixel;
    std::vector<uint8_t> bytes;
};

class HiColorPixels : public ModetestTest, public ::testing::WithParamInterface<HiPixel> {};

TEST_P(HiColorPixels, WalksTheColourCube) {
    const HiPixel& c = GetParam();
    SetMode(c.record.ModeNo);
    HICOLOR record = c.record;
    HiColorShow(&record, -1);
    int bpp = c.record.Color == 256 ? 24 : c.record.ExtColor ? 16 : 15;
    int bytes = bpp == 24 ? 3 : 2;
    int delta =
        bpp == 24 ? (c.record.Width == 682 ? 2048 : 3 * c.record.Width) : 2 * c.record.Width;
    uint32_t at = c.line * delta + c.pixel * bytes;
    for (int i = 0; i < bytes; i++)
        EXPECT_EQ(vram()[at + i], c.bytes[i]) << "byte " << i << " at " << at;
    EXPECT_EQ(pc().board().reg(RegBlock::Gc, 0x10), 0x80);  // bank 0 again
}

// 15 bits: row 0 starts at pixel 1 of line 20, row 1 at pixel 2 of line 21; the walk takes 31
// steps from red to yellow (g + 1), and a full cycle 186 pixels.
INSTANTIATE_TEST_SUITE_P(
    Walks, HiColorPixels,
    ::testing::Values(
        HiPixel{{0x110, 640, 480, 32, 0}, 20, 1, {0x00, 0x7C}},           // red
        HiPixel{{0x110, 640, 480, 32, 0}, 20, 0, {0x00, 0x00}},           // skipped
        HiPixel{{0x110, 640, 480, 32, 0}, 20, 2, {0x20, 0x7C}},           // g = 1
        HiPixel{{0x110, 640, 480, 32, 0}, 20, 1 + 31, {0xE0, 0x7F}},      // yellow
        HiPixel{{0x110, 640, 480, 32, 0}, 20, 1 + 62, {0xE0, 0x03}},      // green
        HiPixel{{0x110, 640, 480, 32, 0}, 20, 1 + 93, {0xFF, 0x03}},      // cyan
        HiPixel{{0x110, 640, 480, 32, 0}, 20, 1 + 124, {0x1F, 0x00}},     // blue
        HiPixel{{0x110, 640, 480, 32, 0}, 20, 1 + 155, {0x1F, 0x7C}},     // magenta
        HiPixel{{0x110, 640, 480, 32, 0}, 20, 1 + 186, {0x00, 0x7C}},     // red again
        HiPixel{{0x110, 640, 480, 32, 0}, 21, 2, {0x00, 0x7C}},           // leaning one pixel
        HiPixel{{0x111, 640, 480, 32, 32}, 20, 1, {0x00, 0xF8}},          // red
        HiPixel{{0x111, 640, 480, 32, 32}, 20, 1 + 63, {0xE0, 0xFF}},     // yellow
        HiPixel{{0x111, 640, 480, 32, 32}, 20, 1 + 250, {0x00, 0xF8}},    // a full cycle
        HiPixel{{0x112, 682, 480, 256, 0}, 20, 0, {0x00, 0x00, 0xFF}},    // red, 24 bits
        HiPixel{{0x112, 682, 480, 256, 0}, 20, 1, {0x00, 0x03, 0xFF}},    // step 3
        HiPixel{{0x112, 682, 480, 256, 0}, 20, 681, {0x03, 0xFF, 0x00}},  // last drawn pixel
        HiPixel{{0x112, 682, 480, 256, 0}, 21, 0, {0x00, 0x00, 0xFF}},    // next line, no lean
        HiPixel{{0x115, 800, 600, 256, 0}, 20, 85, {0x00, 0xFF, 0xFF}},   // yellow
        HiPixel{{0x115, 800, 600, 256, 0}, 20, 510, {0x00, 0x00, 0xFF}},  // a full cycle
        // Pixel 245 of line 27 straddles banks 0 and 1: blue 225 ends bank 0.
        HiPixel{{0x115, 800, 600, 256, 0}, 27, 245, {0xE1, 0xFF, 0x00}}));

TEST_F(Patterns, HiColorSplitsAPixelAcrossTheBankBoundary) {
    SetMode(0x115);
    HICOLOR record = {0x115, 800, 600, 256, 0};
    pc().start_trace();
    HiColorShow(&record, -1);
    EXPECT_EQ(27 * 2400 + 245 * 3, 0xFFFF);
    EXPECT_EQ(vram()[0xFFFF], 225);   // blue, last byte of bank 0
    EXPECT_EQ(vram()[0x10000], 255);  // green, first byte of bank 1
    EXPECT_EQ(vram()[0x10001], 0);    // red
    std::vector<int> banks = BankSelections();
    ASSERT_GE(banks.size(), 3u);
    EXPECT_EQ(banks[0], 0x80);  // setbank(0) before the pattern
    EXPECT_EQ(banks[1], 0x81);
    EXPECT_EQ(banks.back(), 0x80);  // and after it
}

// The caption as MyShowString draws it in a cleared mode, lines 3 to 16, `bytes` per line.
std::vector<uint8_t> CaptionArea(const z7x::TrackedBytes& vram, int delta) {
    std::vector<uint8_t> area;
    for (int line = 3; line <= 16; line++)
        area.insert(area.end(), vram.begin() + line * delta, vram.begin() + (line + 1) * delta);
    return area;
}

TEST_F(Patterns, TheCaptionOf112hSays640x480) {
    SetMode(0x112);
    HICOLOR record = {0x112, 682, 480, 256, 0};
    HiColorShow(&record, 2);
    EXPECT_EQ(record.Width, 640);
    std::vector<uint8_t> drawn = CaptionArea(vram(), 2048);
    SetMode(0x112);
    unsigned char expected[] = "       Mode 112h Graphic 640x480 16M colors.";
    MyShowString(expected, 24, 2048);
    EXPECT_EQ(drawn, CaptionArea(vram(), 2048));
    // White text on black: every byte is 00h or FFh, and some are lit.
    bool lit = false;
    for (uint8_t b : drawn) {
        EXPECT_TRUE(b == 0x00 || b == 0xFF);
        lit = lit || b == 0xFF;
    }
    EXPECT_TRUE(lit);
}

TEST_F(Patterns, TheMenuCaptionAsksForAKey) {
    SetMode(0x111);
    HICOLOR record = {0x111, 640, 480, 32, 32};
    pc().keys().push(z7x::keys::Space);
    HiColorShow(&record, 0);
    EXPECT_EQ(pc().keys().size(), 0u);
    std::vector<uint8_t> drawn = CaptionArea(vram(), 1280);
    SetMode(0x111);
    unsigned char expected[] =
        "       Mode 111h Graphic 640x480 64K colors.   Press any key to continue...";
    MyShowString(expected, 16, 1280);
    EXPECT_EQ(drawn, CaptionArea(vram(), 1280));
}

TEST_F(Patterns, ABlankGlyphLeavesThePatternAlone) {
    SetMode(0x111);
    for (int line = 3; line <= 16; line++)
        for (int x = 0; x < 32; x++) vram().set(line * 1280 + x, 0x55);
    unsigned char blank[] = " ";
    MyShowString(blank, 16, 1280);
    for (int line = 3; line <= 16; line++)
        for (int x = 0; x < 32; x++) EXPECT_EQ(vram()[line * 1280 + x], 0x55);
    // 'I' lights whole two-byte pixels in white.
    MyDrawChar('I', 8, 3);
    int lit = 0;
    for (int line = 3; line <= 16; line++)
        for (int x = 16; x < 32; x += 2) {
            uint8_t lo = vram()[line * 1280 + x], hi = vram()[line * 1280 + x + 1];
            EXPECT_EQ(lo == 0xFF, hi == 0xFF);
            lit += lo == 0xFF;
        }
    EXPECT_GT(lit, 0);
}

}  // namespace
}  // namespace z7x::test
