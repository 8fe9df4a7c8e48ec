// The chip's refresh-rate fields: one 2-bit rate code per resolution in the extended
// graphics-controller registers 13h and 28h. The registers are the only record of the rates;
// every write goes through the setters below and every reading through the getters.
#include "refresh/REFRESH.h"

#include "chip/RATECODE.h"
#include "chip/REGISTERS.h"
#include "refresh/REFRESHFIELDS.h"

void UnlockProtect3CE(void) {
    GcWrite(GC_PROTECT, PROTECT_OPEN);
}

void SetRefreshField(int iResolution, int iCode) {
    const REFRESHFIELD* pField = &RefreshField[iResolution];
    UnlockProtect3CE();
    uint8_t value = GcRead(pField->Index);
    value = (uint8_t)((value & pField->KeepMask) | ((iCode & 3) << pField->Shift));
    // The unlock leaves the index port at FFh, so the register is selected again.
    UnlockProtect3CE();
    GcWrite(pField->Index, value);
}

int GetRefreshField(int iResolution) {
    const REFRESHFIELD* pField = &RefreshField[iResolution];
    UnlockProtect3CE();
    return (GcRead(pField->Index) >> pField->Shift) & 3;
}

// The setters hang directly under the menu items, so they keep the window-function signature
// and ignore both arguments.
#define Z7X_REFRESH_SETTER(name, resolution, code) \
    void name(Window*, int) {                      \
        SetRefreshField(resolution, code);         \
    }
Z7X_REFRESH_SETTER(SetRefresh640x60Hz, REFRESH_640x480, 0)
Z7X_REFRESH_SETTER(SetRefresh640x72Hz, REFRESH_640x480, 1)
Z7X_REFRESH_SETTER(SetRefresh640x75Hz, REFRESH_640x480, 2)
Z7X_REFRESH_SETTER(SetRefresh800x56Hz, REFRESH_800x600, 0)
Z7X_REFRESH_SETTER(SetRefresh800x60Hz, REFRESH_800x600, 1)
Z7X_REFRESH_SETTER(SetRefresh800x72Hz, REFRESH_800x600, 2)
Z7X_REFRESH_SETTER(SetRefresh800x75Hz, REFRESH_800x600, 3)
Z7X_REFRESH_SETTER(SetRefresh1024xInterLace, REFRESH_1024x768, 0)
Z7X_REFRESH_SETTER(SetRefresh1024x60Hz, REFRESH_1024x768, 1)
Z7X_REFRESH_SETTER(SetRefresh1024x72Hz, REFRESH_1024x768, 2)
Z7X_REFRESH_SETTER(SetRefresh1024x75Hz, REFRESH_1024x768, 3)
Z7X_REFRESH_SETTER(SetRefresh1280xInterLace, REFRESH_1280x1024, 0)
Z7X_REFRESH_SETTER(SetRefresh1280x60Hz, REFRESH_1280x1024, 1)
Z7X_REFRESH_SETTER(SetRefresh1280x72Hz, REFRESH_1280x1024, 2)
Z7X_REFRESH_SETTER(SetRefresh1280x75Hz, REFRESH_1280x1024, 3)
Z7X_REFRESH_SETTER(SetRefresh1600xInterLace, REFRESH_1600x1200, 0)
Z7X_REFRESH_SETTER(SetRefresh1600x60Hz, REFRESH_1600x1200, 1)
Z7X_REFRESH_SETTER(SetRefresh1600x72Hz, REFRESH_1600x1200, 2)
Z7X_REFRESH_SETTER(SetRefresh1600x75Hz, REFRESH_1600x1200, 3)
#undef Z7X_REFRESH_SETTER

int GetRefreshR640x480(int) {
    return GetRefreshField(REFRESH_640x480);
}
int GetRefreshR800x600(int) {
    return GetRefreshField(REFRESH_800x600);
}
int GetRefreshR1024x768(int) {
    return GetRefreshField(REFRESH_1024x768);
}
int GetRefreshR1280x1024(int) {
    return GetRefreshField(REFRESH_1280x1024);
}
int GetRefreshR1600x1200(int) {
    return GetRefreshField(REFRESH_1600x1200);
}
