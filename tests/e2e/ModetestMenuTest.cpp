// Every mode test run from the menus of the binary, on both chips: the picture the monitor shows
// during the test (the PNG taken at the key the test waits for) has the pattern at the places
// the pattern's geometry gives, and the menu screen after the test equals the one before it.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "machine/board/FontData.h"
#include "tests/e2e/ModetestCases.h"
#include "tests/support/RunZ7x.h"

namespace z7x::test {
namespace {

struct ItemCase {
    bool z7730;
    Menu menu;
    int mode;
};

std::string Name(const ItemCase& c) {
    static const char* menus[] = {"Text", "Graphic", "More"};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s_%s_%Xh", c.z7730 ? "z7730" : "z7710",
                  menus[static_cast<int>(c.menu)], c.mode);
    return buf;
}

std::string Hex(uint32_t rgb) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06X", rgb);
    return buf;
}

// What the test picture must show, given as checks on the PNG and on the screen record taken
// while the test waits for its key.
class PatternCheck {
  public:
    PatternCheck(const Picture& pic, const Screen& during) : pic_(pic), during_(during) {}

    void Color(int x, int y, uint32_t rgb, int tolerance = 0) {
        uint32_t got = pic_.pixel(x, y);
        EXPECT_TRUE(Near(got, rgb, tolerance))
            << "pixel " << x << "," << y << " is " << Hex(got) << ", expected " << Hex(rgb);
    }
    void Black(int x, int y) { Color(x, y, 0x000000); }
    void NotBlack(int x, int y) {
        EXPECT_NE(pic_.pixel(x, y), 0u) << "pixel " << x << "," << y << " is black";
    }
    void Same(int x, int y, int x2, int y2) {
        EXPECT_EQ(pic_.pixel(x, y), pic_.pixel(x2, y2))
            << "pixels " << x << "," << y << " and " << x2 << "," << y2 << " differ";
    }
    void Differ(int x, int y, int x2, int y2) {
        EXPECT_NE(pic_.pixel(x, y), pic_.pixel(x2, y2))
            << "pixels " << x << "," << y << " and " << x2 << "," << y2 << " are alike";
    }
    uint32_t At(int x, int y) const { return pic_.pixel(x, y); }
    void Size(int w, int h) {
        EXPECT_EQ(pic_.width, w);
        EXPECT_EQ(pic_.height, h);
    }
    // A text cell of the record (0-based column and row as the BIOS counts them).
    void Cell(int col, int row, char32_t ch, int attr = -1) {
        EXPECT_EQ(during_.at(col + 1, row + 1), ch) << "cell " << col << "," << row;
        if (attr >= 0) {
            EXPECT_EQ(during_.attr(col + 1, row + 1), attr) << "cell " << col << "," << row;
        }
    }
    void Text(const std::string& text) {
        EXPECT_TRUE(during_.contains(text)) << "no \"" << text << "\" in\n" << during_.dump();
    }
    const Screen& during() const { return during_; }
    const Picture& pic() const { return pic_; }

  private:
    const Picture& pic_;
    const Screen& during_;
};

// ---- Character tests ----------------------------------------------------------------------

struct CharPlace {
    int mode, row, col;
    int char_height;  // graphics modes: the BIOS font height; 0 for text modes
};
const CharPlace kCharPlaces[] = {
    {0x00, 4, 10, 0},  {0x01, 4, 10, 0},  {0x02, 4, 25, 0},  {0x03, 4, 25, 0},  {0x04, 4, 10, 8},
    {0x05, 4, 10, 8},  {0x06, 4, 28, 8},  {0x07, 4, 28, 0},  {0x0D, 4, 10, 8},  {0x0E, 4, 28, 8},
    {0x0F, 4, 28, 14}, {0x10, 4, 28, 14}, {0x11, 4, 28, 16}, {0x12, 4, 28, 16}, {0x13, 4, 10, 8},
    {0x50, 4, 50, 0},  {0x51, 4, 50, 0},  {0x52, 10, 50, 0}};

