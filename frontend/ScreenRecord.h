// The screen record: what the program shows at a moment, as the --screens file writes it.
#pragma once

#include <string>
#include <string_view>

#include "machine/Display.h"
#include "machine/Machine.h"

namespace z7x {

// The video BIOS's current mode number and cursor position.
struct BiosVideo {
    unsigned mode;
    int cursor_col, cursor_row;  // 1-based
};
BiosVideo bios_video(Machine& machine);

// The screen at one moment: the video BIOS's mode and cursor, the board's timing and picture.
struct ScreenState {
    unsigned mode = 0x03;
    int cursor_col = 1, cursor_row = 1;  // 1-based
    Timing timing{};
    Geometry geometry{};
    TextPage page;
};

ScreenState capture_screen(Machine& machine);

// "31.47kHz/59.94Hz"; interlaced "35.52kHz/43.48iHz" (the vertical figure is the field rate).
std::string format_timing(const Timing& timing);

// One record: "--- screen N KIND mode=MMh cursor=C,R timing=..." and the text page with its
// attributes, or the one graphics line. Ends with a line feed.
std::string format_screen_record(int n, std::string_view kind, const ScreenState& screen);

}  // namespace z7x
