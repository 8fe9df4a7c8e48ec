// The VESA BIOS extension of the video BIOS (interrupt 10h, AH=4Fh): the controller and mode
// information blocks, the mode set's status and the display window control. The mode set
// itself is in VideoModes.cpp with the standard modes.
#include <cstring>

#include "machine/bios/StandardTimings.h"
#include "machine/bios/VideoBios.h"
#include "machine/board/Board.h"
#include "machine/board/RegisterBits.h"

namespace z7x {

namespace {
constexpr uint16_t kVbeDone = 0x004F, kVbeFailed = 0x014F;
}  // namespace

bool VideoBios::handle_vbe(CpuRegs& regs) {
    const uint8_t al = lo(regs.ax);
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