void CheckCharTable(int mode, PatternCheck& check) {
    const CharPlace* place = nullptr;
    for (const CharPlace& p : kCharPlaces)
        if (p.mode == mode) place = &p;
    ASSERT_NE(place, nullptr);
    auto col_of = [&](int code) { return place->col + code % 17; };
    auto row_of = [&](int code) { return place->row + code / 17; };
    if (place->char_height == 0) {
        // 17 codes a line; control codes show as their glyphs.
        const std::pair<int, char32_t> glyphs[] = {{0, U' '},       {1, U'\u263A'},
                                                   {16, U'\u25BA'}, {17, U'\u25C4'},
                                                   {65, U'A'},      {219, U'\u2588'}};
        for (auto [code, glyph] : glyphs) check.Cell(col_of(code), row_of(code), glyph);
        check.Cell(col_of(254), row_of(254), U'\u25A0');
        EXPECT_EQ(row_of(255), place->row + 15);  // code 255 alone on the sixteenth line
        check.Cell(place->col + 1, place->row + 15, U' ');
        check.Cell(place->col + 17, place->row, U' ');
        return;
    }
    // Graphics modes: the full block's cell is lit, the blank's stays black.
    int h = place->char_height;
    check.NotBlack(col_of(219) * 8 + 4, row_of(219) * h + h / 2);
    check.NotBlack(col_of(219) * 8 + 0, row_of(219) * h + 0);
    check.Black(col_of(32) * 8 + 4, row_of(32) * h + h / 2);
    check.Black((place->col + 17) * 8 + 4, place->row * h + h / 2);  // right of the table
}

// ---- Text bars ----------------------------------------------------------------------------

struct BarPlace {
    int mode, row, col, width, height;
};
const BarPlace kBarPlaces[] = {{0x00, 3, 0, 5, 10},  {0x01, 3, 0, 5, 10},  {0x02, 3, 0, 10, 10},
                               {0x03, 3, 0, 10, 10}, {0x07, 3, 0, 10, 10}, {0x50, 3, 2, 16, 10},
                               {0x51, 3, 2, 16, 10}, {0x52, 3, 2, 16, 22}};

void CheckTextBars(int mode, PatternCheck& check) {
    const BarPlace* b = nullptr;
    for (const BarPlace& p : kBarPlaces)
        if (p.mode == mode) b = &p;
    ASSERT_NE(b, nullptr);
    int cols = check.during().width(), rows = check.during().height();
    ASSERT_GT(cols, 0);
    int box_w = check.pic().width / cols, box_h = check.pic().height / rows;
    for (int half = 0; half < 2; half++) {
        for (int line : {0, b->height - 1}) {
            int row = b->row + half * b->height + line;
            for (int k = 0; k < 8; k++) {
                int colour = half * 8 + k;
                int first = b->col + k * b->width, last = first + b->width - 1;
                check.Cell(first, row, U'\u2588', colour);
                check.Cell(last, row, U'\u2588', colour);
                if (mode != 0x07)
                    check.Color((first + b->width / 2) * box_w + 3, row * box_h + box_h / 2,
                                kEga[colour]);
            }
        }
    }
    // Nothing above the first line or below the last.
    check.Cell(b->col + b->width, b->row - 1, U' ');
    check.Cell(b->col + b->width, b->row + 2 * b->height, U' ');
}

// ---- Fixed patterns -----------------------------------------------------------------------

void CheckCgaBars(PatternCheck& check) {
    check.Size(320, 200);
    check.Black(40, 100);
    for (int k = 1; k < 4; k++) check.NotBlack(40 + 80 * k, 100);
    check.Differ(120, 100, 200, 100);
    check.Differ(200, 100, 280, 100);
    check.Differ(120, 100, 280, 100);
    for (int x : {120, 200, 280}) {
        check.Black(x, 23);
        check.Same(x, 24, x, 100);
        check.Same(x, 25, x, 100);
        check.Same(x, 193, x, 100);
        check.Black(x, 194);
    }
    check.Same(80, 100, 159, 100);  // bar 1 is pixels 80 to 159
    check.Black(79, 100);
}

