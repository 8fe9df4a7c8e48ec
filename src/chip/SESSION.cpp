// The closing steps every way out of the program takes.
#include "chip/SESSION.h"

#include "chip/REGISTERS.h"
#include "platform/PLATFORM.h"
#include "runtime/CONSOLE.h"
#include "runtime/DOSCALL.h"

int16_t gbCursorHidden;

enum { CURSOR_HIDDEN = 0x0100, CURSOR_AT_EXIT = 0x1212 };

// Cursor shape through the video BIOS: start line in CH, end line in CL.
static void SetCursorShape(uint16_t uShape) {
    INTREGS regs = {};
    regs.ax = 0x0100;
    regs.cx = uShape;
    CallInterrupt(0x10, &regs);
}

void HideCursor(void) {
    SetCursorShape(CURSOR_HIDDEN);
    gbCursorHidden = 1;
}

void ShowCursor(void) {
    SetCursorShape(CURSOR_AT_EXIT);
    gbCursorHidden = 0;
}

void LockExtendedRegisters(void) {
    GcWrite(GC_PROTECT, PROTECT_LOCKED);
}

void ExitProgram(int iStatus) {
    // The cursor is hidden only while the menus are on the screen: clear them away as the
    // menu run's own end does.
    if (gbCursorHidden) {
        ConsoleClear();
        ShowCursor();
    }
    LockExtendedRegisters();
    DosExit(iStatus);
}
