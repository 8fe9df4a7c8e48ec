// The platform boundary: every operation through which the program reaches the PC it runs on.
//
// The program (everything in src/ but src/platform/host) calls these functions and nothing else
// of the host, apart from a small C library subset (<string.h>, <ctype.h>, <stdlib.h>
// conversions, <stdio.h> snprintf/vsnprintf into its own buffers, <stdarg.h>, <stdint.h>).
// On a real DOS build these map onto port instructions, far pointers and INT calls; on the host
// they reach the simulated PC (src/platform/host).
#ifndef Z7X_PLATFORM_H
#define Z7X_PLATFORM_H

#include <stddef.h>
#include <stdint.h>

// ---- I/O ports ---------------------------------------------------------------------------
// A word written to an index port puts the low byte on that port and the high byte on the next.
uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);
uint16_t PortInW(uint16_t port);
void PortOutW(uint16_t port, uint16_t value);

// ---- Real-mode memory (segment:offset; linear address = segment * 16 + offset) --------------
uint8_t MemReadB(uint16_t segment, uint16_t offset);
void MemWriteB(uint16_t segment, uint16_t offset, uint8_t value);
uint16_t MemReadW(uint16_t segment, uint16_t offset);  // little-endian, low byte at offset
void MemWriteW(uint16_t segment, uint16_t offset, uint16_t value);
// Block copies between the program's own memory and segment:offset, as a segment-override
// string move does. A block never crosses the end of the 64 KB segment: callers split it.
void MemCopyTo(uint16_t segment, uint16_t offset, const void* source, uint16_t count);
void MemCopyFrom(void* destination, uint16_t segment, uint16_t offset, uint16_t count);

// A real-mode far pointer, as the video BIOS hands one out (ES:BP of function 1130h).
struct FARPTR {
    uint16_t segment, offset;
};

// ---- Software interrupts -----------------------------------------------------------------
// Register values in and out. Supported vectors: 10h (video BIOS), 16h (keyboard BIOS),
// 21h (DOS; the code page query AX = 6601h) and 7Ah. For 10h AX = 1130h the font address
// comes back in ES:BP.
struct INTREGS {
    uint16_t ax, bx, cx, dx;
    uint16_t si, di, bp;
    uint16_t es, ds;
    int cflag;  // carry flag: non-zero when set
    int zflag;  // zero flag: non-zero when set (INT 16h AH=01h: set when no key is waiting)
};
void CallInterrupt(int vector, INTREGS* regs);

// Helpers for the 8-bit halves of a 16-bit register.
inline uint8_t RegHigh(uint16_t r) {
    return (uint8_t)(r >> 8);
}
inline uint8_t RegLow(uint16_t r) {
    return (uint8_t)(r & 0xFF);
}
inline uint16_t RegMake(uint8_t high, uint8_t low) {
    return (uint16_t)((high << 8) | low);
}

// ---- Interrupt flag ----------------------------------------------------------------------
void DisableInterrupts(void);  // CLI
void EnableInterrupts(void);   // STI

// ---- Keyboard ----------------------------------------------------------------------------
// BIOS keyboard read (INT 16h AH=00h) and status (AH=01h) are reached with CallInterrupt.
// ConsoleGetch: console character read without echo; an extended key gives 0 on one call and
// its scan code on the next.
int ConsoleGetch(void);

// ---- Text console on the 80 x 25 page (1-based columns and rows) ---------------------------
// Rectangle save and restore: two bytes per cell (character, attribute), row by row.
void ConsoleSaveRect(int left, int top, int right, int bottom, unsigned char* buffer);
void ConsoleRestoreRect(int left, int top, int right, int bottom, const unsigned char* buffer);
void ConsoleClear(void);                    // blank page, cursor to the top left corner
void ConsoleWrite(const char* text);        // direct string write at the cursor, console attribute
int ConsolePrintf(const char* format, ...)  // formatted write to standard output through DOS
    __attribute__((format(printf, 1, 2)));

// ---- Time of day -------------------------------------------------------------------------
struct TIMEOFDAY {
    int hour, minute, second, hundredths;
};
void GetTimeOfDay(TIMEOFDAY* time);

// ---- DOS text files ----------------------------------------------------------------------
// Text semantics: a CR before an LF is dropped on reading, an LF is written as CR LF, and a
// Ctrl-Z (1Ah) ends the text on reading. Names are DOS paths ("c:\autoexec.bat", "z10.log").
struct DOSFILE;
DOSFILE* DosOpen(const char* name, const char* mode);  // "r" or "w"; null on failure
// Reads one line of at most size - 1 characters, keeping its line feed when it fits, like
// fgets. Returns buffer, or null at the end of the file or on an error.
char* DosGets(char* buffer, int size, DOSFILE* file);
int DosPuts(const char* text, DOSFILE* file);  // 0 on success, non-zero on an error
// DosGets that also tells how many characters it read (zero bytes included): -1 at the end of
// the file or on an error.
int DosReadLine(char* buffer, int size, DOSFILE* file);
// Writes `length` characters (zero bytes included) as text: 0 on success, non-zero on an error.
int DosWrite(const char* data, int length, DOSFILE* file);
int DosClose(DOSFILE* file);  // 0 on success, non-zero on an error

// Whether a file of that name exists (DOS "get file attributes"): 1 it exists, 0 it does not,
// -1 the drive could not tell. Unlike a failed open, 0 means the file is certainly not there.
int DosFileExists(const char* name);

// Runs a command line through the command interpreter and returns its exit code.
int DosSystem(const char* command);

// Ends the program at once with that exit status.
[[noreturn]] void DosExit(int status);

// ---- Heap --------------------------------------------------------------------------------
void* HeapAlloc(size_t size);  // null when no memory is available
void HeapFree(void* block);

#endif
