// KEYS w1 w2 ...: puts BIOS key words (hexadecimal, scan code << 8 | character) into the BIOS
// keyboard buffer, so that the next program of a batch file reads them as typed keys. The
// buffer holds 15 keys; more end the program with exit status 1.
#include "platform/PLATFORM.h"
#include "platform/dos/STARTUP.h"

static int HexDigit(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

[[noreturn]] static void Fail() {
    for (;;) {
        INTREGS regs = {};
        regs.ax = 0x4C01;
        CallInterrupt(0x21, &regs);
    }
}

void DosMain(int argc, unsigned char** argv) {
    for (int i = 1; i < argc; i++) {
        unsigned word = 0;
        int digits = 0;
        for (const unsigned char* p = argv[i]; *p; p++, digits++) {
            int d = HexDigit(*p);
            if (d < 0 || digits == 4) Fail();
            word = word * 16 + (unsigned)d;
        }
        if (digits == 0) Fail();
        INTREGS regs = {};
        regs.ax = 0x0500;
        regs.cx = (uint16_t)word;
        CallInterrupt(0x16, &regs);
        if (RegLow(regs.ax) != 0) Fail();  // the buffer is full
    }
}
