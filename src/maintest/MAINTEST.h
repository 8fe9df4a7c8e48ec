// Hardware diagnostics and the video BIOS checksum.
#ifndef Z7X_MAINTEST_H
#define Z7X_MAINTEST_H

#include "window/WINDOW.h"

extern unsigned char ErrorMessageString256[];  // report of the running diagnostic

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
