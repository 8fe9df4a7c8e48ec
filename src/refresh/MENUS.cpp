// The refresh menus and listing, and the command-line rate setting.
#include <stddef.h>

#include "chip/CHIP.h"
#include "refresh/REFRESH.h"
#include "refresh/REFRESHFIELDS.h"

int iLastValidValue[5] = {10, 10, 10, 10, 10};
const int iXLocation[5] = {4, 16, 28, 41, 55};
const int iYLocation[4] = {4, 5, 6, 7};

static const int NO_MARK = 10;             // iLastValidValue before the first mark is drawn
static const int LISTING_ATTRIB = 0x0F00;  // forces the foreground to bright white
static const int MARK_COLOR = 0x1E;
static const int ERASE_COLOR = 0x11;
static const int COLUMN_1600_OFFSET = 54;  // the 1600x1200 column from Left + 54 to Right

typedef int (*REFRESHGETTER)(int);
static const REFRESHGETTER RefreshGetter[REFRESH_RESOLUTIONS] = {
    GetRefreshR640x480,   GetRefreshR800x600,   GetRefreshR1024x768,
    GetRefreshR1280x1024, GetRefreshR1600x1200,
};

static const RATEMENU* const RateMenu = RefreshWindows.Menu;

void ResetRefreshState(void) {
    for (int i = 0; i < REFRESH_RESOLUTIONS; i++) iLastValidValue[i] = NO_MARK;
    ModifyBatError = NULL;
}

// Each resolution menu opens on the rate in force; SetIndex takes a code beyond the last item
// as the last item.
void SetIndexR640x480(Window*, int iArgument) {
    RateMenu[REFRESH_640x480].pMenu->SetIndex(GetRefreshR640x480(iArgument));
}
void SetIndexR800x600(Window*, int iArgument) {
    RateMenu[REFRESH_800x600].pMenu->SetIndex(GetRefreshR800x600(iArgument));
}
void SetIndexR1024x768(Window*, int iArgument) {
    RateMenu[REFRESH_1024x768].pMenu->SetIndex(GetRefreshR1024x768(iArgument));
}
void SetIndexR1280x1024(Window*, int iArgument) {
    RateMenu[REFRESH_1280x1024].pMenu->SetIndex(GetRefreshR1280x1024(iArgument));
}
void SetIndexR1600x1200(Window*, int iArgument) {
    RateMenu[REFRESH_1600x1200].pMenu->SetIndex(GetRefreshR1600x1200(iArgument));
}

static void ListingCell(unsigned uChar, int iColumnOffset, int iRowOffset, int iColor) {
    FRAME* pFrame = RefreshWindows.pListing->GetFrame();
    v_poke(uChar, pFrame->Left + iColumnOffset, pFrame->Top + iRowOffset, LISTING_ATTRIB, iColor);
}

void ShowSelectedRefresh(Window*, int) {
    int iColumns = iWhatChip == CHIP_Z7730 ? REFRESH_RESOLUTIONS : REFRESH_1600x1200;
    for (int i = 0; i < iColumns; i++) {
        if (iLastValidValue[i] != NO_MARK)
            ListingCell(' ', iXLocation[i], iYLocation[iLastValidValue[i]], MARK_COLOR);
        iLastValidValue[i] = RefreshGetter[i](0);
        ListingCell('*', iXLocation[i], iYLocation[RefreshGetter[i](0)], MARK_COLOR);
    }
    if (iWhatChip != CHIP_Z7730) {
        // No 1600x1200 on the Z7710: blank its header and rate labels.
        for (int iRow = 3; iRow <= 7; iRow++) {
            for (int iOffset = COLUMN_1600_OFFSET;
                 RefreshWindows.pListing->GetFrame()->Left + iOffset <
                 RefreshWindows.pListing->GetFrame()->Right;
                 iOffset++)
                ListingCell(' ', iOffset, iRow, ERASE_COLOR);
        }
    }
}

// Reads "B,B,B,B,B" (B one decimal digit) into iCode; 0 when the text has another form or a
// digit names no rate of its resolution.
static int ParseRefreshSetting(const unsigned char* pszString, int* iCode) {
    for (int k = 0; k < REFRESH_RESOLUTIONS; k++) {
        unsigned char cDigit = pszString[2 * k];
        if (cDigit < '0' || cDigit > '9') return 0;
        iCode[k] = cDigit - '0';
        unsigned char cNext = pszString[2 * k + 1];
        if (k < REFRESH_RESOLUTIONS - 1 ? cNext != ',' : cNext != 0) return 0;
    }
    for (int k = 0; k < REFRESH_RESOLUTIONS; k++)
        if (iCode[k] >= RateMenu[k].iRates) return 0;
    return 1;
}

int IsRefresh(unsigned char* pszString) {
    int iCode[REFRESH_RESOLUTIONS];
    if (pszString == NULL || !ParseRefreshSetting(pszString, iCode)) return 0;

    // The menus may already hold items; the rates go after them and are taken away again, so
    // the catalogue is left as it was found (the temporary window must not stay their parent).
    int iSavedItems[REFRESH_RESOLUTIONS];
    Window* pSavedParent[REFRESH_RESOLUTIONS];
    for (int k = 0; k < REFRESH_RESOLUTIONS; k++) {
        Window* pMenu = RateMenu[k].pMenu;
        if (pMenu->GetChildNum() + RateMenu[k].iRates > WINDOW_MAX_CHILDREN) return 0;
        iSavedItems[k] = pMenu->GetChildNum();
        pSavedParent[k] = pMenu->GetParent();
    }

    Window TempWindow(NULL, NULL, NULL, NULL);
    for (int k = 0; k < REFRESH_RESOLUTIONS; k++) {
        TempWindow.SetChild(RateMenu[k].pMenu);
        for (int c = 0; c < RateMenu[k].iRates; c++)
            RateMenu[k].pMenu->SetChild(RateMenu[k].pRate[c]);
    }
    for (int k = 0; k < REFRESH_RESOLUTIONS; k++) {
        Window* pRate = TempWindow.GetChild(k)->GetChild(iSavedItems[k] + iCode[k]);
        if (pRate != NULL) pRate->RunWindowFunction(0);
    }
    TempWindow.FlushWindow();

    for (int k = 0; k < REFRESH_RESOLUTIONS; k++) {
        Window* pMenu = RateMenu[k].pMenu;
        pMenu->iSubWindowIndex = iSavedItems[k];
        pMenu->ParentWindow = pSavedParent[k];
    }
    return 1;
}
