// The chip's 36-byte CRTC timing table: encoding a standard timing for a VESA mode, and
// programming a table into the board through its ports the way the program's table loader does.
#include <algorithm>

#include "machine/board/RegisterBits.h"
#include "machine/bios/StandardTimings.h"

namespace z7x {

namespace {

constexpr uint8_t kSynthIndex = 3;  // palette index that reaches the clock synthesiser

int bit(int value, int n) {
    return (value >> n) & 1;
}

// The CRTC, overflow, clock and DAC values of one timing, before they are laid out per chip.
struct Encoded {
    std::array<uint8_t, 25> crtc{};
    uint8_t cr80 = 0, cr81 = 0, cr82 = 0, cr83 = 0;
    uint8_t misc = 0, gc15 = 0, gc18 = 0, dac_format = 0;
    SynthValues synth{};
};

Encoded encode(int vesa_mode, const StandardTiming& t) {
    const VesaMode* mode = find_vesa_mode(vesa_mode);
    const int bpp = mode ? mode->bpp : 8;
    const int pitch = mode ? mode->pitch : t.hactive;
    const int cpp = vclk_cycles_per_pixel(bpp);

    // Horizontal values in character clocks of 8 VCLK cycles; a pixel takes `cpp` cycles.
    auto chars = [&](int pixels) { return pixels * cpp / 8; };
    const int ht = chars(t.htotal), hde = chars(t.hactive);
    const int hrs = chars(t.hactive + t.hfront);
    // The retrace end field has 5 bits, the blank end 7: longer pulses are cut to fit.
    const int hre = hrs + std::clamp(chars(t.hsync), 1, 31);
    const int hbs = std::max(hde, ht - 127);
    const int hbe = ht;  // blanking runs to the end of the line

    // Vertical values of one field.
    const int f = t.interlaced ? 2 : 1;
    const int vt = t.vtotal / f, vde = t.vactive / f;
    const int vrs = (t.vactive + t.vfront) / f;
    const int vre = vrs + std::max(1, t.vsync / f);
    const int vbs = vde, vbe = vt;
    constexpr int kLineCompare = 0x3FF;

    // Scan-line pitch: CRTC offset in 16-byte units in the packed display, words per plane in
    // the planar modes.
    const int offset = bpp == 4 ? pitch / 2 : pitch / 16;

    Encoded e;
    uint8_t* r = e.crtc.data();
    const int ht_reg = ht - 5, hde_reg = hde - 1, vt_reg = vt - 2, vde_reg = vde - 1;
    r[0x00] = uint8_t(ht_reg);
    r[0x01] = uint8_t(hde_reg);
    r[0x02] = uint8_t(hbs);
    r[0x03] = uint8_t(0x80 | (hbe & 0x1F));
    r[0x04] = uint8_t(hrs);
    r[0x05] = uint8_t(bit(hbe, 5) << 7 | (hre & 0x1F));
    r[0x06] = uint8_t(vt_reg);
    r[0x07] = uint8_t(bit(vt_reg, 8) | bit(vde_reg, 8) << 1 | bit(vrs, 8) << 2 | bit(vbs, 8) << 3 |
                      bit(kLineCompare, 8) << 4 | bit(vt_reg, 9) << 5 | bit(vde_reg, 9) << 6 |
                      bit(vrs, 9) << 7);
    r[0x08] = 0;
    r[0x09] = uint8_t(bit(kLineCompare, 9) << 6 | bit(vbs, 9) << 5);
    r[0x10] = uint8_t(vrs);
    r[0x11] = uint8_t(0x80 | (vre & 0x0F));  // CRTC 00h-07h write-protected again afterwards
    r[0x12] = uint8_t(vde_reg);
    r[0x13] = uint8_t(offset);
    r[0x14] = 0x00;
    r[0x15] = uint8_t(vbs);
    r[0x16] = uint8_t(vbe);
    r[0x17] = 0xE3;  // byte addressing, no CGA interleave
    r[0x18] = uint8_t(kLineCompare);

    e.cr80 = uint8_t(bit(ht_reg, 9));
    e.cr81 = uint8_t(bit(offset, 8) | (t.interlaced ? 0x02 : 0));
    e.cr82 = uint8_t(bit(ht_reg, 8) | bit(hde_reg, 8) << 1 | bit(hbs, 8) << 2 | bit(hbe, 6) << 3 |
                     bit(hrs, 8) << 4);
    e.cr83 =
        uint8_t(bit(vt_reg, 10) | bit(vde_reg, 10) << 1 | bit(vbs, 10) << 2 | bit(vrs, 10) << 4);
    // Clock from the synthesiser; Miscellaneous Output bits 6 and 7 set mean negative syncs.
    e.misc = uint8_t(0x08 | (t.hsync_positive ? 0 : 0x40) | (t.vsync_positive ? 0 : 0x80));
    e.gc15 = uint8_t(cpp - 1);
    e.gc18 = uses_16bit_path(bpp) ? 0x40 : 0x00;
    e.dac_format = dac_format_for(bpp);
    e.synth = synth_values_for(t.pixel_khz * cpp / 1000.0);
    return e;
}

class Ports {
  public:
    explicit Ports(Board& board) : b_(board) {}
    uint8_t gc(uint8_t index) {
        b_.out8(port::kGc, index);
        return b_.in8(port::kGcData);
    }
    void set_gc(uint8_t index, uint8_t value) {
        b_.out8(port::kGc, index);
        b_.out8(port::kGcData, value);
    }
    uint8_t crtc(uint8_t index) {
        b_.out8(port::kCrtc, index);
        return b_.in8(port::kCrtcData);
    }
    // Index and value in one word write, as the loader does.
    void set_crtc(uint8_t index, uint8_t value) {
        b_.out16(port::kCrtc, uint16_t(value << 8 | index));
    }

