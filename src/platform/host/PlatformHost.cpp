// The platform boundary on the host: each primitive is a call into the bound simulated PC, which
// traces it. Without a bound machine, reads give all ones, interrupts return with the carry flag
// set, and everything else does nothing.
#include <algorithm>
#include <cstring>

#include "machine/Machine.h"
#include "platform/PLATFORM.h"
#include "platform/host/HostBinding.h"

namespace z7x {
namespace {
Machine* g_machine = nullptr;
}  // namespace

void bind_machine(Machine* machine) {
    g_machine = machine;
}
Machine* bound_machine() {
    return g_machine;
}

}  // namespace z7x

using z7x::g_machine;

uint8_t PortIn(uint16_t port) {
    return g_machine ? g_machine->in8(port) : 0xFF;
}
void PortOut(uint16_t port, uint8_t value) {
    if (g_machine) g_machine->out8(port, value);
}
uint16_t PortInW(uint16_t port) {
    return g_machine ? g_machine->in16(port) : 0xFFFF;
}
void PortOutW(uint16_t port, uint16_t value) {
    if (g_machine) g_machine->out16(port, value);
}

uint8_t MemReadB(uint16_t segment, uint16_t offset) {
    return g_machine ? g_machine->read8(z7x::real_address(segment, offset)) : 0xFF;
}
void MemWriteB(uint16_t segment, uint16_t offset, uint8_t value) {
    if (g_machine) g_machine->write8(z7x::real_address(segment, offset), value);
}
uint16_t MemReadW(uint16_t segment, uint16_t offset) {
    uint8_t low = MemReadB(segment, offset);
    uint8_t high = MemReadB(segment, static_cast<uint16_t>(offset + 1));
    return static_cast<uint16_t>(low | (high << 8));
}
void MemWriteW(uint16_t segment, uint16_t offset, uint16_t value) {
    MemWriteB(segment, offset, static_cast<uint8_t>(value));
    MemWriteB(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

// A block that runs past offset FFFFh wraps to offset 0 of the same segment, as a
// segment-override string move does: it is copied in at most two pieces.
void MemCopyTo(uint16_t segment, uint16_t offset, const void* source, uint16_t count) {
    if (!g_machine || !source || count == 0) return;
    const auto* from = static_cast<const uint8_t*>(source);
    const size_t first = std::min<size_t>(count, 0x10000 - offset);
    g_machine->write_block(z7x::real_address(segment, offset), from, first);
    if (first < count)
        g_machine->write_block(z7x::real_address(segment, 0), from + first, count - first);
}
void MemCopyFrom(void* destination, uint16_t segment, uint16_t offset, uint16_t count) {
    if (!destination || count == 0) return;
    auto* to = static_cast<uint8_t*>(destination);
    if (!g_machine) {
        std::memset(to, 0xFF, count);
        return;
    }
    const size_t first = std::min<size_t>(count, 0x10000 - offset);
    g_machine->read_block(z7x::real_address(segment, offset), to, first);
    if (first < count)
        g_machine->read_block(z7x::real_address(segment, 0), to + first, count - first);
}

void NearCopy(void* destination, const void* source, size_t count) {
    auto* to = static_cast<uint8_t*>(destination);
    const auto* from = static_cast<const uint8_t*>(source);
    for (size_t i = 0; i < count; ++i) to[i] = from[i];  // byte by byte, as REP MOVSB
}
void NearFill(void* destination, uint8_t value, size_t count) {
    auto* to = static_cast<uint8_t*>(destination);
    for (size_t i = 0; i < count; ++i) to[i] = value;
}

void CallInterrupt(int vector, INTREGS* regs) {
    if (!regs) return;
    if (!g_machine) {
        regs->cflag = 1;  // nothing answers: every function fails
        return;
    }
    z7x::CpuRegs r;
    r.ax = regs->ax, r.bx = regs->bx, r.cx = regs->cx, r.dx = regs->dx;
    r.si = regs->si, r.di = regs->di, r.bp = regs->bp, r.es = regs->es, r.ds = regs->ds;
    r.carry = regs->cflag != 0;
    r.zero = regs->zflag != 0;
    g_machine->interrupt(vector, r);
    regs->ax = r.ax, regs->bx = r.bx, regs->cx = r.cx, regs->dx = r.dx;
    regs->si = r.si, regs->di = r.di, regs->bp = r.bp, regs->es = r.es, regs->ds = r.ds;
    regs->cflag = r.carry ? 1 : 0;
    regs->zflag = r.zero ? 1 : 0;
}

void DisableInterrupts(void) {
    if (g_machine) g_machine->set_interrupts_enabled(false);
}
void EnableInterrupts(void) {
    if (g_machine) g_machine->set_interrupts_enabled(true);
}

int PlatformMayAllocate(void) {
    return g_machine ? g_machine->take_heap_allocation() : 1;
}
