// The program's hold on the PC between start-up and exit: the chip's extended registers, opened
// at start-up, and the text cursor, hidden while the menus run. Every way out of the program
// gives both back, so that DOS finds the PC as it was: ExitProgram is the only exit.
#ifndef Z7X_SESSION_H
#define Z7X_SESSION_H

#include <stdint.h>

// Whether the menus hid the text cursor (1 from HideCursor until ShowCursor).
extern int16_t gbCursorHidden;

// Keeps the cursor shape in force (video BIOS function 03h), before the program's first mode
// set resets it, so that the program can leave the PC with it.
void KeepCursorShape(void);
void HideCursor(void);  // start line 1, end line 0: no cursor on a VGA
void ShowCursor(void);  // the shape kept at start-up again (function 01h)

// The protect register at 00h: the extended registers are closed again.
void LockExtendedRegisters(void);

// The closing steps of every end: the cursor as the PC had it, the extended registers locked.
void CloseSession(void);

// Ends the program at once with that exit status, after the closing steps of a normal end: a
// menu screen still up is cleared first.
[[noreturn]] void ExitProgram(int iStatus);

// No cursor shape kept, the cursor not hidden: as the program loads.
void ResetSession(void);

#endif
