// The video mode set: the screen is blanked while the video BIOS sets the mode.
#include "modetest/MODEIO.h"
#include "modetest/MODETEST.h"

static const int FIRST_VESA_MODE = 0x100;

static void SetScreenOff(int bOff) {
    if (bOff)
        SeqMask(SEQ_CLOCKING_MODE, 0, SEQ_SCREEN_OFF);
    else
        SeqMask(SEQ_CLOCKING_MODE, SEQ_SCREEN_OFF, 0);
}

void SetMode(int ModeNum) {
    SetScreenOff(1);

    // Bit 15 of BX and bit 7 of AL stay clear, so the BIOS clears video memory. Its result
    // is not examined: a mode the adapter lacks leaves whatever mode the BIOS leaves.
    INTREGS regs = {};
    if (ModeNum >= FIRST_VESA_MODE) {
        regs.ax = 0x4F02;
        regs.bx = (uint16_t)ModeNum;
    } else {
        regs.ax = RegMake(0x00, (uint8_t)ModeNum);
    }
    CallInterrupt(0x10, &regs);

    SetScreenOff(0);
}
