// The program's hold on the PC between start-up and exit: the chip's extended registers, opened
// at start-up, and the text cursor, hidden while the menus run. Every way out of the program
// gives both back, so that DOS finds the PC as it was: ExitProgram is the only exit.
#ifndef Z7X_SESSION_H
#define Z7X_SESSION_H

#include <stdint.h>

// Whether the menus hid the text cursor (1 from HideCursor until ShowCursor).
extern int16_t gbCursorHidden;

void HideCursor(void);  // start line 1, end line 0: no cursor on a VGA
void ShowCursor(void);  // the shape the program leaves for the DOS prompt

// The protect register at 00h: the extended registers are closed again.
void LockExtendedRegisters(void);

// Ends the program at once with that exit status, after the closing steps of a normal end: a
// menu screen still up is cleared and the cursor shown again, and the extended registers are
// locked.
[[noreturn]] void ExitProgram(int iStatus);

#endif
