// Placeholder: does nothing until this module is built.
#include "center/CENTER.h"

int FCRTC(int, int, int) { return 0; }
int FModifyRegister(int, int, int) { return 0; }
int FRetrieveRegister(int, int) { return 0; }
int GetOriginalCRTCValue(int, int) { return 0; }
int CorrectPosition() { return 0; }
void TowardUp() {}
void TowardDown() {}
void TowardLeft(int, int) {}
void TowardRight(int, int) {}
