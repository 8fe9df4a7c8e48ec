// The menu run: the menu tree for the chip, the memory and the flavour, the full-screen menu
// session with its closing question, and the About and Information windows.

#include "chip/SESSION.h"
#include "maintest/MAINTEST.h"
#include "modetest/MODETEST.h"
#include "platform/PLATFORM.h"
#include "refresh/REFRESH.h"
#include "runtime/BIOSKEY.h"
#include "runtime/CONSOLE.h"
#include "runtime/CSTRING.h"
#include "runtime/FORMAT.h"
#include "shell/CATALOG.h"
#include "shell/MMODE.h"

char MessageString256[256];

enum { DIAGNOSTICS_FLAVOUR = 255 };

// The two automatic runs hang in Main as items of the tree's own.
static MESSAGE AutoTextTestTitle = {"Auto Text Test", 0x2F};
static MESSAGE AutoGraphicTestTitle = {"Auto Graphic Test", 0x2F};
static Window AutoTextTest(0, &AutoTextTestTitle, 0, AutoTextTestFunction);
static Window AutoGraphicTest(0, &AutoGraphicTestTitle, 0, AutoGraphicTestFunction);

void ResetMenuTree(void) {
    AutoTextTest.ReloadWindow();
    AutoGraphicTest.ReloadWindow();
    MemSet(MessageString256, 0, sizeof MessageString256);
}

// Appends to a fixed buffer, cutting what does not fit.
static void Append(char* pszBuffer, size_t uSize, const char* pszText) {
    size_t uUsed = StrLen(pszBuffer);
    if (uUsed + 1 >= uSize) return;
    StrNCat(pszBuffer, pszText, uSize - uUsed - 1);
}

// When a link is made.
enum LINKWHEN { ALWAYS, DIAGNOSTICS, ON_Z7710, ON_Z7730 };

struct LINK {
    Window* pMenu;
    Window* pItem;
    LINKWHEN When;
};

// The menu tree but for the mode-test lists, in screen order.
static const LINK TreeLinks[] = {
    {&Main, &RefreshRate, ALWAYS},
    {&Main, &ModeTest, ALWAYS},
    {&Main, &AutoTextTest, ALWAYS},
    {&Main, &AutoGraphicTest, ALWAYS},
    {&Main, &NullMessage, DIAGNOSTICS},
    {&Main, &MultiTest, DIAGNOSTICS},
    {&Main, &NullAbout, ALWAYS},
    {&RefreshRate, &R640x480, ALWAYS},
    {&RefreshRate, &R800x600, ALWAYS},
    {&RefreshRate, &R1024x768, ALWAYS},
    {&RefreshRate, &R1280x1024, ALWAYS},
    {&RefreshRate, &R1600x1200, ON_Z7730},
    {&R640x480, &R640x480x60Hz, ALWAYS},
    {&R640x480, &R640x480x72Hz, ALWAYS},
    {&R640x480, &R640x480x75Hz, ALWAYS},
    {&R800x600, &R800x600x56Hz, ALWAYS},
    {&R800x600, &R800x600x60Hz, ALWAYS},
    {&R800x600, &R800x600x72Hz, ALWAYS},
    {&R800x600, &R800x600x75Hz, ALWAYS},
    {&R1024x768, &R1024x768xInterLace, ALWAYS},
    {&R1024x768, &R1024x768x60Hz, ALWAYS},
    {&R1024x768, &R1024x768x72Hz, ALWAYS},
    {&R1024x768, &R1024x768x75Hz, ALWAYS},
    {&R1280x1024, &R1280x1024xInterLace, ALWAYS},
    {&R1280x1024, &R1280x1024x60Hz, ALWAYS},
    {&R1280x1024, &R1280x1024x72Hz, ALWAYS},
    {&R1280x1024, &R1280x1024x75Hz, ALWAYS},
    {&R1600x1200, &R1600x1200xInterLace, ALWAYS},
    {&R1600x1200, &R1600x1200x60Hz, ALWAYS},
    {&ModeTest, &TextTest, ALWAYS},
    {&ModeTest, &GraphicTest, ALWAYS},
    {&ModeTest, &GraphicTestMore, ALWAYS},
    {&MultiTest, &MemoryTestWindow, DIAGNOSTICS},
    {&MultiTest, &RAMDACTestWindow, DIAGNOSTICS},
    {&MultiTest, &VGARegisterTestWindow, DIAGNOSTICS},
    {&MultiTest, &GERegisterTestWindow, DIAGNOSTICS},
    {&VGARegisterTestWindow, &MISCRegisterTestWindow, DIAGNOSTICS},
    {&VGARegisterTestWindow, &SEQRegisterTestWindow, DIAGNOSTICS},
    {&VGARegisterTestWindow, &ATTRegisterTestWindow, DIAGNOSTICS},
    {&VGARegisterTestWindow, &CRTCRegisterTestWindow, DIAGNOSTICS},
    {&VGARegisterTestWindow, &R3CERegisterTestWindow, DIAGNOSTICS},
};

