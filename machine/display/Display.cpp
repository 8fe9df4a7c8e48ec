// Decoding the scan from the registers: clocks, CRTC positions with the chip's overflow bits,
// the memory fetch of the mode, and the colour path (attribute palette, DAC, pixel mask).
#include "machine/display/Display.h"

#include "machine/display/DisplayDecode.h"
#include "machine/board/RegisterBits.h"
#include "machine/board/VideoClock.h"

namespace z7x {

namespace {

// Yields 0 or 1, so decode() can scale an overflow bit by its weight.
int bit(uint8_t value, int n) {
    return (value >> n) & 1;
}

}  // namespace

namespace display {

// Works in dependent steps: raw counts first, then the fetch mode, then the picture size, which
// needs both. Nothing is cached, so each caller sees the registers as they are at that moment.
Scan decode(const Board& board) {
    auto cr = [&](unsigned i) { return board.reg(RegBlock::Crtc, i); };
    auto gc = [&](unsigned i) { return board.reg(RegBlock::Gc, i); };
    const uint8_t seq1 = board.reg(RegBlock::Seq, seq::kClockingMode);
    const uint8_t attr10 = board.reg(RegBlock::Attr, attr::kMode);
    const uint8_t ov = cr(crtc::kOverflow), cr09 = cr(crtc::kMaxScan),
                  cr81 = cr(crtc::kExtOverflow), cr82 = cr(crtc::kExtHorizontal),
                  cr83 = cr(crtc::kExtVertical);

    Scan s{};
    s.vclk_mhz = vclk_mhz(board);
    s.dots = seq::EightDots::test(seq1) ? 8 : 9;
    s.half_clock = seq::HalfClock::test(seq1);
    s.screen_off = seq::ScreenOff::test(seq1);

    // The register holds the total less 5: 5Fh with no overflow bits gives 95 + 5 = 100 character
    // clocks. The sum is therefore at least 5, which timing() relies on when dividing.
    s.htotal = cr(crtc::kHTotal) + 256 * bit(cr82, 0) + 5;
    if (board.chip() == ChipModel::Z7730) s.htotal += 512 * bit(cr(crtc::kExtHTotal), 0);
    s.hdisplay = cr(crtc::kHDisplayEnd) + 256 * bit(cr82, 1) + 1;
    s.hblank_start = cr(crtc::kHBlankStart) + 256 * bit(cr82, 2);
    // Only the low 7 bits of the end position exist, scattered over three registers. This is a
    // value to match against, not a position; the renderer searches onward from hblank_start for
    // it.
    s.hblank_end =
        (cr(crtc::kHBlankEnd) & 0x1F) | (bit(cr(crtc::kHSyncEnd), 7) << 5) | (bit(cr82, 3) << 6);
    s.hsync_start = cr(crtc::kHSyncStart) + 256 * bit(cr82, 4);

    // With BFh in the register and only overflow bit 0 set among the extension bits, this is 191 +
    // 256 + 2 = 449 lines.
    s.vtotal = cr(crtc::kVTotal) + 256 * bit(ov, 0) + 512 * bit(ov, 5) + 1024 * bit(cr83, 0) + 2;
    s.vdisplay =
        cr(crtc::kVDisplayEnd) + 256 * bit(ov, 1) + 512 * bit(ov, 6) + 1024 * bit(cr83, 1) + 1;
    s.vblank_start =
        cr(crtc::kVBlankStart) + 256 * bit(ov, 3) + 512 * bit(cr09, 5) + 1024 * bit(cr83, 2);
    s.vblank_end = cr(crtc::kVBlankEnd);
    s.vsync_start =
        cr(crtc::kVSyncStart) + 256 * bit(ov, 2) + 512 * bit(ov, 7) + 1024 * bit(cr83, 4);
    s.interlaced = crtc::Interlaced::test(cr81);

    s.graphics = attr::Graphics::test(attr10);
    s.max_scan = crtc::MaxScanLine::get(cr09);
    s.double_scan = crtc::DoubleScan::test(cr09);
    s.underline = crtc::UnderlineRow::get(cr(crtc::kUnderline));
    s.start = (uint32_t(cr(crtc::kStartHigh)) << 8 | cr(crtc::kStartLow)) |
              (uint32_t(crtc::StartHigh::get(cr81)) << 16);
    const uint32_t offset = cr(crtc::kOffset) | (uint32_t(crtc::OffsetBit8::get(cr81)) << 8);
    // Counted in plane offsets: a register value of 40 puts rows 80 apart. The packed branch below
    // replaces this with a byte count.
    s.pitch = 2 * offset;
    s.cycles_per_pixel = int(gc::Cycles::get(gc(gc::kPixelClocks))) + 1;

    // CRTC 17h bits 0 and 1 put row-scan bits 0 and 1 on memory address bits 13 and 14 of the
    // CPU's view (the CGA line interleave). In odd/even (word) addressing the board keeps one
    // plane offset per CPU word, so the bit lands one place lower.
    const uint8_t cr17 = cr(crtc::kModeControl);
    // Doubleword addressing takes precedence over byte mode. The divisor turns the CPU's 2000h
    // into a plane offset: 2000h in byte, 1000h in word and 800h in doubleword addressing.
    const uint32_t unit = crtc::DoubleWord::test(cr(crtc::kUnderline)) ? 4
                          : crtc::ByteMode::test(cr17)                 ? 1
                                                                       : 2;
    s.interleave_a = crtc::InterleaveA::test(cr17) ? 0 : 0x2000 / unit;
    s.interleave_b = crtc::InterleaveB::test(cr17) ? 0 : 0x4000 / unit;

    const uint8_t gc05 = gc(gc::kMode);
    // The order of these tests matters: text mode wins over the packed display, which wins over
    // the two VGA shift modes, and planar is what remains.
    if (!s.graphics) {
        s.fetch = Fetch::Text;
        s.bpp = 4;
    } else if (gc::Linear::test(gc(gc::kPacked))) {
        s.fetch = Fetch::Packed;
        static constexpr int kDepth[4] = {8, 15, 16, 24};
        s.bpp = kDepth[board.dac_pixel_format() & 3];
        s.pitch = offset * (gc::OffsetBy8::test(gc(gc::kOffsetUnit)) ? 8 : 16);
    } else if (gc::Shift256::test(gc05)) {
        s.fetch = Fetch::Chain4;
        s.bpp = 8;
    } else if (gc::ShiftCga::test(gc05)) {
        s.fetch = Fetch::Cga4;
        s.bpp = 2;
    } else {
        s.fetch = Fetch::Planar;
        const int planes = int(attr::PlanesOn::get(board.reg(RegBlock::Attr, attr::kPlaneEnable)));
        // Depth follows the enabled planes, but the planar renderer does not use it: it always
        // combines four planes and leaves the masking to the attribute palette.
        s.bpp = planes == 1 ? 1 : planes == 0x05 || planes == 0x03 ? 2 : 4;
    }

    // Scan lines of the picture: both fields of an interlaced scan, halved by double scanning;
    // a character row's lines show one memory line unless the CGA interleave splits it.
    int lines = s.vdisplay * (s.interlaced ? 2 : 1);
    if (s.double_scan) lines /= 2;
    const int row_lines = s.max_scan + 1;
    // Counts the different memory lines within one character row. An interleave counts only if the
    // row is tall enough to reach its row-scan bit, so distinct never exceeds row_lines and
    // line_repeat stays at least 1 as a divisor.
    int distinct = 1;
    if (s.graphics) {
        if (s.interleave_a && row_lines >= 2) distinct *= 2;
        if (s.interleave_b && row_lines >= 4) distinct *= 2;
        s.line_repeat = row_lines / distinct;
    } else {
        s.line_repeat = 1;
    }
    switch (s.fetch) {
        case Fetch::Text:
            s.width = s.hdisplay * s.dots;
            // Drops a partial last row: 350 lines of 16-line cells give 21 rows, 336 lines.
            // text_page() derives its row count from this height, so the text renderer fills
            // exactly this many lines.
            s.height = lines / row_lines * row_lines;
            break;
        case Fetch::Chain4:
            s.width = s.hdisplay * 4;
            s.height = lines / s.line_repeat;
            break;
        case Fetch::Packed:
            s.width = s.hdisplay * 8 / s.cycles_per_pixel;
            s.height = lines / s.line_repeat;
            break;
        default:
            s.width = s.hdisplay * 8;
            s.height = lines / s.line_repeat;
            break;
    }
    return s;
}

// Undoes the line repetition, then splits the scan line into character row and row scan. With
// start 0, pitch 40, max_scan 1, line_repeat 1 and interleave_a 1000h, y = 3 is row 1, row scan 1:
// 1028h. The result is not wrapped to the memory size, so callers must mask it.
uint32_t line_address(const Scan& s, int y) {
    const int line = y * s.line_repeat;
    const int row = line / (s.max_scan + 1), row_scan = line % (s.max_scan + 1);
    // The start address counts plane offsets of four bytes each, while the packed pitch is already
    // in bytes.
    if (s.fetch == Fetch::Packed) return s.start * 4 + uint32_t(row) * s.pitch;
    uint32_t address = s.start + uint32_t(row) * s.pitch;
    if (row_scan & 1) address += s.interleave_a;
    if (row_scan & 2) address += s.interleave_b;
    return address;
}

std::array<Rgb, 256> dac_colours(const Board& board) {
    std::array<Rgb, 256> out;
    const uint8_t mask = board.dac_pixel_mask();
    const auto& dac = board.dac();
    for (int i = 0; i < 256; ++i) {
        const auto& entry = dac[i & mask];
        for (int c = 0; c < 3; ++c) {
            const uint8_t v = entry[c] & 0x3F;
            // Repeating the top bits in the low ones makes full scale reach 255: 3Fh becomes FFh
            // and 20h becomes 82h.
            out[i][c] = uint8_t(v << 2 | v >> 4);
        }
    }
    return out;
}

// The attribute controller's palette stage for a 4-bit pixel value.
static uint8_t attribute_index(const Board& board, int pixel) {
    const uint8_t attr10 = board.reg(RegBlock::Attr, attr::kMode);
    const uint8_t select = board.reg(RegBlock::Attr, attr::kColourSelect);
    const int masked = pixel & board.reg(RegBlock::Attr, attr::kPlaneEnable) & 0x0F;
    const uint8_t pal = board.reg(RegBlock::Attr, unsigned(masked)) & 0x3F;
    // Colour select can replace palette bits 4 and 5, and it supplies DAC index bits 6 and 7
    // either way. For palette 14h and select 06h the index is 64h with the replacement, 54h
    // without.
    const uint8_t low =
        attr::P54Select::test(attr10) ? uint8_t((pal & 0x0F) | (select & 0x03) << 4) : pal;
    return uint8_t(low | (select & 0x0C) << 4);
}

std::array<Rgb, 16> attribute_colours(const Board& board, const std::array<Rgb, 256>& dac) {
    std::array<Rgb, 16> out;
    // Expects the table from dac_colours(), where the pixel mask is already applied.
    for (int i = 0; i < 16; ++i) out[i] = dac[attribute_index(board, i)];
    return out;
}

Rgb overscan_colour(const Board& board, const Scan&, const std::array<Rgb, 256>& dac) {
    // The border bypasses the attribute palette: the register indexes the DAC table directly.
    return dac[board.reg(RegBlock::Attr, attr::kOverscan)];
}

}  // namespace display

Timing timing(const Board& board) {
    const display::Scan s = display::decode(board);
    const double dot_mhz = s.vclk_mhz / (s.half_clock ? 2 : 1);
    // At 25.175 MHz, 100 characters of 8 dots give about 31.47 kHz; 449 lines then give about 70.1
    // Hz.
    const double hfreq_khz = dot_mhz * 1000.0 / (s.htotal * s.dots);
    // An interlaced field lasts half a line longer than its line count, so the result is the field
    // rate.
    const double lines = s.vtotal + (s.interlaced ? 0.5 : 0.0);
    return {hfreq_khz, hfreq_khz * 1000.0 / lines, s.interlaced};
}

Geometry geometry(const Board& board) {
    const display::Scan s = display::decode(board);
    Geometry g{};
    g.graphics = s.graphics;
    g.width = s.width;
    g.height = s.height;
    g.bpp = s.bpp;
    if (!s.graphics) {
        g.text_cols = s.hdisplay;
        g.text_rows = s.height / (s.max_scan + 1);
    } else {
        // The video BIOS's character box in graphics modes: 8x8 for 200 lines, 8x14 for 350.
        const int box = s.height <= 200 ? 8 : s.height <= 350 ? 14 : 16;
        g.text_cols = s.width / 8;
        g.text_rows = s.height / box;
    }
    return g;
}

TextPage text_page(const Board& board) {
    const display::Scan s = display::decode(board);
    TextPage page;
    if (s.graphics) return page;
    page.cols = s.hdisplay;
    page.rows = s.height / (s.max_scan + 1);
    page.chars.resize(size_t(page.cols) * page.rows);
    page.attrs.resize(page.chars.size());
    const auto& vram = board.vram();
    const uint32_t cells = uint32_t(vram.size() / 4);
    for (int r = 0; r < page.rows; ++r) {
        const uint32_t base = s.start + uint32_t(r) * s.pitch;
        for (int c = 0; c < page.cols; ++c) {
            // One plane offset covers four bytes of memory, one per plane, and the modulo wraps a
            // page that runs past the end. With start 0 and pitch 80, row 1 column 2 is offset 82:
            // character at byte 328, attribute at 329.
            const uint32_t o = (base + uint32_t(c)) % cells;
            page.chars[size_t(r) * page.cols + c] = vram[4 * o];
            page.attrs[size_t(r) * page.cols + c] = vram[4 * o + 1];
        }
    }
    return page;
}

}  // namespace z7x
