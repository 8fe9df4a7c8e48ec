// The few port and BIOS calls that the mode tests share: the keyboard wait, the cursor, the
// character writes of the text tests, the sequencer map mask and the graphics controller.
#ifndef Z7X_MODEIO_H
#define Z7X_MODEIO_H

#include <stdint.h>

#include "platform/PLATFORM.h"
#include "platform/PORTS.h"

const uint8_t SEQ_MAP_MASK = 0x02;
const uint8_t GC_BANK_WRITE = 0x10;
const uint8_t GC_BANK_READ = 0x11;

const uint16_t SEG_GRAPHICS = 0xA000;  // the 64 KB graphics window
const uint16_t SEG_CGA = 0xB800;       // CGA graphics and the colour text page

// BIOS keyboard read (INT 16h AH=00h): waits for a key and takes it out of the buffer.
inline uint16_t BiosReadKey() {
    INTREGS regs = {};
    regs.ax = 0x0000;
    CallInterrupt(0x16, &regs);
    return regs.ax;
}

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

inline void SetMapMask(uint8_t planes) {
    PortOut(SEQ_INDEX, SEQ_MAP_MASK);
    PortOut(SEQ_DATA, planes);
}

inline void WriteGc(uint8_t index, uint8_t value) {
    PortOut(GC_INDEX, index);
    PortOut(GC_DATA, value);
}

#endif