void CheckHalves(PatternCheck& check, int w, int h, int first, int last) {
    check.Size(w, h);
    for (int y : {first, (first + last) / 2, last}) {
        check.Black(100, y);
        check.Black(319, y);
        check.NotBlack(320, y);
        check.NotBlack(w - 1, y);
    }
    check.Black(500, first - 1);
    if (last + 1 < h) check.Black(500, last + 1);
}

void CheckMode13Grid(PatternCheck& check) {
    check.Size(320, 200);
    for (int run = 0; run < 16; run++) {
        check.Color(20 * run + 10, 35, kEga[run]);
        check.Same(20 * run, 30, 20 * run + 19, 39);
    }
    // The second band is the palette's grey ramp.
    for (int run = 0; run < 16; run++) {
        uint32_t c = check.At(20 * run + 10, 45);
        EXPECT_TRUE(((c >> 16) & 0xFF) == (c & 0xFF) && ((c >> 8) & 0xFF) == (c & 0xFF))
            << "grey " << run << " is " << Hex(c);
        if (run) {
            EXPECT_GT(c & 0xFF, check.At(20 * run - 10, 45) & 0xFF);
        }
    }
    check.Black(30, 29);
    check.Color(30, 30, kEga[1]);
    check.Same(30, 189, 30, 180);  // colour 241 down to line 189
    check.Black(30, 190);
}

// ---- Planar bars --------------------------------------------------------------------------

struct PlanarPlace {
    int mode, width, height, first_line, end_line, first_px, bar_px;
};
const PlanarPlace kPlanarPlaces[] = {
    {0x0D, 320, 200, 20, 190, 32, 16},  {0x0E, 640, 200, 10, 180, 64, 32},
    {0x10, 640, 350, 20, 320, 64, 32},  {0x12, 640, 480, 40, 440, 64, 32},
    {0x102, 800, 600, 40, 560, 16, 48}, {0x104, 1024, 768, 40, 728, 0, 64},
    {0x106, 1280, 1024, 80, 968, 0, 80}};

void CheckPlanarBars(int mode, PatternCheck& check) {
    const PlanarPlace* p = nullptr;
    for (const PlanarPlace& q : kPlanarPlaces)
        if (q.mode == mode) p = &q;
    ASSERT_NE(p, nullptr);
    check.Size(p->width, p->height);
    int mid = (p->first_line + p->end_line) / 2;
    for (int k = 0; k < 16; k++) {
        int x = p->first_px + k * p->bar_px;
        for (int y : {p->first_line, mid, p->end_line - 1}) {
            check.Color(x, y, kEga[k]);
            check.Color(x + p->bar_px - 1, y, kEga[k]);
        }
    }
    int x1 = p->first_px + p->bar_px + 1;
    check.Black(x1, p->first_line - 1);
    check.Black(x1, p->end_line);
    if (p->first_px > 0) check.Black(p->first_px - 1, mid);
    if (mode == 0x104) {
        // The bank changes after line 511: lines 511 and 512 carry the same bars.
        for (int k = 1; k < 16; k += 5) {
            check.Color(k * 64 + 10, 511, kEga[k]);
            check.Color(k * 64 + 10, 512, kEga[k]);
        }
    }
}

// ---- 256-colour grids ---------------------------------------------------------------------

struct GridPlace {
    int mode, width, height, cell_w, cell_h;
};
const GridPlace kGridPlaces[] = {{0x101, 640, 480, 40, 25},
                                 {0x103, 800, 600, 50, 30},
                                 {0x105, 1024, 768, 64, 40},
                                 {0x107, 1280, 1024, 80, 60},
                                 {0x120, 1600, 1200, 100, 60}};

