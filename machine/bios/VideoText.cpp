// Video BIOS character services: cursor, write character, teletype and scrolling, in the text
// modes (cells in planes 0 and 1) and in the graphics modes (glyphs of the ROM font drawn as
// pixels in the mode's own memory layout).
#include <algorithm>
#include <cstddef>

#include "machine/board/Board.h"
#include "machine/board/RegisterBits.h"
#include "machine/bios/VideoBios.h"

namespace z7x {

namespace {
// The 16 text colours as 8-bit RGB, for drawing characters in the direct-colour modes.
constexpr uint8_t kRgb16[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};

// The cursor lines a VGA BIOS gives the CRTC for a shape asked through function 01h while cursor
// emulation is on: a shape made for the 8-line cell of the CGA moves onto a taller cell as the
// same kind of cursor there. A start after the end stays as asked when the end is line 0 (no
// cursor on a VGA), else runs from the end line to the cell's bottom; a shape that ends in lines
// 0-3 is a cursor at the top of the cell and stays; more than three lines run to the bottom, from
// the start when it is in lines 0-2, else from the middle; up to three lines go to the bottom of
// the cell, as many as asked, one line higher in cells of 14 lines or more, where the underline
// sits. Values with bits 5-7 set (bit 5: the cursor off) and cells of 8 lines or fewer stay.
struct CursorLines {
    uint8_t start, end;
};
// The order of the tests matters: flagged values leave first, so start 0x20 passes through
// unchanged and never reaches the comparisons. In a 16-line cell, 6-7 becomes 13-14, 0-7 becomes
// 0-15, and 4-7 becomes 8-15.
CursorLines emulated_cursor(uint8_t start, uint8_t end, int cell_height) {
    constexpr uint8_t kNotALine = 0xE0;
    if (cell_height <= 8 || (start & kNotALine) || (end & kNotALine)) return {start, end};
    const int bottom = cell_height - 1;
    // With the end above the start, the asked start is dropped: 7-5 in a 16-line cell gives 5-15.
    if (end < start) return end == 0 ? CursorLines{start, end} : CursorLines{end, uint8_t(bottom)};
    if (end <= 3) return {start, end};
    if (start + 2 < end) return {start <= 2 ? start : uint8_t(cell_height / 2), uint8_t(bottom)};
    // At this point the shape spans at most three lines and the cell has at least nine, so first
    // cannot drop below zero before the narrowing cast.
    int first = bottom - (end - start), last = bottom;
    if (cell_height >= 14) --first, --last;
    return {uint8_t(first), uint8_t(last)};
}

}  // namespace

// The four accessors index conventional memory directly with a, so callers pass the full offset
// from its start, not one relative to a segment.
uint8_t VideoBios::bda8(uint32_t a) const {
    return machine_.conventional_memory()[a];
}
// Words are kept low byte first, as the guest's own x86 code reads them; set_bda16 writes the same
// order.
uint16_t VideoBios::bda16(uint32_t a) const {
    const auto& ram = machine_.conventional_memory();
    return static_cast<uint16_t>(ram[a] | (ram[a + 1] << 8));
}
void VideoBios::set_bda8(uint32_t a, uint8_t v) {
    machine_.conventional_memory()[a] = v;
}
void VideoBios::set_bda16(uint32_t a, uint16_t v) {
    auto& ram = machine_.conventional_memory();
    ram[a] = static_cast<uint8_t>(v);
    ram[a + 1] = static_cast<uint8_t>(v >> 8);
}

int VideoBios::active_page() const {
    return bda8(bda::kActivePage) & 7;
}
// Each page has a two-byte cursor entry, column first and row second. Masking the page with 7
// keeps the index within the eight entries.
int VideoBios::cursor_col(int page) const {
    return bda8(bda::kCursorPos + 2 * (page & 7));
}
int VideoBios::cursor_row(int page) const {
    return bda8(bda::kCursorPos + 2 * (page & 7) + 1);
}

// Turns a CPU offset in the CGA window into an index in video memory, where the four planes lie
// interleaved, one byte of each per 4-byte word. CPU byte 5 becomes 4 * 2 + 1 = 9 in the odd/even
// layout and 4 * 5 = 20 in the plane 0 layout.
uint32_t VideoBios::cga_byte(uint32_t cpu) const {
    // 320x200 uses odd/even addressing like the text modes; 640x200 uses plane 0 alone.
    return mode_.kind == ModeKind::Cga4 ? 4 * (cpu / 2) + cpu % 2 : 4 * cpu;
}

// Gives the index of the cell's character byte; the attribute is the next byte, in plane 1. For
// page 1 of 4096 bytes, row 2, column 5 and 80 columns, the CPU offset is 4096 + 330 = 4426 and
// the result 4 * 2213 = 8852.
uint32_t VideoBios::cell_byte(int page, int row, int col) const {
    // Odd/even: CPU byte A of the text window is memory byte 4 * (A / 2) + A % 2.
    uint32_t cpu = static_cast<uint32_t>(page) * mode_.page_bytes +
                   static_cast<uint32_t>(row * mode_.cols + col) * 2;
    // Halving and multiplying by 4 lands on the start of a memory word, so callers can add 1 for
    // the attribute.
    return 4 * (cpu / 2);
}

// Recomputes the CRTC cursor address from the BIOS data area, so the page, its start and the
// cursor position must be stored there before the call. Graphics modes have no hardware cursor and
// leave the registers alone.
void VideoBios::update_hw_cursor() {
    if (mode_.graphics()) return;
    int page = active_page();
    // The page start is held in bytes but the CRTC counts cells, hence the division by 2. A start
    // of 4096 with row 2, column 5 and 80 columns gives 2048 + 165 = 2213 = 0x08A5, written as
    // 0x08 and 0xA5.
    uint32_t pos = bda16(bda::kPageStart) / 2 +
                   static_cast<uint32_t>(cursor_row(page) * mode_.cols + cursor_col(page));
    reg_out(crtc_port(), 0x0E, static_cast<uint8_t>(pos >> 8));
    reg_out(crtc_port(), 0x0F, static_cast<uint8_t>(pos));
}

// The data area keeps the shape as the caller asked for it, in graphics modes too; only the CRTC
// gets the lines adapted to the cell height. Programs that read the shape back therefore see their
// own values.
void VideoBios::set_cursor_shape(uint8_t start, uint8_t end) {
    set_bda8(bda::kCursorShape, end);
    set_bda8(bda::kCursorShape + 1, start);
    if (mode_.graphics()) return;
    CursorLines lines{start, end};
    if (!(bda8(bda::kVideoControl) & bda::kNoCursorEmulation))
        lines = emulated_cursor(start, end, mode_.char_height);
    // The register is read first and its current value handed to put, so the line number is merged
    // into it instead of replacing the whole register blindly.
    reg_out(crtc_port(), crtc::kCursorStart,
            crtc::CursorStartLine::put(reg_in(crtc_port(), crtc::kCursorStart), lines.start));
    reg_out(crtc_port(), crtc::kCursorEnd,
            crtc::CursorEndLine::put(reg_in(crtc_port(), crtc::kCursorEnd), lines.end));
}

// Stores the position for any of the eight pages, but moves the visible cursor only when that page
// is the one on display. Row and column are stored as given, without a check against the mode's
// size.
void VideoBios::set_cursor(int page, int row, int col) {
    page &= 7;
    set_bda8(bda::kCursorPos + 2 * page, static_cast<uint8_t>(col));
    set_bda8(bda::kCursorPos + 2 * page + 1, static_cast<uint8_t>(row));
    if (page == active_page()) update_hw_cursor();
}

// Shows another text page by moving the CRTC start address; no cells are copied. Requests in
// graphics modes, or for pages outside 0-7, change nothing.
void VideoBios::set_active_page(int page) {
    if (mode_.graphics() || page < 0 || page > 7) return;
    // The whole page must fit in the 32 KB text window. With 4096-byte pages, page 7 ends exactly
    // at 0x8000 and is still accepted. The limit also keeps the start within 16 bits.
    if (static_cast<uint32_t>(page + 1) * mode_.page_bytes > 0x8000) return;
    set_bda8(bda::kActivePage, static_cast<uint8_t>(page));
    uint16_t start = static_cast<uint16_t>(page * mode_.page_bytes);
    set_bda16(bda::kPageStart, start);
    // The start address registers count cells, like the cursor address: page 1 of 4096 bytes
    // starts at cell 2048, written as 0x08 and 0x00.
    reg_out(crtc_port(), 0x0C, static_cast<uint8_t>((start / 2) >> 8));
    reg_out(crtc_port(), 0x0D, static_cast<uint8_t>(start / 2));
    // This comes last because it reads the active page and page start just stored; the new page
    // has its own cursor position.
    update_hw_cursor();
}

// Draws one pixel, clipped to the picture. Bit 7 of the colour asks for XOR in the CGA and planar
// modes. Pixels whose byte falls beyond video memory are dropped.
void VideoBios::put_pixel(int x, int y, uint8_t colour) {
    if (x < 0 || y < 0 || x >= mode_.width || y >= mode_.height) return;
    auto& vram = machine_.board().vram();
    auto at = [&vram](size_t i) -> uint8_t* {
        return i < vram.size() ? vram.writable(i, 1) : nullptr;
    };
    bool xor_mode = (colour & 0x80) != 0;
    switch (mode_.kind) {
        case ModeKind::Cga4:
        case ModeKind::Cga2: {
            int bits = mode_.kind == ModeKind::Cga4 ? 2 : 1;
            int per_byte = 8 / bits;
            // Odd lines live in a second bank 0x2000 bytes up, and each bank holds every other
            // line, hence y >> 1. With 2 bits a pixel and a pitch of 80, pixel (5, 3) is at CPU
            // offset 0x2000 + 80 + 1.
            uint32_t cpu = (y & 1) * 0x2000u + (y >> 1) * mode_.pitch + x / per_byte;
            uint8_t* p = at(cga_byte(cpu));
            if (!p) return;
            // The leftmost pixel takes the highest bits. At 2 bits a pixel, x = 5 is the second
            // pixel of its byte, so the shift is (3 - 1) * 2 = 4 and the mask 0x30. The mask also
            // strips the XOR flag from the colour.
            int shift = (per_byte - 1 - x % per_byte) * bits;
            uint8_t mask = static_cast<uint8_t>(((1 << bits) - 1) << shift);
            uint8_t v = static_cast<uint8_t>((colour << shift) & mask);
            *p = xor_mode ? (*p ^ v) : ((*p & ~mask) | v);
            break;
        }
        case ModeKind::Planar: {
            // One CPU offset selects four neighbouring bytes in video memory, one per plane, each
            // giving one bit of the colour. For x = 10 the byte is 1 within the line and the bit
            // 0x20.
            uint32_t o = y * mode_.pitch + x / 8;
            uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
            for (int plane = 0; plane < 4; ++plane) {
                uint8_t* p = at(4 * static_cast<size_t>(o) + plane);
                if (!p) return;
                bool on = (colour >> plane) & 1;
                if (xor_mode)
                    *p = on ? (*p ^ bit) : *p;
                else
                    *p = on ? (*p | bit) : (*p & ~bit);
            }
            break;
        }
        case ModeKind::Packed: {
            // All eight bits are the colour number here, so bit 7 has no XOR meaning and the byte
            // is simply stored.
            if (uint8_t* p = at(static_cast<size_t>(y) * mode_.pitch + x)) *p = colour;
            break;
        }
        case ModeKind::Direct: {
            // Only the low four bits pick the colour; bit 7 is ignored and the pixel replaced.
            const uint8_t* rgb = kRgb16[colour & 0x0F];
            size_t bytes = mode_.bpp == 24 ? 3 : 2;
            size_t i = static_cast<size_t>(y) * mode_.pitch + x * bytes;
            if (i + bytes > vram.size()) return;
            if (bytes == 3) {
                // 24-bit pixels are stored blue first. 16-bit ones go low byte first.
                vram.set(i, rgb[2]);
                vram.set(i + 1, rgb[1]);
                vram.set(i + 2, rgb[0]);
            } else {
                // Each component keeps its top bits: 5-5-5 at 15 bits, 5-6-5 at 16. Colour 6 (AA,
                // 55, 00) becomes 0x5540 in the first form and 0xAAA0 in the second.
                uint16_t v = mode_.bpp == 15
                                 ? static_cast<uint16_t>(((rgb[0] >> 3) << 10) |
                                                         ((rgb[1] >> 3) << 5) | (rgb[2] >> 3))
                                 : static_cast<uint16_t>(((rgb[0] >> 3) << 11) |
                                                         ((rgb[1] >> 2) << 5) | (rgb[2] >> 3));
                vram.set(i, static_cast<uint8_t>(v));
                vram.set(i + 1, static_cast<uint8_t>(v >> 8));
            }
            break;
        }
        case ModeKind::Text:
            break;
    }
}

// Mirrors the address arithmetic of put_pixel, so the two must change together. Points outside the
// picture or beyond video memory read as 0, and so do text and direct-colour modes, which have no
// colour number to return here.
uint8_t VideoBios::get_pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= mode_.width || y >= mode_.height) return 0;
    const auto& vram = machine_.board().vram();
    auto byte = [&vram](size_t i) -> uint8_t { return i < vram.size() ? vram[i] : 0; };
    switch (mode_.kind) {
        case ModeKind::Cga4:
        case ModeKind::Cga2: {
            int bits = mode_.kind == ModeKind::Cga4 ? 2 : 1;
            int per_byte = 8 / bits;
            uint32_t cpu = (y & 1) * 0x2000u + (y >> 1) * mode_.pitch + x / per_byte;
            int shift = (per_byte - 1 - x % per_byte) * bits;
            return static_cast<uint8_t>((byte(cga_byte(cpu)) >> shift) & ((1 << bits) - 1));
        }
        case ModeKind::Planar: {
            uint32_t o = y * mode_.pitch + x / 8;
            int shift = 7 - (x & 7);
            uint8_t c = 0;
            // Collects one bit from each plane, plane 0 as the lowest bit: bits set in planes 0
            // and 2 give colour 5.
            for (int plane = 0; plane < 4; ++plane)
                c |= static_cast<uint8_t>(((byte(4 * static_cast<size_t>(o) + plane) >> shift) & 1)
                                          << plane);
            return c;
        }
        case ModeKind::Packed:
            return byte(static_cast<size_t>(y) * mode_.pitch + x);
        default:
            return 0;
    }
}

