// Mode tests: the mode set, the test frame, the pattern renderers, the 55 test functions and
// the automatic and scripted runs.
#ifndef Z7X_MODETEST_H
#define Z7X_MODETEST_H

#include <stdint.h>

#include "platform/PLATFORM.h"
#include "window/WINDOW.h"

// ---- Video mode set ----------------------------------------------------------------------
// 1 when the video BIOS set the mode, 0 when it refused it.
int SetMode(int ModeNum);

// ---- Test frame --------------------------------------------------------------------------
// The run flags of the menu runs.
extern int16_t CRTCTable;  // 1 but while a BIOS menu run lasts: the chip's timing tables apply
extern int16_t Center;     // 0 but while a CENTER menu run lasts: the pauses centre the picture
// The mode tests' state as the program loads: the run flags, no screen copy or pattern record
// held, the ROM font not looked up yet.
void ResetModeTestState(void);
extern unsigned char* Buffer;
extern FARPTR gfpBiosChar;   // the video BIOS's 8x14 font, 14 bytes per character
extern FARPTR gfpVideoBase;  // A000h:0000h, the graphics window
extern int gbInitial;
extern int gBytePerPixel, gDeltaScan;

// 1 when the mode is set for the test; 0 when no screen copy could be had, or when the BIOS
// refused the mode: the menu screen is then back as it was and a window says so for the pause
// of iArgument (the test's pause argument). After 0 the test returns at once.
int TestModeProlog(int ModeNum, int iArgument);
void TestModeEpilog();
void PauseOrNotWithMessage(int iArgument);
void PauseOrNotWithoutMessage(int iArgument);
void PrintPauseMessage(int iArgument);
void DelayTime(int Second);
void GetVideoInfo();

// ---- Pattern records and renderers -------------------------------------------------------
struct PACKAGE {
    int16_t IniRow, IniCol, ScrWidth, ScrHeight, Row, Col, Width, Height;
};
struct PLANE {
    int16_t StartRow, EndRow, StartCol, EndCol, Bpr;
};
struct HICOLOR {
    int16_t ModeNo, Width, Height, Color, ExtColor;
};
extern PACKAGE* PackAge;
extern PLANE* Plane;
extern HICOLOR* HiColor;

void ShowChar(int Row, int Col);
void TextBar(int Row, int Col, int Width, int Height, int FixCol);
void GraphicShow(PACKAGE* pack);
void PlaneShow(PLANE* plane);
void setbank(unsigned char bank);
void HiColorShow(HICOLOR* hicolor, int iArgument);
// The caption of a hi-colour test and its pause, without the pattern (bank 0 selected).
void HiColorCaption(const HICOLOR* hicolor, int iArgument);
void MyShowString(unsigned char* pszString, int BPP, int DeltaScan);
void MyDrawChar(unsigned char ascii, int x, int y);

// Fixed patterns of TestMode4/5 (four CGA bars), TestMode6 (two CGA halves), TestModeF and
// TestMode11 (two planar halves on the given lines) and TestMode13 (the 16 x 16 colour grid).
void DrawCgaFourBars();
void DrawCgaTwoHalves();
void DrawPlanarHalves(int FirstLine, int LastLine);
void DrawMode13Grid();

// ---- The 55 test functions ---------------------------------------------------------------
#define Z7X_TEST_FN(name) void name(Window* cWCallingWindow, int iArgument);
// clang-format off
#define Z7X_TEXT_TESTS(X)                                                                   \
    X(TextTestMode0) X(TextTestMode1) X(TextTestMode2) X(TextTestMode3) X(TextTestMode4)    \
    X(TextTestMode5) X(TextTestMode6) X(TextTestMode7) X(TextTestModeD) X(TextTestModeE)    \
    X(TextTestModeF) X(TextTestMode10) X(TextTestMode11) X(TextTestMode12)                  \
    X(TextTestMode13) X(TextTestMode50) X(TextTestMode51) X(TextTestMode52)
#define Z7X_GRAPHIC_TESTS(X)                                                                \
    X(TestMode0) X(TestMode1) X(TestMode2) X(TestMode3) X(TestMode4) X(TestMode5)           \
    X(TestMode6) X(TestMode7) X(TestModeD) X(TestModeE) X(TestModeF) X(TestMode10)          \
    X(TestMode11) X(TestMode12) X(TestMode13) X(TestMode50) X(TestMode51) X(TestMode52)
#define Z7X_MORE_TESTS(X)                                                                   \
    X(TestMode101) X(TestMode102) X(TestMode103) X(TestMode104) X(TestMode105)              \
    X(TestMode106) X(TestMode107) X(TestMode110) X(TestMode111) X(TestMode112)              \
    X(TestMode113) X(TestMode114) X(TestMode115) X(TestMode116) X(TestMode117)              \
    X(TestMode118) X(TestMode119) X(TestMode11A) X(TestMode120)
// clang-format on
Z7X_TEXT_TESTS(Z7X_TEST_FN)
Z7X_GRAPHIC_TESTS(Z7X_TEST_FN)
Z7X_MORE_TESTS(Z7X_TEST_FN)

// ---- Automatic and scripted runs ---------------------------------------------------------
// The catalogue windows the runs walk (as Prolog linked them) and show; the window catalogue
// provides them.
struct AUTORUNMENUS {
    Window* pTextTest;
    Window* pGraphicTest;
    Window* pGraphicTestMore;
    Window* pMultiTest;    // the diagnostics
    Window* pVgaRegister;  // the VGA register tests, an item of pMultiTest
    Window* pDesktop;      // the background of the diagnostics run
};
extern const AUTORUNMENUS AutoRunMenus;
extern unsigned char* gpszBuffer;
void CharAutoTest(int iFlag);
void GraphicAutoTest(int iFlag);
void BarTest(unsigned char* pszString);
void RunLog();
int GetValidModeNo(unsigned char* pszModeNo);
// " No support for this mode !! " in a window for a pause: iArgument 0 until a key is read
// (the console read), otherwise the delay of that pause argument.
void ShowNoSupportForMode(int iArgument);
void VGAAndACCAutoTest(int iArgument);
void AutoTextTestFunction(Window* cWCallingWindow, int iArgument);
void AutoGraphicTestFunction(Window* cWCallingWindow, int iArgument);

#endif
