// Placeholder: does nothing until this module is built.
#include "modetest/MODETEST.h"

unsigned char* Buffer;
FARPTR gfpBiosChar;
FARPTR gfpVideoBase;
int gbInitial;
int gBytePerPixel, gDeltaScan;
PACKAGE* PackAge;
PLANE* Plane;
HICOLOR* HiColor;
unsigned char* gpszBuffer;

int TestModeProlog(int) { return 0; }
void TestModeEpilog() {}
void PauseOrNotWithMessage(int) {}
void PauseOrNotWithoutMessage(int) {}
void PrintPauseMessage(int) {}
void DelayTime(int) {}
void GetVideoInfo() {}
void ShowChar(int, int) {}
void TextBar(int, int, int, int, int) {}
void GraphicShow(PACKAGE*) {}
void PlaneShow(PLANE*) {}
void setbank(unsigned char) {}
void HiColorShow(HICOLOR*, int) {}
void MyShowString(unsigned char*, int, int) {}
void MyDrawChar(unsigned char, int, int) {}

#define Z7X_TEST_STUB(name) \
    void name(Window*, int) {}
Z7X_TEXT_TESTS(Z7X_TEST_STUB)
Z7X_GRAPHIC_TESTS(Z7X_TEST_STUB)
Z7X_MORE_TESTS(Z7X_TEST_STUB)

void CharAutoTest(int) {}
void GraphicAutoTest(int) {}
void BarTest(unsigned char*) {}
void RunLog() {}
int GetValidModeNo(unsigned char*) { return 0; }
void VGAAndACCAutoTest(int) {}
void AutoTextTestFunction(Window*, int) {}
void AutoGraphicTestFunction(Window*, int) {}