// Locates one pixel line of the cells left to right, both inclusive: index of the first byte,
// number of cells, bytes per cell, and distance between cells. It returns nothing when the line
// leaves the picture or video memory, or in text modes, so a result means its bytes may be
// accessed without further checks.
std::optional<VideoBios::CellLine> VideoBios::cell_line(int y, int left, int right) const {
    if (y < 0 || y >= mode_.height || left < 0 || left > right || (right + 1) * 8 > mode_.width)
        return std::nullopt;
    const int count = right - left + 1;
    CellLine line{0, count, 0, 0};
    switch (mode_.kind) {
        case ModeKind::Planar:  // a byte of each plane
            line = {4 * (static_cast<size_t>(y) * mode_.pitch + left), count, 4, 4};
            break;
        case ModeKind::Packed:
            line = {static_cast<size_t>(y) * mode_.pitch + left * 8u, count, 8, 8};
            break;
        case ModeKind::Direct: {
            // A cell is eight pixels wide, so it takes 24 bytes at 24 bits a pixel and 16
            // otherwise.
            const int bytes = (mode_.bpp == 24 ? 3 : 2) * 8;
            line = {static_cast<size_t>(y) * mode_.pitch + static_cast<size_t>(left) * bytes, count,
                    bytes, bytes};
            break;
        }
        case ModeKind::Cga4:
        case ModeKind::Cga2: {
            // One byte of plane 0 (two, odd/even, at 2 bits a pixel) in each memory word.
            const int bytes = mode_.kind == ModeKind::Cga4 ? 2 : 1;
            const uint32_t cpu = (y & 1) * 0x2000u + (y >> 1) * mode_.pitch + left * bytes;
            line = {cga_byte(cpu), count, bytes, 4};
            break;
        }
        case ModeKind::Text:
            return std::nullopt;
    }
    // The last cell counts with its own bytes only, not a full stride: 80 cells of one byte spaced
    // 4 apart end 79 * 4 + 1 = 317 bytes after the first. The check that left is not above right
    // keeps count at 1 or more, so count - 1 cannot wrap.
    const size_t end = line.first + static_cast<size_t>(count - 1) * line.stride + line.bytes;
    if (end > machine_.board().vram().size()) return std::nullopt;
    return line;
}

