// Standard monitor timings, the VESA modes of the catalogue, and the chip's 36-byte CRTC timing
// table: the data behind the video BIOS's default VESA timing and the shipped profile.
//
// The timings come from published standards (VESA DMT as the public mode lists reproduce it,
// data/timings.csv) and, where no published timing exists for a rate the program offers, from
// the VESA Generalized Timing Formula computed in code. See docs/display-and-timing.md.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "machine/board/Board.h"

namespace z7x {

// One display timing in pixels and lines. For an interlaced timing the vertical values count
// frame lines (both fields, as the published interlaced modelines do); `vtotal` is then odd and
// one field lasts vtotal / 2 lines.
struct StandardTiming {
    const char* name;  // "1024x768@60", "1024x768i@43", "1600x1200@72 (GTF)"
    double pixel_khz;  // pixel clock
    int hactive, hfront, hsync, hback, htotal;
    int vactive, vfront, vsync, vback, vtotal;
    bool hsync_positive, vsync_positive;
    bool interlaced;
    const char* source;  // where the numbers come from

    double hfreq_khz() const { return pixel_khz / htotal; }
    // Vertical refresh; for an interlaced timing the field rate.
    double vfreq_hz() const { return hfreq_khz() * 1000.0 / (interlaced ? vtotal / 2.0 : vtotal); }
};

// The VESA Generalized Timing Formula (version 1.1, default parameters, no margins) for a
// resolution at a vertical refresh; `vfreq_hz` is the field rate when interlaced.
StandardTiming gtf_timing(const char* name, int hactive, int vactive, double vfreq_hz,
                          bool interlaced);

// Every timing the table holds: the published ones in data/timings.csv order, then the computed
// ones.
const std::vector<StandardTiming>& standard_timings();

// The timing of a refresh code for a horizontal resolution (640, 800, 1024, 1280, 1600), as the
// program's refresh listing names it: 640x480 0/1/2 = 60/72/75 Hz (3 = 75 Hz too); 800x600 0-3 =
// 56/60/72/75 Hz; 1024x768, 1280x1024, 1600x1200 0 = interlaced (about 87 Hz field), 1-3 =
// 60/72/75 Hz. Codes 4-7 (the Z7730's third code bit) give the timing of code & 3. An unknown
// resolution gives the 1024x768 timings.
const StandardTiming& standard_timing(int hres, int code);

// The VESA modes the video BIOS offers.
struct VesaMode {
    int number;  // 0x101 ...
    int width, height;
    int bpp;    // 4 (planar), 8, 15, 16, 24
    int pitch;  // bytes per scan line (per plane in the planar modes)
};
const std::vector<VesaMode>& vesa_modes();
const VesaMode* find_vesa_mode(int number);  // null when the BIOS has no such mode

// VCLK cycles one pixel takes (graphics-controller 15h bits 0-2 plus one).
int vclk_cycles_per_pixel(int bpp);
// Graphics-controller 18h bit 6: the mode runs the 16-bit pixel path (15- and 16-bit modes).
bool uses_16bit_path(int bpp);
// DAC pixel-format value (3C6h while graphics-controller 18h bit 7 is set) of a pixel depth.
uint8_t dac_format_for(int bpp);

// Clock synthesiser values (N, M | P << 6) whose output is closest to `mhz`.
struct SynthValues {
    uint8_t n, mp;
};
SynthValues synth_values_for(double mhz);

// Whether the video BIOS sets a mode with GC 0Ah bit 7 (the packed line offset in 8-byte units):
// the Z7710's 1024x768 hi-colour modes 116h and 117h. A timing table for them then gives the
// offset in 16-byte units, for the program clears the bit, except in interlace, where the bit
// stays and the table's offset counts 8-byte units.
bool offset_by_8(ChipModel chip, int vesa_mode);

// The 36-byte profile table of a VESA mode in the chip's byte layout, encoding `timing` for the
// mode's pixel depth. An unknown mode number is treated as 8-bit at the timing's resolution.
std::array<uint8_t, 36> crtc_table(ChipModel chip, int vesa_mode, const StandardTiming& timing);

// Programs a 36-byte table into the board through its ports, as the program's table loader does
// (CRTC, extended CRTC, Miscellaneous Output clock select, 15h, synthesiser, and on the Z7730
// 18h, the DAC pixel format and 0Ah). Leaves the protect register and CRTC FFh as it found them.
void apply_crtc_table(Board& board, ChipModel chip, const std::array<uint8_t, 36>& table);

}  // namespace z7x
