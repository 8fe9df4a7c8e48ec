// Refresh-rate control: the chip's refresh fields, the refresh menus and listing, the
// command-line setting and the start-up file editor.
#ifndef Z7X_REFRESH_H
#define Z7X_REFRESH_H

#include "refresh/REFRESHFIELDS.h"
#include "window/WINDOW.h"

void UnlockProtect3CE(void);

// The refresh windows, which the window catalogue provides: each resolution menu with all its
// rate items in code order (for 1600x1200 also the two rates that the interactive menu leaves
// out; only the command-line setting links them so), and the refresh listing.
enum { MAX_RATES = 4 };
struct RATEMENU {
    Window* pMenu;
    int iRates;  // rate items, which is also one more than the highest valid code
    Window* pRate[MAX_RATES];
};
struct REFRESHWINDOWS {
    RATEMENU Menu[REFRESH_RESOLUTIONS];
    Window* pListing;
};
extern const REFRESHWINDOWS RefreshWindows;

void SetRefresh640x60Hz(Window* cWCallingWindow, int iArgument);
void SetRefresh640x72Hz(Window* cWCallingWindow, int iArgument);
void SetRefresh640x75Hz(Window* cWCallingWindow, int iArgument);
void SetRefresh800x56Hz(Window* cWCallingWindow, int iArgument);
void SetRefresh800x60Hz(Window* cWCallingWindow, int iArgument);
void SetRefresh800x72Hz(Window* cWCallingWindow, int iArgument);
void SetRefresh800x75Hz(Window* cWCallingWindow, int iArgument);
void SetRefresh1024xInterLace(Window* cWCallingWindow, int iArgument);
void SetRefresh1024x60Hz(Window* cWCallingWindow, int iArgument);
void SetRefresh1024x72Hz(Window* cWCallingWindow, int iArgument);
void SetRefresh1024x75Hz(Window* cWCallingWindow, int iArgument);
void SetRefresh1280xInterLace(Window* cWCallingWindow, int iArgument);
void SetRefresh1280x60Hz(Window* cWCallingWindow, int iArgument);
void SetRefresh1280x72Hz(Window* cWCallingWindow, int iArgument);
void SetRefresh1280x75Hz(Window* cWCallingWindow, int iArgument);
void SetRefresh1600xInterLace(Window* cWCallingWindow, int iArgument);
void SetRefresh1600x60Hz(Window* cWCallingWindow, int iArgument);
void SetRefresh1600x72Hz(Window* cWCallingWindow, int iArgument);
void SetRefresh1600x75Hz(Window* cWCallingWindow, int iArgument);

int GetRefreshR640x480(int iArgument);
int GetRefreshR800x600(int iArgument);
int GetRefreshR1024x768(int iArgument);
int GetRefreshR1280x1024(int iArgument);
int GetRefreshR1600x1200(int iArgument);

void SetIndexR640x480(Window* cWCallingWindow, int iArgument);
void SetIndexR800x600(Window* cWCallingWindow, int iArgument);
void SetIndexR1024x768(Window* cWCallingWindow, int iArgument);
void SetIndexR1280x1024(Window* cWCallingWindow, int iArgument);
void SetIndexR1600x1200(Window* cWCallingWindow, int iArgument);
void ShowSelectedRefresh(Window* cWCallingWindow, int iArgument);

extern int iLastValidValue[5];
extern const int iXLocation[5];
extern const int iYLocation[4];

int IsRefresh(unsigned char* pszString);
void ModifyBat(unsigned char* pszString);
// The message of the last edit that failed, or null when it went through.
extern const char* ModifyBatError;

// The listing's marks and the edit message as the program loads (for a host that runs the
// program more than once in one process).
void ResetRefreshState(void);

// The executable's name as the start-up file editor looks for it (exact case).
extern const char Pattern1[];  // "Z7X.EXE"
extern const char Pattern2[];  // "z7x.exe"

#endif