// Builds the bytes of one pixel line of a cell filled with the colour, in the layout cell_line
// describes. The array holds the widest cell, 8 pixels of 3 bytes; for narrower cells callers use
// only the first bytes of it. The encoding must match put_pixel, since drawing can take either
// route.
std::array<uint8_t, 24> VideoBios::cell_fill(uint8_t colour) const {
    std::array<uint8_t, 24> bytes{};
    switch (mode_.kind) {
        case ModeKind::Planar:
            // A plane is all ones or all zeros for a solid colour: colour 5 gives FF 00 FF 00.
            for (int plane = 0; plane < 4; ++plane) bytes[plane] = (colour >> plane) & 1 ? 0xFF : 0;
            break;
        case ModeKind::Packed:
            bytes.fill(colour);
            break;
        case ModeKind::Direct: {
            const uint8_t* rgb = kRgb16[colour & 0x0F];
            if (mode_.bpp == 24) {
                for (int i = 0; i < 24; i += 3)
                    bytes[i] = rgb[2], bytes[i + 1] = rgb[1], bytes[i + 2] = rgb[0];
            } else {
                const uint16_t v =
                    mode_.bpp == 15 ? static_cast<uint16_t>(((rgb[0] >> 3) << 10) |
                                                            ((rgb[1] >> 3) << 5) | (rgb[2] >> 3))
                                    : static_cast<uint16_t>(((rgb[0] >> 3) << 11) |
                                                            ((rgb[1] >> 2) << 5) | (rgb[2] >> 3));
                for (int i = 0; i < 16; i += 2)
                    bytes[i] = static_cast<uint8_t>(v), bytes[i + 1] = static_cast<uint8_t>(v >> 8);
            }
            break;
        }
        case ModeKind::Cga4:
            // Multiplying by 0x55 repeats the 2-bit colour in all four pixels of a byte, so colour
            // 2 gives 0xAA.
            bytes[0] = bytes[1] = static_cast<uint8_t>((colour & 3) * 0x55);
            break;
        case ModeKind::Cga2:
            bytes[0] = colour & 1 ? 0xFF : 0x00;
            break;
        case ModeKind::Text:
            break;
    }
    return bytes;
}

