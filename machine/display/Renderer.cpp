// The picture: video memory read the way the scan-out of the decoded mode reads it, through the
// attribute palette and the DAC; and the monitor view, which places that picture within the
// whole scan by the blanking and sync positions.
#include <algorithm>

#include "machine/display/Display.h"
#include "machine/display/DisplayDecode.h"
#include "machine/board/RegisterBits.h"

namespace z7x {

using display::Fetch;
using display::Rgb;
using display::Scan;

namespace {

inline void put(uint8_t* p, const Rgb& c) {
    p[0] = c[0];
    p[1] = c[1];
    p[2] = c[2];
}

uint8_t expand5(unsigned v) {
    return uint8_t((v << 3) | (v >> 2));
}
uint8_t expand6(unsigned v) {
    return uint8_t((v << 2) | (v >> 4));
}

// Plane-2 offset of character map n (the sequencer's character map select numbering).
uint32_t font_map_base(int n) {
    return uint32_t(n & 3) * 0x4000 + uint32_t(n >> 2) * 0x2000;
}

// The glyph rows of the text mode: the character generator in plane 2, or, when the map the
// mode selects holds no glyph at all (nothing loaded yet), the ROM font of the nearest height.
class TextFont {
  public:
    TextFont(const Board& board, int cell_lines) : board_(board) {
        const uint8_t sel = board.reg(RegBlock::Seq, seq::kCharMapSelect);
        map_a_ = font_map_base(((sel >> 5) & 1) << 2 | ((sel >> 2) & 3));
        map_b_ = font_map_base(((sel >> 4) & 1) << 2 | (sel & 3));
        if (!loaded(map_a_) && !loaded(map_b_)) {
            rom_height_ = cell_lines <= 8 ? 8 : cell_lines <= 14 ? 14 : 16;
            rom_base_ = board.font_offset(rom_height_);
        }
    }
    uint8_t row(uint8_t ch, uint8_t attr, int line) const {
        if (rom_height_) {
            if (line >= rom_height_) return 0;
            const size_t at = size_t(rom_base_) + size_t(ch) * rom_height_ + line;
            return at < board_.rom().size() ? board_.rom()[at] : 0;
        }
        if (line >= 32) return 0;
        const uint32_t base = (attr & 0x08) ? map_a_ : map_b_;
        return plane2(base + uint32_t(ch) * 32 + uint32_t(line));
    }

