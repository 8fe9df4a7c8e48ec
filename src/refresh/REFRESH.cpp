// Placeholder: does nothing until this module is built.
#include "refresh/REFRESH.h"

int iLastValidValue[5] = {10, 10, 10, 10, 10};
const int iXLocation[5] = {4, 16, 28, 41, 55};
const int iYLocation[4] = {4, 5, 6, 7};

void UnlockProtect3CE(void) {}
void SetRefresh640x60Hz(Window*, int) {}
void SetRefresh640x72Hz(Window*, int) {}
void SetRefresh640x75Hz(Window*, int) {}
void SetRefresh800x56Hz(Window*, int) {}
void SetRefresh800x60Hz(Window*, int) {}
void SetRefresh800x72Hz(Window*, int) {}
void SetRefresh800x75Hz(Window*, int) {}
void SetRefresh1024xInterLace(Window*, int) {}
void SetRefresh1024x60Hz(Window*, int) {}
void SetRefresh1024x72Hz(Window*, int) {}
void SetRefresh1024x75Hz(Window*, int) {}
void SetRefresh1280xInterLace(Window*, int) {}
void SetRefresh1280x60Hz(Window*, int) {}
void SetRefresh1280x72Hz(Window*, int) {}
void SetRefresh1280x75Hz(Window*, int) {}
void SetRefresh1600xInterLace(Window*, int) {}
void SetRefresh1600x60Hz(Window*, int) {}
void SetRefresh1600x72Hz(Window*, int) {}
void SetRefresh1600x75Hz(Window*, int) {}
int GetRefreshR640x480(int) { return 0; }
int GetRefreshR800x600(int) { return 0; }
int GetRefreshR1024x768(int) { return 0; }
int GetRefreshR1280x1024(int) { return 0; }
int GetRefreshR1600x1200(int) { return 0; }
void SetIndexR640x480(Window*, int) {}
void SetIndexR800x600(Window*, int) {}
void SetIndexR1024x768(Window*, int) {}
void SetIndexR1280x1024(Window*, int) {}
void SetIndexR1600x1200(Window*, int) {}
void ShowSelectedRefresh(Window*, int) {}
int IsRefresh(unsigned char*) { return 0; }
void ModifyBat(unsigned char*) {}