// The items of GraphicTestMore come in groups, consecutive in GraphicModeMoreItems: how many,
// and on which chip. Each item is offered only when the board's memory holds its mode.
struct MOREGROUP {
    int iCount;
    LINKWHEN When;
};
static const MOREGROUP GraphicMoreGroups[] = {
    {5, ALWAYS},    // 101-105
    {1, ON_Z7710},  // 106
    {1, ALWAYS},    // 107
    {5, ALWAYS},    // 110-114
    {3, ALWAYS},    // 115-117
    {3, ON_Z7730},  // 118, 119, 11A
    {1, ON_Z7730},  // 120
};

// The refresh-rate listing goes with the refresh menu and with every rate item.
static Window* const RefreshListingOwners[] = {
    &RefreshRate,          &R640x480x60Hz,   &R640x480x72Hz,   &R640x480x75Hz,
    &R800x600x56Hz,        &R800x600x60Hz,   &R800x600x72Hz,   &R800x600x75Hz,
    &R1024x768xInterLace,  &R1024x768x60Hz,  &R1024x768x72Hz,  &R1024x768x75Hz,
    &R1280x1024xInterLace, &R1280x1024x60Hz, &R1280x1024x72Hz, &R1280x1024x75Hz,
    &R1600x1200xInterLace, &R1600x1200x60Hz,
};

static int Applies(LINKWHEN When, int iArgument) {
    switch (When) {
        case ALWAYS:
            return 1;
        case DIAGNOSTICS:
            return iArgument == DIAGNOSTICS_FLAVOUR;
        case ON_Z7710:
            return iWhatChip == CHIP_Z7710;
        case ON_Z7730:
            return iWhatChip == CHIP_Z7730;
    }
    return 0;
}

void Prolog(int iArgument) {
    // The Information text.
    const size_t uSize = sizeof(MessageString256);
    Append(MessageString256, uSize, " Chip ID       : ");
    Append(MessageString256, uSize, ChipID[iWhatChip ? CHIP_Z7730 : CHIP_Z7710]);
    Append(MessageString256, uSize, "\n VRAM Size     : ");
    Append(MessageString256, uSize, RAMSize[iCurrentRAMSize & 3]);
    Append(MessageString256, uSize, "\n BIOS CheckSum : ");
    StrPrintf(gTempString128, sizeof(gTempString128), "%x", (unsigned)(uint16_t)ROMCheckSum());
    Append(MessageString256, uSize, gTempString128);

    for (const LINK& link : TreeLinks)
        if (Applies(link.When, iArgument)) link.pMenu->SetChild(link.pItem);

    for (int i = 0; i < STANDARD_MODE_COUNT; i++) TextTest.SetChild(TextModeItems[i]);
    for (int i = 0; i < STANDARD_MODE_COUNT; i++) GraphicTest.SetChild(GraphicModeItems[i]);

    int iFirst = 0;
    for (const MOREGROUP& group : GraphicMoreGroups) {
        Window* const* pItems = &GraphicModeMoreItems[iFirst];
        iFirst += group.iCount;
        if (!Applies(group.When, iArgument)) continue;
        for (int i = 0; i < group.iCount; i++)
            if (MemoryRequire(pItems[i], iCurrentRAMSize)) GraphicTestMore.SetChild(pItems[i]);
    }

    for (Window* pOwner : RefreshListingOwners) pOwner->SetFriend(&RefreshFriend);
}

