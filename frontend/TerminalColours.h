// The board's colours in a terminal's: the VGA text colours and the DAC's RGB mapped onto what
// the terminal has (direct colours, the 256-colour cube and greys, 16 or 8 ANSI colours with bold
// for the bright ones, or no colours at all: reverse video and bold).
#pragma once

#include "machine/board/Board.h"

namespace z7x {

enum class ColourDepth { None, Ansi8, Ansi16, Xterm256, Direct };

// What a terminal with `colours` colours takes; `direct` when its description says that colour
// numbers are RGB values.
ColourDepth colour_depth(int colours, bool direct);

struct Rgb {
    int r, g, b;
};

// How one cell is painted: terminal colour numbers (-1 for the terminal's own), and the
// attributes that stand in for colours the terminal lacks.
struct Paint {
    int fg = -1, bg = -1;
    bool bold = false, reverse = false;
};

// A foreground on a background, given as VGA text colours (-1 where there is none: a picture's
// pixels) and as the RGB the board shows.
Paint paint_for(ColourDepth depth, int fg_vga, int bg_vga, Rgb fg, Rgb bg);

// Perceived brightness, 0 to 255.
int luminance(Rgb c);

// RGB of text colour `index` (0 to 15) as the board's attribute palette and DAC show it.
Rgb text_rgb(const Board& board, int index);

}  // namespace z7x
