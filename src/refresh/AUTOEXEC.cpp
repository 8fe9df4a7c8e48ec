// The start-up file editor: puts "<program path> x1,x2,x3,x4,x5" first into C:\AUTOEXEC.BAT so
// that the rates in force are applied at every boot, drops earlier lines that start the
// program, and keeps every other line byte for byte and in order.
//
// The user's lines are never lost, even when an edit is cut short at any DOS call (a power
// failure, a reset) and the next edit runs over what it left. DOS has no atomic replacing
// rename, so the working copy C:\AUTOEXEC.TMP doubles as the mark of an edit in progress. One
// edit, and what the three files hold after each step (BAT, Z10, TMP):
//
//   step                                        BAT          Z10           TMP
//   0 an interrupted edit is undone (below)     whole        any           none
//   1 copy BAT to Z10, compare their bytes      whole        being made    none
//   2 write the new file into TMP               whole        checked copy  being made
//   3 write TMP's bytes over BAT, in place      being made   checked copy  whole
//     (no BAT: rename TMP to BAT, one call)
//   4 delete TMP                                new, whole   checked copy  none
//
// While TMP exists, Z10 is a checked copy of the file the edit began with and BAT may be cut
// anywhere; while it does not, BAT is whole. So an edit that finds TMP first puts Z10's bytes
// back into BAT (unless BAT still holds them) and only then deletes TMP, before it takes a new
// backup. Every file operation is a DOS function whose result is checked; no command
// interpreter is involved.
#include <stddef.h>

#include "refresh/REFRESH.h"
#include "runtime/CONSOLE.h"
#include "runtime/CSTRING.h"
#include "runtime/FILEOPS.h"
#include "runtime/FORMAT.h"
#include "runtime/TEXTFILE.h"

const char Pattern1[] = "Z7X.EXE";
const char Pattern2[] = "z7x.exe";

static const char AUTOEXEC_BAT[] = "c:\\autoexec.bat";
static const char AUTOEXEC_Z10[] = "c:\\autoexec.z10";
static const char AUTOEXEC_TMP[] = "c:\\autoexec.tmp";

enum {
    BATLINE_SIZE = 81,    // the program's line: path, blank, five codes, zero byte
    SETTING_LENGTH = 10,  // " x1,x2,x3,x4,x5"
    MAX_PATH_LENGTH = BATLINE_SIZE - 1 - SETTING_LENGTH,
    PIECE_SIZE = 80,                  // a read takes at most 79 characters
    HEAD_SIZE = MAX_PATH_LENGTH + 2,  // enough of a line to compare it with the program's path
    TAIL_SIZE = 8                     // more than an executable name less one character
};

const char* ModifyBatError;

static void Say(const char* pszMessage) {
    ModifyBatError = pszMessage;
    ConsolePrintf("%s", pszMessage);
}

// The first n characters of a and b are equal, ignoring ASCII letter case.
static int SamePrefixIgnoringCase(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; i++) {
        int ca = ToUpper((unsigned char)a[i]), cb = ToUpper((unsigned char)b[i]);
        if (ca != cb) return 0;
        if (ca == 0) return 1;
    }
    return 1;
}

// Whether the n characters at p hold the text pszPattern (zero bytes in p included).
static int HoldsText(const char* p, size_t n, const char* pszPattern) {
    size_t uPattern = StrLen(pszPattern);
    for (size_t i = 0; i + uPattern <= n; i++)
        if (MemCompare(p + i, pszPattern, uPattern) == 0) return 1;
    return 0;
}

// The old start-up file is judged line by line, however long a line is: a line ends at a line
// feed, at a carriage return that no line feed follows (the text reading turns CR LF into a line
// feed), or at the end of the file. It is read in pieces of at most 79 characters, each cut
// further at a lone carriage return, so a line comes as one or more segments, the last of them
// ending the line. Two readers walk the backup alike: one ahead, to decide whether a line starts
// the program, one behind, to copy it or leave it out whole.
struct LINEREADER {
    DOSFILE* File;
    char Piece[PIECE_SIZE];
    int Length;  // characters in Piece
    int Next;    // the first not yet handed out
    int bDone;   // the file has no more text
};

