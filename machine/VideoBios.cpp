// Video BIOS dispatcher and its small services: mode and state queries, font pointers, the
// character-set environment answers (5001h, 4B80h, interrupt 7Ah) and the VBE information.
#include "machine/VideoBios.h"

#include <algorithm>
#include <cstring>

#include "machine/Board.h"
#include "machine/RegisterBits.h"
#include "machine/StandardTimings.h"

namespace z7x {

namespace {
constexpr uint16_t kVbeDone = 0x004F, kVbeFailed = 0x014F;
}  // namespace

VideoBios::VideoBios(Machine& machine) : machine_(machine) {}

void VideoBios::power_on() {
    set_mode(0x03);
}

bool VideoBios::font_info(CpuRegs& regs) {
    // AX=1130h: ES:BP the font, CX the height of the font on screen, DL the last row.
    int height = 0;
    switch (hi(regs.bx)) {
        case 0x02:
            height = 14;
            break;
        case 0x03:
            height = 8;
            break;
        case 0x04:  // upper half of the 8x8 font
            height = 8;
            break;
        case 0x06:
            height = 16;
            break;
        default:
            return false;
    }
    uint16_t offset = machine_.board().font_offset(height);
    if (hi(regs.bx) == 0x04) offset = static_cast<uint16_t>(offset + 128 * 8);
    regs.es = 0xC000;
    regs.bp = offset;
    regs.cx = static_cast<uint16_t>(mode_.char_height);
    regs.dx = make_word(hi(regs.dx), static_cast<uint8_t>(mode_.rows - 1));
    return true;
}

bool VideoBios::handle_int10(CpuRegs& regs) {
    uint8_t ah = hi(regs.ax), al = lo(regs.ax);
    switch (ah) {
        case 0x00:
            // The BIOS returns AL = 30h for the text modes, 20h otherwise, as VGA BIOSes do.
            if (set_mode(al)) regs.ax = make_word(ah, mode_.graphics() ? 0x20 : 0x30);
            return true;
        case 0x01:
            set_cursor_shape(hi(regs.cx), lo(regs.cx));
            return true;
        case 0x02:
            set_cursor(hi(regs.bx), hi(regs.dx), lo(regs.dx));
            return true;
        case 0x03: {
            int page = hi(regs.bx) & 7;
            regs.dx = make_word(static_cast<uint8_t>(cursor_row(page)),
                                static_cast<uint8_t>(cursor_col(page)));
            regs.cx = make_word(bda8(bda::kCursorShape + 1), bda8(bda::kCursorShape));
            regs.ax = 0;
            return true;
        }
        case 0x05:
            set_active_page(al);
            return true;
        case 0x06:
        case 0x07:
            scroll(ah == 0x06, al, hi(regs.bx), hi(regs.cx), lo(regs.cx), hi(regs.dx), lo(regs.dx));
            return true;
        case 0x08:
            regs.ax = read_cell(hi(regs.bx) & 7, cursor_row(hi(regs.bx) & 7),
                                cursor_col(hi(regs.bx) & 7));
            return true;
        case 0x09:
        case 0x0A:
            write_char(al, lo(regs.bx), regs.cx, hi(regs.bx) & 7, ah == 0x0A);
            return true;
        case 0x0E:
            teletype(al, lo(regs.bx));
            return true;
        case 0x0F:
            regs.ax = make_word(static_cast<uint8_t>(mode_.cols),
                                bda8(bda::kMode) | (bda8(bda::kVideoControl) & 0x80));
            regs.bx = make_word(static_cast<uint8_t>(active_page()), lo(regs.bx));
            return true;
        case 0x11:
            return al == 0x30 && font_info(regs);
        case 0x12:
            if (lo(regs.bx) != 0x10) return false;
            regs.bx = 0x0003;  // colour display, 256 KB or more
            return true;
        case 0x1A:
            if (al != 0x00) return false;
            regs.ax = 0x001A;
            regs.bx = 0x0008;  // VGA with a colour display
            return true;
        case 0x4B:
            // Present only when the board's BIOS has the extension.
            if (al != 0x80 || !machine_.config().vbios_4b80_al) return false;
            regs.ax = make_word(ah, 0xAA);
            return true;
        case 0x4F:
            switch (al) {
                case 0x00:
                    vbe_info(regs);
                    return true;
                case 0x01:
                    vbe_mode_info(regs);
                    return true;
                case 0x02:
                    regs.ax = vesa_set_mode(regs.bx);
                    return true;
                case 0x03:
                    regs.ax = kVbeDone;
                    regs.bx = static_cast<uint16_t>(mode_.number);
                    return true;
                case 0x05:
                    regs.ax = vbe_window(regs) ? kVbeDone : kVbeFailed;
                    return true;
                default:
                    regs.ax = kVbeFailed;
                    return false;
            }
        case 0x50:
            if (al != 0x01 || !machine_.config().vbios_5001_bx) return false;
            regs.ax = make_word(ah, 0x00);
            regs.bx = *machine_.config().vbios_5001_bx;
            return true;
        default:
            return false;
    }
}

bool VideoBios::handle_int7a(CpuRegs& regs) {
    if (lo(regs.ax) != 0x08 || !machine_.config().vbios_4b80_al) return false;
    regs.ax = make_word(hi(regs.ax), *machine_.config().vbios_4b80_al);
    return true;
}

namespace {
void put16(std::vector<uint8_t>& ram, uint32_t a, uint16_t v) {
    if (a + 1 >= ram.size()) return;
    ram[a] = static_cast<uint8_t>(v);
    ram[a + 1] = static_cast<uint8_t>(v >> 8);
}
}  // namespace

void VideoBios::vbe_info(CpuRegs& regs) {
    // A VBE 1.2 information block at ES:DI: signature, version, the OEM string and the mode
    // list, both kept inside the block's reserved area.
    auto& ram = machine_.conventional_memory();
    uint32_t base = real_address(regs.es, regs.di);
    if (base + 256 > ram.size()) {
        regs.ax = kVbeFailed;
        return;
    }
    std::memset(&ram[base], 0, 256);
    std::memcpy(&ram[base], "VESA", 4);
    put16(ram, base + 4, 0x0102);
    const char oem[] = "Z77xx";
    std::memcpy(&ram[base + 0x20], oem, sizeof oem);
    put16(ram, base + 6, static_cast<uint16_t>(regs.di + 0x20));
    put16(ram, base + 8, regs.es);
    uint32_t list = base + 0x30;
    put16(ram, base + 0x0E, static_cast<uint16_t>(regs.di + 0x30));
    put16(ram, base + 0x10, regs.es);
    int n = 0;
    for (const auto& m : vesa_modes()) {
        if (n >= 100) break;
        put16(ram, list + 2 * n++, static_cast<uint16_t>(m.number));
    }
    put16(ram, list + 2 * n, 0xFFFF);
    put16(ram, base + 0x12, static_cast<uint16_t>(machine_.board().vram_size() >> 16));
    regs.ax = kVbeDone;
}

void VideoBios::vbe_mode_info(CpuRegs& regs) {
    const VesaMode* v = find_vesa_mode(regs.cx & 0x3FFF);
    auto& ram = machine_.conventional_memory();
    uint32_t base = real_address(regs.es, regs.di);
    if (!v || base + 256 > ram.size()) {
        regs.ax = kVbeFailed;
        return;
    }
    std::memset(&ram[base], 0, 256);
    bool fits =
        uint64_t(v->pitch) * v->height * (v->bpp == 4 ? 4 : 1) <= machine_.board().vram_size();
    put16(ram, base + 0x00, fits ? 0x001B : 0x001A);  // supported, colour, graphics
    // Two windows at A000h, moved by function 05h: A is the write bank (GC 10h), B the read
    // bank (GC 11h). Attributes: bit 0 exists, bit 1 readable, bit 2 writable.
    ram[base + 0x02] = 0x05;
    ram[base + 0x03] = 0x03;
    put16(ram, base + 0x04, 64);
    put16(ram, base + 0x06, 64);
    put16(ram, base + 0x08, 0xA000);
    put16(ram, base + 0x0A, 0xA000);
    put16(ram, base + 0x10, static_cast<uint16_t>(v->pitch));
    put16(ram, base + 0x12, static_cast<uint16_t>(v->width));
    put16(ram, base + 0x14, static_cast<uint16_t>(v->height));
    ram[base + 0x16] = 8;
    ram[base + 0x17] = 16;
    ram[base + 0x18] = v->bpp == 4 ? 4 : 1;
    ram[base + 0x19] = static_cast<uint8_t>(v->bpp);           // 15 for x:5:5:5, 16 for 5:6:5
    ram[base + 0x1A] = 1;                                      // one bank: no banked scan lines
    ram[base + 0x1B] = v->bpp == 4 ? 3 : v->bpp == 8 ? 4 : 6;  // planar, packed, direct
    const uint64_t page = uint64_t(v->pitch) * v->height * (v->bpp == 4 ? 4 : 1);
    const uint64_t pages = fits ? machine_.board().vram_size() / page : 1;
    ram[base + 0x1D] = static_cast<uint8_t>(std::min<uint64_t>(pages, 256) - 1);  // more pages
    ram[base + 0x1E] = 1;
    // Direct colour: size and position of the red, green, blue and reserved fields.
    struct Fields {
        uint8_t bpp, red, red_at, green, green_at, blue, blue_at, rsvd, rsvd_at;
    };
    static constexpr Fields kFields[] = {
        {15, 5, 10, 5, 5, 5, 0, 1, 15},
        {16, 5, 11, 6, 5, 5, 0, 0, 0},
        {24, 8, 16, 8, 8, 8, 0, 0, 0},
    };
    for (const Fields& f : kFields) {
        if (f.bpp != v->bpp) continue;
        const uint8_t bytes[8] = {f.red,  f.red_at,  f.green, f.green_at,
                                  f.blue, f.blue_at, f.rsvd,  f.rsvd_at};
        std::memcpy(&ram[base + 0x1F], bytes, sizeof bytes);
    }
    regs.ax = kVbeDone;
}

// Function 05h, the display window control: BH 00h moves window BL (0 A, the write bank; 1 B,
// the read bank) to position DX in 64 KB units, BH 01h tells its position in DX. The bank
// registers sit behind the protect register, which is opened for the call and put back.
bool VideoBios::vbe_window(CpuRegs& regs) {
    const uint8_t window = lo(regs.bx), function = hi(regs.bx);
    if (window > 1 || function > 1) return false;
    const uint8_t index = window == 0 ? gc::kBankWrite : gc::kBankRead;
    const uint8_t protect = reg_in(port::kGc, gc::kProtect);
    reg_out(port::kGc, gc::kProtect, 0x03);
    bool done = true;
    if (function == 0) {
        const unsigned banks = machine_.board().vram_size() / Board::bank_size();
        if (regs.dx >= banks)
            done = false;
        else
            reg_out(port::kGc, index, gc::BankOn::set(gc::Bank::put(0, regs.dx)));
    } else {
        regs.dx = static_cast<uint16_t>(gc::Bank::get(reg_in(port::kGc, index)));
    }
    reg_out(port::kGc, gc::kProtect, protect);
    return done;
}

}  // namespace z7x