void CheckGrid(int mode, PatternCheck& check) {
    const GridPlace* g = nullptr;
    for (const GridPlace& q : kGridPlaces)
        if (q.mode == mode) g = &q;
    ASSERT_NE(g, nullptr);
    check.Size(g->width, g->height);
    auto cx = [&](int c) { return c * g->cell_w + g->cell_w / 2; };
    auto cy = [&](int r) { return 30 + r * g->cell_h + g->cell_h / 2; };
    for (int c = 0; c < 16; c++) check.Color(cx(c), cy(0), kEga[c]);
    for (int r : {0, 5, 15}) {
        for (int c : {1, 7, 14}) {
            int x0 = c * g->cell_w, y0 = 30 + r * g->cell_h;
            check.Same(x0, y0, x0 + g->cell_w - 1, y0 + g->cell_h - 1);
            check.Same(x0, y0, cx(c), cy(r));
        }
    }
    for (int c = 1; c < 16; c++) {
        uint32_t now = check.At(cx(c), cy(1)), before = check.At(cx(c - 1), cy(1));
        EXPECT_GT(now & 0xFF, before & 0xFF) << "grey ramp at cell " << c;
    }
    check.Black(cx(1), 29);
    check.Color(cx(1), 30, kEga[1]);
    int last = 30 + 16 * g->cell_h - 1;
    check.Same(cx(1), last, cx(1), cy(15));
    if (last + 1 < g->height) check.Black(cx(1), last + 1);
    if (mode == 0x101) {
        // Line 102: pixel 255 is the last byte of bank 0, pixel 256 the first of bank 1.
        check.Same(250, 102, 256, 102);
        check.Same(256, 102, 279, 102);
        check.Same(240, 102, 240, 84);
    }
}

// ---- Hi-colour walks ----------------------------------------------------------------------

struct HiPlace {
    int mode, width, height, bpp, drawn;  // drawn: pixels drawn per row
};
const HiPlace kHiPlaces[] = {
    {0x110, 640, 480, 15, 640},    {0x111, 640, 480, 16, 640},   {0x112, 640, 480, 24, 682},
    {0x113, 800, 600, 15, 800},    {0x114, 800, 600, 16, 800},   {0x115, 800, 600, 24, 800},
    {0x116, 1024, 768, 15, 1024},  {0x117, 1024, 768, 16, 1024}, {0x118, 1024, 768, 24, 1024},
    {0x119, 1280, 1024, 15, 1280}, {0x11A, 1280, 1024, 16, 1280}};

// Corners of the colour walk (step, colour): red, yellow, green, cyan, blue, magenta, red.
std::vector<std::pair<int, uint32_t>> WalkCorners(int bpp) {
    int g = bpp == 15 ? 31 : bpp == 16 ? 63 : 85;  // steps from red to yellow
    int rb = bpp == 24 ? 85 : 31;                  // steps along red or blue
    std::vector<std::pair<int, uint32_t>> corners;
    int s = 0;
    const uint32_t colours[] = {0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                                0x0000FF, 0xFF00FF, 0xFF0000};
    const int lengths[] = {g, rb, rb, g, rb, rb};
    for (int i = 0; i < 7; i++) {
        corners.push_back({s, colours[i]});
        if (i < 6) s += lengths[i];
    }
    return corners;
}

void CheckHiColor(int mode, PatternCheck& check) {
    const HiPlace* h = nullptr;
    for (const HiPlace& q : kHiPlaces)
        if (q.mode == mode) h = &q;
    ASSERT_NE(h, nullptr);
    check.Size(h->width, h->height);
    int tolerance = h->bpp == 24 ? 0 : 8;
    for (int j : {0, 7, 100}) {
        int line = 20 + j;
        // 15 and 16 bits: row j starts j + 1 pixels in; 24 bits: at the left edge.
        int x0 = h->bpp == 24 ? 0 : j + 1;
        for (auto [step, rgb] : WalkCorners(h->bpp)) {
            if (x0 + step >= h->width) continue;
            check.Color(x0 + step, line, rgb, tolerance);
        }
    }
    if (mode == 0x115) {
        // Pixel 245 of line 27 straddles banks 0 and 1: blue 225 (75 steps of 3), green 255.
        check.Color(245, 27, 0x00FFE1);
        check.Color(244, 27, 0x00FFDE);
        check.Color(246, 27, 0x00FFE4);
    }
    // The caption: white ROM-font text on lines 3 to 16 ("Mode" from character 7), black below.
    bool lit = false;
    for (int y = 3; y <= 16; y++)
        for (int x = 56; x < 64; x++) lit = lit || check.At(x, y) == 0xFFFFFF;
    EXPECT_TRUE(lit) << "no caption at character 7";
    for (int x = 0; x < 600; x += 7) check.Black(x, 18);
}