// Draws a character at a cell of a graphics mode. When the whole cell lies in the picture and
// video memory it writes the bytes directly, otherwise it goes pixel by pixel through put_pixel,
// which clips.
void VideoBios::draw_glyph(uint8_t ch, int row, int col, uint8_t colour) {
    const uint8_t* font = Board::font_data(mode_.char_height);
    if (!font) font = Board::font_data(16);
    if (!font) return;
    int h = mode_.char_height;
    // In the packed modes bit 7 belongs to the 256-colour number, so there it cannot mean XOR.
    bool xor_mode = (colour & 0x80) && mode_.kind != ModeKind::Packed;
    int x0 = col * 8, y0 = row * h;
    // A glyph line is one cell's bytes: the pixels that are on take the colour's bytes, the
    // others colour 0 (XOR mode: the on pixels flip the colour's bits, the others stay).
    if (cell_line(y0, col, col) && cell_line(y0 + h - 1, col, col)) {
        auto& vram = machine_.board().vram();
        const std::array<uint8_t, 24> on = cell_fill(colour);
        const int per_pixel =
            mode_.kind == ModeKind::Direct ? cell_line(y0, col, col)->bytes / 8 : 0;
        for (int line = 0; line < h; ++line) {
            // The result is used without a test because the first and last lines of the cell were
            // both checked before the loop.
            const CellLine at = *cell_line(y0 + line, col, col);
            uint8_t* cell = vram.writable(at.first, at.bytes);
            // The font stores h bytes per character, one per line, with the leftmost pixel in bit
            // 7.
            const uint8_t bits = font[ch * h + line];
            switch (mode_.kind) {
                case ModeKind::Planar:
                    for (int plane = 0; plane < 4; ++plane) {
                        const uint8_t ink = bits & on[plane];
                        cell[plane] = xor_mode ? cell[plane] ^ ink : ink;
                    }
                    break;
                case ModeKind::Packed:
                    for (int i = 0; i < 8; ++i) cell[i] = (bits >> (7 - i)) & 1 ? colour : 0;
                    break;
                case ModeKind::Direct:
                    for (int i = 0; i < 8; ++i) {
                        const bool lit = (bits >> (7 - i)) & 1;
                        // Bit 7 only spares the background in direct colour; lit pixels are stored
                        // over the old ones, as in put_pixel.
                        if (!lit && xor_mode) continue;
                        for (int b = 0; b < per_pixel; ++b)
                            cell[i * per_pixel + b] = lit ? on[i * per_pixel + b] : 0;
                    }
                    break;
                case ModeKind::Cga4:
                case ModeKind::Cga2: {
                    // Each pixel's bits: the glyph's bit widened to the pixel, masking the colour.
                    const int bpp = mode_.kind == ModeKind::Cga4 ? 2 : 1;
                    for (int b = 0; b < at.bytes; ++b) {
                        uint8_t ink = 0;
                        for (int i = 0; i < 8 / bpp; ++i)
                            if ((bits >> (7 - (b * 8 / bpp + i))) & 1)
                                ink |=
                                    static_cast<uint8_t>(((1 << bpp) - 1) << (8 - bpp * (i + 1)));
                        ink &= on[b];
                        cell[b] = xor_mode ? cell[b] ^ ink : ink;
                    }
                    break;
                }
                case ModeKind::Text:
                    break;
            }
        }
        return;
    }
    for (int line = 0; line < h; ++line) {
        uint8_t bits = font[ch * h + line];
        for (int i = 0; i < 8; ++i) {
            bool on = (bits >> (7 - i)) & 1;
            // XOR mode leaves the background alone; otherwise the background is colour 0.
            if (on || !xor_mode) put_pixel(x0 + i, y0 + line, on ? colour : 0);
        }
    }
}

