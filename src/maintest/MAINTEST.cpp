// Placeholder: does nothing until this module is built.
#include "maintest/MAINTEST.h"

unsigned char ErrorMessageString256[1600];

void ScreenOff() {}
void MemoryTest(Window*, int) {}
void RAMDACTest(Window*, int) {}
void MISCRegisterTest(Window*, int) {}
void SEQRegisterTest(Window*, int) {}
void ATTRegisterTest(Window*, int) {}
void CRTCRegisterTest(Window*, int) {}
void R3CERegisterTest(Window*, int) {}
void RegGETest(Window*, int) {}
