#include "runtime/FILEOPS.h"

#include <stdint.h>

#include "runtime/CSTRING.h"
#include "runtime/DOSCALL.h"

// The two names of a rename share the transfer buffer: the old one first, the new one after.
// A comparison reads a piece of each file into its half of the buffer.
enum { SECOND_NAME = DOS_NAME_BYTES, COMPARE_PIECE = 512 };
static_assert(2 * COMPARE_PIECE <= TRANSFER_BYTES, "both pieces fit the transfer buffer");

// A call that takes one name at DS:DX.
static int NameCall(uint16_t ax, const char* name, INTREGS* r) {
    int error = PutName(0, name);
    if (error != 0) return error;
    r->ax = ax;
    r->dx = 0;
    r->ds = TransferSegment();
    return DosCall(r);
}

int DosGetAttributes(const char* name, unsigned* attributes) {
    INTREGS r = {};
    int error = NameCall(0x4300, name, &r);
    if (error == 0 && attributes) *attributes = r.cx;
    return error;
}

int DosSetAttributes(const char* name, unsigned attributes) {
    INTREGS r = {};
    r.cx = (uint16_t)attributes;
    return NameCall(0x4301, name, &r);
}

int DosFileExists(const char* name) {
    unsigned attributes = 0;
    int error = DosGetAttributes(name, &attributes);
    if (error == DOSERR_FILE_NOT_FOUND || error == DOSERR_PATH_NOT_FOUND) return 0;
    if (error != 0) return -1;
    return (attributes & DOSATTR_DIRECTORY) ? 0 : 1;
}

int DosDelete(const char* name) {
    INTREGS r = {};
    return NameCall(0x4100, name, &r);
}

int DosRename(const char* from, const char* to) {
    int error = PutName(SECOND_NAME, to);
    if (error != 0) return error;
    INTREGS r = {};
    r.es = TransferSegment();
    r.di = SECOND_NAME;
    return NameCall(0x5600, from, &r);
}

static int CloseHandle(uint16_t handle) {
    INTREGS r = {};
    r.ax = 0x3E00;
    r.bx = handle;
    return DosCall(&r);
}

// Moves the bytes from one handle to the other through the transfer buffer, never into the
// program's own memory.
static int CopyBytes(uint16_t source, uint16_t target) {
    const uint16_t segment = TransferSegment();
    for (;;) {
        INTREGS r = {};
        r.ax = 0x3F00;
        r.bx = source;
        r.cx = TRANSFER_BYTES;
        r.ds = segment;
        int error = DosCall(&r);
        if (error != 0) return error;
        uint16_t n = r.ax;
        if (n == 0) return 0;
        r = INTREGS{};
        r.ax = 0x4000;
        r.bx = target;
        r.cx = n;
        r.ds = segment;
        error = DosCall(&r);
        if (error != 0) return error;
        if (r.ax != n) return DOSERR_DISK_FULL;
    }
}

// Opens the source, creates or empties the target, copies, closes both; *pbTouched tells
// whether the target was emptied.
static int CopyInto(const char* from, const char* to, int* pbTouched) {
    *pbTouched = 0;
    INTREGS r = {};
    int error = NameCall(0x3D00, from, &r);
    if (error != 0) return error;
    const uint16_t source = r.ax;
    r = INTREGS{};
    error = NameCall(0x3C00, to, &r);
    if (error != 0) {
        CloseHandle(source);
        return error;
    }
    *pbTouched = 1;
    const uint16_t target = r.ax;
    error = CopyBytes(source, target);
    int closed = CloseHandle(target);
    if (error == 0) error = closed;
    CloseHandle(source);
    return error;
}

int DosCopyFile(const char* from, const char* to) {
    int bTouched;
    int error = CopyInto(from, to, &bTouched);
    if (error != 0 && bTouched) DosDelete(to);
    return error;
}

int DosReplaceContents(const char* from, const char* to, int* pbTouched) {
    int bTouched;
    int error = CopyInto(from, to, &bTouched);
    if (pbTouched) *pbTouched = bTouched;
    return error;
}

static int OpenForReading(const char* name, uint16_t* handle) {
    INTREGS r = {};
    int error = NameCall(0x3D00, name, &r);
    if (error == 0) *handle = r.ax;
    return error;
}

// Reads up to COMPARE_PIECE bytes into the transfer buffer at offset, then into the program's
// memory; *pCount tells how many came (fewer only at the end of the file).
static int ReadPiece(uint16_t handle, uint16_t offset, char* pBytes, uint16_t* pCount) {
    const uint16_t segment = TransferSegment();
    INTREGS r = {};
    r.ax = 0x3F00;
    r.bx = handle;
    r.cx = COMPARE_PIECE;
    r.dx = offset;
    r.ds = segment;
    int error = DosCall(&r);
    if (error != 0) return error;
    if (r.ax > COMPARE_PIECE) return DOSERR_ACCESS_DENIED;  // no file gives more than it is asked
    *pCount = r.ax;
    MemCopyFrom(pBytes, segment, offset, r.ax);
    return 0;
}

int DosSameBytes(const char* a, const char* b, int* pbSame) {
    *pbSame = 0;
    uint16_t ha, hb;
    int error = OpenForReading(a, &ha);
    if (error != 0) return error;
    error = OpenForReading(b, &hb);
    if (error != 0) {
        CloseHandle(ha);
        return error;
    }
    char bytesA[COMPARE_PIECE], bytesB[COMPARE_PIECE];
    for (;;) {
        uint16_t na = 0, nb = 0;
        error = ReadPiece(ha, 0, bytesA, &na);
        if (error == 0) error = ReadPiece(hb, COMPARE_PIECE, bytesB, &nb);
        if (error != 0 || na != nb || MemCompare(bytesA, bytesB, na) != 0) break;
        if (na == 0) {
            *pbSame = 1;
            break;
        }
    }
    CloseHandle(hb);
    CloseHandle(ha);
    return error;
}
