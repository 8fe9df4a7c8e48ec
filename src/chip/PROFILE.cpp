// A reader for text profiles of [section] headers and key=value items: one question per call,
// answered by reading the file from its start. The working buffers are shared by all calls.
//
// Line rules: a line is cut at its first line feed and read in pieces of at most 510
// characters. A line holding both '[' and ']' is a section header; any other line holding '='
// is an item. Only the blank counts as white space; names compare without regard to ASCII
// letter case; there is no comment syntax.
#include "chip/PROFILE.h"

#include <stddef.h>

#include "platform/PLATFORM.h"
#include "runtime/CONSOLE.h"
#include "runtime/CSTRING.h"
#include "runtime/TEXTFILE.h"

enum {
    LINE_SIZE = 512,   // pszTempBuffer
    NEAR_SIZE = 128,   // pszTempNearStr
    NEAR2_SIZE = 64,   // pszTempNearStr2
    NAME_LIMIT = 127,  // longest file name, section name or value held
    INT_BUFFER = 20    // the integer reader's value buffer
};

static char pszTempBuffer[LINE_SIZE];
static char pszTempNearStr[NEAR_SIZE];
static char pszTempNearStr2[NEAR2_SIZE];
// The latest header's name was longer than the buffer holds: it matches no section.
static int bSectionNameCut;

// The n characters at a equal the string b (ignoring case), which has exactly n characters.
static int SameName(const char* a, size_t n, const char* b) {
    if (StrLen(b) != n) return 0;
    for (size_t i = 0; i < n; i++)
        if (ToUpper((unsigned char)a[i]) != ToUpper((unsigned char)b[i])) return 0;
    return 1;
}

// Copies src into dest as a fixed-size field of iSize bytes: the string, then zero bytes. A
// longer string is cut so that the last byte stays a terminating zero.
static void CopyField(char* dest, const char* src, int iSize) {
    if (iSize <= 0) return;
    int i = 0;
    for (; i < iSize - 1 && src[i] != 0; i++) dest[i] = src[i];
    for (; i < iSize; i++) dest[i] = 0;
}

// The length of s when it is at most iLimit characters, else -1.
static int BoundedLength(const char* s, int iLimit) {
    int i = 0;
    while (s[i] != 0) {
        if (i == iLimit) return -1;
        i++;
    }
    return i;
}

void DeleteCR(char* pszString) {
    char* pLineFeed = StrChr(pszString, 0x0A);
    if (pLineFeed != NULL) *pLineFeed = 0;
}

static int IsSectionHeader(const char* pszBuffer) {
    return StrChr(pszBuffer, '[') != NULL && StrChr(pszBuffer, ']') != NULL;
}

int FindSection(char* pszBuffer, char* pszSection, int iBufferSize) {
    (void)iBufferSize;  // the section buffer is always pszTempNearStr
    if (!IsSectionHeader(pszBuffer)) return 0;
    const char* pStart = StrChr(pszBuffer, '[') + 1;
    const char* pEnd = StrChr(pszBuffer, ']');
    if (pEnd < pStart) pEnd = pStart;  // "]...[": the closing bracket comes first, no name
    while (pStart < pEnd && *pStart == ' ') pStart++;
    while (pEnd > pStart && pEnd[-1] == ' ') pEnd--;
    size_t n = (size_t)(pEnd - pStart);
    bSectionNameCut = n > NAME_LIMIT;
    if (bSectionNameCut) n = NAME_LIMIT;
    MemMove(pszSection, pStart, n);
    pszSection[n] = 0;
    return 1;
}

