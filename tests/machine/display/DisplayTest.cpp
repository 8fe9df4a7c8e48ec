// The picture decoded from small hand-made board states: one text cell, one planar, CGA,
// chain-4 and hi-colour pixel, the colour path, and the monitor view's placement by the syncs.
#include <gtest/gtest.h>

#include <array>

#include "machine/display/Display.h"
#include "machine/bios/StandardTimings.h"
#include "tests/machine/VgaCrtcValues.h"

namespace z7x {
namespace {

using Rgb = std::array<uint8_t, 3>;
using namespace z7x::test;

class DisplayTest : public testing::Test {
  protected:
    DisplayTest() : board_(config()) {}
    static BoardConfig config() {
        BoardConfig c;
        c.vram_bytes = 2u << 20;
        return c;
    }
    void crtc(const uint8_t (&values)[25]) {
        for (unsigned i = 0; i < 25; ++i) board_.set_reg(RegBlock::Crtc, i, values[i]);
    }
    void attr(unsigned index, uint8_t value) { board_.set_reg(RegBlock::Attr, index, value); }
    void gc(unsigned index, uint8_t value) { board_.set_reg(RegBlock::Gc, index, value); }
    void seq(unsigned index, uint8_t value) { board_.set_reg(RegBlock::Seq, index, value); }
    // 3C6h: the pixel mask, or with the DAC extension open the pixel-format register.
    void port_3c6(uint8_t value, bool format) {
        board_.out8(0x3CE, 0xFF);
        board_.out8(0x3CF, 0x07);
        board_.out8(0x3CE, 0x18);
        board_.out8(0x3CF, format ? 0x80 : 0x00);
        board_.out8(0x3C6, value);
        board_.out8(0x3CF, 0x00);
    }
    void identity_palette() {
        for (unsigned i = 0; i < 16; ++i) attr(i, uint8_t(i));
    }
    // Mode 12h: planar 640x480, 16 colours.
    void planar() {
        crtc(kCrtc12);
        board_.set_reg(RegBlock::Misc, 0, 0xE3);
        seq(0x01, 0x01);
        attr(0x10, 0x01);
        attr(0x12, 0x0F);
        gc(0x05, 0x00);
    }
    void text() {
        crtc(kCrtc03);
        board_.set_reg(RegBlock::Misc, 0, 0x67);
        seq(0x01, 0x00);
        seq(0x03, 0x00);
        attr(0x10, 0x0C);
        attr(0x12, 0x0F);
    }
    Rgb pixel(const Image& img, int x, int y) const {
        const size_t at = (size_t(y) * img.width + x) * 3;
        return {img.rgb[at], img.rgb[at + 1], img.rgb[at + 2]};
    }
    Rgb dac8(int index) const {
        const auto& e = board_.dac()[index];
        auto x = [](uint8_t v) { return uint8_t(v << 2 | v >> 4); };
        return {x(e[0]), x(e[1]), x(e[2])};
    }
    Board board_;
};

TEST_F(DisplayTest, TextCellShowsItsGlyphInForegroundAndBackground) {
    text();
    identity_palette();
    board_.vram().set(0, 'A');
    board_.vram().set(1, 0x1E);  // yellow on blue
    const TextPage page = text_page(board_);
    ASSERT_EQ(page.cols, 80);
    ASSERT_EQ(page.rows, 25);
    EXPECT_EQ(page.chars[0], 'A');
    EXPECT_EQ(page.attrs[0], 0x1E);

    const Image img = render(board_);
    ASSERT_EQ(img.width, 720);
    ASSERT_EQ(img.height, 400);
    // Compare every dot of the cell with the glyph in plane 2.
    for (int line = 0; line < 16; ++line) {
        const uint8_t bits = board_.vram()[4 * ('A' * 32 + line) + 2];
        for (int d = 0; d < 9; ++d) {
            const bool on = d < 8 && (bits >> (7 - d)) & 1;
            EXPECT_EQ(pixel(img, d, line), dac8(on ? 0x0E : 0x01)) << line << "," << d;
        }
    }
}

TEST_F(DisplayTest, TextAttributesAsVgaShowsThem) {
    text();
    identity_palette();
    struct Case {
        const char* what;
        uint8_t attr10, ch, at;
        int dot, line;
        int dac;
    };
    const Case cases[] = {
        // With blinking on, bit 7 blinks (shown visible) and the background loses intensity.
        {"blink on: dark background", 0x0C, ' ', 0x9F, 0, 8, 0x01},
        {"blink on: character shown", 0x0C, 0xDB, 0x9F, 0, 8, 0x0F},
        {"blink off: bright background", 0x04, ' ', 0x9F, 0, 8, 0x09},
        // Line graphics repeat the eighth dot of C0h-DFh in the ninth; others leave it blank.
        {"ninth dot of a line character", 0x0C, 0xDB, 0x07, 8, 8, 0x07},
        {"ninth dot without line graphics", 0x08, 0xDB, 0x07, 8, 8, 0x00},
        {"ninth dot of a letter", 0x0C, 0xDB - 0x20, 0x07, 8, 8, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        attr(0x10, c.attr10);
        board_.vram().set(0, c.ch);
        board_.vram().set(1, c.at);
        EXPECT_EQ(pixel(render(board_), c.dot, c.line), dac8(c.dac));
    }
}

TEST_F(DisplayTest, FortyColumnsMonochromeAndStartAddress) {
    text();
    // Mode 01h: 40 columns of a halved clock.
    board_.set_reg(RegBlock::Crtc, 0x00, 0x2D);
    board_.set_reg(RegBlock::Crtc, 0x01, 0x27);
    board_.set_reg(RegBlock::Crtc, 0x13, 0x14);
    seq(0x01, 0x08);
    Geometry g = geometry(board_);
    EXPECT_EQ(g.text_cols, 40);
    EXPECT_EQ(g.width, 360);
    EXPECT_NEAR(timing(board_).hfreq_khz, 31.47, 0.01);
    // The monitor view keeps to scan time: a dot of the halved clock is two columns.
    EXPECT_EQ(render_monitor(board_).width, 50 * 9 * 2);

    // Start address 80 shows cell 80 in the top left corner.
    board_.vram().set(4 * 80, 'Z');
    board_.set_reg(RegBlock::Crtc, 0x0D, 80);
    EXPECT_EQ(text_page(board_).chars[0], 'Z');

    // 132 x 50: 8-dot characters of 8 lines.
    text();
    board_.set_reg(RegBlock::Crtc, 0x01, 131);
    board_.set_reg(RegBlock::Crtc, 0x09, 0x47);
    seq(0x01, 0x01);
    g = geometry(board_);
    EXPECT_EQ(g.text_cols, 132);
    EXPECT_EQ(g.text_rows, 50);
    EXPECT_EQ(g.width, 132 * 8);
    EXPECT_EQ(g.height, 400);
}

TEST_F(DisplayTest, MonochromeUnderline) {
    text();
    // Mode 07h's palette and underline row.
    const uint8_t pal[16] = {0x00, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08,
                             0x10, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18};
    for (unsigned i = 0; i < 16; ++i) attr(i, pal[i]);
    attr(0x10, 0x0E);
    board_.set_reg(RegBlock::Crtc, 0x09, 0x0D);
    board_.set_reg(RegBlock::Crtc, 0x12, 0x5D);
    board_.set_reg(RegBlock::Crtc, 0x14, 0x0D);
    board_.vram().set(0, ' ');
    board_.vram().set(1, 0x01);  // underlined
    board_.vram().set(4, ' ');
    board_.vram().set(5, 0x07);  // normal
    const Image img = render(board_);
    EXPECT_EQ(img.height, 350);
    EXPECT_EQ(pixel(img, 3, 13), dac8(0x08));
    EXPECT_EQ(pixel(img, 3, 12), dac8(0x00));
    EXPECT_EQ(pixel(img, 9 + 3, 13), dac8(0x00));
}

TEST_F(DisplayTest, PlanarPixelThroughPaletteAndPlaneEnable) {
    planar();
    identity_palette();
    attr(5, 0x3A);  // colour 5 shows DAC entry 3Ah
    // Pixel 9 of line 2: plane offset 2 * 80 + 1, bit 6; colour 5 = planes 0 and 2.
    const uint32_t o = 2 * 80 + 1;
    board_.vram().set(4 * o + 0, 0x40);
    board_.vram().set(4 * o + 2, 0x40);
    Image img = render(board_);
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 480);
    EXPECT_EQ(pixel(img, 9, 2), dac8(0x3A));
    EXPECT_EQ(pixel(img, 8, 2), dac8(0x00));
    EXPECT_EQ(geometry(board_).bpp, 4);

    attr(0x12, 0x01);  // only plane 0 counts: colour 1
    img = render(board_);
    EXPECT_EQ(pixel(img, 9, 2), dac8(0x01));

    // Colour select bits 7-6 and, with attr 10h bit 7, bits 5-4 of the DAC index.
    attr(0x12, 0x0F);
    attr(0x14, 0x0D);
    attr(0x10, 0x81);
    board_.dac()[0xDA] = {0x11, 0x22, 0x33};
    EXPECT_EQ(pixel(render(board_), 9, 2), dac8(0xC0 | 0x10 | 0x0A));
}

TEST_F(DisplayTest, CgaFourColoursInterleaveOddLines) {
    crtc(kCrtc04);
    seq(0x01, 0x09);
    attr(0x10, 0x01);
    attr(0x12, 0x03);
    gc(0x05, 0x30);
    const uint8_t pal[4] = {0x00, 0x13, 0x15, 0x17};
    for (unsigned i = 0; i < 4; ++i) attr(i, pal[i]);
    // CPU byte B800:2001 (line 1, pixels 4-7) is plane 1 at offset 1000h.
    board_.vram().set(4 * 0x1000 + 1, 0x1B);  // colours 0, 1, 2, 3
    const Image img = render(board_);
    ASSERT_EQ(img.width, 320);
    ASSERT_EQ(img.height, 200);
    EXPECT_EQ(pixel(img, 4, 1), dac8(0x00));
    EXPECT_EQ(pixel(img, 5, 1), dac8(0x13));
    EXPECT_EQ(pixel(img, 6, 1), dac8(0x15));
    EXPECT_EQ(pixel(img, 7, 1), dac8(0x17));
    EXPECT_EQ(pixel(img, 7, 0), dac8(0x00));
    EXPECT_EQ(geometry(board_).bpp, 2);
}

TEST_F(DisplayTest, Chain4PixelWithLineDoublingAndPixelMask) {
    crtc(kCrtc13);
    seq(0x01, 0x01);
    attr(0x10, 0x41);
    identity_palette();
    gc(0x05, 0x40);
    board_.dac()[0x9C] = {0x3F, 0x20, 0x00};
    board_.vram().set(5 * 320 + 7, 0x9C);
    Image img = render(board_);
    ASSERT_EQ(img.width, 320);
    ASSERT_EQ(img.height, 200);
    EXPECT_EQ(pixel(img, 7, 5), (Rgb{0xFF, 0x82, 0x00}));  // 6-bit levels widened to 8
    EXPECT_EQ(geometry(board_).bpp, 8);

    port_3c6(0x0F, false);  // the pixel mask keeps the low four bits: entry 0Ch
    EXPECT_EQ(pixel(render(board_), 7, 5), dac8(0x0C));
}

// A hi-colour VESA mode as its timing table and the video BIOS leave the board.
TEST_F(DisplayTest, HiColourPixelsPerDacFormat) {
    struct Case {
        int mode;
        std::array<uint8_t, 3> bytes;  // the pixel, lowest address first
        Rgb rgb;
    };
    const Case cases[] = {
        {0x111, {0x1F, 0xF8}, {0xFF, 0x00, 0xFF}},        // 5-6-5: red 31, blue 31
        {0x111, {0xE0, 0x07}, {0x00, 0xFF, 0x00}},        // green 63
        {0x110, {0x00, 0x7C}, {0xFF, 0x00, 0x00}},        // 5-5-5: red 31
        {0x110, {0x10, 0x42}, {0x84, 0x84, 0x84}},        // 16 of 31 on each
        {0x112, {0x01, 0x02, 0x03}, {0x03, 0x02, 0x01}},  // blue, green, red bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.mode);
        const VesaMode& m = *find_vesa_mode(c.mode);
        apply_crtc_table(board_, ChipModel::Z7730,
                         crtc_table(ChipModel::Z7730, c.mode, standard_timing(640, 0)));
        attr(0x10, 0x01);
        gc(0x0F, 0x01);
        const int bytes = m.bpp == 24 ? 3 : 2;
        board_.vram().fill(0, board_.vram().size(), 0);
        const size_t at = size_t(3) * m.pitch + size_t(5) * bytes;  // pixel (5, 3)
        for (int i = 0; i < bytes; ++i) board_.vram().set(at + i, c.bytes[size_t(i)]);
        const Image img = render(board_);
        ASSERT_EQ(img.width, 640);
        ASSERT_EQ(img.height, 480);
        EXPECT_EQ(pixel(img, 5, 3), c.rgb);
        EXPECT_EQ(pixel(img, 4, 3), (Rgb{0, 0, 0}));
        EXPECT_EQ(geometry(board_).bpp, m.bpp);
    }
}

TEST_F(DisplayTest, ScreenOffShowsBlack) {
    text();
    board_.vram().set(0, 0xDB);
    board_.vram().set(1, 0x0F);
    seq(0x01, 0x20);
    EXPECT_EQ(pixel(render(board_), 1, 1), (Rgb{0, 0, 0}));
}

// Column of the first picture pixel on line `row` of the monitor view: where the colour of
// pixel (0, 0) first appears after the border.
int first_picture_column(const Image& img, int row, Rgb colour) {
    for (int x = 0; x < img.width; ++x) {
        const size_t at = (size_t(row) * img.width + x) * 3;
        if (Rgb{img.rgb[at], img.rgb[at + 1], img.rgb[at + 2]} == colour) return x;
    }
    return -1;
}

TEST_F(DisplayTest, MonitorViewPlacesThePictureBySyncPositions) {
    planar();
    identity_palette();
    attr(0x11, 0x01);  // border in colour 01h
    board_.dac()[1] = {0, 0, 0x2A};
    board_.dac()[2] = {0x3F, 0x3F, 0x3F};
    // Colour 2 in the whole first plane-1 byte column: pixels 0-7 of every line.
    for (int y = 0; y < 480; ++y) board_.vram().set(4 * (y * 80) + 1, 0xFF);
    const Rgb white = dac8(2);

    Image img = render_monitor(board_);
    ASSERT_EQ(img.width, 800);
    ASSERT_EQ(img.height, 525);
    // Retrace starts at character 54h and vertical retrace at line EAh + 256: the active
    // picture begins after the rest of the line and frame.
    const int x0 = 800 - 0x54 * 8, y0 = 525 - 0x1EA;
    EXPECT_EQ(first_picture_column(img, y0, white), x0);
    EXPECT_EQ(first_picture_column(img, y0 - 1, white), -1);
    EXPECT_EQ(pixel(img, x0 - 1, y0), dac8(1)) << "border before the picture";
    EXPECT_EQ(pixel(img, 0, y0), (Rgb{0, 0, 0})) << "blanked during the retrace";

    // One character later retrace start moves the picture left by a character; an earlier
    // vertical retrace moves it down by a line.
    board_.set_reg(RegBlock::Crtc, 0x04, 0x55);
    board_.set_reg(RegBlock::Crtc, 0x10, 0xE9);
    img = render_monitor(board_);
    EXPECT_EQ(first_picture_column(img, y0 + 1, white), x0 - 8);
    EXPECT_EQ(first_picture_column(img, y0, white), -1);
}

}  // namespace
}  // namespace z7x
