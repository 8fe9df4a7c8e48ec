#include "runtime/CONSOLE.h"

#include <stdarg.h>

#include "runtime/DOSCALL.h"
#include "runtime/FORMAT.h"

enum {
    TEXT_SEGMENT = 0xB800,
    PAGE_COLUMNS = 80,
    PAGE_ROWS = 25,
    BIOS_DATA = 0x0040,
    BDA_ROWS = 0x84,  // rows on the screen minus one
    STDOUT = 1,
    STDOUT_CHUNK = 256
};

static uint8_t gConsoleAttribute = 0x07;

int ConsoleGetch(void) {
    INTREGS r = {};
    r.ax = 0x0700;
    DosCall(&r);
    return RegLow(r.ax);
}

// The on-page part of one row of a rectangle: its first column and its number of cells, 0 when
// the row lies off the page.
static int OnPage(int row, int left, int right, int* first) {
    if (row < 1 || row > PAGE_ROWS) return 0;
    *first = left < 1 ? 1 : left;
    int last = right > PAGE_COLUMNS ? PAGE_COLUMNS : right;
    return last >= *first ? last - *first + 1 : 0;
}

static uint16_t CellOffset(int col, int row) {
    return (uint16_t)(((row - 1) * PAGE_COLUMNS + col - 1) * 2);
}

void ConsoleSaveRect(int left, int top, int right, int bottom, unsigned char* buffer) {
    if (!buffer || left > right || top > bottom) return;
    const int width = right - left + 1;
    for (int row = top; row <= bottom; row++) {
        unsigned char* line = buffer + (row - top) * width * 2;
        for (int i = 0; i < width; i++) line[2 * i] = ' ', line[2 * i + 1] = 0x07;
        int first;
        int n = OnPage(row, left, right, &first);
        if (n > 0)
            MemCopyFrom(line + (first - left) * 2, TEXT_SEGMENT, CellOffset(first, row),
                        (uint16_t)(n * 2));
    }
}

void ConsoleRestoreRect(int left, int top, int right, int bottom, const unsigned char* buffer) {
    if (!buffer || left > right || top > bottom) return;
    const int width = right - left + 1;
    for (int row = top; row <= bottom; row++) {
        const unsigned char* line = buffer + (row - top) * width * 2;
        int first;
        int n = OnPage(row, left, right, &first);
        if (n > 0)
            MemCopyTo(TEXT_SEGMENT, CellOffset(first, row), line + (first - left) * 2,
                      (uint16_t)(n * 2));
    }
}

static void Video(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
    INTREGS r = {};
    r.ax = ax, r.bx = bx, r.cx = cx, r.dx = dx;
    CallInterrupt(0x10, &r);
}

// The screen's size and the active page, from the video BIOS.
struct SCREEN {
    int Columns, Rows;
    uint8_t Page;
};

static SCREEN Screen(void) {
    INTREGS r = {};
    r.ax = 0x0F00;
    CallInterrupt(0x10, &r);
    SCREEN s = {RegHigh(r.ax), MemReadB(BIOS_DATA, BDA_ROWS) + 1, RegHigh(r.bx)};
    return s;
}

void ConsoleClear(void) {
    SCREEN s = Screen();
    Video(0x0600, RegMake(0x07, 0), 0, RegMake((uint8_t)(s.Rows - 1), (uint8_t)(s.Columns - 1)));
    Video(0x0200, RegMake(s.Page, 0), 0, 0);
}

void ConsoleWrite(const char* text) {
    if (!text) return;
    SCREEN s = Screen();
    INTREGS r = {};
    r.ax = 0x0300;
    r.bx = RegMake(s.Page, 0);
    CallInterrupt(0x10, &r);
    int row = RegHigh(r.dx), col = RegLow(r.dx);
    for (const char* p = text; *p; p++) {
        const uint8_t ch = (uint8_t)*p;
        int repeat = 1;  // a tab writes blanks up to the next multiple of eight columns
        if (ch == '\t') repeat = 8 - col % 8;
        for (; repeat > 0; repeat--) {
            if (ch == '\a') {
            } else if (ch == '\b') {
                if (col > 0) col--;
            } else if (ch == '\r') {
                col = 0;
            } else if (ch == '\n') {
                row++;
            } else {
                Video(RegMake(0x09, ch == '\t' ? ' ' : ch), RegMake(s.Page, gConsoleAttribute), 1,
                      0);
                if (++col >= s.Columns) {
                    col = 0;
                    row++;
                }
            }
            if (row >= s.Rows) {
                Video(0x0601, RegMake(gConsoleAttribute, 0), 0,
                      RegMake((uint8_t)(s.Rows - 1), (uint8_t)(s.Columns - 1)));
                row = s.Rows - 1;
            }
            Video(0x0200, RegMake(s.Page, 0), 0, RegMake((uint8_t)row, (uint8_t)col));
        }
    }
}

void ConsoleSetAttribute(uint8_t attribute) {
    gConsoleAttribute = attribute;
}

void ResetConsole(void) {
    gConsoleAttribute = 0x07;
}

// Standard output: characters gathered and handed to DOS a chunk at a time.
struct STDOUTSINK {
    FORMATSINK Sink;
    uint16_t Used;
    char Chunk[STDOUT_CHUNK];
};

static void FlushStdout(STDOUTSINK* out) {
    uint16_t segment = TransferSegment();
    if (out->Used > 0 && segment != 0) {
        MemCopyTo(segment, 0, out->Chunk, out->Used);
        INTREGS r = {};
        r.ax = 0x4000;
        r.bx = STDOUT;
        r.cx = out->Used;
        r.ds = segment;
        DosCall(&r);
    }
    out->Used = 0;
}

static void PutStdout(FORMATSINK* sink, char c) {
    STDOUTSINK* out = (STDOUTSINK*)sink;
    if (out->Used + 2 > STDOUT_CHUNK) FlushStdout(out);
    if (c == '\n') out->Chunk[out->Used++] = '\r';
    out->Chunk[out->Used++] = c;
}

int ConsolePrintf(const char* format, ...) {
    if (!format) return 0;
    STDOUTSINK out;
    out.Sink.Put = PutStdout;
    out.Used = 0;
    va_list args;
    va_start(args, format);
    int n = FormatTo(&out.Sink, format, args);
    va_end(args);
    FlushStdout(&out);
    return n;
}
