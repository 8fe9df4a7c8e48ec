#include "runtime/TEXTFILE.h"

#include <stdint.h>

#include "runtime/DOSCALL.h"

enum {
    MAX_FILES = 6,      // the program never holds more than three open at once
    FILE_BUFFER = 512,  // bytes read from DOS at a time, or written per call
    NO_CHAR = -1
};

struct DOSFILE {
    uint8_t InUse;
    uint8_t Writing;
    uint8_t RawEnd;   // DOS reported the end of the file (or a read error)
    uint8_t TextEnd;  // the text ended (Ctrl-Z or the end of the file)
    uint8_t Failed;   // a read or write failed: the file is not what it should be
    uint16_t Handle;
    uint16_t Pos, Len;  // reading: the unread bytes of Buffer
    int16_t RawAhead;   // a byte read past a carriage return, NO_CHAR for none
    int16_t CharAhead;  // a translated character peeked at, NO_CHAR for none
    char Buffer[FILE_BUFFER];
};

static DOSFILE gFiles[MAX_FILES];

static DOSFILE* Valid(DOSFILE* file) {
    for (int i = 0; i < MAX_FILES; i++)
        if (file == &gFiles[i] && file->InUse) return file;
    return 0;
}

// The next byte of the file as DOS holds it, NO_CHAR at its end.
static int RawByte(DOSFILE* f) {
    if (f->Pos == f->Len) {
        if (f->RawEnd) return NO_CHAR;
        uint16_t segment = TransferSegment();
        INTREGS r = {};
        r.ax = 0x3F00;
        r.bx = f->Handle;
        r.cx = FILE_BUFFER;
        r.ds = segment;
        if (segment == 0 || DosCall(&r) != 0) {
            f->Failed = 1;
            f->RawEnd = 1;
            return NO_CHAR;
        }
        if (r.ax == 0 || r.ax > FILE_BUFFER) {
            f->RawEnd = 1;
            return NO_CHAR;
        }
        MemCopyFrom(f->Buffer, segment, 0, r.ax);
        f->Pos = 0;
        f->Len = r.ax;
    }
    return (unsigned char)f->Buffer[f->Pos++];
}

// The next character of the text: CR LF read as LF, nothing after a Ctrl-Z.
static int TextChar(DOSFILE* f) {
    if (f->CharAhead != NO_CHAR) {
        int c = f->CharAhead;
        f->CharAhead = NO_CHAR;
        return c;
    }
    if (f->TextEnd) return NO_CHAR;
    int c;
    if (f->RawAhead != NO_CHAR) {
        c = f->RawAhead;
        f->RawAhead = NO_CHAR;
    } else {
        c = RawByte(f);
    }
    if (c == NO_CHAR || c == 0x1A) {
        f->TextEnd = 1;
        return NO_CHAR;
    }
    if (c == '\r') {
        int next = RawByte(f);
        if (next == '\n') return '\n';
        f->RawAhead = (int16_t)next;
    }
    return c;
}

DOSFILE* DosOpen(const char* name, const char* mode) {
    if (!name || !mode) return 0;
    int bWriting;
    if (mode[0] == 'r')
        bWriting = 0;
    else if (mode[0] == 'w')
        bWriting = 1;
    else
        return 0;
    if (mode[1] != 0 && (mode[1] != 't' || mode[2] != 0)) return 0;
    DOSFILE* f = 0;
    for (int i = 0; i < MAX_FILES && !f; i++)
        if (!gFiles[i].InUse) f = &gFiles[i];
    if (!f || PutName(0, name) != 0) return 0;
    INTREGS r = {};
    r.ax = bWriting ? 0x3C00 : 0x3D00;  // create (normal attributes) / open for reading
    r.ds = TransferSegment();
    if (DosCall(&r) != 0) return 0;
    *f = DOSFILE{};
    f->InUse = 1;
    f->Writing = (uint8_t)bWriting;
    f->Handle = r.ax;
    f->RawAhead = NO_CHAR;
    f->CharAhead = NO_CHAR;
    return f;
}

int DosReadLine(char* buffer, int size, DOSFILE* file) {
    DOSFILE* f = Valid(file);
    if (!f || f->Writing || !buffer || size <= 0) return -1;
    int c = TextChar(f);
    if (c == NO_CHAR) return -1;
    f->CharAhead = (int16_t)c;
    int n = 0;
    while (n < size - 1 && (c = TextChar(f)) != NO_CHAR) {
        buffer[n++] = (char)c;
        if (c == '\n') break;
    }
    buffer[n] = 0;
    return n;
}

char* DosGets(char* buffer, int size, DOSFILE* file) {
    return DosReadLine(buffer, size, file) >= 0 ? buffer : 0;
}

// Hands the first n bytes of the file's buffer to DOS; 0 when all were written.
static int Flush(DOSFILE* f, uint16_t n) {
    if (n == 0) return 0;
    uint16_t segment = TransferSegment();
    if (segment == 0) return DOSERR_INSUFFICIENT_MEMORY;
    MemCopyTo(segment, 0, f->Buffer, n);
    INTREGS r = {};
    r.ax = 0x4000;
    r.bx = f->Handle;
    r.cx = n;
    r.ds = segment;
    int error = DosCall(&r);
    if (error == 0 && r.ax != n) error = DOSERR_DISK_FULL;
    return error;
}

int DosWrite(const char* data, int length, DOSFILE* file) {
    DOSFILE* f = Valid(file);
    if (!f || !f->Writing || !data || length < 0 || f->Failed) return 1;
    uint16_t n = 0;
    for (int i = 0; i <= length; i++) {
        // Flushed when full, and once more at the end: a call reports its own failure.
        if (i == length || n + 2 > FILE_BUFFER) {
            if (Flush(f, n) != 0) {
                f->Failed = 1;
                return 1;
            }
            n = 0;
        }
        if (i == length) break;
        if (data[i] == '\n') f->Buffer[n++] = '\r';
        f->Buffer[n++] = data[i];
    }
    return 0;
}

int DosPuts(const char* text, DOSFILE* file) {
    if (!text) return 1;
    int n = 0;
    while (text[n]) n++;
    return DosWrite(text, n, file);
}

int DosFailed(DOSFILE* file) {
    DOSFILE* f = Valid(file);
    return !f || f->Failed;
}

int DosClose(DOSFILE* file) {
    DOSFILE* f = Valid(file);
    if (!f) return 1;
    INTREGS r = {};
    r.ax = 0x3E00;
    r.bx = f->Handle;
    int error = DosCall(&r);
    int bFailed = f->Writing && f->Failed;
    f->InUse = 0;
    return error != 0 || bFailed;
}

void ResetTextFiles(void) {
    for (int i = 0; i < MAX_FILES; i++) gFiles[i].InUse = 0;
}
