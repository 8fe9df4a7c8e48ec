#include "runtime/DOSCALL.h"

static uint16_t gTransferSegment;  // 0: not obtained yet

uint16_t TransferSegment(void) {
    if (gTransferSegment == 0) {
        INTREGS r = {};
        r.ax = 0x4800;
        r.bx = TRANSFER_BYTES / 16;
        CallInterrupt(0x21, &r);
        if (!r.cflag) gTransferSegment = r.ax;
    }
    return gTransferSegment;
}

int DosCall(INTREGS* regs) {
    regs->cflag = 0;
    CallInterrupt(0x21, regs);
    return regs->cflag ? (regs->ax ? regs->ax : 1) : 0;
}

int PutName(uint16_t offset, const char* name) {
    uint16_t segment = TransferSegment();
    if (segment == 0) return DOSERR_INSUFFICIENT_MEMORY;
    uint16_t n = 0;
    while (name[n]) {
        if (++n >= DOS_NAME_BYTES) return DOSERR_PATH_NOT_FOUND;
    }
    MemCopyTo(segment, offset, name, (uint16_t)(n + 1));
    return 0;
}

void DosExit(int status) {
    INTREGS r = {};
    r.ax = (uint16_t)(0x4C00 | (status & 0xFF));
    CallInterrupt(0x21, &r);
    // DOS does not come back from function 4Ch.
    __builtin_trap();
}

void ResetDosCalls(void) {
    gTransferSegment = 0;
}
