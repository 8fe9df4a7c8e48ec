// SCREEN: writes the characters of the 80 x 25 text page (B800h) on standard output, one line
// per row with CR LF, blanks at the ends of rows left out, so that a batch file can keep what
// the programs before it showed: D:\SCREEN.EXE >D:\SCREEN.TXT.
#include "platform/PLATFORM.h"
#include "platform/dos/STARTUP.h"

void DosMain(int, unsigned char**) {
    INTREGS regs = {};
    regs.ax = 0x4800;
    regs.bx = (25 * 82 + 15) / 16;  // the rows with their line ends
    CallInterrupt(0x21, &regs);
    if (regs.cflag) return;
    const uint16_t buffer = regs.ax;
    uint16_t length = 0;
    for (uint16_t row = 0; row < 25; row++) {
        uint16_t end = 80;
        while (end > 0 && MemReadB(0xB800, (uint16_t)((row * 80 + end - 1) * 2)) == ' ') end--;
        for (uint16_t column = 0; column < end; column++)
            MemWriteB(buffer, length++, MemReadB(0xB800, (uint16_t)((row * 80 + column) * 2)));
        MemWriteB(buffer, length++, '\r');
        MemWriteB(buffer, length++, '\n');
    }
    regs = {};
    regs.ax = 0x4000;
    regs.bx = 1;
    regs.cx = length;
    regs.ds = buffer;
    CallInterrupt(0x21, &regs);
}
