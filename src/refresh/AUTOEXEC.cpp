// The start-up file editor: puts "<program path> x1,x2,x3,x4,x5" first into C:\AUTOEXEC.BAT so
// that the rates in force are applied at every boot, drops earlier lines that start the
// program, and keeps every other line byte for byte and in order.
//
// The file is never left emptied or cut short: the kept lines go to the working copy first,
// and AUTOEXEC.BAT is opened for writing only once that copy is complete. If writing
// AUTOEXEC.BAT itself fails, its old contents are put back from the backup.
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include "platform/PLATFORM.h"
#include "refresh/REFRESH.h"

const char Pattern1[] = "Z7X.EXE";
const char Pattern2[] = "z7x.exe";

static const char AUTOEXEC_BAT[] = "c:\\autoexec.bat";
static const char AUTOEXEC_Z10[] = "c:\\autoexec.z10";
static const char AUTOEXEC_TMP[] = "c:\\autoexec.tmp";

enum {
    BATLINE_SIZE = 81,    // the program's line: path, blank, five codes, zero byte
    SETTING_LENGTH = 10,  // " x1,x2,x3,x4,x5"
    MAX_PATH_LENGTH = BATLINE_SIZE - 1 - SETTING_LENGTH,
    PIECE_SIZE = 80  // a read takes at most 79 characters
};

static void Say(const char* pszMessage) {
    ConsolePrintf("%s", pszMessage);
}

// The first n characters of a and b are equal, ignoring ASCII letter case.
static int SamePrefixIgnoringCase(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; i++) {
        unsigned char ca = (unsigned char)a[i], cb = (unsigned char)b[i];
        if (ca >= 'a' && ca <= 'z') ca = (unsigned char)(ca - 0x20);
        if (cb >= 'a' && cb <= 'z') cb = (unsigned char)(cb - 0x20);
        if (ca != cb) return 0;
        if (ca == 0) return 1;
    }
    return 1;
}

// A piece read from the old start-up file that starts the program: it begins with the
// program's path (an empty path begins every line, so it matches none), or names the
// executable in all capitals or all lower case.
static int StartsProgram(const char* pszPiece, const char* pszPath, size_t Len) {
    if (Len > 0 && SamePrefixIgnoringCase(pszPiece, pszPath, Len)) return 1;
    return strstr(pszPiece, Pattern1) != NULL || strstr(pszPiece, Pattern2) != NULL;
}

// 1 when the backup is a current copy of C:\AUTOEXEC.BAT, or when there is no AUTOEXEC.BAT to
// protect (then an older backup, if any, stands for it). 0 when the copy failed and the backup
// holds something else: rebuilding from it would replace the file with stale contents.
// *pbBatExists tells whether C:\AUTOEXEC.BAT could be read.
static int BackupIsCurrent(int* pbBatExists) {
    DOSFILE* pBat = DosOpen(AUTOEXEC_BAT, "r");
    *pbBatExists = pBat != NULL;
    if (pBat == NULL) return 1;
    DOSFILE* pBackup = DosOpen(AUTOEXEC_Z10, "r");
    int bSame = 0;
    if (pBackup != NULL) {
        char szBat[PIECE_SIZE], szBackup[PIECE_SIZE];
        for (;;) {
            char* pA = DosGets(szBat, PIECE_SIZE, pBat);
            char* pB = DosGets(szBackup, PIECE_SIZE, pBackup);
            if (pA == NULL || pB == NULL) {
                bSame = pA == pB;
                break;
            }
            if (strcmp(szBat, szBackup) != 0) break;
        }
        DosClose(pBackup);
    }
    DosClose(pBat);
    return bSame;
}

void ModifyBat(unsigned char* pszString) {
    const char* pszPath = pszString != NULL ? (const char*)pszString : "";
    size_t Len = 0;
    while (Len <= MAX_PATH_LENGTH && pszPath[Len] != 0) Len++;
    if (Len > MAX_PATH_LENGTH) {
        // The line would not fit the line DOS reads; nothing is touched.
        Say("Program path too long!");
        return;
    }

    DosSystem("copy c:\\autoexec.bat c:\\autoexec.z10>NUL");
    int bBatExisted;
    if (!BackupIsCurrent(&bBatExisted)) {
        Say("Copy autoexec.z10 error!");
        return;
    }

    DOSFILE* pBackup = DosOpen(AUTOEXEC_Z10, "r");
    if (pBackup == NULL) {
        Say("Open autoexec.z10 error!");
        return;
    }
    DOSFILE* pWork = DosOpen(AUTOEXEC_TMP, "w");
    if (pWork == NULL) {
        DosClose(pBackup);
        Say("open autoexec.tmp error!");
        return;
    }

    char szLine[BATLINE_SIZE];
    memcpy(szLine, pszPath, Len);
    szLine[Len] = 0;

    // Every piece of the old file that does not start the program goes to the working copy
    // unchanged; a long line thus comes through whole when none of its pieces matches.
    int bFailed = 0;
    char szPiece[PIECE_SIZE];
    while (DosGets(szPiece, PIECE_SIZE, pBackup) != NULL) {
        if (StartsProgram(szPiece, pszPath, Len)) continue;
        if (DosPuts(szPiece, pWork) != 0) bFailed = 1;
    }

    snprintf(szLine + Len, sizeof(szLine) - Len, " %d,%d,%d,%d,%d", GetRefreshR640x480(0),
             GetRefreshR800x600(0), GetRefreshR1024x768(0), GetRefreshR1280x1024(0),
             GetRefreshR1600x1200(0));

    DosClose(pBackup);
    if (DosClose(pWork) != 0) bFailed = 1;
    if (bFailed) {
        // A short working copy must not become the start-up file.
        DosSystem("del c:\\autoexec.tmp>NUL");
        Say("Write autoexec.tmp error!");
        return;
    }

    pWork = DosOpen(AUTOEXEC_TMP, "r");
    if (pWork == NULL) {
        DosSystem("del c:\\autoexec.tmp>NUL");
        Say("Open autoexec.tmp error!");
        return;
    }
    DOSFILE* pBat = DosOpen(AUTOEXEC_BAT, "w");
    if (pBat == NULL) {
        DosClose(pWork);
        DosSystem("del c:\\autoexec.tmp>NUL");
        Say("Open autoexec.bat error!");
        return;
    }
    if (DosPuts(szLine, pBat) != 0 || DosPuts("\n", pBat) != 0) bFailed = 1;
    while (!bFailed && DosGets(szPiece, PIECE_SIZE, pWork) != NULL)
        if (DosPuts(szPiece, pBat) != 0) bFailed = 1;
    DosClose(pWork);
    if (DosClose(pBat) != 0) bFailed = 1;
    if (bFailed) {
        // AUTOEXEC.BAT is cut short: give it back its old contents, byte for byte.
        if (bBatExisted)
            DosSystem("copy c:\\autoexec.z10 c:\\autoexec.bat>NUL");
        else
            DosSystem("del c:\\autoexec.bat>NUL");
        Say("Write autoexec.bat error!");
    }
    DosSystem("del c:\\autoexec.tmp>NUL");
}
