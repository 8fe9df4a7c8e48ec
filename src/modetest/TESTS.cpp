// The 55 mode tests. Each family is one table (an X-macro list: one row per test function) and
// one skeleton; the named window functions are one-line wrappers generated from the rows.
#include "modetest/MODETEST.h"
#include "runtime/CONSOLE.h"
#include "runtime/HEAP.h"

#include "modetest/MODEIO.h"

PACKAGE* PackAge;
PLANE* Plane;
HICOLOR* HiColor;

namespace {

enum PAUSEKIND : int16_t { SILENT = 0, WITH_MESSAGE = 1 };

struct CHARTEST {
    int16_t Mode;
    const char* Header;
    int16_t Row, Col;
    PAUSEKIND Pause;
};

struct BARTEST {
    int16_t Mode;
    const char* Header;
    int16_t Row, Col, Width, Height, FixCol;
};

struct FIXEDTEST {
    int16_t Mode;
    const char* Header;
    void (*Draw)();
};

struct PLANARTEST {
    int16_t Mode;
    const char* Header;
    PLANE Values;
};

struct GRIDTEST {
    int16_t Mode;
    const char* Header;
    PACKAGE Values;
};

// ---- Character tests (menu TextTest) ------------------------------------------------------
// function, mode, header, ShowChar row and column, pause routine
#define CHAR_TESTS(X)                                                                             \
    X(TextTestMode0, 0x00, "\n     Mode 0h  Text 16 colors\n\n\n\t", 4, 10, WITH_MESSAGE)         \
    X(TextTestMode1, 0x01, "\n     Mode 01h  Text 16 colors\n\n\n\t", 4, 10, WITH_MESSAGE)        \
    X(TextTestMode2, 0x02, "\n       Mode 02h  Text 16 colors     Press any key to continue ...", \
      4, 25, SILENT)                                                                              \
    X(TextTestMode3, 0x03, "\n       Mode 03h  Text 16 colors     Press any key to continue ...", \
      4, 25, SILENT)                                                                              \
    X(TextTestMode4, 0x04, "\n     Mode 04h Graphic 16 colors\n\n\n\t", 4, 10, WITH_MESSAGE)      \
    X(TextTestMode5, 0x05, "\n     Mode 05h Graphic 4 colors\n\n\n\t", 4, 10, WITH_MESSAGE)       \
    X(TextTestMode6, 0x06,                                                                        \
      "\n       Mode 06h Graphic 2(B&W) colors     Press any key to continue ...", 4, 28, SILENT) \
    X(TextTestMode7, 0x07,                                                                        \
      "\n       Mode 07h  Text 2(B&W) colors     Press any key to continue ...", 4, 28, SILENT)   \
    X(TextTestModeD, 0x0D, "\n     Mode 0dh Graphic 16 colors\n\n\n\t", 4, 10, WITH_MESSAGE)      \
    X(TextTestModeE, 0x0E,                                                                        \
      "\n       Mode 0eh Graphic 16 colors     Press any key to continue ...", 4, 28, SILENT)     \
    X(TextTestModeF, 0x0F,                                                                        \
      "\n       Mode 0fh Graphic 2(B&W) colors     Press any key to continue ...", 4, 28, SILENT) \
    X(TextTestMode10, 0x10,                                                                       \
      "\n       Mode 10h Graphic 16 colors     Press any key to continue ...", 4, 28, SILENT)     \
    X(TextTestMode11, 0x11,                                                                       \
      "\n       Mode 11h Graphic 2(B&W) colors     Press any key to continue ...", 4, 28, SILENT) \
    X(TextTestMode12, 0x12,                                                                       \
      "\n       Mode 12h  Graphic 16 colors     Press any key to continue ...", 4, 28, SILENT)    \
    X(TextTestMode13, 0x13, "\n     Mode 13h Graphic 256 colors\n\n\n\t", 4, 10, WITH_MESSAGE)    \
    X(TextTestMode50, 0x50,                                                                       \
      "\n\t\t\t       Mode 50h  Text 16 colors     Press any key to continue ...", 4, 50, SILENT) \
    X(TextTestMode51, 0x51,                                                                       \
      "\n\t\t\t       Mode 51h  Text 16 colors     Press any key to continue ...", 4, 50, SILENT) \
    X(TextTestMode52, 0x52,                                                                       \
      "\n\t\t\t       Mode 52h  Text 16 colors     Press any key to continue ...", 10, 50, SILENT)

// ---- Text-bar tests (menu GraphicTest) ----------------------------------------------------
// function, mode, header, TextBar row, column, width, height, end column
#define BAR_TESTS(X)                                                               \
    X(TestMode0, 0x00, "       Mode 0h Text 16 colors\n", 3, 0, 5, 10, 40)         \
    X(TestMode1, 0x01, "       Mode 01h Text 16 colors\n", 3, 0, 5, 10, 40)        \
    X(TestMode2, 0x02, "          Mode 02h Text 16 colors.", 3, 0, 10, 10, 80)     \
    X(TestMode3, 0x03, "          Mode 03h Text 16 colors.", 3, 0, 10, 10, 80)     \
    X(TestMode7, 0x07, "          Mode 07h Text 2(B&W) colors.", 3, 0, 10, 10, 80) \
    X(TestMode50, 0x50, "          Mode 50h Text 16 colors.", 3, 2, 16, 10, 130)   \
    X(TestMode51, 0x51, "          Mode 51h Text 16 colors.", 3, 2, 16, 10, 130)   \
    X(TestMode52, 0x52, "          Mode 52h Text 16 colors.", 3, 2, 16, 22, 130)

// ---- Fixed-pattern tests (menu GraphicTest) -----------------------------------------------
// function, mode, header, pattern
void DrawModeFHalves() {
    DrawPlanarHalves(20, 319);
}
void DrawMode11Halves() {
    DrawPlanarHalves(40, 439);
}
#define FIXED_TESTS(X)                                                                 \
    X(TestMode4, 0x04, "       Mode 04h Graphic 4 colors\n", DrawCgaFourBars)          \
    X(TestMode5, 0x05, "       Mode 05h Graphic 4 colors\n", DrawCgaFourBars)          \
    X(TestMode6, 0x06, "          Mode 06h Graphic 2 colors.", DrawCgaTwoHalves)       \
    X(TestModeF, 0x0F, "          Mode 0fh Graphic 2(B&W) colors.", DrawModeFHalves)   \
    X(TestMode11, 0x11, "          Mode 11h Graphic 2(B&W) colors.", DrawMode11Halves) \
    X(TestMode13, 0x13, "       Mode 13h Graphic 256 colors\n", DrawMode13Grid)

// ---- Planar tests (menus GraphicTest and GraphicTestMore) ---------------------------------
// function, mode, header, PLANE: first line, end line, first byte column, end column, bytes/line
#define PLANAR_TESTS(X)                                                                  \
    X(TestModeD, 0x0D, "       Mode 0dh Graphic 16 colors\n", 20, 190, 4, 36, 40)        \
    X(TestModeE, 0x0E, "          Mode 0eh Graphic 16 colors.", 10, 180, 8, 72, 80)      \
    X(TestMode10, 0x10, "          Mode 10h Graphic 16 colors.", 20, 320, 8, 72, 80)     \
    X(TestMode12, 0x12, "          Mode 12h Graphic 16 colors.", 40, 440, 8, 72, 80)     \
    X(TestMode102, 0x102, "Mode 102h Graphic 800x600 16 colors.", 40, 560, 2, 98, 100)   \
    X(TestMode104, 0x104, "Mode 104h Graphic 1024x768 16 colors.", 40, 728, 0, 128, 128) \
    X(TestMode106, 0x106, "\n\nMode 106h Graphic 1280x1024 16 colors.", 80, 968, 0, 160, 160)

// ---- 256-colour tests (menu GraphicTestMore) ----------------------------------------------
// function, mode, header, PACKAGE: first line, first pixel, pixels per line, lines, cell rows,
// cells per row, cell width, cell height
#define GRID_TESTS(X)                                                                             \
    X(TestMode101, 0x101, "Mode 101h Graphic 640x480 256 colors.", 30, 0, 640, 480, 16, 16, 40,   \
      25)                                                                                         \
    X(TestMode103, 0x103, "Mode 103h Graphic 800x600 256 colors.", 30, 0, 800, 600, 16, 16, 50,   \
      30)                                                                                         \
    X(TestMode105, 0x105, "Mode 105h Graphic 1024x768 256 colors.", 30, 0, 1024, 768, 16, 16, 64, \
      40)                                                                                         \
    X(TestMode107, 0x107, "Mode 107h Graphic 1280x1024 256 colors.", 30, 0, 1280, 1024, 16, 16,   \
      80, 60)                                                                                     \
    X(TestMode120, 0x120, "Mode 120h Graphic 1600x1200 256 colors.", 30, 0, 1600, 1200, 16, 16,   \
      100, 60)

// ---- Hi-colour tests (menu GraphicTestMore) -----------------------------------------------
// function, HICOLOR: mode, pixels per row, rows, red/blue levels, extra green levels
#define HICOLOR_TESTS(X)                     \
    X(TestMode110, 0x110, 640, 480, 32, 0)   \
    X(TestMode111, 0x111, 640, 480, 32, 32)  \
    X(TestMode112, 0x112, 682, 480, 256, 0)  \
    X(TestMode113, 0x113, 800, 600, 32, 0)   \
    X(TestMode114, 0x114, 800, 600, 32, 32)  \
    X(TestMode115, 0x115, 800, 600, 256, 0)  \
    X(TestMode116, 0x116, 1024, 768, 32, 0)  \
    X(TestMode117, 0x117, 1024, 768, 32, 32) \
    X(TestMode118, 0x118, 1024, 768, 256, 0) \
    X(TestMode119, 0x119, 1280, 1024, 32, 0) \
    X(TestMode11A, 0x11A, 1280, 1024, 32, 32)

// ---- The skeletons ------------------------------------------------------------------------

void RunCharTest(const CHARTEST* test, int iArgument) {
    if (!TestModeProlog(test->Mode, iArgument)) return;
    ConsolePrintf("%s", test->Header);
    ShowChar(test->Row, test->Col);
    if (test->Pause == WITH_MESSAGE)
        PauseOrNotWithMessage(iArgument);
    else
        PauseOrNotWithoutMessage(iArgument);
    TestModeEpilog();
}

void RunBarTest(const BARTEST* test, int iArgument) {
    if (!TestModeProlog(test->Mode, iArgument)) return;
    if (test->Mode >= 0x50) ConsolePrintf("%s", "\n\t\t");
    ConsolePrintf("%s", test->Header);
    PrintPauseMessage(iArgument);
    TextBar(test->Row, test->Col, test->Width, test->Height, test->FixCol);
    PauseOrNotWithoutMessage(iArgument);
    TestModeEpilog();
}

void RunFixedTest(const FIXEDTEST* test, int iArgument) {
    if (!TestModeProlog(test->Mode, iArgument)) return;
    ConsolePrintf("%s", test->Header);
    PrintPauseMessage(iArgument);
    test->Draw();
    PauseOrNotWithoutMessage(iArgument);
    TestModeEpilog();
}

// A record that cannot be allocated leaves out the drawing; caption, pause and epilog follow.
void RunPlanarTest(const PLANARTEST* test, int iArgument) {
    if (!TestModeProlog(test->Mode, iArgument)) return;
    Plane = (PLANE*)HeapAlloc(sizeof(PLANE));
    ConsolePrintf("%s", test->Header);
    PrintPauseMessage(iArgument);
    if (Plane) {
        *Plane = test->Values;
        PlaneShow(Plane);
        HeapFree(Plane);
        Plane = 0;
    }
    PauseOrNotWithoutMessage(iArgument);
    TestModeEpilog();
}

void RunGridTest(const GRIDTEST* test, int iArgument) {
    if (!TestModeProlog(test->Mode, iArgument)) return;
    PackAge = (PACKAGE*)HeapAlloc(sizeof(PACKAGE));
    if (PackAge) {
        *PackAge = test->Values;
        GraphicShow(PackAge);
        HeapFree(PackAge);
        PackAge = 0;
    }
    ConsolePrintf("%s", test->Header);
    PrintPauseMessage(iArgument);
    PauseOrNotWithoutMessage(iArgument);
    TestModeEpilog();
}

// HiColorShow draws the caption and makes the pause itself; without a record the pattern is
// left out and the caption and pause still come, from the test's own values.
void RunHiColorTest(const HICOLOR* values, int iArgument) {
    if (!TestModeProlog(values->ModeNo, iArgument)) return;
    HiColor = (HICOLOR*)HeapAlloc(sizeof(HICOLOR));
    if (HiColor) {
        *HiColor = *values;
        HiColorShow(HiColor, iArgument);
        HeapFree(HiColor);
        HiColor = 0;
    } else {
        setbank(0);  // the caption lies in bank 0
        HiColorCaption(values, iArgument);
    }
    TestModeEpilog();
}

}  // namespace

