// The automatic and scripted runs: every character test, every pattern test, the pattern tests
// whose title names a mode, the modes of the list file "z10.log", the mode number of the MODE
// keyword and the diagnostics in sequence. They walk the menu tree that Prolog built, so they
// run exactly what the menus offer on this board.

#include "chip/SESSION.h"
#include "modetest/MODEIO.h"
#include "modetest/MODETEST.h"
#include "runtime/CONSOLE.h"
#include "runtime/CSTRING.h"
#include "runtime/FORMAT.h"
#include "runtime/HEAP.h"
#include "runtime/TEXTFILE.h"

unsigned char* gpszBuffer;

namespace {

const int MAX_LOG_MODES = 20;
const int LOG_READ_SIZE = 80;  // at most 79 characters per read
const int SELECTION_SIZE = 256;

// Runs every item of a menu that has a window function, with the pause argument.
void RunItems(Window* menu, int iArgument) {
    for (int i = 0; i < menu->GetChildNum(); i++) {
        Window* item = menu->GetChild(i);
        if (item && item->WindowFunction) item->RunWindowFunction(iArgument);
    }
}

// Runs, with 0, every item of a menu whose title contains the selection text.
void RunMatchingItems(Window* menu, const char* selection) {
    for (int i = 0; i < menu->GetChildNum(); i++) {
        Window* item = menu->GetChild(i);
        if (!item || !item->WindowFunction) continue;
        MESSAGE* title = item->GetTitle();
        if (title && title->Message && StrStr(title->Message, selection))
            item->RunWindowFunction(0);
    }
}

// Value of one list-file character as a hexadecimal digit. Nothing is rejected: a character
// below "A" counts as its code - 48, so a blank inside a number changes its value.
int LogDigit(unsigned char ch) {
    if (ch >= 'a') return ch - 87;
    if (ch >= 'A') return ch - 55;
    return ch - 48;
}

// Runs an automatic run with the menu screen saved around the whole of it.
void RunSavingScreen(void (*run)(int)) {
    gpszBuffer = (unsigned char*)HeapAlloc(SCREEN_BYTES);
    if (!gpszBuffer) {
        ConsoleWrite("Allocation Failed ...\n");
        ConsoleGetch();
        ExitProgram(0);
    }
    ConsoleSaveRect(1, 1, 80, 25, gpszBuffer);
    run(1);  // every mode with the 3-second delay, whatever the menu passed
    ConsoleRestoreRect(1, 1, 80, 25, gpszBuffer);
    HeapFree(gpszBuffer);
    gpszBuffer = 0;
}

}  // namespace

void CharAutoTest(int iFlag) {
    RunItems(AutoRunMenus.pTextTest, iFlag);
    ConsoleClear();
}

void GraphicAutoTest(int iFlag) {
    RunItems(AutoRunMenus.pGraphicTest, iFlag);
    RunItems(AutoRunMenus.pGraphicTestMore, iFlag);
    ConsoleClear();
}

// Titles read "Mode " + the mode number + at least one blank, so the trailing blank of the
// selection keeps "Mode 1 " from matching modes 10h to 13h.
void BarTest(unsigned char* pszString) {
    if (StrLen((const char*)pszString) <= SELECTION_SIZE - 7) {
        char selection[SELECTION_SIZE];
        StrPrintf(selection, sizeof selection, "Mode %s ", (const char*)pszString);
        RunMatchingItems(AutoRunMenus.pGraphicTest, selection);
        RunMatchingItems(AutoRunMenus.pGraphicTestMore, selection);
    }
    ConsoleClear();
}

void RunLog() {
    DOSFILE* file = DosOpen("z10.log", "r");
    if (!file) {
        ConsolePrintf("%s", "Open z10.log error!!");
        return;
    }
    uint16_t modes[MAX_LOG_MODES];
    int count = 0;
    uint16_t accumulator = 0;  // not reset at a line end: digits carry into the next line
    char piece[LOG_READ_SIZE];
    while (DosGets(piece, sizeof piece, file)) {
        for (const char* p = piece; *p && *p != '\n'; p++) {
            if (*p == ',') {
                if (count < MAX_LOG_MODES) modes[count++] = accumulator;
                accumulator = 0;
            } else {
                accumulator = (uint16_t)(accumulator * 16 + LogDigit((unsigned char)*p));
            }
        }
    }
    DosClose(file);

    // Upper-case digits, as the menu titles write them, so D and 11A find their items.
    for (int i = 0; i < count; i++) {
        char number[8];
        StrPrintf(number, sizeof number, "%X", (unsigned)modes[i]);
        BarTest((unsigned char*)number);
    }
}

void ShowNoSupportForMode(int iArgument) {
    MESSAGE errorMessage = {" No support for this mode !! ", 0x1E};
    FRAME errorFrame = {10, 5, 45, 6, 2, 0x1F, FALSE, 0x20};
    Window ErrorWindow(&errorMessage, 0, &errorFrame, 0);
    ErrorWindow.ShowWindow(TRUE, FALSE);
    if (iArgument == 0)
        ConsoleGetch();
    else
        DelayTime(iArgument == 1 ? 3 : iArgument);
    ErrorWindow.ShowWindow(FALSE, FALSE);
}

int GetValidModeNo(unsigned char* pszModeNo) {
    uint16_t result = 0;
    uint16_t weight = 1;
    for (int i = (int)StrLen((const char*)pszModeNo) - 1; i >= 0; i--) {
        unsigned char ch = pszModeNo[i];
        // Only upper-case digits: the command line reaches here upper-cased.
        int digit = ToUpper(ch) == ch ? HexDigitValue(ch) : -1;
        if (digit < 0) {
            ShowNoSupportForMode(0);
            ExitProgram(0);
        }
        result = (uint16_t)(result + digit * weight);  // 16 bits: only the last four digits count
        weight = (uint16_t)(weight * 16);
    }
    return (int16_t)result;
}

void VGAAndACCAutoTest(int iArgument) {
    AutoRunMenus.pDesktop->ShowWindow(TRUE, FALSE);
    // The VGA register menu is an item of Multi Test without a function: the first loop passes
    // over it and the second runs its register tests.
    RunItems(AutoRunMenus.pMultiTest, iArgument);
    RunItems(AutoRunMenus.pVgaRegister, iArgument);
    AutoRunMenus.pDesktop->ShowWindow(FALSE, FALSE);
    ConsoleClear();
}

void AutoTextTestFunction(Window*, int) {
    RunSavingScreen(CharAutoTest);
}

void AutoGraphicTestFunction(Window*, int) {
    RunSavingScreen(GraphicAutoTest);
}
