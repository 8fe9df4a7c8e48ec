// Hardware diagnostics: the report they share and the screen blanking they start with. The
// common scheme is in REPORT.cpp, the memory and palette tests in MEMTEST.cpp, the register
// tests in REGTEST.cpp and the ROM checksum in CHECKSUM.cpp.
#include "maintest/MAINTEST.h"

#include "maintest/REPORT.h"
#include "platform/PLATFORM.h"

unsigned char ErrorMessageString256[ERROR_MESSAGE_SIZE];

void WriteGC(uint8_t bIndex, uint8_t bValue) {
    PortOut(GC_INDEX, bIndex);
    PortOut(GC_DATA, bValue);
}

// Blanks the display: the screen-off bit of the sequencer's clocking-mode register. The next
// mode set turns the screen on again.
void ScreenOff() {
    PortOut(SEQ_INDEX, SEQ_CLOCKING_MODE);
    uint8_t bClocking = PortIn(SEQ_DATA);
    PortOut(SEQ_DATA, (uint8_t)(bClocking | 0x20));
}
