// The closing steps every way out of the program takes.
#include "chip/SESSION.h"

#include "chip/REGISTERS.h"
#include "platform/PLATFORM.h"
#include "runtime/CONSOLE.h"
#include "runtime/DOSCALL.h"

int16_t gbCursorHidden;

enum { CURSOR_HIDDEN = 0x0100 };

// The shape the PC had at start-up (start line in the high byte, end line in the low byte),
// once KeepCursorShape has read it.
static uint16_t guKeptCursorShape;
static int16_t gbCursorShapeKept;

// Cursor shape through the video BIOS: start line in CH, end line in CL.
static void SetCursorShape(uint16_t uShape) {
    INTREGS regs = {};
    regs.ax = 0x0100;
    regs.cx = uShape;
    CallInterrupt(0x10, &regs);
}

void KeepCursorShape(void) {
    INTREGS regs = {};
    regs.ax = 0x0300;  // BH = 0: page 0
    CallInterrupt(0x10, &regs);
    guKeptCursorShape = regs.cx;
    gbCursorShapeKept = 1;
}

void HideCursor(void) {
    SetCursorShape(CURSOR_HIDDEN);
    gbCursorHidden = 1;
}

void ShowCursor(void) {
    if (gbCursorShapeKept) SetCursorShape(guKeptCursorShape);
    gbCursorHidden = 0;
}

void LockExtendedRegisters(void) {
    GcWrite(GC_PROTECT, PROTECT_LOCKED);
}

void CloseSession(void) {
    ShowCursor();
    LockExtendedRegisters();
}

void ExitProgram(int iStatus) {
    // The cursor is hidden only while the menus are on the screen: clear them away as the
    // menu run's own end does.
    if (gbCursorHidden) ConsoleClear();
    CloseSession();
    DosExit(iStatus);
}

void ResetSession(void) {
    gbCursorHidden = 0;
    guKeptCursorShape = 0;
    gbCursorShapeKept = 0;
}
