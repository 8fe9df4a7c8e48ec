// Every pixel of the extended-mode patterns, read off the picture the program shows while the
// test waits for its key. The 64 KB banks change inside scan lines (within a bar of the planar
// modes, within a cell of the 256-colour grids, within a pixel of the 24-bit modes), so a
// wrong bank step shows on the lines around a boundary; every line of the pattern is checked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/ModetestCases.h"
#include "tests/support/RunZ7x.h"

namespace z7x::test {
namespace {

// The picture of the More Graphic Mode Test item for `mode`, at the key its test waits for;
// nullopt (with a failure) unless it is width x height.
std::optional<Picture> TestPicture(const char* chip, int mode, int width, int height) {
    const std::vector<int> modes = MoreModes(std::string(chip) == "z7730", 4);
    const int index = IndexOf(modes, mode);
    EXPECT_GE(index, 0);
    if (index < 0) return std::nullopt;
    std::vector<std::string> keys = KeysToItem(Menu::More, index);
    const size_t start = keys.size();
    for (const char* k : {"Space", "Esc", "Esc", "Esc"}) keys.push_back(k);
    RunFlags flags;
    flags.png = true;
    RunResult r =
        RunZ7x({std::string("--chip=") + chip, "--vram=4m", JoinKeys(keys), "/NA"}, {}, flags);
    EXPECT_EQ(r.status, 0) << r.err;
    if (r.pngs.size() <= start) return std::nullopt;
    std::optional<Picture> pic = read_png(r.pngs[start]);
    EXPECT_TRUE(pic && pic->width == width && pic->height == height)
        << "not " << width << "x" << height;
    if (!pic || pic->width != width || pic->height != height) return std::nullopt;
    return pic;
}

std::string Hex(uint32_t rgb) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06X", rgb);
    return buf;
}

// Cases are named after their mode: Mode106h.
template <typename Case>
std::string ModeName(const ::testing::TestParamInfo<Case>& info) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "Mode%Xh", info.param.mode);
    return buf;
}

// Counts the pixels that differ from what is expected and reports the first few.
class PixelReport {
  public:
    void Check(bool ok, int x, int y, uint32_t got, const std::string& expected) {
        if (ok) return;
        if (++wrong_ <= 8)
            ADD_FAILURE() << "pixel " << x << "," << y << " is " << Hex(got) << ", expected "
                          << expected;
    }
    ~PixelReport() { EXPECT_EQ(wrong_, 0) << "wrong pixels"; }

  private:
    int wrong_ = 0;
};

// Lines with no pattern (below the header rows) are black.
void ExpectBlackLines(const Picture& pic, int first, int end, PixelReport& report) {
    for (int y = first; y < end; ++y)
        for (int x = 0; x < pic.width; ++x)
            report.Check(pic.pixel(x, y) == 0, x, y, pic.pixel(x, y), "black");
}

// ---- 16-colour planar bars ----------------------------------------------------------------

struct PlanarCase {
    const char* chip;
    int mode, width, height;
    int first_line, end_line, first_px, bar_px;  // 16 bars from first_px, bar_px wide
};

class PlanarPixels : public ::testing::TestWithParam<PlanarCase> {};

TEST_P(PlanarPixels, EveryLineCarriesTheSixteenBars) {
    const PlanarCase& c = GetParam();
    std::optional<Picture> pic = TestPicture(c.chip, c.mode, c.width, c.height);
    ASSERT_TRUE(pic);
    PixelReport report;
    for (int y = c.first_line; y < c.end_line; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const int bar = x < c.first_px ? -1 : (x - c.first_px) / c.bar_px;
            const uint32_t expected = bar >= 0 && bar < 16 ? kEga[bar] : 0;
            report.Check(pic->pixel(x, y) == expected, x, y, pic->pixel(x, y), Hex(expected));
        }
    }
    ExpectBlackLines(*pic, 48, c.first_line, report);
    ExpectBlackLines(*pic, c.end_line, c.height, report);
}

// 106h: 160 bytes a line, so bank 1 begins at byte 96 of line 409 (inside bar 9) and bank 2 at
// byte 32 of line 819 (inside bar 3). 104h changes banks at the ends of lines 511 and 1023.
INSTANTIATE_TEST_SUITE_P(Modes, PlanarPixels,
                         ::testing::Values(PlanarCase{"z7730", 0x102, 800, 600, 40, 560, 16, 48},
                                           PlanarCase{"z7730", 0x104, 1024, 768, 40, 728, 0, 64},
                                           PlanarCase{"z7710", 0x106, 1280, 1024, 80, 968, 0, 80}),
                         ModeName<PlanarCase>);

// ---- 256-colour grids -----------------------------------------------------------------------

struct GridCase {
    int mode, width, height, cell_w, cell_h;
};

class GridPixels : public ::testing::TestWithParam<GridCase> {};

