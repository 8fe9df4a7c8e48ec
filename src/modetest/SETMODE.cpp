// The video mode set: the screen is blanked while the video BIOS sets the mode, and the BIOS's
// own answer tells whether it did.
#include "modetest/MODEIO.h"
#include "modetest/MODETEST.h"

static const int FIRST_VESA_MODE = 0x100;
static const uint16_t VESA_DONE = 0x004F;  // AX after a VESA function that succeeded

// The BIOS data area's record of the current mode (40h:49h), which a mode set updates.
static const uint16_t SEG_BIOS_DATA = 0x0040;
static const uint16_t BIOS_CURRENT_MODE = 0x0049;

static void SetScreenOff(int bOff) {
    if (bOff)
        SeqMask(SEQ_CLOCKING_MODE, 0, SEQ_SCREEN_OFF);
    else
        SeqMask(SEQ_CLOCKING_MODE, SEQ_SCREEN_OFF, 0);
}

int SetMode(int ModeNum) {
    SetScreenOff(1);

    // Bit 15 of BX and bit 7 of AL stay clear, so the BIOS clears video memory. A VESA set
    // answers in AX; the standard set answers nothing, so the mode the BIOS records afterwards
    // (without the keep-memory bit 7) is its answer: a BIOS without the mode leaves the one in
    // force.
    INTREGS regs = {};
    int bDone;
    if (ModeNum >= FIRST_VESA_MODE) {
        regs.ax = 0x4F02;
        regs.bx = (uint16_t)ModeNum;
        CallInterrupt(0x10, &regs);
        bDone = regs.ax == VESA_DONE;
    } else {
        regs.ax = RegMake(0x00, (uint8_t)ModeNum);
        CallInterrupt(0x10, &regs);
        bDone = MemReadB(SEG_BIOS_DATA, BIOS_CURRENT_MODE) == (ModeNum & 0x7F);
    }

    SetScreenOff(0);
    return bDone;
}
