// DOS memory blocks over conventional memory: a chain of memory control blocks (one paragraph
// each, before the block it describes: 'M', or 'Z' for the last; the owner's PSP, 0 when free;
// the size in paragraphs) from the first program segment up to A000h. Allocation is first fit,
// as DOS does by default; free neighbours are joined as the chain is walked.
//
// The chain lies in memory that any program can write. Each block must lie wholly below A000h
// and begin right after the one before, so a walk only moves up and ends; a block that breaks
// this (a wrong type, a size that reaches past the end or wraps back) means the chain is
// destroyed, and DOS answers error 7 rather than walk it.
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

// The segment after a block, without wrapping at 64 K paragraphs.
uint32_t end_of(uint16_t segment, const Mcb& mcb) {
    return static_cast<uint32_t>(segment) + 1 + mcb.size;
}

// Whether the block at `segment` is one of a sound chain: 'M' followed by another block below
// the end of memory, or 'Z' ending at most there.
bool sound(uint16_t segment, const Mcb& mcb) {
    if (mcb.type == 'Z') return end_of(segment, mcb) <= Dos::kMemoryTop;
    return mcb.type == 'M' && end_of(segment, mcb) < Dos::kMemoryTop;
}

// Reads the block that follows a sound 'M' block; false when it is not sound.
bool next_block(Machine& m, uint16_t& segment, Mcb& mcb) {
    segment = static_cast<uint16_t>(end_of(segment, mcb));
    mcb = read_mcb(m, segment);
    return sound(segment, mcb);
}

// Joins the free blocks that follow a free block into it; false when the chain is destroyed.
bool join_free(Machine& m, uint16_t segment, Mcb& mcb) {
    bool ok = true;
    while (mcb.owner == 0 && mcb.type == 'M') {
        uint16_t next_segment = segment;
        Mcb next = mcb;
        if (!next_block(m, next_segment, next)) {
            ok = false;
            break;
        }
        if (next.owner != 0) break;
        mcb.size = static_cast<uint16_t>(mcb.size + 1 + next.size);
        mcb.type = next.type;
    }
    write_mcb(m, segment, mcb);
    return ok;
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

void fail(CpuRegs& regs, uint16_t error) {
    regs.ax = error;
    regs.carry = true;
}

// Walks the chain to the block of `es` (the segment after its MCB): 0 with its MCB in `mcb`, or
// the DOS error of the walk (a paragraph that is no block of the chain, a chain destroyed).
uint16_t find_block(Machine& m, uint16_t es, Mcb& mcb) {
    uint16_t segment = kFirstMcb;
    mcb = read_mcb(m, segment);
    if (!sound(segment, mcb)) return doserr::kArenaTrashed;
    for (;;) {
        if (segment + 1 == es) return 0;
        if (mcb.type == 'Z' || segment + 1 > es) return doserr::kInvalidBlock;
        if (!next_block(m, segment, mcb)) return doserr::kArenaTrashed;
    }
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
    Mcb mcb = read_mcb(m, segment);
    if (!sound(segment, mcb)) return fail(regs, doserr::kArenaTrashed);
    for (;;) {
        if (mcb.owner == 0) {
            if (!join_free(m, segment, mcb)) return fail(regs, doserr::kArenaTrashed);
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
            regs.bx = largest;
            return fail(regs, doserr::kNoMemory);
        }
        if (!next_block(m, segment, mcb)) return fail(regs, doserr::kArenaTrashed);
    }
}

void Dos::release(CpuRegs& regs) {
    Mcb mcb{};
    if (const uint16_t error = find_block(machine_, regs.es, mcb)) return fail(regs, error);
    mcb.owner = 0;
    write_mcb(machine_, static_cast<uint16_t>(regs.es - 1), mcb);
    regs.carry = false;
}

void Dos::resize(CpuRegs& regs) {
    Machine& m = machine_;
    const uint16_t segment = static_cast<uint16_t>(regs.es - 1);
    Mcb mcb{};
    if (const uint16_t error = find_block(m, regs.es, mcb)) return fail(regs, error);
    // What the block could reach: itself and the free blocks right after it.
    Mcb grown = mcb, last = mcb;
    uint16_t last_segment = segment;
    while (last.type == 'M') {
        if (!next_block(m, last_segment, last)) return fail(regs, doserr::kArenaTrashed);
        if (last.owner != 0) break;
        grown.size = static_cast<uint16_t>(end_of(last_segment, last) - segment - 1);
        grown.type = last.type;
    }
    if (regs.bx > grown.size) {
        regs.bx = grown.size;
        return fail(regs, doserr::kNoMemory);
    }
    split(m, segment, grown, regs.bx);
    regs.carry = false;
}

}  // namespace z7x
