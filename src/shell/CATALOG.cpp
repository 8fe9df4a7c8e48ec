// The window catalogue: every menu and screen window of the program with its own records,
// built when the program loads and unlinked (Prolog links the menu tree).
#include "shell/CATALOG.h"

#include "maintest/MAINTEST.h"
#include "modetest/MODETEST.h"
#include "refresh/REFRESH.h"
#include "runtime/CSTRING.h"
#include "runtime/FORMAT.h"
#include "shell/MMODE.h"

// Title texts live in writable buffers of their own: the diagnostics write their pass or fail
// mark into the blanks at the end of their items' titles.
#define TITLE(name, text, color)          \
    static char name##TitleText[] = text; \
    static MESSAGE name##Title = {name##TitleText, color};

// A menu: title, item colour (its message record's colour; the text is never shown), frame
// (Left, Top, Right, stored Bottom, frame colour; double line, blank fill) and window function.
// A menu's frame grows to its items when shown; the frame as loaded is kept beside it.
#define MENU(name, title, titleColor, itemColor, l, t, r, b, frameColor, function)       \
    TITLE(name, title, titleColor)                                                       \
    static MESSAGE name##Message = {"", itemColor};                                      \
    static constexpr FRAME name##LoadedFrame = {l, t, r, b, 2, frameColor, FALSE, 0x20}; \
    static FRAME name##Frame = name##LoadedFrame;                                        \
    Window name(&name##Message, &name##Title, &name##Frame, function);

// A leaf item: only its title and its function matter, it is never drawn as a window.
#define LEAF(name, title, titleColor, function) \
    TITLE(name, title, titleColor)              \
    Window name(0, &name##Title, 0, function);

// ---- Screen windows ----------------------------------------------------------------------

static FRAME DesktopFrame = {2, 2, 79, 24, 5, 0x17, FALSE, 0xB2};
Window Desktop(0, 0, &DesktopFrame, 0);

static MESSAGE LogoMessage = {
    "                 Z7x Display Adapter Utility  V 1.24\n"
    "                 Copyright (c) Z7x developers",
    0x1E};
static FRAME LogoFrame = {2, 2, 79, 3, 2, 0x1F, FALSE, 0x20};
Window Logo(&LogoMessage, 0, &LogoFrame, 0);

static MESSAGE HelpMessage = {"          HOME/END/UP/DOWN - CHANGE , ENTER - SELECT , ESC - BACK ",
                              0x1E};
static FRAME HelpFrame = {2, 24, 79, 24, 2, 0x1F, FALSE, 0x20};
Window Help(&HelpMessage, 0, &HelpFrame, 0);

static MESSAGE RefreshFriendMessage = {
    " This monitor now is in advanced monitor type for more functions  \n"
    " You can choose what refresh rate is for a determined resolution  \n"
    "------------------------------------------------------------------\n"
    "   640x480     800x600     1024x768     1280x1024     1600x1200   \n"
    "     60Hz        56Hz        85iHz        85iHz         85iHz     \n"
    "     72Hz        60Hz        60Hz         60Hz          60Hz      \n"
    "     75Hz        72Hz        72Hz         72Hz                    \n"
    "                 75Hz        75Hz         75Hz                    \n",
    0x1E};
static FRAME RefreshFriendFrame = {5, 2, 70, 10, 2, 0x1F, FALSE, 0x20};
Window RefreshFriend(&RefreshFriendMessage, 0, &RefreshFriendFrame, ShowSelectedRefresh);

// ---- Menus -------------------------------------------------------------------------------
// clang-format off
//   name                   title                         title item  L   T   R   B  frame function
MENU(Main,                  "Main",                        0x2F, 0x2E, 2, 10, 25, 17, 0x2F, 0)
MENU(RefreshRate,           "Refresh Rate",                0x2F, 0x2E, 10, 13, 30, 20, 0x2F, 0)
MENU(R640x480,              " 640 x 480    ==> ",          0x2F, 0x2E, 30, 14, 60, 19, 0x2F, SetIndexR640x480)
MENU(R800x600,              " 800 x 600    ==> ",          0x2F, 0x2E, 30, 15, 60, 20, 0x2F, SetIndexR800x600)
MENU(R1024x768,             " 1024 x 768   ==> ",          0x2F, 0x2E, 30, 16, 60, 21, 0x2F, SetIndexR1024x768)
MENU(R1280x1024,            " 1280 x 1024  ==> ",          0x2F, 0x2E, 30, 17, 60, 22, 0x2F, SetIndexR1280x1024)
MENU(R1600x1200,            " 1600 x 1200  ==> ",          0x2F, 0x2E, 30, 18, 60, 23, 0x2F, SetIndexR1600x1200)
MENU(ModeTest,              "Mode Test",                   0x2F, 0x2E, 20, 10, 50, 18, 0x2F, 0)
MENU(TextTest,              "Text Mode Test",              0x2F, 0x2E, 10, 2, 70, 23, 0x2F, 0)
MENU(GraphicTest,           "Graphic Mode Test",           0x2F, 0x2E, 10, 2, 70, 23, 0x2F, 0)
MENU(GraphicTestMore,       "More Graphic Mode Test -- ",  0x2F, 0x2E, 10, 2, 70, 23, 0x2F, 0)
MENU(MultiTest,             "Multi Test",                  0x1F, 0x1E, 20, 10, 50, 15, 0x1F, 0)
MENU(VGARegisterTestWindow, "VGA Register             ",   0x1F, 0x1E, 30, 15, 60, 20, 0x1F, 0)
// clang-format on

// ---- Refresh-rate items ------------------------------------------------------------------

LEAF(R640x480x60Hz, "60 Hz", 0x2F, SetRefresh640x60Hz)
LEAF(R640x480x72Hz, "72 Hz", 0x2F, SetRefresh640x72Hz)
LEAF(R640x480x75Hz, "75 Hz", 0x2F, SetRefresh640x75Hz)
LEAF(R800x600x56Hz, "56 Hz", 0x2F, SetRefresh800x56Hz)
LEAF(R800x600x60Hz, "60 Hz", 0x2F, SetRefresh800x60Hz)
LEAF(R800x600x72Hz, "72 Hz", 0x2F, SetRefresh800x72Hz)
LEAF(R800x600x75Hz, "75 Hz", 0x2F, SetRefresh800x75Hz)
LEAF(R1024x768xInterLace, "InterLace", 0x2F, SetRefresh1024xInterLace)
LEAF(R1024x768x60Hz, "60 Hz", 0x2F, SetRefresh1024x60Hz)
LEAF(R1024x768x72Hz, "72 Hz", 0x2F, SetRefresh1024x72Hz)
LEAF(R1024x768x75Hz, "75 Hz", 0x2F, SetRefresh1024x75Hz)
LEAF(R1280x1024xInterLace, "InterLace", 0x2F, SetRefresh1280xInterLace)
LEAF(R1280x1024x60Hz, "60 Hz", 0x2F, SetRefresh1280x60Hz)
LEAF(R1280x1024x72Hz, "72 Hz", 0x2F, SetRefresh1280x72Hz)
LEAF(R1280x1024x75Hz, "75 Hz", 0x2F, SetRefresh1280x75Hz)
LEAF(R1600x1200xInterLace, "InterLace", 0x2F, SetRefresh1600xInterLace)
LEAF(R1600x1200x60Hz, "60 Hz", 0x2F, SetRefresh1600x60Hz)
LEAF(R1600x1200x72Hz, "72 Hz", 0x2F, SetRefresh1600x72Hz)
LEAF(R1600x1200x75Hz, "75 Hz", 0x2F, SetRefresh1600x75Hz)

// ---- Diagnostics items -------------------------------------------------------------------

LEAF(MemoryTestWindow, "Memory Test       :      ", 0x1F, MemoryTest)
LEAF(RAMDACTestWindow, "RAMDAC Test       :      ", 0x1F, RAMDACTest)
LEAF(MISCRegisterTestWindow, "MISC. Register Test :      ", 0x1F, MISCRegisterTest)
LEAF(SEQRegisterTestWindow, "SEQ. Register Test  :      ", 0x1F, SEQRegisterTest)
LEAF(ATTRegisterTestWindow, "ATT. Register Test  :      ", 0x1F, ATTRegisterTest)
LEAF(CRTCRegisterTestWindow, "CRTC. Register Test :      ", 0x1F, CRTCRegisterTest)
LEAF(R3CERegisterTestWindow, "3CE  Register Test  :      ", 0x1F, R3CERegisterTest)
LEAF(GERegisterTestWindow, "GE Register Test  :      ", 0x1F, RegGETest)

// ---- Other items of Main -----------------------------------------------------------------

LEAF(NullMessage, "Information", 0x1F, ShowCurrentStatusMessage)
LEAF(NullAbout, "About Z7x", 0x1F, ShowAboutMessage)

// ---- Mode-test items ---------------------------------------------------------------------

// Longest title: "Mode " 5 + 11 + "Resolution " 11 + 11 + "Color " 6 + 7 + "Memory 16.8M".
enum { MODE_TITLE_SIZE = 64, MODE_TITLE_COLOR = 0x2F };

#define STANDARD_INDEX(label, ...) STANDARD_##label,
#define EXTENDED_INDEX(label, ...) EXTENDED_##label,
enum { Z7X_STANDARD_MODES(STANDARD_INDEX) };
enum { Z7X_EXTENDED_MODES(EXTENDED_INDEX) };

struct MODEROW {
    const char* Label;
    const char* Resolution;
    const char* Colors;
    const char* Memory;
};
#define STANDARD_ROW(label, res, colors, mem) {#label, res, colors, mem},
#define EXTENDED_ROW(label, width, height, colors, mem, bits) \
    {#label, #width "x" #height, colors, mem},
static const MODEROW StandardModeRows[STANDARD_MODE_COUNT] = {Z7X_STANDARD_MODES(STANDARD_ROW)};
static const MODEROW ExtendedModeRows[EXTENDED_MODE_COUNT] = {Z7X_EXTENDED_MODES(EXTENDED_ROW)};

// The bytes of video memory each extended mode's picture takes.
#define EXTENDED_BYTES(label, width, height, colors, mem, bits) (uint32_t) width *height *bits / 8,
static const uint32_t ExtendedModeBytes[EXTENDED_MODE_COUNT] = {Z7X_EXTENDED_MODES(EXTENDED_BYTES)};

static char TextModeText[STANDARD_MODE_COUNT][MODE_TITLE_SIZE];
static char GraphicModeText[STANDARD_MODE_COUNT][MODE_TITLE_SIZE];
static char GraphicModeMoreText[EXTENDED_MODE_COUNT][MODE_TITLE_SIZE];

#define TEXT_TITLE(label, ...) {TextModeText[STANDARD_##label], MODE_TITLE_COLOR},
#define GRAPHIC_TITLE(label, ...) {GraphicModeText[STANDARD_##label], MODE_TITLE_COLOR},
#define MORE_TITLE(label, ...) {GraphicModeMoreText[EXTENDED_##label], MODE_TITLE_COLOR},
static MESSAGE TextModeTitles[STANDARD_MODE_COUNT] = {Z7X_STANDARD_MODES(TEXT_TITLE)};
static MESSAGE GraphicModeTitles[STANDARD_MODE_COUNT] = {Z7X_STANDARD_MODES(GRAPHIC_TITLE)};
static MESSAGE GraphicModeMoreTitles[EXTENDED_MODE_COUNT] = {Z7X_EXTENDED_MODES(MORE_TITLE)};

#define TEXT_ITEM(label, ...) \
    Window TextMode##label(0, &TextModeTitles[STANDARD_##label], 0, TextTestMode##label);
#define GRAPHIC_ITEM(label, ...) \
    Window GraphicMode##label(0, &GraphicModeTitles[STANDARD_##label], 0, TestMode##label);
#define MORE_ITEM(label, ...) \
    Window GraphicMode##label(0, &GraphicModeMoreTitles[EXTENDED_##label], 0, TestMode##label);
Z7X_STANDARD_MODES(TEXT_ITEM)
Z7X_STANDARD_MODES(GRAPHIC_ITEM)
Z7X_EXTENDED_MODES(MORE_ITEM)

#define GRAPHIC_POINTER(label, ...) &GraphicMode##label,
#define TEXT_POINTER(label, ...) &TextMode##label,
Window* const TextModeItems[STANDARD_MODE_COUNT] = {Z7X_STANDARD_MODES(TEXT_POINTER)};
Window* const GraphicModeItems[STANDARD_MODE_COUNT] = {Z7X_STANDARD_MODES(GRAPHIC_POINTER)};
Window* const GraphicModeMoreItems[EXTENDED_MODE_COUNT] = {Z7X_EXTENDED_MODES(GRAPHIC_POINTER)};

int MemoryRequire(const Window* pItem, int iTempRAMSize) {
    const uint32_t uMemory = (uint32_t)512 * 1024 << (iTempRAMSize & 3);
    for (int i = 0; i < EXTENDED_MODE_COUNT; i++)
        if (GraphicModeMoreItems[i] == pItem) return ExtendedModeBytes[i] <= uMemory ? 1 : 0;
    return 1;
}

static void MakeTextTitle(char* pszTitle, const MODEROW* pRow) {
    StrPrintf(pszTitle, MODE_TITLE_SIZE, "Mode %-4sResolution %-9sColor %-5sMemory %s", pRow->Label,
              pRow->Resolution, pRow->Colors, pRow->Memory);
}

static void MakeGraphicTitle(char* pszTitle, const MODEROW* pRow) {
    StrPrintf(pszTitle, MODE_TITLE_SIZE, "Mode %-5sResolution %-11sColor %-7sMemory %s",
              pRow->Label, pRow->Resolution, pRow->Colors, pRow->Memory);
}

// Writes the mode-test titles into their buffers when the program loads, before the entry
// point runs.
static struct ModeTitleMaker {
    ModeTitleMaker() {
        for (int i = 0; i < STANDARD_MODE_COUNT; i++) {
            MakeTextTitle(TextModeText[i], &StandardModeRows[i]);
            MakeGraphicTitle(GraphicModeText[i], &StandardModeRows[i]);
        }
        for (int i = 0; i < EXTENDED_MODE_COUNT; i++)
            MakeGraphicTitle(GraphicModeMoreText[i], &ExtendedModeRows[i]);
    }
} gModeTitleMaker;

// ---- What the features walk --------------------------------------------------------------

const REFRESHWINDOWS RefreshWindows = {
    {
        {&R640x480, 3, {&R640x480x60Hz, &R640x480x72Hz, &R640x480x75Hz, NULL}},
        {&R800x600, 4, {&R800x600x56Hz, &R800x600x60Hz, &R800x600x72Hz, &R800x600x75Hz}},
        {&R1024x768, 4, {&R1024x768xInterLace, &R1024x768x60Hz, &R1024x768x72Hz, &R1024x768x75Hz}},
        {&R1280x1024,
         4,
         {&R1280x1024xInterLace, &R1280x1024x60Hz, &R1280x1024x72Hz, &R1280x1024x75Hz}},
        {&R1600x1200,
         4,
         {&R1600x1200xInterLace, &R1600x1200x60Hz, &R1600x1200x72Hz, &R1600x1200x75Hz}},
    },
    &RefreshFriend,
};

const AUTORUNMENUS AutoRunMenus = {
    &TextTest, &GraphicTest, &GraphicTestMore, &MultiTest, &VGARegisterTestWindow, &Desktop,
};

// ---- Back to the load state ----------------------------------------------------------------

// The titles the diagnostics mark, with the size they were loaded with.
struct VERDICTTITLE {
    char* pszText;
    size_t uSize;
};
#define VERDICT_TITLE(name) \
    { name##TitleText, sizeof(name##TitleText) }
static const VERDICTTITLE VerdictTitles[] = {
    VERDICT_TITLE(MemoryTestWindow),       VERDICT_TITLE(RAMDACTestWindow),
    VERDICT_TITLE(MISCRegisterTestWindow), VERDICT_TITLE(SEQRegisterTestWindow),
    VERDICT_TITLE(ATTRegisterTestWindow),  VERDICT_TITLE(CRTCRegisterTestWindow),
    VERDICT_TITLE(R3CERegisterTestWindow), VERDICT_TITLE(GERegisterTestWindow),
};
#undef VERDICT_TITLE

// The menus, with their frames as loaded.
struct MENURECORD {
    Window* pMenu;
    FRAME* pFrame;
    const FRAME* pLoaded;
};
#define MENU_RECORD(name) \
    { &name, &name##Frame, &name##LoadedFrame }
static const MENURECORD Menus[] = {
    MENU_RECORD(Main),
    MENU_RECORD(RefreshRate),
    MENU_RECORD(R640x480),
    MENU_RECORD(R800x600),
    MENU_RECORD(R1024x768),
    MENU_RECORD(R1280x1024),
    MENU_RECORD(R1600x1200),
    MENU_RECORD(ModeTest),
    MENU_RECORD(TextTest),
    MENU_RECORD(GraphicTest),
    MENU_RECORD(GraphicTestMore),
    MENU_RECORD(MultiTest),
    MENU_RECORD(VGARegisterTestWindow),
};
#undef MENU_RECORD

// Every other window of the catalogue but the mode-test items.
static Window* const OtherWindows[] = {
    &Desktop,
    &Logo,
    &Help,
    &RefreshFriend,
    &R640x480x60Hz,
    &R640x480x72Hz,
    &R640x480x75Hz,
    &R800x600x56Hz,
    &R800x600x60Hz,
    &R800x600x72Hz,
    &R800x600x75Hz,
    &R1024x768xInterLace,
    &R1024x768x60Hz,
    &R1024x768x72Hz,
    &R1024x768x75Hz,
    &R1280x1024xInterLace,
    &R1280x1024x60Hz,
    &R1280x1024x72Hz,
    &R1280x1024x75Hz,
    &R1600x1200xInterLace,
    &R1600x1200x60Hz,
    &R1600x1200x72Hz,
    &R1600x1200x75Hz,
    &MemoryTestWindow,
    &RAMDACTestWindow,
    &GERegisterTestWindow,
    &MISCRegisterTestWindow,
    &SEQRegisterTestWindow,
    &ATTRegisterTestWindow,
    &CRTCRegisterTestWindow,
    &R3CERegisterTestWindow,
    &NullMessage,
    &NullAbout,
};

void ResetShellState(void) {
    for (const MENURECORD& menu : Menus) {
        menu.pMenu->ReloadWindow();
        *menu.pFrame = *menu.pLoaded;
    }
    for (Window* pWindow : OtherWindows) pWindow->ReloadWindow();
    for (Window* pItem : TextModeItems) pItem->ReloadWindow();
    for (Window* pItem : GraphicModeItems) pItem->ReloadWindow();
    for (Window* pItem : GraphicModeMoreItems) pItem->ReloadWindow();
    // No verdict yet: blanks after the colon, as loaded.
    for (const VERDICTTITLE& title : VerdictTitles) {
        char* pszColon = StrChr(title.pszText, ':');
        if (!pszColon) continue;
        for (char* p = pszColon + 1; p < title.pszText + title.uSize - 1; p++) *p = ' ';
        title.pszText[title.uSize - 1] = 0;
    }
}
