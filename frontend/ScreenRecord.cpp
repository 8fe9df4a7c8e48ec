// The screen record of one moment.
#include "frontend/ScreenRecord.h"

#include <cstdio>

#include "frontend/Cp437.h"
#include "machine/board/RegisterBits.h"
#include "machine/bios/VideoBios.h"

namespace z7x {

// Snapshots the simulated PC's screen and renders the snapshot as text. Data runs one way:
// capture_screen gathers board registers, timing, picture and the video BIOS's cursor into a
// ScreenState, and the format functions read only that state, never the machine. The geometry's
// graphics flag steers both halves: when it is set no text page is captured, so the formatter must
// leave before it touches one.
BiosVideo bios_video(Machine& machine) {
    const VideoBios& bios = machine.bios();
    const int page = bios.active_page();
    return BiosVideo{static_cast<unsigned>(bios.current_mode()), bios.cursor_col(page) + 1,
                     bios.cursor_row(page) + 1};
}

// Geometry has to be filled before the text page, because its graphics flag decides whether the
// page is read; in a graphics mode the page stays default-constructed.
ScreenState capture_screen(Machine& machine) {
    ScreenState s;
    const Board& board = machine.board();
    s.timing = timing(board);
    s.geometry = geometry(board);
    if (!s.geometry.graphics) s.page = text_page(board);
    const BiosVideo v = bios_video(machine);
    s.mode = v.mode;
    s.cursor_col = v.cursor_col;
    s.cursor_row = v.cursor_row;
    s.caret.start = board.reg(RegBlock::Crtc, crtc::kCursorStart);
    s.caret.end = board.reg(RegBlock::Crtc, crtc::kCursorEnd);
    s.caret.max_scan = board.reg(RegBlock::Crtc, crtc::kMaxScan);
    return s;
}

std::string format_timing(const Timing& t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2fkHz/%.2f%sHz", t.hfreq_khz, t.vfreq_hz,
                  t.interlaced ? "i" : "");
    return buf;
}

std::string format_caret(const ScreenState& s) {
    if (s.geometry.graphics) return "caret=off";
    using StartLine = BitView<0, 5>;  // cursor start: the line; bit 5 turns the cursor off
    using CaretOff = BitView<5>;
    // The raw registers carry other bits, so each is cut to its line number. With the defaults
    // 0Dh, 0Eh and 4Fh this gives start 13, end 14 and height 15 + 1 = 16, shown as
    // "caret=13-14/16 on".
    const int start = static_cast<int>(StartLine::get(s.caret.start));
    const int end = static_cast<int>(crtc::CursorEndLine::get(s.caret.end));
    const int height = static_cast<int>(crtc::MaxScanLine::get(s.caret.max_scan)) + 1;
    const bool on = !CaretOff::test(s.caret.start) && start < height && start <= end;
    char buf[32];
    std::snprintf(buf, sizeof buf, "caret=%02d-%02d/%02d %s", start, end, height,
                  on ? "on" : "off");
    return buf;
}

std::string format_screen_record(int n, std::string_view kind, const ScreenState& s) {
    char head[160];
    // The kind is a string_view, which need not end in a null, so its length is passed along.
    std::snprintf(head, sizeof head, "--- screen %d %.*s mode=%02Xh cursor=%d,%d timing=", n,
                  static_cast<int>(kind.size()), kind.data(), s.mode, s.cursor_col, s.cursor_row);
    std::string out = head;
    out += format_timing(s.timing);
    out += ' ';
    out += format_caret(s);
    out += '\n';
    if (s.geometry.graphics) {
        std::snprintf(head, sizeof head, "(graphics %dx%d, %d bits)\n", s.geometry.width,
                      s.geometry.height, s.geometry.bpp);
        out += head;
        return out;
    }
    const TextPage& p = s.page;
    // A cell the page does not hold shows as a blank with attribute 00h.
    auto cell = [&p](const std::vector<uint8_t>& v, int row, int col) -> uint8_t {
        // Cells are stored row by row: with 80 columns, row 2, column 5 is element 165.
        const size_t at = static_cast<size_t>(row) * p.cols + col;
        return at < v.size() ? v[at] : 0;
    };
    for (int row = 0; row < p.rows; ++row) {
        for (int col = 0; col < p.cols; ++col)
            append_utf8(out, cp437_to_unicode(cell(p.chars, row, col)));
        out += '\n';
    }
    out += "--- attributes\n";
    static constexpr char kHex[] = "0123456789abcdef";
    for (int row = 0; row < p.rows; ++row) {
        for (int col = 0; col < p.cols; ++col) {
            const uint8_t a = cell(p.attrs, row, col);
            // High digit first, so attribute 1Fh becomes "1f" and a row takes two characters per
            // column.
            out += kHex[a >> 4];
            out += kHex[a & 15];
        }
        out += '\n';
    }
    return out;
}

}  // namespace z7x