void CheckPattern(const ItemCase& c, PatternCheck& check) {
    const int m = c.mode;
    if (c.menu == Menu::Text) return CheckCharTable(m, check);
    switch (m) {
        case 0x00:
        case 0x01:
        case 0x02:
        case 0x03:
        case 0x07:
        case 0x50:
        case 0x51:
        case 0x52:
            return CheckTextBars(m, check);
        case 0x04:
        case 0x05:
            return CheckCgaBars(check);
        case 0x06:
            return CheckHalves(check, 640, 200, 24, 193);
        case 0x0F:
            return CheckHalves(check, 640, 350, 20, 319);
        case 0x11:
            return CheckHalves(check, 640, 480, 40, 439);
        case 0x13:
            return CheckMode13Grid(check);
        case 0x0D:
        case 0x0E:
        case 0x10:
        case 0x12:
        case 0x102:
        case 0x104:
        case 0x106:
            return CheckPlanarBars(m, check);
        case 0x101:
        case 0x103:
        case 0x105:
        case 0x107:
        case 0x120:
            return CheckGrid(m, check);
        default:
            return CheckHiColor(m, check);
    }
}

// ---- Headers and captions ------------------------------------------------------------------

// Where the pause prompt of a test goes.
enum class Prompt {
    AfterTable,   // character tests with the prompting pause: after the character table
    InHeader,     // the header carries its own prompt
    AfterHeader,  // "  Press any key to continue..." right after the header
};

// The header of every console-printed test, as the tables of the mode tests give it, with the
// character table's Row and Col (character tests).
struct Header {
    Menu menu;
    int mode;
    const char* text;
    Prompt prompt;
    int table_row = 0, table_col = 0;
};