// 16 x 16 cells from line 30, each of one colour all over, each unlike its left neighbour (the
// last eight colours of the palette are all black); black below the grid.
TEST_P(GridPixels, EveryCellIsOneColourAllOver) {
    const GridCase& c = GetParam();
    std::optional<Picture> pic = TestPicture("z7730", c.mode, c.width, c.height);
    ASSERT_TRUE(pic);
    PixelReport report;
    const int end = 30 + 16 * c.cell_h;
    for (int y = 30; y < end; ++y) {
        const int row = (y - 30) / c.cell_h;
        for (int x = 0; x < c.width; ++x) {
            const int col = x / c.cell_w;
            const uint32_t centre =
                pic->pixel(col * c.cell_w + c.cell_w / 2, 30 + row * c.cell_h + c.cell_h / 2);
            report.Check(pic->pixel(x, y) == centre, x, y, pic->pixel(x, y),
                         "the cell's colour " + Hex(centre));
        }
    }
    for (int row = 0; row < 16; ++row) {
        for (int col = 1; col < 16 && 16 * row + col < 248; ++col) {
            const int y = 30 + row * c.cell_h + c.cell_h / 2;
            EXPECT_NE(pic->pixel(col * c.cell_w + 1, y), pic->pixel(col * c.cell_w - 1, y))
                << "cells " << 16 * row + col - 1 << " and " << 16 * row + col;
        }
    }
    ExpectBlackLines(*pic, 16, 30, report);
    ExpectBlackLines(*pic, end, c.height, report);
}

// 101h changes banks inside line 102 (pixel 256), 103h inside line 81, 105h inside line 64 at
// pixel 0, 107h and 120h at the ends of their lines or inside them.
INSTANTIATE_TEST_SUITE_P(Modes, GridPixels,
                         ::testing::Values(GridCase{0x101, 640, 480, 40, 25},
                                           GridCase{0x103, 800, 600, 50, 30},
                                           GridCase{0x105, 1024, 768, 64, 40},
                                           GridCase{0x107, 1280, 1024, 80, 60},
                                           GridCase{0x120, 1600, 1200, 100, 60}),
                         ModeName<GridCase>);

// ---- Colour walks -------------------------------------------------------------------------

struct Rgb {
    int r, g, b;
};

// The colour walk round the edges of the colour cube, from pure red: levels 0 to top for red
// and blue, 0 to gtop for green, in steps of inc.
std::vector<Rgb> Walk(int count, int top, int gtop, int inc) {
    std::vector<Rgb> walk;
    Rgb c{top, 0, 0};
    for (int i = 0; i < count; ++i) {
        walk.push_back(c);
        if (c.r == top && c.g < gtop && c.b == 0)
            c.g += inc;
        else if (c.r > 0 && c.g == gtop && c.b == 0)
            c.r -= inc;
        else if (c.r == 0 && c.g == gtop && c.b < top)
            c.b += inc;
        else if (c.r == 0 && c.g > 0 && c.b == top)
            c.g -= inc;
        else if (c.r < top && c.g == 0 && c.b == top)
            c.r += inc;
        else if (c.r == top && c.g == 0 && c.b > 0)
            c.b -= inc;
    }
    return walk;
}

struct WalkCase {
    int mode, width, height;
    int bits;   // 15, 16 or 24
    int drawn;  // pixels drawn per row
};

class WalkPixels : public ::testing::TestWithParam<WalkCase> {};

// Each row of the walk starts on its own line from line 20. In 15 and 16 bits a row starts one
// pixel further right than the row above, its last pixels running on into the next line; in
// 24 bits every row starts at the left edge and a pixel may straddle two banks.
TEST_P(WalkPixels, EveryPixelIsTheWalksColour) {
    const WalkCase& c = GetParam();
    std::optional<Picture> pic = TestPicture("z7730", c.mode, c.width, c.height);
    ASSERT_TRUE(pic);
    const int top = c.bits == 24 ? 255 : 31, gtop = c.bits == 16 ? 63 : top;
    const std::vector<Rgb> walk = Walk(c.drawn, top, gtop, c.bits == 24 ? 3 : 1);
    const int tolerance = c.bits == 24 ? 0 : 8;
    PixelReport report;
    for (int j = 0; 20 + j < c.height; ++j) {
        const int y = 20 + j;
        for (int x = 0; x < c.width; ++x) {
            std::optional<Rgb> level;  // nothing drawn: black
            if (c.bits == 24)
                level = walk[x];
            else if (x < j)
                level = walk[c.drawn - j + x];  // the end of the row above
            else if (x > j)
                level = walk[x - j - 1];
            const uint32_t got = pic->pixel(x, y);
            if (!level) {
                report.Check(got == 0, x, y, got, "black");
                continue;
            }
            const int want[3] = {level->r * 255 / top, level->g * 255 / gtop, level->b * 255 / top};
            const int have[3] = {static_cast<int>(got >> 16 & 0xFF),
                                 static_cast<int>(got >> 8 & 0xFF), static_cast<int>(got & 0xFF)};
            bool ok = true;
            for (int k = 0; k < 3; ++k) ok = ok && std::abs(want[k] - have[k]) <= tolerance;
            report.Check(ok, x, y, got,
                         Hex(static_cast<uint32_t>(want[0] << 16 | want[1] << 8 | want[2])));
        }
    }
    ExpectBlackLines(*pic, 17, 20, report);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WalkPixels,
    ::testing::Values(WalkCase{0x110, 640, 480, 15, 640}, WalkCase{0x111, 640, 480, 16, 640},
                      WalkCase{0x112, 640, 480, 24, 682}, WalkCase{0x113, 800, 600, 15, 800},
                      WalkCase{0x114, 800, 600, 16, 800}, WalkCase{0x115, 800, 600, 24, 800},
                      WalkCase{0x116, 1024, 768, 15, 1024}, WalkCase{0x117, 1024, 768, 16, 1024},
                      WalkCase{0x118, 1024, 768, 24, 1024}, WalkCase{0x119, 1280, 1024, 15, 1280},
                      WalkCase{0x11A, 1280, 1024, 16, 1280}),
    ModeName<WalkCase>);

}  // namespace
}  // namespace z7x::test