// Asks whether C:\AUTOEXEC.BAT is to carry the refresh setting. It cannot be cancelled: only
// Y, y, N and n answer it. When its window cannot be shown the question is not asked, so the
// start-up file is never edited on an answer to a question nobody saw.
static void AskModifyBat(unsigned char* pszString) {
    static MESSAGE ModifyMessage = {" Do you want to modify autoexec.bat ? (Y/N) ", 0x1E};
    FRAME ModifyFrame = {10, 10, 65, 11, 2, 0x1F, FALSE, 0x20};
    Window ModifyWindow(&ModifyMessage, 0, &ModifyFrame, 0);
    ModifyWindow.ShowWindow(TRUE, TRUE);
    if (!ModifyWindow.LastMemory) return;
    int c;
    do {
        c = ConsoleGetch();
    } while (c != 'Y' && c != 'y' && c != 'N' && c != 'n');
    if (c == 'Y' || c == 'y') ModifyBat(pszString);
    ModifyWindow.ShowWindow(FALSE, FALSE);
}

void SelectByMenu(unsigned char* pszString, int iArgument) {
    HideCursor();
    Desktop.ShowWindow(TRUE, FALSE);
    Logo.ShowWindow(TRUE, FALSE);
    Help.ShowWindow(TRUE, FALSE);
    Main.ShowWindow(TRUE, TRUE);
    Main.SelectItem();
    Help.ShowWindow(FALSE, FALSE);
    Logo.ShowWindow(FALSE, FALSE);
    if (iArgument != 0 && iArgument != DIAGNOSTICS_FLAVOUR) AskModifyBat(pszString);
    Desktop.ShowWindow(FALSE, FALSE);
    ConsoleClear();
    // The cursor stays hidden until the closing steps give the PC back the shape it had.
    // A failed edit of the start-up file printed its message over the menus, which are gone
    // now: say it again where the user sees it, at the DOS prompt.
    if (iArgument != 0 && iArgument != DIAGNOSTICS_FLAVOUR && ModifyBatError)
        ConsolePrintf("%s\n", ModifyBatError);
}

void ShowAboutMessage(Window*, int) {
    static MESSAGE AboutTitle = {"About Z7x", 0x1F};
    static MESSAGE AboutMessage = {
        " This is an utility for : \n"
        "      1. Setting refresh rate for determined resolution . \n"
        "      2. Test whatever mode you select . \n"
        "      3. Auto-test every character mode .\n"
        "      4. Auto-test every graphic mode .\n"
        "      5. That is me -- About Z7x . \n",
        0x1E};
    FRAME AboutFrame = {5, 2, 70, 10, 2, 0x1F, FALSE, 0x20};
    Window AboutWindow(&AboutMessage, &AboutTitle, &AboutFrame, 0);
    AboutWindow.ShowWindow(TRUE, FALSE);
    BiosReadKey();
    AboutWindow.ShowWindow(FALSE, FALSE);
}

void ShowCurrentStatusMessage(Window*, int) {
    static MESSAGE InformationTitle = {"Information", 0x1F};
    static MESSAGE InformationMessage = {MessageString256, 0x1E};
    FRAME InformationFrame = {30, 2, 70, 10, 2, 0x1F, FALSE, 0x20};
    Window InformationWindow(0, &InformationTitle, &InformationFrame, 0);
    InformationWindow.SetMessage(&InformationMessage);
    InformationWindow.ShowWindow(TRUE, TRUE);
    BiosReadKey();
    InformationWindow.ShowWindow(FALSE, FALSE);
}
