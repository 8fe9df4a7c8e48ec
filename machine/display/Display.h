// What the monitor sees of the board: the scan timing, the mode's geometry, the text page and the
// picture, all decoded from the registers and video memory the way a VGA-compatible monitor
// output would show them. No BIOS mode number is consulted: a mode the program programs by hand
// is shown exactly as one the video BIOS set.
//
// Every function reads the board through its raw accessors only and has no side effects, so the
// front ends may call them as often as they like (render() is called for every PNG and often by
// the terminal view). See docs/display-and-timing.md for the clock model and the monitor view.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/board/Board.h"

namespace z7x {

// Horizontal and vertical frequency the board sends to the monitor. For an interlaced scan
// `vfreq_hz` is the field rate.
struct Timing {
    double hfreq_khz;
    double vfreq_hz;
    bool interlaced;
};

// The displayed mode. `width` x `height` are the mode's own pixels (text: character cells times
// the character box); `bpp` is 1, 2, 4, 8, 15, 16 or 24 in graphics modes, 4 in text modes.
// `text_cols` x `text_rows` is the text page; in graphics modes the grid of the video BIOS's
// character box (8x8 up to 200 lines, 8x14 up to 350, else 8x16).
struct Geometry {
    bool graphics;
    int width;
    int height;
    int bpp;
    int text_cols;
    int text_rows;
};

// The text page as the CRT controller scans it: `cols` x `rows` cells from the start address,
// rows `cols` apart unless the CRTC offset says otherwise. Empty in graphics modes.
struct TextPage {
    int cols = 0, rows = 0;
    std::vector<uint8_t> chars, attrs;
};

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes per pixel, rows top to bottom
};

Timing timing(const Board& board);
Geometry geometry(const Board& board);
TextPage text_page(const Board& board);

// The mode's own pixels, one pixel per pixel; text drawn with the character generator font.
Image render(const Board& board);

// The whole scan including the border: one column per character-clock dot (divided by the VCLK
// cycles per pixel in the hi-colour modes, doubled when the dot clock is halved), one row per
// scan line (both fields of an interlaced scan); column 0 is the leading edge of the horizontal
// sync, row 0 that of the vertical sync, so a move of the sync positions moves the active picture.
// Blanked parts are black, the rest of the border shows the overscan colour.
Image render_monitor(const Board& board);

}  // namespace z7x
