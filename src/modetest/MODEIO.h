// The few BIOS calls that the mode tests share: the cursor and the character writes of the text
// tests; the adapter's windows; the keyboard and the registers, by name.
#ifndef Z7X_MODEIO_H
#define Z7X_MODEIO_H

#include <stdint.h>

#include "chip/REGISTERS.h"
#include "platform/PLATFORM.h"
#include "runtime/BIOSKEY.h"

const uint16_t SEG_GRAPHICS = 0xA000;  // the 64 KB graphics window
const uint16_t SEG_CGA = 0xB800;       // CGA graphics and the colour text page

// Video BIOS function 02h: the cursor of page 0 to (row, column).
inline void BiosSetCursor(int Row, int Col) {
    INTREGS regs = {};
    regs.ax = 0x0200;
    regs.bx = 0x0000;
    regs.dx = RegMake((uint8_t)Row, (uint8_t)Col);
    CallInterrupt(0x10, &regs);
}

// Video BIOS function 09h (with attribute) or 0Ah (character only; BL is the colour used in
// graphics modes): one character at the cursor of page 0.
inline void BiosWriteChar(uint8_t function, uint8_t character, uint8_t attribute) {
    INTREGS regs = {};
    regs.ax = RegMake(function, character);
    regs.bx = attribute;
    regs.cx = 1;
    CallInterrupt(0x10, &regs);
}

#endif
