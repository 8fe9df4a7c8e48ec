// The scheme every diagnostic follows: switch to the test mode with the display blanked, record
// each mismatch into the report, then write the verdict into the menu entry's title and show the
// report in an error window until a key is pressed.
#ifndef Z7X_REPORT_H
#define Z7X_REPORT_H

#include <stdint.h>

#include "maintest/MAINTEST.h"
#include "platform/PORTS.h"

// Registers of the chip that the diagnostics use.
enum {
    SEQ_CLOCKING_MODE = 0x01,  // bit 5: screen off
    GC_BANK_WRITE = 0x10,      // bank of the A000h window for writes (bit 7: banking on)
    GC_BANK_READ = 0x11,       // and for reads
    GC_MEMORY_SIZE = 0x12,     // bits 0-1: the memory-size field
    GC_PIXEL_CLOCKS = 0x15,    // VCLK cycles per pixel minus one
    GC_ENGINE_BASE = 0x22,     // Z7730: the graphics engine's I/O base, high byte
    CRTC_VSYNC_END = 0x11,     // bit 7: write protection of indices 0-7
    CRTC_EXTENDED = 0xFF       // bit 0: enables indices 80h-83h
};

// One value into a graphics-controller register.
void WriteGC(uint8_t bIndex, uint8_t bValue);

class Diagnostic {
  public:
    FRAME ErrorFrame;      // copy of the test's static frame
    MESSAGE ErrorMessage;  // copy of the test's static message
    Window ErrorWindow;
    MESSAGE TempMessage;  // the report, given to the error window at the end
    int iErrorFlag;       // 1 once any mismatch has been seen
    int ErrCnt;           // entries recorded
    int MaxErrorLimit;    // two entries per line of the error window
    const char* pszErrorPrefix;

    // Builds the error window and empties the report.
    Diagnostic(const FRAME* pStaticFrame, const MESSAGE* pStaticMessage, const char* pszPrefix);

    // Sets VESA mode 101h through the mode-test frame and blanks the display. 0 when the frame
    // could not be had (it has told the user already); the test then returns at once.
    int EnterTestMode();

    // One mismatch, and its entry while there is room for one: the prefix, then the numbers
    // in lower-case hexadecimal.
    void RecordNumber(unsigned uNumber);
    void RecordPair(unsigned uFirst, const char* pszSeparator, unsigned uSecond);
    void RecordText(const char* pszText);

    // Forgets the entries of a pass that found nothing, so the next pass starts a new report.
    void ClearReport();

    // Back to the menu screen, then the verdict in the title and the report window.
    void Finish(Window* cWCallingWindow, int iArgument);

  private:
    int BeginEntry();
    void EndEntry();
};

#endif