// Writes count copies from the page's cursor without moving it; teletype advances the cursor
// itself. A run wraps at the right edge: from column 78 of 80, five copies fill 78 and 79, then
// 0-2 of the next row. It stops after the last row and does not scroll. In graphics modes attr is
// the glyph's colour and keep_attr has no effect.
void VideoBios::write_char(uint8_t ch, uint8_t attr, int count, int page, bool keep_attr) {
    if (mode_.graphics()) page = 0;
    int row = cursor_row(page), col = cursor_col(page);
    for (int k = 0; k < count; ++k) {
        if (row >= mode_.rows) return;
        if (mode_.graphics()) {
            draw_glyph(ch, row, col, attr);
        } else {
            uint32_t b = cell_byte(page, row, col);
            auto& vram = machine_.board().vram();
            if (b + 1 >= vram.size()) return;
            vram.set(b, ch);
            if (!keep_attr) vram.set(b + 1, attr);
        }
        if (++col >= mode_.cols) {
            col = 0;
            ++row;
        }
    }
}

// Returns the attribute in the high byte and the character in the low one, so an 'A' with
// attribute 07h reads as 0x0741. Graphics modes give 0, since no attempt is made to recognise
// glyphs.
uint16_t VideoBios::read_cell(int page, int row, int col) {
    if (mode_.graphics()) return 0;
    uint32_t b = cell_byte(page, row, col);
    const auto& vram = machine_.board().vram();
    if (b + 1 >= vram.size()) return 0;
    return static_cast<uint16_t>(vram[b] | (vram[b + 1] << 8));
}