// clang-format off
const Header kHeaders[] = {
    {Menu::Text, 0x00, "\n     Mode 0h  Text 16 colors\n\n\n\t", Prompt::AfterTable, 4, 10},
    {Menu::Text, 0x01, "\n     Mode 01h  Text 16 colors\n\n\n\t", Prompt::AfterTable, 4, 10},
    {Menu::Text, 0x02, "\n       Mode 02h  Text 16 colors     Press any key to continue ...", Prompt::InHeader},
    {Menu::Text, 0x03, "\n       Mode 03h  Text 16 colors     Press any key to continue ...", Prompt::InHeader},
    {Menu::Text, 0x04, "\n     Mode 04h Graphic 16 colors\n\n\n\t", Prompt::AfterTable, 4, 10},
    {Menu::Text, 0x05, "\n     Mode 05h Graphic 4 colors\n\n\n\t", Prompt::AfterTable, 4, 10},
    {Menu::Text, 0x06, "\n       Mode 06h Graphic 2(B&W) colors     Press any key to continue ...", Prompt::InHeader},
    {Menu::Text, 0x07, "\n       Mode 07h  Text 2(B&W) colors     Press any key to continue ...", Prompt::InHeader},
    {Menu::Text, 0x0D, "\n     Mode 0dh Graphic 16 colors\n\n\n\t", Prompt::AfterTable, 4, 10},
    {Menu::Text, 0x0E, "\n       Mode 0eh Graphic 16 colors     Press any key to continue ...", Prompt::InHeader},
    {Menu::Text, 0x0F, "\n       Mode 0fh Graphic 2(B&W) colors     Press any key to continue ...", Prompt::InHeader},
    {Menu::Text, 0x10, "\n       Mode 10h Graphic 16 colors     Press any key to continue ...", Prompt::InHeader},
    {Menu::Text, 0x11, "\n       Mode 11h Graphic 2(B&W) colors     Press any key to continue ...", Prompt::InHeader},
    {Menu::Text, 0x12, "\n       Mode 12h  Graphic 16 colors     Press any key to continue ...", Prompt::InHeader},
    {Menu::Text, 0x13, "\n     Mode 13h Graphic 256 colors\n\n\n\t", Prompt::AfterTable, 4, 10},
    {Menu::Text, 0x50, "\n\t\t\t       Mode 50h  Text 16 colors     Press any key to continue ...", Prompt::InHeader},
    {Menu::Text, 0x51, "\n\t\t\t       Mode 51h  Text 16 colors     Press any key to continue ...", Prompt::InHeader},
    {Menu::Text, 0x52, "\n\t\t\t       Mode 52h  Text 16 colors     Press any key to continue ...", Prompt::InHeader},
    {Menu::Graphic, 0x00, "       Mode 0h Text 16 colors\n", Prompt::AfterHeader},
    {Menu::Graphic, 0x01, "       Mode 01h Text 16 colors\n", Prompt::AfterHeader},
    {Menu::Graphic, 0x02, "          Mode 02h Text 16 colors.", Prompt::AfterHeader},
    {Menu::Graphic, 0x03, "          Mode 03h Text 16 colors.", Prompt::AfterHeader},
    {Menu::Graphic, 0x04, "       Mode 04h Graphic 4 colors\n", Prompt::AfterHeader},
    {Menu::Graphic, 0x05, "       Mode 05h Graphic 4 colors\n", Prompt::AfterHeader},
    {Menu::Graphic, 0x06, "          Mode 06h Graphic 2 colors.", Prompt::AfterHeader},
    {Menu::Graphic, 0x07, "          Mode 07h Text 2(B&W) colors.", Prompt::AfterHeader},
    {Menu::Graphic, 0x0D, "       Mode 0dh Graphic 16 colors\n", Prompt::AfterHeader},
    {Menu::Graphic, 0x0E, "          Mode 0eh Graphic 16 colors.", Prompt::AfterHeader},
    {Menu::Graphic, 0x0F, "          Mode 0fh Graphic 2(B&W) colors.", Prompt::AfterHeader},
    {Menu::Graphic, 0x10, "          Mode 10h Graphic 16 colors.", Prompt::AfterHeader},
    {Menu::Graphic, 0x11, "          Mode 11h Graphic 2(B&W) colors.", Prompt::AfterHeader},
    {Menu::Graphic, 0x12, "          Mode 12h Graphic 16 colors.", Prompt::AfterHeader},
    {Menu::Graphic, 0x13, "       Mode 13h Graphic 256 colors\n", Prompt::AfterHeader},
    {Menu::Graphic, 0x50, "\n\t\t" "          Mode 50h Text 16 colors.", Prompt::AfterHeader},
    {Menu::Graphic, 0x51, "\n\t\t" "          Mode 51h Text 16 colors.", Prompt::AfterHeader},
    {Menu::Graphic, 0x52, "\n\t\t" "          Mode 52h Text 16 colors.", Prompt::AfterHeader},
    {Menu::More, 0x101, "Mode 101h Graphic 640x480 256 colors.", Prompt::AfterHeader},
    {Menu::More, 0x102, "Mode 102h Graphic 800x600 16 colors.", Prompt::AfterHeader},
    {Menu::More, 0x103, "Mode 103h Graphic 800x600 256 colors.", Prompt::AfterHeader},
    {Menu::More, 0x104, "Mode 104h Graphic 1024x768 16 colors.", Prompt::AfterHeader},
    {Menu::More, 0x105, "Mode 105h Graphic 1024x768 256 colors.", Prompt::AfterHeader},
    {Menu::More, 0x106, "\n\nMode 106h Graphic 1280x1024 16 colors.", Prompt::AfterHeader},
    {Menu::More, 0x107, "Mode 107h Graphic 1280x1024 256 colors.", Prompt::AfterHeader},
    {Menu::More, 0x120, "Mode 120h Graphic 1600x1200 256 colors.", Prompt::AfterHeader},
};

