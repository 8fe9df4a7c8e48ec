// The screen record: what the program shows at a moment, as the --screens file writes it.
#pragma once

#include <string>
#include <string_view>

#include "machine/display/Display.h"
#include "machine/Machine.h"

namespace z7x {

// The video BIOS's current mode number and cursor position.
struct BiosVideo {
    unsigned mode;
    int cursor_col, cursor_row;  // 1-based
};
BiosVideo bios_video(Machine& machine);

// The registers that make the text cursor: CRTC 0Ah (start line in bits 0-4, bit 5 turns the
// cursor off), 0Bh (end line in bits 0-4) and 09h (the cell's last line in bits 0-4). The
// defaults are mode 03h's.
struct CaretRegisters {
    uint8_t start = 0x0D, end = 0x0E, max_scan = 0x4F;
};

// The screen at one moment: the video BIOS's mode and cursor, the board's timing, picture and
// text cursor.
struct ScreenState {
    unsigned mode = 0x03;
    int cursor_col = 1, cursor_row = 1;  // 1-based
    Timing timing{};
    Geometry geometry{};
    TextPage page;
    CaretRegisters caret{};
};

ScreenState capture_screen(Machine& machine);

// "31.47kHz/59.94Hz"; interlaced "35.52kHz/43.48iHz" (the vertical figure is the field rate).
std::string format_timing(const Timing& timing);

// The text cursor as a VGA shows it: "caret=SS-EE/HH on" (start and end line, cell height; "on"
// when it is drawn: not turned off, the start line inside the cell and not after the end line,
// else "off"); "caret=off" in a graphics mode.
std::string format_caret(const ScreenState& screen);

// One record: "--- screen N KIND mode=MMh cursor=C,R timing=... caret=..." and the text page
// with its attributes, or the one graphics line. Ends with a line feed.
std::string format_screen_record(int n, std::string_view kind, const ScreenState& screen);

}  // namespace z7x