// Blanks a rectangle of cells, all four bounds inclusive. Text cells become spaces with attr; in
// graphics modes attr is the colour of the pixels.
void VideoBios::fill_cells(int top, int left, int bottom, int right, uint8_t attr, int page) {
    for (int row = top; row <= bottom; ++row) {
        if (mode_.graphics()) {
            int h = mode_.char_height;
            // Each pixel line of the row's cells: the fill colour's bytes, cell after cell.
            if (cell_line(row * h, left, right) && cell_line(row * h + h - 1, left, right)) {
                auto& vram = machine_.board().vram();
                // Outside the packed modes bit 7 is dropped, because put_pixel in the fallback
                // below would take it as XOR and mix with the old pixels instead of replacing
                // them.
                const auto fill = cell_fill(mode_.kind == ModeKind::Packed ? attr : attr & 0x7F);
                for (int y = row * h; y < (row + 1) * h; ++y) {
                    const CellLine at = *cell_line(y, left, right);
                    for (int cell = 0; cell < at.count; ++cell)
                        std::copy_n(fill.begin(), at.bytes,
                                    vram.writable(at.first + size_t(cell) * at.stride, at.bytes));
                }
                continue;
            }
            for (int y = row * h; y < (row + 1) * h; ++y)
                for (int x = left * 8; x < (right + 1) * 8; ++x)
                    put_pixel(x, y, mode_.kind == ModeKind::Packed ? attr : attr & 0x7F);
            continue;
        }
        auto& vram = machine_.board().vram();
        for (int col = left; col <= right; ++col) {
            uint32_t b = cell_byte(page, row, col);
            if (b + 1 >= vram.size()) return;
            vram.set(b, 0x20);
            vram.set(b + 1, attr);
        }
    }
}

