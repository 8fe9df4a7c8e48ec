// Hardware diagnostics: the report they share and the screen blanking they start with. The
// common scheme is in REPORT.cpp, the memory and palette tests in MEMTEST.cpp, the register
// tests in REGTEST.cpp and the ROM checksum in CHECKSUM.cpp.
#include "maintest/MAINTEST.h"

#include "chip/REGISTERS.h"
#include "maintest/REPORT.h"
#include "runtime/CSTRING.h"

unsigned char ErrorMessageString256[ERROR_MESSAGE_SIZE];
char gTempString128[128];

void ResetDiagnosticsState(void) {
    MemSet(ErrorMessageString256, 0, sizeof ErrorMessageString256);
    MemSet(gTempString128, 0, sizeof gTempString128);
}

// Blanks the display: the screen-off bit of the sequencer's clocking-mode register. The next
// mode set turns the screen on again.
void ScreenOff() {
    SeqMask(SEQ_CLOCKING_MODE, 0, SEQ_SCREEN_OFF);
}