static void StartReader(LINEREADER* r, DOSFILE* pFile) {
    r->File = pFile;
    r->Length = 0;
    r->Next = 0;
    r->bDone = 0;
}

// The next segment of the current line: its start in *ppSegment, its length as the result,
// whether it ends the line in *pbLineEnd. -1 when the file has no more text.
static int NextSegment(LINEREADER* r, const char** ppSegment, int* pbLineEnd) {
    if (r->Next == r->Length) {
        if (r->bDone) return -1;
        r->Length = DosReadLine(r->Piece, PIECE_SIZE, r->File);
        r->Next = 0;
        if (r->Length < 0) {
            // The end of the file also ends a last line that had no line end.
            r->Length = 0;
            r->bDone = 1;
            return -1;
        }
    }
    int iStart = r->Next;
    while (r->Next < r->Length) {
        char c = r->Piece[r->Next++];
        if (c == '\n' || c == '\r') {
            *ppSegment = r->Piece + iStart;
            *pbLineEnd = 1;
            return r->Next - iStart;
        }
    }
    *ppSegment = r->Piece + iStart;
    *pbLineEnd = 0;
    return r->Next - iStart;
}

// What decides whether a line starts the program: the program's path, with and without its
// extension.
struct PROGRAMNAME {
    const char* Path;
    size_t Len;      // characters of the path
    size_t StemLen;  // the path without its extension (".EXE"); 0 when it has none
};

static PROGRAMNAME ProgramName(const char* pszPath, size_t Len) {
    PROGRAMNAME name = {pszPath, Len, 0};
    for (size_t i = Len; i > 0; i--) {
        char c = pszPath[i - 1];
        if (c == '\\' || c == ':' || c == '/') break;
        if (c == '.') {
            name.StemLen = i - 1;
            break;
        }
    }
    return name;
}

// Characters that end a command's name on a DOS command line.
static int EndsCommandName(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ';' || c == '=' ||
           c == '/';
}

// A line (its first uHead characters in pszHead) begins with the program's path, in any letter
// case, with its extension or without it (C:\VGA\Z7X 1,2,3,1,0 runs C:\VGA\Z7X.EXE too). An
// empty path begins every line, so it matches none.
static int BeginsWithProgram(const char* pszHead, size_t uHead, const PROGRAMNAME& name) {
    if (name.Len > 0 && uHead >= name.Len && SamePrefixIgnoringCase(pszHead, name.Path, name.Len))
        return 1;
    if (name.StemLen == 0 || uHead < name.StemLen ||
        !SamePrefixIgnoringCase(pszHead, name.Path, name.StemLen))
        return 0;
    return uHead == name.StemLen || EndsCommandName(pszHead[name.StemLen]);
}

// Reads one line ahead: 1 when it starts the program (it begins with the program's path, or
// names the executable in all capitals or all lower case anywhere, also across pieces), 0 when
// not, -1 when the file has no more lines.
static int ScanLine(LINEREADER* r, const PROGRAMNAME& name) {
    char szHead[HEAD_SIZE];
    size_t uHead = 0;
    char szWindow[TAIL_SIZE + PIECE_SIZE];
    size_t uTail = 0;
    int bNames = 0, bAny = 0, bLineEnd = 0;
    const char* pSegment;
    int iLength;
    while (!bLineEnd && (iLength = NextSegment(r, &pSegment, &bLineEnd)) >= 0) {
        bAny = 1;
        for (int i = 0; i < iLength && uHead < HEAD_SIZE; i++) szHead[uHead++] = pSegment[i];
        // The names are looked for in the segment with the end of the one before it.
        MemCopy(szWindow + uTail, pSegment, (size_t)iLength);
        size_t uWindow = uTail + (size_t)iLength;
        if (HoldsText(szWindow, uWindow, Pattern1) || HoldsText(szWindow, uWindow, Pattern2))
            bNames = 1;
        uTail = uWindow < TAIL_SIZE - 1 ? uWindow : TAIL_SIZE - 1;
        MemMove(szWindow, szWindow + uWindow - uTail, uTail);
    }
    if (!bAny) return -1;
    return bNames || BeginsWithProgram(szHead, uHead, name);
}

