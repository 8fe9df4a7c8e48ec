// Picture centring: while a test pattern is on the screen, the arrow keys move the picture by
// shifting the horizontal retrace start (S) and the vertical retrace start (VRS) within the
// current CRTC timing. Nothing is kept: the registers hold the position until the next mode set.
#include "center/CENTER.h"

#include <stdint.h>

#include "chip/REGISTERS.h"
#include "runtime/BIOSKEY.h"

namespace {

// Register codes that FModifyRegister and FRetrieveRegister accept as "the CRT controller".
const int REG_CRTC = 1;

const uint8_t SCAN_UP = 0x48;
const uint8_t SCAN_DOWN = 0x50;
const uint8_t SCAN_LEFT = 0x4B;
const uint8_t SCAN_RIGHT = 0x4D;

bool IsCrtcCode(int Register) {
    return Register == 1 || Register == 2 || Register == CRTC_INDEX || Register == CRTC_DATA;
}

int Read(int Index) {
    return FRetrieveRegister(REG_CRTC, Index);
}
void Write(int Index, int Value) {
    FModifyRegister(REG_CRTC, Index, Value);
}

// The 9-bit horizontal values: low byte in their own index, bit 8 in extended index 82h.
int16_t HorizontalRetraceStart() {
    return (int16_t)(Read(CRTC_HRETRACE_START) | ((Read(CRTC_EXT_HORIZONTAL) & 0x10) << 4));
}
int16_t HorizontalBlankStart() {
    return (int16_t)(Read(CRTC_HBLANK_START) | ((Read(CRTC_EXT_HORIZONTAL) & 0x04) << 6));
}

// The 11-bit vertical values: bits 8 and 9 in the overflow register, bit 10 in index 83h.
int16_t VerticalTotal() {
    int overflow = Read(CRTC_OVERFLOW);
    return (int16_t)(Read(CRTC_VTOTAL) | ((overflow & 0x01) << 8) | ((overflow & 0x20) << 4) |
                     ((Read(CRTC_EXT_VERTICAL) & 0x01) << 10));
}
int16_t VerticalRetraceStart() {
    int overflow = Read(CRTC_OVERFLOW);
    return (int16_t)(Read(CRTC_VRETRACE_START) | ((overflow & 0x04) << 6) |
                     ((overflow & 0x80) << 2) | ((Read(CRTC_EXT_VERTICAL) & 0x10) << 6));
}

void WriteVerticalRetraceStart(int16_t VRS) {
    Write(CRTC_EXT_VERTICAL, (Read(CRTC_EXT_VERTICAL) & 0xEF) | (((VRS >> 10) & 1) << 4));
    Write(CRTC_OVERFLOW, (Read(CRTC_OVERFLOW) & 0x7F) | (((VRS >> 9) & 1) << 7));
    Write(CRTC_OVERFLOW, (Read(CRTC_OVERFLOW) & 0xFB) | (((VRS >> 8) & 1) << 2));
    Write(CRTC_VRETRACE_START, VRS & 0xFF);
}

void WriteHorizontalRetraceStart(int16_t S) {
    Write(CRTC_EXT_HORIZONTAL, (Read(CRTC_EXT_HORIZONTAL) & 0xEF) | (((S >> 8) & 1) << 4));
    Write(CRTC_HRETRACE_START, S & 0xFF);
}

// BIOS keyboard: wait (busy poll of the status, no delay) and take the key word.
uint16_t PollKey() {
    while (!BiosKeyWaiting()) {
    }
    return BiosReadKey();
}

}  // namespace