// Copies one character row onto another between two inclusive columns. Only one row is handled at
// a time, so a caller moving several overlapping rows must choose an order that reads each before
// it is overwritten.
void VideoBios::copy_cell_row(int from, int to, int left, int right, int page) {
    if (mode_.graphics()) {
        int h = mode_.char_height;
        // The cells' bytes, pixel line by pixel line, where both rows lie in the picture.
        if (cell_line(from * h, left, right) && cell_line(from * h + h - 1, left, right) &&
            cell_line(to * h, left, right) && cell_line(to * h + h - 1, left, right)) {
            auto& vram = machine_.board().vram();
            for (int line = 0; line < h; ++line) {
                const CellLine src = *cell_line(from * h + line, left, right);
                const CellLine dst = *cell_line(to * h + line, left, right);
                if (src.stride == src.bytes) {  // the cells side by side: the line at once
                    vram.move(src.first, dst.first, size_t(src.count) * src.bytes);
                    continue;
                }
                // In the CGA layouts a cell uses only the first one or two bytes of each 4-byte
                // word; copying cell by cell leaves the other planes' bytes untouched.
                for (int cell = 0; cell < src.count; ++cell)
                    vram.move(src.first + size_t(cell) * src.stride,
                              dst.first + size_t(cell) * dst.stride, src.bytes);
            }
            return;
        }
        for (int line = 0; line < h; ++line)
            for (int x = left * 8; x < (right + 1) * 8; ++x) {
                // get_pixel returns 0 in direct colour, so going through it would lose the
                // picture.
                if (mode_.kind == ModeKind::Direct) {
                    // Direct colour: move the bytes themselves.
                    auto& vram = machine_.board().vram();
                    size_t bytes = mode_.bpp == 24 ? 3 : 2;
                    size_t src = static_cast<size_t>(from * h + line) * mode_.pitch + x * bytes;
                    size_t dst = static_cast<size_t>(to * h + line) * mode_.pitch + x * bytes;
                    if (src + bytes > vram.size() || dst + bytes > vram.size()) return;
                    vram.move(src, dst, bytes);
                } else {
                    // Planar and CGA colours read back are at most 15, so bit 7 is clear and
                    // put_pixel replaces the target instead of XORing it.
                    put_pixel(x, to * h + line, get_pixel(x, from * h + line));
                }
            }
        return;
    }
    auto& vram = machine_.board().vram();
    for (int col = left; col <= right; ++col) {
        uint32_t s = cell_byte(page, from, col), d = cell_byte(page, to, col);
        if (s + 1 >= vram.size() || d + 1 >= vram.size()) return;
        vram.set(d, vram[s]);
        vram.set(d + 1, vram[s + 1]);
    }
}