int FindItem(char* pszString, char* pszItem, char* pszValue, int iBufferSize) {
    if (IsSectionHeader(pszString)) return 0;
    const char* pEqual = StrChr(pszString, '=');
    if (pEqual == NULL) return 0;
    const char* pKeyEnd = pEqual;
    while (pKeyEnd > pszString && pKeyEnd[-1] == ' ') pKeyEnd--;
    if (!SameName(pszString, (size_t)(pKeyEnd - pszString), pszItem)) return 0;
    const char* pValue = pEqual + 1;
    while (*pValue == ' ') pValue++;
    // A fixed-size copy of iBufferSize bytes; the buffer holds one byte more for the zero.
    int i = 0;
    for (; i < iBufferSize && pValue[i] != 0; i++) pszValue[i] = pValue[i];
    for (; i <= iBufferSize; i++) pszValue[i] = 0;
    return 1;
}

// Searches the rest of the current section for pszItem; a header ends the search.
int GetItemValue(DOSFILE* st, char* pszItem, char* pszValue, int iBufferSize) {
    while (DosGets(pszTempBuffer, LINE_SIZE - 1, st) != NULL) {
        DeleteCR(pszTempBuffer);
        if (IsSectionHeader(pszTempBuffer)) return 0;
        if (FindItem(pszTempBuffer, pszItem, pszValue, iBufferSize)) return 1;
    }
    return 0;
}

int MYPRIVATEPROFILESTRING(const char* fpszSection, const char* fpszItem, const char* fpszDefault,
                           char* fpszBuffer, int iBufferSize, const char* fpszIniFile) {
    if (fpszBuffer == NULL || iBufferSize <= 0) return 0;
    CopyField(fpszBuffer, fpszDefault != NULL ? fpszDefault : "", iBufferSize);
    // Names beyond what the buffers hold are refused rather than cut: a cut name could
    // find a different file, section or item.
    if (fpszSection == NULL || fpszItem == NULL || fpszIniFile == NULL ||
        BoundedLength(fpszIniFile, NAME_LIMIT) < 0 || BoundedLength(fpszSection, NAME_LIMIT) < 0 ||
        BoundedLength(fpszItem, NEAR2_SIZE - 1) < 0)
        return (int)StrLen(fpszBuffer);

    CopyField(pszTempNearStr, fpszIniFile, NEAR_SIZE);
    DOSFILE* st = DosOpen(pszTempNearStr, "r");
    if (st == NULL) return (int)StrLen(fpszBuffer);

    while (DosGets(pszTempBuffer, LINE_SIZE - 1, st) != NULL) {
        DeleteCR(pszTempBuffer);
        if (!FindSection(pszTempBuffer, pszTempNearStr, NAME_LIMIT)) continue;
        if (bSectionNameCut || !SameName(pszTempNearStr, StrLen(pszTempNearStr), fpszSection))
            continue;
        CopyField(pszTempNearStr2, fpszItem, NEAR2_SIZE);
        if (GetItemValue(st, pszTempNearStr2, pszTempNearStr, NAME_LIMIT)) {
            CopyField(fpszBuffer, pszTempNearStr, iBufferSize);
            break;
        }
        // The search stopped at a header or at the end; the scan goes on after that line.
    }

    if (DosClose(st) != 0) ConsolePrintf("%s", "Can't close!!");
    return (int)StrLen(fpszBuffer);
}

int MYPRIVATEPROFILEINT(const char* fpszSection, const char* fpszItem, int iDefault,
                        const char* fpszIniFile) {
    char szValue[INT_BUFFER];
    MYPRIVATEPROFILESTRING(fpszSection, fpszItem, "", szValue, INT_BUFFER, fpszIniFile);
    if (szValue[0] == 0) return iDefault;

    // Decimal conversion as a 32-bit long: white space, an optional sign, digits up to the
    // first non-digit; the result is its low 16 bits.
    const unsigned char* p = (const unsigned char*)szValue;
    while (*p == ' ' || (*p >= 0x09 && *p <= 0x0D)) p++;
    int bNegative = 0;
    if (*p == '+' || *p == '-') bNegative = *p++ == '-';
    uint32_t uValue = 0;
    for (; *p >= '0' && *p <= '9'; p++) uValue = uValue * 10u + (uint32_t)(*p - '0');
    if (bNegative) uValue = 0u - uValue;
    return (int16_t)(uint16_t)(uValue & 0xFFFFu);
}
