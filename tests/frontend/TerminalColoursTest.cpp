// The board's colours in the terminal's: the menus' highlight bar (yellow on light grey) and
// frame (bright white on blue) at every colour depth, and the depth a terminal's figures give.
#include <gtest/gtest.h>

#include "frontend/TerminalColours.h"

using namespace z7x;

namespace {

struct PaintCase {
    ColourDepth depth;
    int fg_vga, bg_vga;
    Paint want;
};

constexpr Rgb kRgb[16] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                          {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                          {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                          {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};

const PaintCase kPaints[] = {
    {ColourDepth::Direct, 14, 7, {0xFFFF55, 0xAAAAAA, false, false}},
    {ColourDepth::Xterm256, 14, 7, {227, 248, false, false}},
    {ColourDepth::Ansi16, 14, 7, {11, 7, false, false}},
    {ColourDepth::Ansi16, 15, 1, {15, 4, false, false}},  // VGA blue is ANSI blue (4)
    {ColourDepth::Ansi8, 15, 1, {7, 4, true, false}},
    {ColourDepth::Ansi8, 14, 7, {3, 7, true, false}},
    {ColourDepth::None, 14, 7, {-1, -1, true, true}},
    {ColourDepth::None, 15, 1, {-1, -1, true, false}},
    {ColourDepth::None, 7, 0, {-1, -1, false, false}},
};

}  // namespace

TEST(TerminalColours, PaintAtEveryDepth) {
    for (const PaintCase& c : kPaints) {
        const Paint p = paint_for(c.depth, c.fg_vga, c.bg_vga, kRgb[c.fg_vga], kRgb[c.bg_vga]);
        const auto what = ::testing::Message() << "depth " << static_cast<int>(c.depth) << ", "
                                               << c.fg_vga << " on " << c.bg_vga;
        EXPECT_EQ(p.fg, c.want.fg) << what;
        EXPECT_EQ(p.bg, c.want.bg) << what;
        EXPECT_EQ(p.bold, c.want.bold) << what;
        EXPECT_EQ(p.reverse, c.want.reverse) << what;
    }
}

TEST(TerminalColours, DepthFromTheTerminalsFigures) {
    struct {
        int colours;
        bool direct;
        ColourDepth want;
    } cases[] = {{-1, false, ColourDepth::None},
                 {2, false, ColourDepth::None},
                 {8, false, ColourDepth::Ansi8},
                 {16, false, ColourDepth::Ansi16},
                 {88, false, ColourDepth::Ansi16},
                 {256, false, ColourDepth::Xterm256},
                 {0x1000000, false, ColourDepth::Xterm256},
                 {0x1000000, true, ColourDepth::Direct},
                 {256, true, ColourDepth::Xterm256}};
    for (const auto& c : cases)
        EXPECT_EQ(colour_depth(c.colours, c.direct), c.want) << c.colours << " " << c.direct;
}