// The captions the hi-colour tests draw with the ROM font on scan lines 3 to 16, waiting for a
// key: seven blanks, the mode, the resolution (640 for the 682 pixels of 112h), the colour word.
const std::pair<int, const char*> kCaptions[] = {
    {0x110, "       Mode 110h Graphic 640x480 32K colors.   Press any key to continue..."},
    {0x111, "       Mode 111h Graphic 640x480 64K colors.   Press any key to continue..."},
    {0x112, "       Mode 112h Graphic 640x480 16M colors.   Press any key to continue..."},
    {0x113, "       Mode 113h Graphic 800x600 32K colors.   Press any key to continue..."},
    {0x114, "       Mode 114h Graphic 800x600 64K colors.   Press any key to continue..."},
    {0x115, "       Mode 115h Graphic 800x600 16M colors.   Press any key to continue..."},
    {0x116, "       Mode 116h Graphic 1024x768 32K colors.   Press any key to continue..."},
    {0x117, "       Mode 117h Graphic 1024x768 64K colors.   Press any key to continue..."},
    {0x118, "       Mode 118h Graphic 1024x768 16M colors.   Press any key to continue..."},
    {0x119, "       Mode 119h Graphic 1280x1024 32K colors.   Press any key to continue..."},
    {0x11A, "       Mode 11Ah Graphic 1280x1024 64K colors.   Press any key to continue..."},
};
// clang-format on

// Text laid out as the console writes it: from a cursor, a line feed starts the next line at
// column 0, a tab goes to the next multiple of 8. Cells are (row, column), 0-based.
class ConsoleText {
  public:
    void Write(const std::string& text) {
        for (char ch : text) {
            if (ch == '\n') {
                ++row_;
                col_ = 0;
            } else if (ch == '\t') {
                col_ = (col_ / 8 + 1) * 8;
            } else {
                cells_[{row_, col_++}] = ch;
            }
        }
    }
    void MoveTo(int row, int col) { row_ = row, col_ = col; }
    const std::map<std::pair<int, int>, char>& cells() const { return cells_; }

  private:
    int row_ = 0, col_ = 0;
    std::map<std::pair<int, int>, char> cells_;
};

ConsoleText ExpectedConsole(const Header& h) {
    ConsoleText console;
    console.Write(h.text);
    if (h.prompt == Prompt::AfterHeader) console.Write("  Press any key to continue...");
    if (h.prompt == Prompt::AfterTable) {
        // The table sets the cursor for each code; the last, 255, stands alone on its 16th line.
        console.MoveTo(h.table_row + 15, h.table_col);
        console.Write(" \n\n    Press any key to continue...");
    }
    return console;
}

// The ROM font the video BIOS draws the console with in a graphics mode.
int GraphicsCharHeight(int mode) {
    switch (mode) {
        case 0x04:
        case 0x05:
        case 0x06:
        case 0x0D:
        case 0x0E:
        case 0x13:
            return 8;
        case 0x0F:
        case 0x10:
            return 14;
        default:
            return 16;
    }
}

const uint8_t* Font(int height) {
    return height == 8 ? kFont8x8 : height == 14 ? kFont8x14 : kFont8x16;
}

// The character whose glyph the 8-pixel-wide cell at (x, y) shows, lit pixels being the
// non-black ones; a cell with nothing lit is a blank, one that is no glyph is '?'.
char CellChar(const Picture& pic, int x, int y, int height) {
    uint8_t rows[16] = {};
    bool any = false;
    for (int r = 0; r < height; ++r)
        for (int b = 0; b < 8; ++b)
            if (pic.pixel(x + b, y + r) != 0) {
                rows[r] |= static_cast<uint8_t>(0x80 >> b);
                any = true;
            }
    if (!any) return ' ';
    const uint8_t* font = Font(height);
    for (int c = 0x21; c < 0x7F; ++c)
        if (std::equal(rows, rows + height, font + c * height)) return static_cast<char>(c);
    return '?';
}

// The text of a row of cells of a picture, from x = 0, `height` lines from y.
std::string PictureRow(const Picture& pic, int y, int height, int columns) {
    std::string row;
    for (int col = 0; col < columns; ++col) row += CellChar(pic, col * 8, y, height);
    return row;
}

