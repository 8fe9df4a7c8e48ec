// The DOS side of the platform boundary: each primitive is the real-mode instruction itself.
//
// FS is the scratch segment register for memory outside the program's data segment: the
// compiled code never uses it, and it is loaded afresh on every access. Offsets are 16 bits,
// so a string move that runs past FFFFh wraps to offset 0 of the same segment.
#include <stddef.h>

#include "platform/PLATFORM.h"

// ---- I/O ports ---------------------------------------------------------------------------

uint8_t PortIn(uint16_t port) {
    uint8_t value;
    asm volatile("inb %w1, %b0" : "=a"(value) : "Nd"(port));
    return value;
}

void PortOut(uint16_t port, uint8_t value) {
    asm volatile("outb %b0, %w1" : : "a"(value), "Nd"(port));
}

uint16_t PortInW(uint16_t port) {
    uint16_t value;
    asm volatile("inw %w1, %w0" : "=a"(value) : "Nd"(port));
    return value;
}

void PortOutW(uint16_t port, uint16_t value) {
    asm volatile("outw %w0, %w1" : : "a"(value), "Nd"(port));
}

// ---- Real-mode memory --------------------------------------------------------------------
// The offset goes in BX, a base register of 16-bit addressing.

uint8_t MemReadB(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%%bx), %b0"
                 : "=q"(value)
                 : "r"(segment), "b"(offset)
                 : "memory");
    return value;
}

void MemWriteB(uint16_t segment, uint16_t offset, uint8_t value) {
    asm volatile("movw %w0, %%fs\n\tmovb %b2, %%fs:(%%bx)"
                 :
                 : "r"(segment), "b"(offset), "q"(value)
                 : "memory");
}

uint16_t MemReadW(uint16_t segment, uint16_t offset) {
    uint16_t value;
    asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%%bx), %w0"
                 : "=r"(value)
                 : "r"(segment), "b"(offset)
                 : "memory");
    return value;
}

void MemWriteW(uint16_t segment, uint16_t offset, uint16_t value) {
    asm volatile("movw %w0, %%fs\n\tmovw %w2, %%fs:(%%bx)"
                 :
                 : "r"(segment), "b"(offset), "r"(value)
                 : "memory");
}

// Program memory is DS:SI for a source, ES:DI for a destination; ES is the data segment too
// except while it points at the far block.
void MemCopyTo(uint16_t segment, uint16_t offset, const void* source, uint16_t count) {
    uint32_t di = offset, si = (uint32_t)(uintptr_t)source, cx = count;
    asm volatile(
        "pushw %%es\n\t"
        "movw %w3, %%es\n\t"
        "rep movsb (%%si), %%es:(%%di)\n\t"
        "popw %%es"
        : "+D"(di), "+S"(si), "+c"(cx)
        : "r"(segment)
        : "memory");
}

void MemCopyFrom(void* destination, uint16_t segment, uint16_t offset, uint16_t count) {
    uint32_t di = (uint32_t)(uintptr_t)destination, si = offset, cx = count;
    asm volatile(
        "movw %w3, %%fs\n\t"
        "rep movsb %%fs:(%%si), %%es:(%%di)"
        : "+D"(di), "+S"(si), "+c"(cx)
        : "r"(segment)
        : "memory");
}

// The data segment's own blocks: ES is DS here. CX counts at most FFFFh bytes a pass.
void NearCopy(void* destination, const void* source, size_t count) {
    uint32_t di = (uint32_t)(uintptr_t)destination, si = (uint32_t)(uintptr_t)source;
    while (count > 0) {
        uint32_t cx = count > 0xFFFF ? 0xFFFF : count;
        count -= cx;
        asm volatile("rep movsb (%%si), %%es:(%%di)" : "+D"(di), "+S"(si), "+c"(cx) : : "memory");
    }
}

void NearFill(void* destination, uint8_t value, size_t count) {
    uint32_t di = (uint32_t)(uintptr_t)destination;
    while (count > 0) {
        uint32_t cx = count > 0xFFFF ? 0xFFFF : count;
        count -= cx;
        asm volatile("rep stosb %%al, %%es:(%%di)" : "+D"(di), "+c"(cx) : "a"(value) : "memory");
    }
}

// ---- Software interrupts -----------------------------------------------------------------

// START.S stores the registers at these offsets.
static_assert(offsetof(INTREGS, ax) == 0 && offsetof(INTREGS, bx) == 2);
static_assert(offsetof(INTREGS, cx) == 4 && offsetof(INTREGS, dx) == 6);
static_assert(offsetof(INTREGS, si) == 8 && offsetof(INTREGS, di) == 10);
static_assert(offsetof(INTREGS, bp) == 12 && offsetof(INTREGS, es) == 14);
static_assert(offsetof(INTREGS, ds) == 16);
static_assert(offsetof(INTREGS, cflag) == 20 && offsetof(INTREGS, zflag) == 24);

// The vector in EAX, regs in EDX.
extern "C" __attribute__((regparm(2))) void DosInterrupt(uint32_t vector, INTREGS* regs);

void CallInterrupt(int vector, INTREGS* regs) {
    DosInterrupt((uint8_t)vector, regs);
}

// ---- Interrupt flag ----------------------------------------------------------------------

void DisableInterrupts(void) {
    asm volatile("cli" : : : "memory");
}

void EnableInterrupts(void) {
    asm volatile("sti" : : : "memory");
}

// ---- Test hook -----------------------------------------------------------------------------

int PlatformMayAllocate(void) {
    return 1;  // on a real PC an allocation fails only when the heap is full
}