  private:
    Board& b_;
};

}  // namespace

bool offset_by_8(ChipModel chip, int vesa_mode) {
    return chip == ChipModel::Z7710 && (vesa_mode == 0x116 || vesa_mode == 0x117);
}

std::array<uint8_t, 36> crtc_table(ChipModel chip, int vesa_mode, const StandardTiming& timing) {
    Encoded e = encode(vesa_mode, timing);
    if (offset_by_8(chip, vesa_mode) && timing.interlaced) {
        const VesaMode* mode = find_vesa_mode(vesa_mode);
        const int by8 = (mode ? mode->pitch : timing.hactive * 2) / 8;
        e.crtc[crtc::kOffset] = uint8_t(by8);
        e.cr81 = crtc::OffsetBit8::put(e.cr81, unsigned(by8 >> 8));
    }
    std::array<uint8_t, 36> t{};
    std::copy(e.crtc.begin(), e.crtc.end(), t.begin());
    if (chip == ChipModel::Z7710) {
        t[25] = e.cr81;
        t[26] = e.cr82;
        t[27] = e.cr83;
        t[28] = e.misc;
        t[29] = e.gc15;
        t[30] = e.synth.n;
        t[31] = e.synth.mp;
    } else {
        t[25] = e.cr80;
        t[26] = e.cr81;
        t[27] = e.cr82;
        t[28] = e.cr83;
        t[29] = e.misc;
        t[30] = e.gc15;
        t[31] = e.gc18;
        t[32] = e.dac_format;
        t[33] = e.synth.n;
        t[34] = e.synth.mp;
        t[35] = 0x00;  // CRTC offset in 16-byte units
    }
    return t;
}

void apply_crtc_table(Board& board, ChipModel chip, const std::array<uint8_t, 36>& t) {
    Ports io(board);
    const uint8_t protect = io.gc(gc::kProtect);
    io.set_gc(gc::kProtect, gc::kOpenAll);
    const uint8_t ext_enable = io.crtc(crtc::kExtEnable);
    io.set_crtc(crtc::kExtEnable, crtc::ExtOn::mask);
    // Disable CRTC write protection.
    io.set_crtc(crtc::kVRetraceEnd, crtc::Protect::clear(io.crtc(crtc::kVRetraceEnd)));

    const bool z7710 = chip == ChipModel::Z7710;
    const bool any = std::any_of(t.begin(), t.begin() + 32, [](uint8_t v) { return v != 0; });
    if (z7710 && !any) {
        // A table of zeros programs no timing register.
    } else {
        for (uint8_t i = 0; i <= crtc::kLastStandard; ++i) io.set_crtc(i, t[i]);
        const uint8_t first_ext = z7710 ? crtc::kExtOverflow : crtc::kExtFirst;
        const int ext_count = z7710 ? 3 : 4;
        for (int i = 0; i < ext_count; ++i) io.set_crtc(uint8_t(first_ext + i), t[25 + i]);
        const int at = z7710 ? 28 : 29;  // Miscellaneous Output, then 15h, ...
        board.out8(port::kMiscWrite,
                   uint8_t(misc::ClockSelect::clear(board.in8(port::kMiscRead)) | t[at]));
        io.set_gc(gc::kPixelClocks,
                  uint8_t(gc::Cycles::clear(io.gc(gc::kPixelClocks)) | t[at + 1]));
        if (z7710) {
            const uint8_t n = t[30], mp = t[31];
            if (n || mp) {
                const uint8_t saved = io.gc(gc::kDacExt);
                io.set_gc(gc::kDacExt, gc::DacAccess::set(saved));
                board.out8(port::kDacWriteIndex, kSynthIndex);
                if (n) {
                    board.out8(port::kDacData, n);
                    board.out8(port::kDacData, mp);
                }
                io.set_gc(gc::kDacExt, saved);
            }
        } else {
            const uint8_t v = uint8_t(gc::Path16::clear(io.gc(gc::kDacExt)) | t[31]);
            io.set_gc(gc::kDacExt, gc::DacAccess::set(v));
            board.out8(port::kDacMask, t[32]);  // the pixel-format register while 18h bit 7 is set
            board.out8(port::kDacWriteIndex, kSynthIndex);
            if (t[33]) {
                board.out8(port::kDacData, t[33]);
                board.out8(port::kDacData, t[34]);
            }
            io.set_gc(gc::kDacExt, v);
            io.set_gc(gc::kOffsetUnit,
                      uint8_t(gc::OffsetBy8::clear(io.gc(gc::kOffsetUnit)) | t[35]));
        }
    }
    io.set_crtc(crtc::kExtEnable, ext_enable);
    io.set_gc(gc::kProtect, protect);
}

}  // namespace z7x