// The CRT controller answers where Miscellaneous Output bit 0 puts it: 3D4h/3D5h, or
// 3B4h/3B5h in the monochrome modes 07h and 0Fh.
int FCRTC(int Index, int Value, int Flag) {
    const uint16_t port = (PortIn(MISC_READ) & MISC_IO_COLOUR) ? CRTC_INDEX : CRTC_INDEX_MONO;
    const uint16_t data = (uint16_t)(port + 1);
    uint8_t savedIndex = PortIn(port);
    // Open the extended CRTC registers.
    IndexedMask(port, CRTC_EXT_ENABLE, 0, CRTC_EXT_ON);
    // Disable the write protection of indices 0 to 7.
    IndexedMask(port, CRTC_VRETRACE_END, CRTC_PROTECT_0_7, 0);
    int old = IndexedRead(port, (uint8_t)Index);
    if (Flag & 1) PortOut(data, (uint8_t)Value);
    PortOut(port, savedIndex);
    return old;
}

int FModifyRegister(int Register, int Index, int Value) {
    if (!IsCrtcCode(Register)) return 0x5555;
    return FCRTC(Index, Value, 1);
}

int FRetrieveRegister(int Register, int Index) {
    if (!IsCrtcCode(Register)) return 0x5555;
    return FCRTC(Index, 0, 0);
}

int GetOriginalCRTCValue(int wRegister, int wIndex) {
    return FRetrieveRegister(wRegister, wIndex);
}

int CorrectPosition() {
    int16_t S = (int16_t)(GetOriginalCRTCValue(CRTC_INDEX, CRTC_HRETRACE_START) |
                          ((GetOriginalCRTCValue(CRTC_INDEX, CRTC_EXT_HORIZONTAL) & 0x10) << 4));
    int16_t e = (int16_t)(GetOriginalCRTCValue(CRTC_INDEX, CRTC_HRETRACE_END) & 0x1F);

    // The sync pulse ends at the first position after S whose low five bits equal e (S + 32
    // when they already do). Keep S between 32 and 7 clocks before that end.
    int16_t s4 = (int16_t)(S & 0x0F);
    int16_t e4 = (int16_t)(e & 0x0F);
    int16_t base = (int16_t)((S & 0x1F0) | e4);
    int16_t iLeftLimit, iRightLimit;
    if ((e & 0x10) != (S & 0x10)) {
        iLeftLimit = (int16_t)(base - 16);
        iRightLimit = (int16_t)(base + 9);
    } else if (e4 <= s4) {
        iLeftLimit = base;
        iRightLimit = (int16_t)(base + 25);
    } else {
        iLeftLimit = (int16_t)(base - 32);
        iRightLimit = (int16_t)(base - 7);
    }

    for (;;) {
        uint8_t scan = RegHigh(PollKey());
        if (scan == SCAN_UP) {
            TowardUp();
        } else if (scan == SCAN_DOWN) {
            TowardDown();
        } else if (scan == SCAN_LEFT) {
            TowardLeft(iLeftLimit, iRightLimit);
        } else if (scan == SCAN_RIGHT) {
            TowardRight(iLeftLimit, iRightLimit);
        } else {
            return -1;
        }
    }
}

void TowardUp() {
    int16_t VT = VerticalTotal();
    int16_t VRS = VerticalRetraceStart();
    if (VRS < VT) WriteVerticalRetraceStart((int16_t)(VRS + 1));
}

void TowardDown() {
    int16_t VRS = VerticalRetraceStart();
    if (VRS > 2) WriteVerticalRetraceStart((int16_t)(VRS - 1));
}

void TowardLeft(int iLeftLimit, int iRightLimit) {
    (void)iLeftLimit;
    int16_t S = HorizontalRetraceStart();
    if (S < (int16_t)iRightLimit) WriteHorizontalRetraceStart((int16_t)(S + 1));
}

void TowardRight(int iLeftLimit, int iRightLimit) {
    (void)iRightLimit;
    int16_t HBS = HorizontalBlankStart();
    int16_t S = HorizontalRetraceStart();
    if (S > (int16_t)iLeftLimit && (int16_t)(S + 1) > HBS)
        WriteHorizontalRetraceStart((int16_t)(S - 1));
}
