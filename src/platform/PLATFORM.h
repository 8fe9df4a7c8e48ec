// The platform boundary: the PC itself, as a real-mode program reaches it -- I/O ports, memory
// by segment and offset, software interrupts, and the interrupt flag.
//
// The program and its run-time library (src/runtime) stand on these functions alone. In the DOS
// build each is an instruction or two (src/platform/dos); on the host each is a call into the
// simulated PC (src/platform/host).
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
// Copies and fills within the program's own memory, in ascending byte order (a copy onto an
// overlapping later part of its source repeats the source's first bytes): one string
// instruction on the DOS target.
void NearCopy(void* destination, const void* source, size_t count);
void NearFill(void* destination, uint8_t value, size_t count);

// A real-mode far pointer, as the video BIOS hands one out (ES:BP of function 1130h).
struct FARPTR {
    uint16_t segment, offset;
};

// ---- Software interrupts -----------------------------------------------------------------
// Register values in and out: 10h (video BIOS), 16h (keyboard BIOS), 21h (DOS), 7Ah. Data an
// interrupt takes by address (DS:DX, ES:DI, ES:BP) lies in the PC's megabyte.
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

// ---- Test hook -----------------------------------------------------------------------------
// Whether the runtime's heap may hand out the block it is asked for. Always 1 in the DOS build;
// the host build lets a test make the N-th allocation and every later one fail (--fault=heap:N).
int PlatformMayAllocate(void);

#endif