std::string ScreenRow(const Screen& s, int row, int columns) {
    std::string text;
    for (int col = 1; col <= columns; ++col) {
        char32_t ch = s.at(col, row + 1);
        text += ch < 0x80 ? static_cast<char>(ch) : '?';
    }
    return text;
}

// Every row the console text touches shows exactly that text, blanks elsewhere in the row.
void CheckHeader(const ItemCase& c, PatternCheck& check) {
    for (const auto& [mode, caption] : kCaptions) {
        if (c.menu != Menu::More || mode != c.mode) continue;
        std::string expected = caption;
        int columns = check.pic().width / 8;
        expected.resize(columns, ' ');
        EXPECT_EQ(PictureRow(check.pic(), 3, 14, columns), expected) << "caption on lines 3 to 16";
        return;
    }
    const Header* h = nullptr;
    for (const Header& q : kHeaders)
        if (q.menu == c.menu && q.mode == c.mode) h = &q;
    ASSERT_NE(h, nullptr);
    const bool graphics = check.during().graphics;
    const int height = GraphicsCharHeight(c.mode);
    const int columns = graphics ? check.pic().width / 8 : check.during().width();
    std::map<int, std::string> rows;
    const ConsoleText console = ExpectedConsole(*h);
    for (const auto& [cell, ch] : console.cells()) {
        std::string& row = rows[cell.first];
        row.resize(columns, ' ');
        row[cell.second] = ch;
    }
    for (const auto& [row, expected] : rows) {
        std::string shown = graphics ? PictureRow(check.pic(), row * height, height, columns)
                                     : ScreenRow(check.during(), row, columns);
        EXPECT_EQ(shown, expected) << "row " << row;
    }
}

class ModetestMenu : public ::testing::TestWithParam<ItemCase> {};

TEST_P(ModetestMenu, ShowsThePatternAndBringsTheMenuBack) {
    const ItemCase& c = GetParam();
    const std::vector<int> modes = c.menu == Menu::More ? MoreModes(c.z7730, 4) : StandardModes();
    int index = IndexOf(modes, c.mode);
    ASSERT_GE(index, 0);
    std::vector<std::string> keys = KeysToItem(c.menu, index);
    const size_t start = keys.size();  // the Enter that starts the test is key `start`
    for (const char* k : {"Space", "Esc", "Esc", "Esc"}) keys.push_back(k);

    RunFlags flags;
    flags.png = true;
    RunResult r = RunZ7x(
        {c.z7730 ? "--chip=z7730" : "--chip=z7710", "--vram=4m", JoinKeys(keys), "/NA"}, {}, flags);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_GE(r.screens.size(), start + 2) << r.err;
    const Screen& before = r.screens[start - 1];  // the menu, as Enter starts the test
    const Screen& during = r.screens[start];      // the test waiting for its key
    const Screen& after = r.screens[start + 1];   // the menu again, at the first Esc
    EXPECT_EQ(during.mode, static_cast<unsigned>(c.mode));
    EXPECT_TRUE(SameMenuScreen(before, after)) << "before:\n"
                                               << before.dump() << "after:\n"
                                               << after.dump();
    ASSERT_GT(r.pngs.size(), start);
    std::optional<Picture> pic = read_png(r.pngs[start]);
    ASSERT_TRUE(pic.has_value()) << r.pngs[start];
    PatternCheck check(*pic, during);
    CheckPattern(c, check);
    CheckHeader(c, check);
}

std::vector<ItemCase> AllItems() {
    std::vector<ItemCase> cases;
    for (bool z7730 : {false, true}) {
        for (int m : StandardModes()) cases.push_back({z7730, Menu::Text, m});
        for (int m : StandardModes()) cases.push_back({z7730, Menu::Graphic, m});
        for (int m : MoreModes(z7730, 4)) cases.push_back({z7730, Menu::More, m});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AllTests, ModetestMenu, ::testing::ValuesIn(AllItems()),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
}  // namespace z7x::test