// Copies one line to pWork, or reads past it when pWork is null. 0 on success.
static int CopyLine(LINEREADER* r, DOSFILE* pWork) {
    int bLineEnd = 0;
    const char* pSegment;
    int iLength;
    while (!bLineEnd && (iLength = NextSegment(r, &pSegment, &bLineEnd)) >= 0)
        if (pWork != NULL && DosWrite(pSegment, iLength, pWork) != 0) return 1;
    return 0;
}

// Gives C:\AUTOEXEC.BAT the backup's bytes again, then deletes the working copy, whose presence
// until then says that the file may be damaged. In place first, so that the file keeps its
// permissions; failing that, the backup itself takes the file's name and is copied again once
// the working copy is gone. 0 on success; otherwise the working copy stays, so that the next
// edit tries again.
static int PutBackupBack(void) {
    int bTouched, bRenamed = 0;
    if (DosReplaceContents(AUTOEXEC_Z10, AUTOEXEC_BAT, &bTouched) != 0) {
        if (DosDelete(AUTOEXEC_BAT) != 0 || DosRename(AUTOEXEC_Z10, AUTOEXEC_BAT) != 0) return 1;
        bRenamed = 1;
    }
    if (DosDelete(AUTOEXEC_TMP) != 0) return 1;
    if (bRenamed) DosCopyFile(AUTOEXEC_BAT, AUTOEXEC_Z10);
    return 0;
}

// A working copy left on the drive is the mark of an edit that was cut short (the power failed,
// the PC was reset): it is made only once the backup is a checked copy of the file the edit began
// with, and deleted only once C:\AUTOEXEC.BAT is whole again, so while it exists the backup is
// good and C:\AUTOEXEC.BAT may be cut anywhere. Such an edit is undone before anything else: the
// backup's bytes go back into C:\AUTOEXEC.BAT unless it still holds them, and the working copy
// goes. With no C:\AUTOEXEC.BAT the edit had not given the new file its name yet (or had
// deleted a damaged one for the backup to take the name); with no backup, the backup had just
// taken it: both files are then as they should be. NULL when the drive stands as after an
// uninterrupted edit, else the message for the file that stood in the way.
static const char* UndoInterruptedEdit(void) {
    int iWork = DosFileExists(AUTOEXEC_TMP);
    if (iWork == 0) return NULL;
    if (iWork < 0) return "open autoexec.tmp error!";
    int iBat = DosFileExists(AUTOEXEC_BAT);
    int iBackup = DosFileExists(AUTOEXEC_Z10);
    if (iBat < 0) return "Open autoexec.bat error!";
    if (iBackup < 0) return "Open autoexec.z10 error!";
    if (iBat == 1 && iBackup == 1) {
        int bSame;
        if (DosSameBytes(AUTOEXEC_BAT, AUTOEXEC_Z10, &bSame) != 0)
            return "Open autoexec.bat error!";
        if (!bSame) return PutBackupBack() == 0 ? NULL : "Open autoexec.bat error!";
    }
    return DosDelete(AUTOEXEC_TMP) == 0 ? NULL : "open autoexec.tmp error!";
}

// Takes the backup: C:\AUTOEXEC.Z10 becomes a byte-for-byte copy of C:\AUTOEXEC.BAT, checked by
// reading both. The backup is the program's own file, so a read-only one (as an earlier version
// may have left it) is made writable first. 0 when the backup is a current copy.
static int TakeBackup(void) {
    unsigned uAttributes = 0;
    if (DosGetAttributes(AUTOEXEC_Z10, &uAttributes) == 0 &&
        (uAttributes & (DOSATTR_READ_ONLY | DOSATTR_DIRECTORY)) == DOSATTR_READ_ONLY)
        DosSetAttributes(AUTOEXEC_Z10, uAttributes & ~(unsigned)DOSATTR_READ_ONLY);
    // Whether the copy worked is checked by comparing.
    DosCopyFile(AUTOEXEC_BAT, AUTOEXEC_Z10);
    int bSame;
    return DosSameBytes(AUTOEXEC_BAT, AUTOEXEC_Z10, &bSame) != 0 || !bSame;
}

