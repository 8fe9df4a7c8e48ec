// Placeholder: does nothing until this module is built.
#include "chip/CRTC.h"

void setcrtc7710(int, int) {}
void setcrtc7730(int, int) {}
void SetCRTC7710(int, int) {}
void SetCRTC7730(int, int) {}
void SetScanOffset(int, int) {}
