// Hardware diagnostics and the video BIOS checksum.
#ifndef Z7X_MAINTEST_H
#define Z7X_MAINTEST_H

#include "window/WINDOW.h"

// Room for the largest report: 36 memory entries of at most 42 characters each
// (" Memory R/W Error : Seg " 24, up to 4 hex digits, " , Offset " 10, up to 4 hex digits),
// a line feed after every second entry (18), the closing " == Too Many Errors == " (23) and the
// terminating zero. Every other diagnostic's full report is shorter; appending stops at the
// capacity all the same.
enum { ERROR_MESSAGE_SIZE = 36 * 42 + 18 + 23 + 1 };

extern unsigned char ErrorMessageString256[ERROR_MESSAGE_SIZE];  // report of the running diagnostic
extern char gTempString128[128];  // number-to-text scratch, shared with the Information text

// Both texts empty, as the program loads.
void ResetDiagnosticsState(void);

int ROMCheckSum();
void ScreenOff();
void MemoryTest(Window* cWCallingWindow, int iArgument);
void RAMDACTest(Window* cWCallingWindow, int iArgument);
void MISCRegisterTest(Window* cWCallingWindow, int iArgument);
void SEQRegisterTest(Window* cWCallingWindow, int iArgument);
void ATTRegisterTest(Window* cWCallingWindow, int iArgument);
void CRTCRegisterTest(Window* cWCallingWindow, int iArgument);
void R3CERegisterTest(Window* cWCallingWindow, int iArgument);
void RegGETest(Window* cWCallingWindow, int iArgument);

#endif
