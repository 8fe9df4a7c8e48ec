// Video BIOS dispatcher and its small services: mode and state queries, font pointers, the
// character-set environment answers (5001h, 4B80h, interrupt 7Ah); the VBE functions are in
// Vesa.cpp.
#include "machine/bios/VideoBios.h"

#include <algorithm>
#include <cstring>

#include "machine/board/Board.h"
#include "machine/board/RegisterBits.h"
#include "machine/bios/StandardTimings.h"

namespace z7x {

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
            return handle_vbe(regs);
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

}  // namespace z7x