// ---- The window functions, one per table row -----------------------------------------------

#define CHAR_TEST_FN(name, mode, header, row, col, pause)             \
    void name(Window*, int iArgument) {                               \
        static const CHARTEST test = {mode, header, row, col, pause}; \
        RunCharTest(&test, iArgument);                                \
    }
#define BAR_TEST_FN(name, mode, header, row, col, width, height, fixcol)             \
    void name(Window*, int iArgument) {                                              \
        static const BARTEST test = {mode, header, row, col, width, height, fixcol}; \
        RunBarTest(&test, iArgument);                                                \
    }
#define FIXED_TEST_FN(name, mode, header, draw)             \
    void name(Window*, int iArgument) {                     \
        static const FIXEDTEST test = {mode, header, draw}; \
        RunFixedTest(&test, iArgument);                     \
    }
#define PLANAR_TEST_FN(name, mode, header, ...)                       \
    void name(Window*, int iArgument) {                               \
        static const PLANARTEST test = {mode, header, {__VA_ARGS__}}; \
        RunPlanarTest(&test, iArgument);                              \
    }
#define GRID_TEST_FN(name, mode, header, ...)                       \
    void name(Window*, int iArgument) {                             \
        static const GRIDTEST test = {mode, header, {__VA_ARGS__}}; \
        RunGridTest(&test, iArgument);                              \
    }
#define HICOLOR_TEST_FN(name, ...)                   \
    void name(Window*, int iArgument) {              \
        static const HICOLOR values = {__VA_ARGS__}; \
        RunHiColorTest(&values, iArgument);          \
    }

CHAR_TESTS(CHAR_TEST_FN)
BAR_TESTS(BAR_TEST_FN)
FIXED_TESTS(FIXED_TEST_FN)
PLANAR_TESTS(PLANAR_TEST_FN)
GRID_TESTS(GRID_TEST_FN)
HICOLOR_TESTS(HICOLOR_TEST_FN)
