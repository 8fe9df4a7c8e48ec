// The scheme every diagnostic follows: switch to the test mode with the display blanked, record
// each mismatch into the report, then write the verdict into the menu entry's title and show the
// report in an error window until a key is pressed.
#ifndef Z7X_REPORT_H
#define Z7X_REPORT_H

#include <stdint.h>

#include "maintest/MAINTEST.h"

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
    // could not be had (it has told the user already, pausing as iArgument says); the test then
    // returns at once.
    int EnterTestMode(int iArgument);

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