  private:
    uint8_t plane2(uint32_t offset) const {
        const auto& vram = board_.vram();
        return vram[(size_t(offset) * 4 + 2) & (vram.size() - 1)];
    }
    bool loaded(uint32_t base) const {
        for (uint32_t i = 0; i < 256 * 32; ++i)
            if (plane2(base + i)) return true;
        return false;
    }
    const Board& board_;
    uint32_t map_a_ = 0, map_b_ = 0;
    int rom_height_ = 0;
    uint16_t rom_base_ = 0;
};

void render_text(const Board& board, const Scan& s, const std::array<Rgb, 16>& colours,
                 Image& img) {
    const TextPage page = text_page(board);
    const int cell_lines = s.max_scan + 1;
    const TextFont font(board, cell_lines);
    const uint8_t attr10 = board.reg(RegBlock::Attr, attr::kMode);
    const bool blink = attr::Blink::test(attr10), line_graphics = attr::LineGraphics::test(attr10);
    for (int r = 0; r < page.rows; ++r) {
        for (int c = 0; c < page.cols; ++c) {
            const uint8_t ch = page.chars[size_t(r) * page.cols + c];
            const uint8_t at = page.attrs[size_t(r) * page.cols + c];
            const Rgb& fg = colours[at & 0x0F];
            // With blinking enabled bit 7 blinks the character (shown here in its visible
            // phase) and is no longer the background's intensity.
            const Rgb& bg = colours[blink ? (at >> 4) & 7 : at >> 4];
            const bool extend = line_graphics && ch >= 0xC0 && ch <= 0xDF;
            const bool underlined = (at & 0x77) == 0x01;
            for (int line = 0; line < cell_lines; ++line) {
                unsigned bits = font.row(ch, at, line);
                bits = bits << 1 | (extend ? bits & 1 : 0);  // the ninth dot
                if (underlined && line == s.underline) bits = 0x1FF;
                uint8_t* p =
                    &img.rgb[(size_t(r * cell_lines + line) * img.width + size_t(c) * s.dots) * 3];
                for (int d = 0; d < s.dots; ++d, p += 3) put(p, (bits >> (8 - d)) & 1 ? fg : bg);
            }
        }
    }
}

// Byte k of spread[v] is bit 7 - k of v: the eight pixels of a plane byte, leftmost first.
constexpr std::array<uint64_t, 256> make_spread() {
    std::array<uint64_t, 256> t{};
    for (int v = 0; v < 256; ++v)
        for (int k = 0; k < 8; ++k) t[v] |= uint64_t((v >> (7 - k)) & 1) << (8 * k);
    return t;
}
constexpr std::array<uint64_t, 256> spread = make_spread();

// The colour of every 15- or 16-bit pixel word, as red, green and blue in the low three bytes.
std::vector<uint32_t> make_direct_table(int bpp) {
    std::vector<uint32_t> t(0x10000);
    for (unsigned w = 0; w < 0x10000; ++w) {
        unsigned r, g, b;
        if (bpp == 15)
            r = expand5((w >> 10) & 31), g = expand5((w >> 5) & 31), b = expand5(w & 31);
        else
            r = expand5(w >> 11), g = expand6((w >> 5) & 63), b = expand5(w & 31);
        t[w] = r | g << 8 | b << 16;
    }
    return t;
}

// One row of a packed display: `s.width` pixels from byte address `a` (wrapping at the end of
// video memory), through the DAC at 8 bits, as 5-6-5 / 5-5-5 words, or as blue-green-red bytes.
void render_packed_row(const TrackedBytes& vram, uint32_t a, const Scan& s,
                       const std::array<Rgb, 256>& dac, uint8_t* p) {
    const int bytes = s.bpp == 8 ? 1 : s.bpp == 24 ? 3 : 2;
    const size_t row_bytes = size_t(s.width) * bytes;
    const uint32_t byte_mask = uint32_t(vram.size() - 1);
    // A row that runs past the end of memory wraps: gather it first.
    static thread_local std::vector<uint8_t> wrapped;
    const uint8_t* q;
    if ((a & byte_mask) + row_bytes <= vram.size()) {
        q = &vram[a & byte_mask];
    } else {
        wrapped.resize(row_bytes);
        for (size_t i = 0; i < row_bytes; ++i) wrapped[i] = vram[(a + i) & byte_mask];
        q = wrapped.data();
    }
    const int w = s.width;
    if (bytes == 1) {
        for (int x = 0; x < w; ++x, p += 3) put(p, dac[q[x]]);
    } else if (bytes == 3) {
        for (int x = 0; x < w; ++x, p += 3, q += 3) p[0] = q[2], p[1] = q[1], p[2] = q[0];
    } else {
        static const std::vector<uint32_t> table15 = make_direct_table(15);
        static const std::vector<uint32_t> table16 = make_direct_table(16);
        const uint32_t* table = s.bpp == 15 ? table15.data() : table16.data();
        for (int x = 0; x < w; ++x, p += 3, q += 2) {
            const uint32_t c = table[q[0] | q[1] << 8];
            p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16);
        }
    }
}

void render_graphics(const Board& board, const Scan& s, const std::array<Rgb, 256>& dac,
                     const std::array<Rgb, 16>& colours, Image& img) {
    const auto& vram = board.vram();
    const uint32_t byte_mask = uint32_t(vram.size() - 1);
    const uint32_t plane_mask = byte_mask >> 2;
    // 256-colour VGA: each nibble goes through the attribute palette, the two outputs make the
    // DAC index.
    std::array<Rgb, 256> lut256;
    if (s.fetch == Fetch::Chain4) {
        for (int v = 0; v < 256; ++v) {
            const int hi = board.reg(RegBlock::Attr, unsigned(v >> 4)) & 0x0F;
            const int lo = board.reg(RegBlock::Attr, unsigned(v & 0x0F)) & 0x0F;
            lut256[v] = dac[hi << 4 | lo];
        }
    }
    const int fetches = s.hdisplay;
    for (int y = 0; y < s.height; ++y) {
        uint8_t* p = &img.rgb[size_t(y) * img.width * 3];
        const uint32_t a = display::line_address(s, y);
        switch (s.fetch) {
            case Fetch::Planar:
                // The four plane bytes of a fetch spread into eight 4-bit colour numbers at once:
                // byte k of spread[v] is bit 7 - k of v.
                for (int f = 0; f < fetches; ++f) {
                    const uint8_t* q = &vram[size_t((a + f) & plane_mask) * 4];
                    const uint64_t v =
                        spread[q[0]] | spread[q[1]] << 1 | spread[q[2]] << 2 | spread[q[3]] << 3;
                    for (int k = 0; k < 8; ++k, p += 3) put(p, colours[(v >> (8 * k)) & 0x0F]);
                }
                break;
            case Fetch::Cga4:
                for (int f = 0; f < fetches; ++f) {
                    const uint8_t* q = &vram[size_t((a + f) & plane_mask) * 4];
                    for (int half = 0; half < 2; ++half)
                        for (int b = 6; b >= 0; b -= 2, p += 3) put(p, colours[(q[half] >> b) & 3]);
                }
                break;
            case Fetch::Chain4:
                for (int f = 0; f < fetches; ++f) {
                    const uint8_t* q = &vram[size_t((a + f) & plane_mask) * 4];
                    for (int i = 0; i < 4; ++i, p += 3) put(p, lut256[q[i]]);
                }
                break;
            case Fetch::Packed:
                render_packed_row(vram, a, s, dac, p);
                break;
            case Fetch::Text:
                break;
        }
    }
}

// Where the blanking that starts at `start` stops: at the first position after it whose low
// `bits` bits equal `end`; when that lies beyond the end of the line, at the first whose low
// `bits` - 1 bits do (the horizontal compare of a plain VGA table, whose blank end has one bit
// less); never later than the end of the line or frame.
int blank_stop(int start, int end, int bits, int total, bool narrower_fallback) {
    auto first_match = [&](int b) {
        const int mask = (1 << b) - 1;
        const int len = (end - start) & mask;
        return start + (len == 0 ? mask + 1 : len);
    };
    int stop = first_match(bits);
    if (stop > total && narrower_fallback) stop = first_match(bits - 1);
    return std::min(stop, total);
}

}  // namespace

