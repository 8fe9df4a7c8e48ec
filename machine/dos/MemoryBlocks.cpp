// DOS memory blocks over conventional memory: a chain of memory control blocks (one paragraph
// each, before the block it describes: 'M', or 'Z' for the last; the owner's PSP, 0 when free;
// the size in paragraphs) from the first program segment up to A000h. Allocation is first fit,
// as DOS does by default; free neighbours are joined as the chain is walked.
#include <cstring>

#include "machine/dos/Dos.h"

namespace z7x {

namespace {

constexpr uint16_t kFirstMcb = Dos::kFirstProgramSegment - 1;

struct Mcb {
    uint8_t type;  // 'M' or 'Z'
    uint16_t owner;
    uint16_t size;
};

uint32_t at(uint16_t segment) {
    return static_cast<uint32_t>(segment) << 4;
}

Mcb read_mcb(Machine& m, uint16_t segment) {
    uint32_t a = at(segment);
    return {m.read8(a), static_cast<uint16_t>(m.read8(a + 1) | (m.read8(a + 2) << 8)),
            static_cast<uint16_t>(m.read8(a + 3) | (m.read8(a + 4) << 8))};
}

void write_mcb(Machine& m, uint16_t segment, const Mcb& mcb) {
    uint32_t a = at(segment);
    m.write8(a, mcb.type);
    m.write8(a + 1, static_cast<uint8_t>(mcb.owner));
    m.write8(a + 2, static_cast<uint8_t>(mcb.owner >> 8));
    m.write8(a + 3, static_cast<uint8_t>(mcb.size));
    m.write8(a + 4, static_cast<uint8_t>(mcb.size >> 8));
    for (uint32_t i = 5; i < 16; ++i) m.write8(a + i, 0);
}

bool valid(const Mcb& mcb) {
    return mcb.type == 'M' || mcb.type == 'Z';
}

uint16_t next_of(uint16_t segment, const Mcb& mcb) {
    return static_cast<uint16_t>(segment + 1 + mcb.size);
}

// Joins the free blocks that follow a free block into it.
void join_free(Machine& m, uint16_t segment, Mcb& mcb) {
    while (mcb.owner == 0 && mcb.type == 'M') {
        Mcb next = read_mcb(m, next_of(segment, mcb));
        if (!valid(next) || next.owner != 0) break;
        mcb.size = static_cast<uint16_t>(mcb.size + 1 + next.size);
        mcb.type = next.type;
    }
    write_mcb(m, segment, mcb);
}

// Cuts a block to `paragraphs`, the rest becoming a free block of its own (when there is room
// for its control block).
void split(Machine& m, uint16_t segment, Mcb& mcb, uint16_t paragraphs) {
    if (mcb.size > paragraphs) {
        Mcb rest{mcb.type, 0, static_cast<uint16_t>(mcb.size - paragraphs - 1)};
        write_mcb(m, static_cast<uint16_t>(segment + 1 + paragraphs), rest);
        mcb.type = 'M';
        mcb.size = paragraphs;
    }
    write_mcb(m, segment, mcb);
}

}  // namespace

bool Dos::place_program(uint16_t psp, uint16_t paragraphs) {
    if (psp < kFirstProgramSegment || psp >= kMemoryTop ||
        static_cast<uint32_t>(psp) + paragraphs > kMemoryTop)
        return false;
    Machine& m = machine_;
    if (psp > kFirstProgramSegment)  // memory below the program stays free
        write_mcb(m, kFirstMcb, {'M', 0, static_cast<uint16_t>(psp - kFirstProgramSegment - 1)});
    uint32_t end = static_cast<uint32_t>(psp) + paragraphs;
    if (end + 1 >= kMemoryTop) {
        write_mcb(m, static_cast<uint16_t>(psp - 1),
                  {'Z', psp, static_cast<uint16_t>(kMemoryTop - psp)});
    } else {
        write_mcb(m, static_cast<uint16_t>(psp - 1), {'M', psp, paragraphs});
        write_mcb(m, static_cast<uint16_t>(end),
                  {'Z', 0, static_cast<uint16_t>(kMemoryTop - end - 1)});
    }
    psp_ = psp;
    return true;
}

void Dos::allocate(CpuRegs& regs) {
    Machine& m = machine_;
    uint16_t largest = 0;
    uint16_t segment = kFirstMcb;
    for (int guard = 0; guard < 0x10000; ++guard) {
        Mcb mcb = read_mcb(m, segment);
        if (!valid(mcb)) break;
        if (mcb.owner == 0) {
            join_free(m, segment, mcb);
            if (mcb.size >= regs.bx) {
                mcb.owner = psp_;
                split(m, segment, mcb, regs.bx);
                regs.ax = static_cast<uint16_t>(segment + 1);
                regs.carry = false;
                return;
            }
            if (mcb.size > largest) largest = mcb.size;
        }
        if (mcb.type == 'Z') {
            regs.ax = doserr::kNoMemory;
            regs.bx = largest;
            regs.carry = true;
            return;
        }
        segment = next_of(segment, mcb);
    }
    regs.ax = doserr::kArenaTrashed;
    regs.carry = true;
}

void Dos::release(CpuRegs& regs) {
    uint16_t segment = static_cast<uint16_t>(regs.es - 1);
    Mcb mcb = read_mcb(machine_, segment);
    if (regs.es <= kFirstProgramSegment - 1 || !valid(mcb)) {
        regs.ax = doserr::kInvalidBlock;
        regs.carry = true;
        return;
    }
    mcb.owner = 0;
    write_mcb(machine_, segment, mcb);
    regs.carry = false;
}

void Dos::resize(CpuRegs& regs) {
    Machine& m = machine_;
    uint16_t segment = static_cast<uint16_t>(regs.es - 1);
    Mcb mcb = read_mcb(m, segment);
    if (regs.es <= kFirstProgramSegment - 1 || !valid(mcb)) {
        regs.ax = doserr::kInvalidBlock;
        regs.carry = true;
        return;
    }
    // What the block could reach: itself and the free blocks right after it.
    uint32_t reach = mcb.size;
    Mcb grown = mcb;
    while (grown.type == 'M') {
        uint16_t next_segment = static_cast<uint16_t>(segment + 1 + reach);
        Mcb next = read_mcb(m, next_segment);
        if (!valid(next) || next.owner != 0) break;
        reach += 1 + next.size;
        grown.type = next.type;
    }
    if (regs.bx > reach) {
        regs.ax = doserr::kNoMemory;
        regs.bx = static_cast<uint16_t>(reach);
        regs.carry = true;
        return;
    }
    grown.size = static_cast<uint16_t>(reach);
    split(m, segment, grown, regs.bx);
    regs.carry = false;
}

}  // namespace z7x