// Moves the rows of a window and blanks those uncovered. Bounds are inclusive; bottom and right
// are cut to the screen, and an empty window does nothing. A count of 0, or one that covers the
// whole height, clears the window.
void VideoBios::scroll(bool up, int lines, uint8_t attr, int top, int left, int bottom, int right) {
    int page = mode_.graphics() ? 0 : active_page();
    bottom = std::min(bottom, mode_.rows - 1);
    right = std::min(right, mode_.cols - 1);
    if (top < 0 || left < 0 || top > bottom || left > right) return;
    int height = bottom - top + 1;
    if (lines <= 0 || lines >= height) {
        fill_cells(top, left, bottom, right, attr, page);
        return;
    }
    if (up) {
        // Going from the top down, each source row is read before it becomes a target. For rows
        // 5-10 and two lines, 7-10 move to 5-8 and 9-10 are blanked.
        for (int row = top; row + lines <= bottom; ++row)
            copy_cell_row(row + lines, row, left, right, page);
        fill_cells(bottom - lines + 1, left, bottom, right, attr, page);
    } else {
        // Downwards the order is reversed for the same reason: rows 5-10 moved by two copy 8 to 10
        // first and 5 to 7 last, then 5-6 are blanked.
        for (int row = bottom; row - lines >= top; --row)
            copy_cell_row(row - lines, row, left, right, page);
        fill_cells(top, left, top + lines - 1, right, attr, page);
    }
}

// Writes one character at the cursor and advances it, handling bell, backspace, carriage return
// and line feed as controls. Text modes keep the attribute already in the cell, so colour matters
// only in graphics modes.
void VideoBios::teletype(uint8_t ch, uint8_t colour) {
    int page = mode_.graphics() ? 0 : active_page();
    int row = cursor_row(page), col = cursor_col(page);
    switch (ch) {
        case 0x07:  // bell: no sound here
            return;
        // Backspace only moves the cursor; it erases nothing and stops at column 0 without going
        // back a row.
        case 0x08:
            if (col > 0) --col;
            break;
        case 0x0D:
            col = 0;
            break;
        case 0x0A:
            ++row;
            break;
        default:
            if (mode_.graphics())
                draw_glyph(ch, row, col, colour);
            else
                write_char(ch, 0, 1, page, true);
            if (++col >= mode_.cols) {
                col = 0;
                ++row;
            }
            break;
    }
    // Both a line feed and a wrap at the right edge can push the row past the end; the screen then
    // scrolls by one and the cursor stays on the last row.
    if (row >= mode_.rows) {
        // The new line takes the attribute of the cell the cursor stood on.
        uint8_t attr = 0;
        // The attribute has to be read before scroll moves the rows. Graphics modes fill the new
        // line with colour 0.
        if (!mode_.graphics())
            attr = static_cast<uint8_t>(read_cell(page, mode_.rows - 1, col) >> 8);
        scroll(true, 1, attr, 0, 0, mode_.rows - 1, mode_.cols - 1);
        row = mode_.rows - 1;
    }
    set_cursor(page, row, col);
}

}  // namespace z7x