Image render(const Board& board) {
    const Scan s = display::decode(board);
    Image img;
    img.width = std::max(s.width, 0);
    img.height = std::max(s.height, 0);
    img.rgb.assign(size_t(img.width) * img.height * 3, 0);
    if (s.screen_off || img.rgb.empty()) return img;
    const std::array<Rgb, 256> dac = display::dac_colours(board);
    const std::array<Rgb, 16> colours = display::attribute_colours(board, dac);
    if (s.fetch == Fetch::Text)
        render_text(board, s, colours, img);
    else
        render_graphics(board, s, dac, colours, img);
    return img;
}

Image render_monitor(const Board& board) {
    const Scan s = display::decode(board);
    const Image picture = render(board);
    const std::array<Rgb, 256> dac = display::dac_colours(board);
    const Rgb border = s.screen_off ? Rgb{0, 0, 0} : display::overscan_colour(board, s, dac);

    // Columns per character clock: the character's dots; in the packed display one column per
    // pixel, so a character clock is 8 / (VCLK cycles per pixel) columns.
    // A halved dot clock makes every dot two columns, so that the view keeps to scan time.
    const int stretch = s.half_clock ? 2 : 1;
    const int num = (s.fetch == Fetch::Text ? s.dots : 8) * stretch;
    const int den = s.fetch == Fetch::Packed ? s.cycles_per_pixel : 1;
    auto col = [&](int chars) { return chars * num / den; };
    // Columns per picture pixel: 256-colour VGA pixels are two dots wide.
    const int x_div = (s.fetch == Fetch::Chain4 ? 2 : 1) * stretch;

    Image img;
    img.width = col(s.htotal);
    img.height = s.vtotal * (s.interlaced ? 2 : 1);
    img.rgb.assign(size_t(img.width) * img.height * 3, 0);
    if (img.rgb.empty()) return img;

    // Per column: -2 blanked, -1 border, else the picture's x.
    const int hstop = blank_stop(s.hblank_start, s.hblank_end, 7, s.htotal, true);
    std::vector<int> xs(size_t(img.width));
    for (int c = 0; c < img.width; ++c) {
        const int pc = (col(s.hsync_start) + c) % img.width;
        const int ch = pc * den / num;
        if (ch >= s.hblank_start && ch < hstop)
            xs[c] = -2;
        else if (ch < s.hdisplay && pc / x_div < picture.width)
            xs[c] = pc / x_div;
        else
            xs[c] = -1;
    }
    const int vstop = blank_stop(s.vblank_start, s.vblank_end, 8, s.vtotal, false);
    for (int r = 0; r < img.height; ++r) {
        const int field_line = (s.vsync_start + (s.interlaced ? r / 2 : r)) % s.vtotal;
        uint8_t* p = &img.rgb[size_t(r) * img.width * 3];
        if (field_line >= s.vblank_start && field_line < vstop) continue;  // stays black
        int y = -1;
        if (field_line < s.vdisplay) {
            int frame_line = s.interlaced ? 2 * field_line + (r & 1) : field_line;
            if (s.double_scan) frame_line /= 2;
            y = frame_line / s.line_repeat;
            if (y >= picture.height) y = -1;
        }
        for (int c = 0; c < img.width; ++c, p += 3) {
            const int x = xs[c];
            if (x == -2) continue;
            if (x >= 0 && y >= 0)
                put(p, {picture.rgb[(size_t(y) * picture.width + x) * 3],
                        picture.rgb[(size_t(y) * picture.width + x) * 3 + 1],
                        picture.rgb[(size_t(y) * picture.width + x) * 3 + 2]});
            else
                put(p, border);
        }
    }
    return img;
}

}  // namespace z7x
