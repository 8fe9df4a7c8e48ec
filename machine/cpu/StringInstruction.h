// A repeated string store or move (REP STOS, REP MOVS) read from the bytes at an address: the
// one loop of a real-mode program that the processor does as a whole, as a block write to the
// board or a memory move, instead of one step per element.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace z7x {

enum class SegmentRegister { Es, Cs, Ss, Ds, Fs, Gs };

struct RepeatedString {
    bool move = false;     // MOVS (DS:SI or the override to ES:DI); else STOS (AL/AX/EAX)
    unsigned element = 1;  // bytes per step: 1, 2 or 4
    SegmentRegister source = SegmentRegister::Ds;
    unsigned length = 0;  // bytes of the instruction, prefixes included
};

// The instruction at `bytes` (at most `available` of them) when it is a repeated MOVS or STOS
// with 16-bit addressing; nullopt for anything else (another instruction, a LOCK prefix, the
// address-size prefix, more than four prefixes).
std::optional<RepeatedString> decode_repeated_string(const uint8_t* bytes, size_t available);

}  // namespace z7x
