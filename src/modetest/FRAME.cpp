// The frame every mode test runs in: save the menu screen, set the mode (with the chip's CRTC
// table for VESA modes), light the border; afterwards the pause, and back to the menu text mode
// with the screen as it was. Also the ROM font lookup that the graphics captions use.
#include <stdint.h>

#include "center/CENTER.h"
#include "chip/CHIP.h"
#include "chip/CRTC.h"
#include "chip/SESSION.h"
#include "modetest/MODEIO.h"
#include "modetest/MODETEST.h"
#include "runtime/CLOCK.h"
#include "runtime/CONSOLE.h"
#include "runtime/HEAP.h"

int16_t CRTCTable = 1;
int16_t Center;

unsigned char* Buffer;
FARPTR gfpBiosChar;
FARPTR gfpVideoBase;
int gbInitial;
int gBytePerPixel, gDeltaScan;

namespace {

// Only carry the font address out of the BIOS call.
int SaveBP, segChar, offChar;

int MenuTextMode() {
    return ChkDbs == DBCS_START_MODE_2 ? 2 : 3;
}

void WaitForUser() {
    if (Center)
        CorrectPosition();
    else
        BiosReadKey();
}

}  // namespace

void ResetModeTestState(void) {
    CRTCTable = 1;
    Center = 0;
    // A buffer of an earlier run's heap, which is gone: not to be freed or used again.
    Buffer = 0;
    gpszBuffer = 0;
    PackAge = 0;
    Plane = 0;
    HiColor = 0;
    // The font is looked up again, once per run.
    gbInitial = 0;
    gfpBiosChar = FARPTR();
    gfpVideoBase = FARPTR();
    SaveBP = segChar = offChar = 0;
    gBytePerPixel = gDeltaScan = 0;
}

int TestModeProlog(int ModeNum, int iArgument) {
    Buffer = (unsigned char*)HeapAlloc(SCREEN_BYTES);
    if (!Buffer) {
        ConsoleWrite("Allocation Failed ...\n");
        ConsoleGetch();
        return 0;
    }
    ConsoleSaveRect(1, 1, 80, 25, Buffer);
    if (!SetMode(ModeNum)) {
        // Nothing to draw into: back to the menus and say why.
        TestModeEpilog();
        ShowNoSupportForMode(iArgument);
        return 0;
    }
    if (CRTCTable) {
        if (iWhatChip == CHIP_Z7730)
            setcrtc7730(ModeNum, 0);
        else
            setcrtc7710(ModeNum, 0);
    }
    // Border colour 3Fh: attribute index 11h (overscan) with the palette-address-source bit set
    // so the display stays on; the BIOS mode set left the flip-flop in the index state.
    PortOut(ATT_INDEX, ATT_PALETTE_SOURCE | ATT_OVERSCAN);
    PortOutW(ATT_INDEX, 0x003F);
    return 1;
}

void TestModeEpilog() {
    SetMode(MenuTextMode());
    // The mode set brought the cursor back: the menus keep it hidden.
    if (gbCursorHidden) HideCursor();
    if (Buffer) {
        ConsoleRestoreRect(1, 1, 80, 25, Buffer);
        HeapFree(Buffer);
        Buffer = 0;
    }
}

void PauseOrNotWithMessage(int iArgument) {
    if (iArgument == 0) {
        if (Center) {
            ConsolePrintf("%s", " \n\n    Press any [ECS] to continue...");
            CorrectPosition();
        } else {
            ConsolePrintf("%s", " \n\n    Press any key to continue...");
            BiosReadKey();
        }
    } else if (iArgument == 1) {
        DelayTime(3);
    } else {
        DelayTime(iArgument);
    }
}

void PauseOrNotWithoutMessage(int iArgument) {
    if (iArgument == 0)
        WaitForUser();
    else if (iArgument == 1)
        DelayTime(3);
    else
        DelayTime(iArgument);
}

void PrintPauseMessage(int iArgument) {
    if (iArgument == 0) ConsolePrintf("%s", "  Press any key to continue...");
}

// Busy wait on the time of day until the seconds field has advanced by `Second` whole
// seconds. Each time the field wraps past 59 the start counts as 60 less.
void DelayTime(int Second) {
    if (Second <= 0) return;
    TIMEOFDAY now;
    GetTimeOfDay(&now);
    long start = now.second;
    int last = now.second;
    for (;;) {
        GetTimeOfDay(&now);
        if (now.second < last) start -= 60;
        last = now.second;
        if (now.second - start >= Second) return;
    }
}

void GetVideoInfo() {
    INTREGS regs = {};
    regs.ax = 0x1130;
    regs.bx = 0x0200;  // BH = 02h: the 8x14 ROM font
    regs.bp = (uint16_t)SaveBP;
    CallInterrupt(0x10, &regs);
    segChar = regs.es;
    offChar = regs.bp;
    gfpBiosChar.segment = (uint16_t)segChar;
    gfpBiosChar.offset = (uint16_t)offChar;
    gfpVideoBase.segment = SEG_GRAPHICS;
    gfpVideoBase.offset = 0;
}
