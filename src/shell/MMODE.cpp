// The program's start-up: the start-up globals, chip and memory detection, the extended
// register lock, and the command line.
#include "shell/MMODE.h"

#include "chip/CHIP.h"
#include "chip/REGISTERS.h"
#include "chip/SESSION.h"
#include "maintest/MAINTEST.h"
#include "modetest/MODETEST.h"
#include "platform/PLATFORM.h"
#include "refresh/REFRESH.h"
#include "runtime/CONSOLE.h"
#include "runtime/CSTRING.h"
#include "runtime/FORMAT.h"
#include "shell/CATALOG.h"

// Decimal conversion as the C library does it, the result narrowed to 16 bits (the value is
// kept modulo 65,536 all along, so no digit count can overflow).
int atoi(const unsigned char* pszString) {
    while (IsSpace(*pszString)) pszString++;
    int bNegative = 0;
    if (*pszString == '+' || *pszString == '-') bNegative = *pszString++ == '-';
    uint16_t uValue = 0;
    for (; *pszString >= '0' && *pszString <= '9'; pszString++)
        uValue = (uint16_t)(uValue * 10u + (unsigned)(*pszString - '0'));
    if (bNegative) uValue = (uint16_t)(0u - uValue);
    return (int16_t)uValue;
}

// ---- Command line ------------------------------------------------------------------------

static void RunMenus(unsigned char** argv, int iFlag) {
    Prolog(iFlag);
    SelectByMenu(argv[0], iFlag);
}

static void MenusWithQuestion(unsigned char** argv) {
    RunMenus(argv, 1);
}
static void MenusWithoutQuestion(unsigned char** argv) {
    RunMenus(argv, 0);
}
static void MenusWithDiagnostics(unsigned char** argv) {
    RunMenus(argv, 255);
}

static void MenusCentring(unsigned char** argv) {
    Center = 1;
    RunMenus(argv, 1);
    Center = 0;
}

static void MenusWithBiosTimings(unsigned char** argv) {
    CRTCTable = 0;
    RunMenus(argv, 1);
    CRTCTable = 1;
}

static void GraphicRun(unsigned char**) {
    Prolog(1);
    GraphicAutoTest(1);
}

static void CharRun(unsigned char**) {
    Prolog(1);
    CharAutoTest(1);
}

// The diagnostics are attached only to the tree built for 255; this run exists to run them.
static void DiagnosticsRun(unsigned char**) {
    Prolog(255);
    VGAAndACCAutoTest(1);
}

static void HelpScreen(unsigned char**) {
    ShowHelpMessage();
}

static void LogRun(unsigned char**) {
    Prolog(1);
    RunLog();
}

static void GraphicRunPausing(unsigned char**) {
    Prolog(0);
    GraphicAutoTest(0);
}

static void CharRunPausing(unsigned char**) {
    Prolog(0);
    CharAutoTest(0);
}

static void CharRunDelaying(unsigned char**) {
    Prolog(0);
    CharAutoTest(1);
}

// Whether the menus leave out an extended mode that the catalogue has, because this board
// cannot show it (its chip or its memory): the item whose title begins "Mode " + label + " ".
static int ModeLeftOut(const char* pszLabel) {
    char szSelection[16];
    if (StrLen(pszLabel) > sizeof(szSelection) - 7) return 0;
    StrPrintf(szSelection, sizeof szSelection, "Mode %s ", pszLabel);
    for (Window* pItem : GraphicModeMoreItems) {
        MESSAGE* pTitle = pItem->GetTitle();
        if (!pTitle || !pTitle->Message || !StrStr(pTitle->Message, szSelection)) continue;
        for (int i = 0; i < GraphicTestMore.GetChildNum(); i++)
            if (GraphicTestMore.GetChild(i) == pItem) return 0;
        return 1;
    }
    return 0;
}

// A mode the board cannot show is refused as the BIOS refuses a mode it lacks; a test whose
// mode the BIOS refuses says so itself.
static void BarRun(unsigned char** argv) {
    Prolog(0);
    if (ModeLeftOut((const char*)argv[2])) ShowNoSupportForMode(0);
    BarTest(argv[2]);
}

// Sets the mode and leaves it for the DOS prompt; no menu and no window, unless the BIOS
// refuses the mode.
static void ModeSet(unsigned char** argv) {
    if (!SetMode(GetValidModeNo(argv[2]))) ShowNoSupportForMode(0);
}

// The delay in seconds of the third word; 0 (or no number) is the standard delay, 1.
static int DelayOf(unsigned char** argv) {
    int t = atoi(argv[3]);
    return t == 0 ? 1 : t;
}

