// The scheme every diagnostic follows (see REPORT.h).
#include "maintest/REPORT.h"

#include "modetest/MODETEST.h"
#include "platform/PLATFORM.h"
#include "runtime/BIOSKEY.h"
#include "runtime/CSTRING.h"
#include "runtime/FORMAT.h"

static const char TooManyErrors[] = " == Too Many Errors == ";
static const char SuccessMark[] = " SUCC ";
static const char FailureMark[] = " FAIL ";

static const int16_t REPORT_COLOR = 0x4E;
static const int TEST_MODE = 0x101;

// Appends to the report, stopping at its capacity.
static void ReportAppend(const char* pszText) {
    size_t iLength = StrLen((const char*)ErrorMessageString256);
    while (*pszText && iLength < ERROR_MESSAGE_SIZE - 1) {
        ErrorMessageString256[iLength++] = (unsigned char)*pszText++;
    }
    ErrorMessageString256[iLength] = 0;
}

// Appends a number as the report shows every number: lower-case hexadecimal without leading
// zeros, taken as unsigned 16-bit.
static void ReportAppendHex(unsigned uNumber) {
    StrPrintf(gTempString128, sizeof gTempString128, "%x", (unsigned)(uint16_t)uNumber);
    ReportAppend(gTempString128);
}

Diagnostic::Diagnostic(const FRAME* pStaticFrame, const MESSAGE* pStaticMessage,
                       const char* pszPrefix)
    : ErrorFrame(*pStaticFrame),
      ErrorMessage(*pStaticMessage),
      ErrorWindow(&ErrorMessage, 0, &ErrorFrame, 0),
      TempMessage(ErrorMessage),
      iErrorFlag(0),
      ErrCnt(0),
      MaxErrorLimit(2 * (pStaticFrame->Bottom - pStaticFrame->Top)),
      pszErrorPrefix(pszPrefix) {
    ErrorMessageString256[0] = 0;
}

int Diagnostic::EnterTestMode(int iArgument) {
    if (!TestModeProlog(TEST_MODE, iArgument)) return 0;
    ScreenOff();
    return 1;
}

// Every mismatch marks the test failed; it gets an entry only while there is room for one.
int Diagnostic::BeginEntry() {
    iErrorFlag = 1;
    if (ErrCnt >= MaxErrorLimit) return 0;
    ReportAppend(pszErrorPrefix);
    return 1;
}

// Two entries to a line.
void Diagnostic::EndEntry() {
    if (ErrCnt % 2 == 1) ReportAppend("\n");
    ErrCnt++;
}

void Diagnostic::RecordNumber(unsigned uNumber) {
    if (!BeginEntry()) return;
    ReportAppendHex(uNumber);
    EndEntry();
}

void Diagnostic::RecordPair(unsigned uFirst, const char* pszSeparator, unsigned uSecond) {
    if (!BeginEntry()) return;
    ReportAppendHex(uFirst);
    ReportAppend(pszSeparator);
    ReportAppendHex(uSecond);
    EndEntry();
}

void Diagnostic::RecordText(const char* pszText) {
    if (!BeginEntry()) return;
    ReportAppend(pszText);
    EndEntry();
}

void Diagnostic::ClearReport() {
    ErrorMessageString256[0] = 0;
    ErrCnt = 0;
}

// The verdict replaces the six characters after the title's first colon and ends the title
// there. The catalogue leaves exactly that room; a shorter title gets what fits.
static void MarkVerdict(Window* cWCallingWindow, int iErrorFlag) {
    MESSAGE* pTitle = cWCallingWindow->GetTitle();
    if (pTitle && pTitle->Message) {
        char* pszColon = StrChr((char*)pTitle->Message, ':');
        if (pszColon) {
            const char* pszMark = iErrorFlag ? FailureMark : SuccessMark;
            char* pszAfter = pszColon + 1;
            size_t iRoom = StrLen(pszAfter);
            size_t iMark = StrLen(pszMark);
            if (iRoom > iMark) iRoom = iMark;
            MemCopy(pszAfter, pszMark, iRoom);
            pszAfter[iRoom] = 0;
        }
    }
    Window* cWParent = cWCallingWindow->GetParent();
    if (cWParent) cWParent->ReShowSelection();
}

void Diagnostic::Finish(Window* cWCallingWindow, int iArgument) {
    TestModeEpilog();
    if (iArgument == 0) MarkVerdict(cWCallingWindow, iErrorFlag);
    if (!iErrorFlag) return;
    if (ErrCnt == MaxErrorLimit) ReportAppend(TooManyErrors);
    TempMessage.Message = (const char*)ErrorMessageString256;
    TempMessage.MessageColor = REPORT_COLOR;
    ErrorWindow.SetMessage(&TempMessage);
    ErrorWindow.ShowWindow(TRUE, TRUE);
    BiosReadKey();  // the key is not looked at
    ErrorWindow.ShowWindow(FALSE, TRUE);
}
