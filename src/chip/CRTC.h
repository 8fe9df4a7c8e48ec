// The chip's CRTC timing tables, read from "z77xx.ini" and programmed after a VESA mode set.
#ifndef Z7X_CRTC_H
#define Z7X_CRTC_H

void setcrtc7710(int mode, int flags);
void setcrtc7730(int mode, int flags);
void SetCRTC7710(int mode, int flags);
void SetCRTC7730(int mode, int flags);
void SetScanOffset(int mode, int memorycode);

// Empties the cache of the last tables loaded: the next mode set reads the profile again (after
// the profile changed on the drive).
void ForgetCRTCTables(void);

#endif
