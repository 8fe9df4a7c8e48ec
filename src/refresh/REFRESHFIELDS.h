// Inside the refresh module: the five resolutions by number and the field access that the
// named setters and getters share.
#ifndef Z7X_REFRESHFIELDS_H
#define Z7X_REFRESHFIELDS_H

#include "chip/RATECODE.h"  // the five resolutions by number

// Writes rate code iCode (0 to 3) into the field of resolution iResolution (read-modify-write).
void SetRefreshField(int iResolution, int iCode);
// The code held in the field of resolution iResolution, 0 to 3.
int GetRefreshField(int iResolution);

#endif