void ModifyBat(unsigned char* pszString) {
    ModifyBatError = NULL;
    const char* pszPath = pszString != NULL ? (const char*)pszString : "";
    size_t Len = 0;
    while (Len <= MAX_PATH_LENGTH && pszPath[Len] != 0) Len++;
    if (Len > MAX_PATH_LENGTH) {
        // The line would not fit the line DOS reads; nothing is touched.
        Say("Program path too long!");
        return;
    }

    if (const char* pszUndo = UndoInterruptedEdit()) {
        Say(pszUndo);
        return;
    }
    // Only a drive that says the file is not there counts as "no start-up file": then an older
    // backup, if any, stands for it. A file that exists but cannot be read fails the check.
    const int bBatExisted = DosFileExists(AUTOEXEC_BAT) != 0;
    if (bBatExisted && TakeBackup() != 0) {
        Say("Copy autoexec.z10 error!");
        return;
    }
    // A read-only start-up file is not the program's to replace.
    if (bBatExisted) {
        unsigned uAttributes = 0;
        if (DosGetAttributes(AUTOEXEC_BAT, &uAttributes) != 0 ||
            (uAttributes & DOSATTR_READ_ONLY) != 0) {
            Say("Open autoexec.bat error!");
            return;
        }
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
    // The backup a second time, read one line ahead of the copy.
    DOSFILE* pAhead = DosOpen(AUTOEXEC_Z10, "r");
    if (pAhead == NULL) {
        DosClose(pWork);
        DosClose(pBackup);
        DosDelete(AUTOEXEC_TMP);
        Say("Open autoexec.z10 error!");
        return;
    }

    char szLine[BATLINE_SIZE];
    MemCopy(szLine, pszPath, Len);
    StrPrintf(szLine + Len, sizeof(szLine) - Len, " %d,%d,%d,%d,%d", GetRefreshR640x480(0),
              GetRefreshR800x600(0), GetRefreshR1024x768(0), GetRefreshR1280x1024(0),
              GetRefreshR1600x1200(0));

    // The working copy becomes the whole new start-up file: the program's line, then every line
    // of the old file that does not start the program, unchanged; a line that does is left out
    // whole, however many pieces it takes.
    int bFailed = DosPuts(szLine, pWork) != 0 || DosPuts("\n", pWork) != 0;
    const PROGRAMNAME name = ProgramName(pszPath, Len);
    LINEREADER ahead, behind;
    StartReader(&ahead, pAhead);
    StartReader(&behind, pBackup);
    int iStarts;
    while (!bFailed && (iStarts = ScanLine(&ahead, name)) >= 0)
        if (CopyLine(&behind, iStarts ? NULL : pWork) != 0) bFailed = 1;
    // A read of the backup that fails ends its text early, as its end would: the working copy
    // would lack the lines after it.
    const int bReadFailed = DosFailed(pAhead) || DosFailed(pBackup);
    DosClose(pAhead);
    DosClose(pBackup);
    if (DosClose(pWork) != 0) bFailed = 1;
    if (bFailed || bReadFailed) {
        // A short working copy must not become the start-up file.
        DosDelete(AUTOEXEC_TMP);
        Say(bReadFailed ? "Read autoexec.z10 error!" : "Write autoexec.tmp error!");
        return;
    }

    if (!bBatExisted) {
        // One call gives the new file its name: there is never a half-written AUTOEXEC.BAT.
        if (DosRename(AUTOEXEC_TMP, AUTOEXEC_BAT) != 0) {
            DosDelete(AUTOEXEC_TMP);
            Say("Open autoexec.bat error!");
        }
        return;
    }
    int bTouched;
    if (DosReplaceContents(AUTOEXEC_TMP, AUTOEXEC_BAT, &bTouched) != 0) {
        // AUTOEXEC.BAT may be cut short now: the backup, a checked copy, gives the old contents
        // back. Should that fail too, the working copy stays for the next edit to finish the job.
        if (bTouched)
            PutBackupBack();
        else
            DosDelete(AUTOEXEC_TMP);
        Say("Open autoexec.bat error!");
        return;
    }
    DosDelete(AUTOEXEC_TMP);
}
