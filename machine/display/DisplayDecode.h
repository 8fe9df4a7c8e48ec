// The scan as the CRT controller, sequencer and attribute controller describe it, decoded once
// from the registers; shared by the timing, geometry, text page and picture code of the display.
#pragma once

#include <array>
#include <cstdint>

#include "machine/board/Board.h"

namespace z7x::display {

// How the scan-out reads video memory.
enum class Fetch : uint8_t {
    Text,    // character and attribute at each cell (planes 0 and 1), font in plane 2
    Cga4,    // shift-register interleave: 2 bits a pixel from planes 0 and 1
    Planar,  // 4 planes, 8 pixels per fetch, colour from the bits of each plane
    Chain4,  // 256 colours: the 4 plane bytes of each fetch are 4 pixels
    Packed,  // the chip's extended packed display: linear bytes, pitch from the extended offset
};

// Positions are in character clocks (horizontal) and scan lines (vertical), counted from the
// start of the display; all of them are decoded with the chip's overflow bits.
struct Scan {
    // Clocks.
    double vclk_mhz;  // the selected video clock
    int dots;         // dots per character clock (8 or 9)
    bool half_clock;  // sequencer 01h bit 3: the dot clock is VCLK / 2

    // Horizontal, character clocks.
    int htotal;    // characters per line
    int hdisplay;  // characters shown
    int hblank_start;
    int hblank_end;  // 7-bit compare value
    int hsync_start;
    // Vertical, scan lines of one field.
    int vtotal;
    int vdisplay;
    int vblank_start;
    int vblank_end;  // 8-bit compare value
    int vsync_start;
    bool interlaced;

    // Addressing.
    Fetch fetch;
    bool graphics;
    bool screen_off;        // sequencer 01h bit 5
    int bpp;                // 4 in text; 1, 2, 4, 8, 15, 16, 24 in graphics
    int cycles_per_pixel;   // VCLK cycles of one pixel (packed display)
    uint32_t start;         // plane offset of the first character / fetch
    uint32_t pitch;         // plane offsets per character row (packed: bytes per scan line)
    int max_scan;           // scan lines per character row minus one
    bool double_scan;       // CRTC 09h bit 7
    uint32_t interleave_a;  // plane offset added on odd row-scan lines (CRTC 17h bit 0 clear)
    uint32_t interleave_b;  // added when row-scan bit 1 is set (CRTC 17h bit 1 clear)
    int underline;          // CRTC 14h bits 0-4

    // Picture size in the mode's own pixels.
    int width;
    int height;
    int line_repeat;  // scan lines (after double scanning) that show one picture line
};

Scan decode(const Board& board);

// Address (plane offset, or byte in the packed display) of picture line `y`.
uint32_t line_address(const Scan& scan, int y);

// The 256 colours of the DAC as the monitor sees them (pixel mask applied, 6 bits to 8).
using Rgb = std::array<uint8_t, 3>;
std::array<Rgb, 256> dac_colours(const Board& board);

// The 16 attribute-controller colours: palette, colour select, colour plane enable, DAC.
std::array<Rgb, 16> attribute_colours(const Board& board, const std::array<Rgb, 256>& dac);

// The overscan (border) colour.
Rgb overscan_colour(const Board& board, const Scan& scan, const std::array<Rgb, 256>& dac);

}  // namespace z7x::display
