// The keyboard BIOS (interrupt 16h), as a DOS C library offers it: wait for a key, or ask
// whether one is waiting.
#ifndef Z7X_BIOSKEY_H
#define Z7X_BIOSKEY_H

#include <stdint.h>

#include "platform/PLATFORM.h"

// Function 00h: waits for a key and takes it out of the buffer; scan code in the high byte,
// character in the low byte.
inline uint16_t BiosReadKey(void) {
    INTREGS regs = {};
    regs.ax = 0x0000;
    CallInterrupt(0x16, &regs);
    return regs.ax;
}

// Function 01h: non-zero when a key is waiting; the key stays in the buffer.
inline int BiosKeyWaiting(void) {
    INTREGS regs = {};
    regs.ax = 0x0100;
    CallInterrupt(0x16, &regs);
    return !regs.zflag;
}

#endif
