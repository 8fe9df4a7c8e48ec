// The board's colours in a terminal's. See TerminalColours.h.
#include "frontend/TerminalColours.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace z7x {
namespace {

// The 16 text colours of the VGA's default palette, as RGB.
constexpr std::array<std::array<uint8_t, 3>, 16> kVgaPalette = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

// VGA colour number to the terminal's ANSI colour number (blue and red swap places).
constexpr std::array<int, 16> kVgaToAnsi = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

Rgb vga_rgb(int index) {
    return {kVgaPalette[index][0], kVgaPalette[index][1], kVgaPalette[index][2]};
}

// Squared distance weighted 3:4:2, so a miss in green costs most and one in blue least. The strict
// comparison keeps the lower number on a tie. Mid grey (128,128,128) is 15876 from colour 7 and
// 16641 from colour 8, so it becomes 7.
int nearest_vga(Rgb c) {
    int best = 0;
    long best_d = -1;
    for (int i = 0; i < 16; ++i) {
        long dr = c.r - kVgaPalette[i][0], dg = c.g - kVgaPalette[i][1],
             db = c.b - kVgaPalette[i][2];
        long d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
        if (best_d < 0 || d < best_d) best_d = d, best = i;
    }
    return best;
}

// The nearest of the 256-colour palette's colour cube (16-231) and grey ramp (232-255).
int xterm256(Rgb c) {
    // Cuts halfway between the cube's uneven steps: 114 gives step 1 (95), 115 gives step 2 (135),
    // 255 gives step 5.
    auto level = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
    int r = level(c.r), g = level(c.g), b = level(c.b);
    static const int steps[6] = {0, 95, 135, 175, 215, 255};
    long cube_d = (long)(c.r - steps[r]) * (c.r - steps[r]) +
                  (long)(c.g - steps[g]) * (c.g - steps[g]) +
                  (long)(c.b - steps[b]) * (c.b - steps[b]);
    int grey = (c.r + c.g + c.b) / 3;
    // Capped at 23, since a grey of 248 or more would otherwise index past the ramp's end.
    int gi = grey < 8 ? 0 : std::min(23, (grey - 8) / 10);
    int gv = 8 + gi * 10;
    long grey_d = (long)(c.r - gv) * (c.r - gv) + (long)(c.g - gv) * (c.g - gv) +
                  (long)(c.b - gv) * (c.b - gv);
    // A tie goes to the cube. For (170,170,170) the cube offers 175 at distance 75 and the ramp
    // 168 at distance 12, so the result is 232 + 16 = 248.
    if (grey_d < cube_d) return 232 + gi;
    return 16 + 36 * r + 6 * g + b;
}

}  // namespace

ColourDepth colour_depth(int colours, bool direct) {
    // Without `direct`, even a terminal with 16 million colours takes the 256-colour numbers.
    if (direct && colours >= 0x1000000) return ColourDepth::Direct;
    if (colours >= 256) return ColourDepth::Xterm256;
    if (colours >= 16) return ColourDepth::Ansi16;
    if (colours >= 8) return ColourDepth::Ansi8;
    return ColourDepth::None;
}

int luminance(Rgb c) {
    return (c.r * 299 + c.g * 587 + c.b * 114) / 1000;
}

// Only Direct and None use the RGB of a cell that has VGA numbers; the other depths go by the
// number, so a reprogrammed DAC does not show there. The numbers index 16-entry tables and must
// not exceed 15.
Paint paint_for(ColourDepth depth, int fg_vga, int bg_vga, Rgb fg, Rgb bg) {
    Paint p;
    switch (depth) {
        case ColourDepth::Direct:
            p.fg = (fg.r << 16) | (fg.g << 8) | fg.b;
            p.bg = (bg.r << 16) | (bg.g << 8) | bg.b;
            break;
        case ColourDepth::Xterm256:
            p.fg = xterm256(fg_vga >= 0 ? vga_rgb(fg_vga) : fg);
            p.bg = xterm256(bg_vga >= 0 ? vga_rgb(bg_vga) : bg);
            break;
        case ColourDepth::Ansi16:
            p.fg = kVgaToAnsi[fg_vga >= 0 ? fg_vga : nearest_vga(fg)];
            p.bg = kVgaToAnsi[bg_vga >= 0 ? bg_vga : nearest_vga(bg)];
            break;
        case ColourDepth::Ansi8: {
            // Eight colours: the bright ones through bold.
            int f = kVgaToAnsi[fg_vga >= 0 ? fg_vga : nearest_vga(fg)];
            // Light red, VGA 12, is ANSI 9: colour 1 with bold. A bright background just loses its
            // brightness.
            p.fg = f & 7;
            p.bg = kVgaToAnsi[bg_vga >= 0 ? bg_vga : nearest_vga(bg)] & 7;
            p.bold = f >= 8;
            break;
        }
        case ColourDepth::None: {
            // A light background (the highlight bar) or a dark foreground on a coloured one
            // (the shadow) in reverse video; a bright foreground in bold.
            int fl = luminance(fg), bl = luminance(bg);
            // Dark grey (85) on blue (19) is reversed; on black, where bl is 0, it is not.
            p.reverse = bl >= 128 || (fl < 100 && bl > 0);
            p.bold = fl >= 200 || (fg_vga >= 8 && fg_vga != 8);
            break;
        }
    }
    return p;
}

Rgb text_rgb(const Board& board, int index) {
    uint8_t pal = board.reg(RegBlock::Attr, static_cast<unsigned>(index)) & 0x3F;
    uint8_t mode = board.reg(RegBlock::Attr, 0x10);
    uint8_t select = board.reg(RegBlock::Attr, 0x14);
    // With mode bit 7 set, the select register replaces palette bits 4-5 too; otherwise it adds
    // only bits 6-7. Palette 0x3F with select 0x05 gives entry 0x5F or 0x7F.
    unsigned entry =
        (mode & 0x80) ? ((pal & 0x0F) | ((select & 0x0F) << 4)) : (pal | ((select & 0x0C) << 4));
    const auto& d = board.dac()[entry & 0xFF];
    // Scales the DAC's 6-bit levels to 8 bits: 42 becomes 170, 63 becomes 255.
    return {d[0] * 255 / 63, d[1] * 255 / 63, d[2] * 255 / 63};
}

}  // namespace z7x