static void GraphicRunDelay(unsigned char** argv) {
    int t = DelayOf(argv);
    Prolog(0);
    GraphicAutoTest(t);
}

static void CharRunDelay(unsigned char** argv) {
    int t = DelayOf(argv);
    Prolog(0);
    CharAutoTest(t);
}

// One row per command: the first and the second word (null: any second word) and the action.
// Rows are tried in order, the first whose words are equal to the upper-cased arguments wins.
struct COMMAND {
    const char* pszFirst;
    const char* pszSecond;
    void (*Action)(unsigned char** argv);
};

static const COMMAND OneWordCommands[] = {
    {"/NA", 0, MenusWithoutQuestion},
    {"MORE", 0, MenusWithDiagnostics},
    {"CENTER", 0, MenusCentring},
    {"BIOS", 0, MenusWithBiosTimings},
    {"AUTOTEST", 0, GraphicRun},
    {"CHARTEST", 0, CharRun},
    {"SVGA", 0, DiagnosticsRun},
    {"/HELP", 0, HelpScreen},
    {"/H", 0, HelpScreen},
    {"/?", 0, HelpScreen},
    {"LOG", 0, LogRun},
};

static const COMMAND TwoWordCommands[] = {
    {"AUTOTEST", "PAUSE", GraphicRunPausing},
    {"CHARTEST", "PAUSE", CharRunPausing},
    {"CHARTEST", "DELAY", CharRunDelaying},
    {"BARTEST", 0, BarRun},
    {"MODE", 0, ModeSet},
};

static const COMMAND ThreeWordCommands[] = {
    {"AUTOTEST", "DELAY", GraphicRunDelay},
    {"CHARTEST", "DELAY", CharRunDelay},
};

static int IsWord(const unsigned char* pszArgument, const char* pszKeyword) {
    return StrCmp((const char*)pszArgument, pszKeyword) == 0;
}

// Runs the first matching row; 0 when no row matches.
static int RunCommand(const COMMAND* pTable, int iRows, unsigned char** argv) {
    for (int i = 0; i < iRows; i++) {
        if (!IsWord(argv[1], pTable[i].pszFirst)) continue;
        if (pTable[i].pszSecond && !IsWord(argv[2], pTable[i].pszSecond)) continue;
        pTable[i].Action(argv);
        return 1;
    }
    return 0;
}

#define ROWS(table) ((int)(sizeof(table) / sizeof(table[0])))

void ResetProgram(void) {
    ResetChipState();
    ResetRefreshState();
    ResetModeTestState();
    ResetDiagnosticsState();
    ResetShellState();
    ResetMenuTree();
}

void Z7xMain(int argc, unsigned char** argv) {
    static MESSAGE ErrorMessage = {" Wrong parameter !! Please see HELP . ( Z7x /? )", 0x1E};
    FRAME ErrorFrame = {10, 5, 65, 6, 2, 0x1F, FALSE, 0x20};
    Window ErrorWindow(&ErrorMessage, 0, &ErrorFrame, 0);

    iWhatChip = (int16_t)GetChip();
    iCurrentRAMSize = (int16_t)GetRAMSize();
    ChkDbs = (int16_t)isdbs();
    KeepCursorShape();
    SetMode(ChkDbs == DBCS_START_MODE_2 ? 2 : 3);

    // Open the extended registers and turn on the extended features, keeping the size code.
    GcWrite(GC_PROTECT, PROTECT_OPEN);
    GcWrite(GC_MEMORY_FEATURE, (uint8_t)((GcRead(GC_MEMORY_FEATURE) & 0x0F) | GC_FEATURE_BITS));

    const int iWords = argc - 1;
    if (iWords >= 1 && iWords <= 3)
        for (int i = 1; i <= iWords; i++) StrUpper(argv[i]);

    if (iWords <= 0) {
        MenusWithQuestion(argv);
    } else if (iWords == 1) {
        if (!RunCommand(OneWordCommands, ROWS(OneWordCommands), argv)) IsRefresh(argv[1]);
    } else if (iWords == 2) {
        RunCommand(TwoWordCommands, ROWS(TwoWordCommands), argv);
    } else if (iWords == 3) {
        RunCommand(ThreeWordCommands, ROWS(ThreeWordCommands), argv);
    } else {
        ErrorWindow.ShowWindow(TRUE, FALSE);
        ConsoleGetch();
        ErrorWindow.ShowWindow(FALSE, FALSE);
        ShowHelpMessage();
    }

    CloseSession();
}
