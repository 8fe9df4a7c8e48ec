/*
 * Walks the bytes of one instruction, gathering prefixes in whatever order they come, until a MOVS
 * or STOS opcode completes the result or another byte rejects it; no state outlives the call.
 */
#include "machine/cpu/StringInstruction.h"

namespace z7x {

std::optional<RepeatedString> decode_repeated_string(const uint8_t* bytes, size_t available) {
    constexpr size_t kMaxPrefixes = 4;
    RepeatedString s;
    bool repeat = false, operand32 = false;
    // Index 4 is still read, so an opcode after four prefixes is accepted; after a fifth prefix,
    // or when the bytes run out first, the loop ends in nullopt.
    for (size_t i = 0; i < available && i <= kMaxPrefixes; ++i) {
        switch (bytes[i]) {
            case 0xF2:  // REPNE repeats MOVS and STOS as REP does
            case 0xF3:
                repeat = true;
                continue;
            case 0x26:
                s.source = SegmentRegister::Es;
                continue;
            case 0x2E:
                s.source = SegmentRegister::Cs;
                continue;
            case 0x36:
                s.source = SegmentRegister::Ss;
                continue;
            case 0x3E:
                s.source = SegmentRegister::Ds;
                continue;
            case 0x64:
                s.source = SegmentRegister::Fs;
                continue;
            case 0x65:
                s.source = SegmentRegister::Gs;
                continue;
            case 0x66:
                operand32 = true;
                continue;
            case 0xA4:
            case 0xA5:
            case 0xAA:
            case 0xAB: {
                if (!repeat) return std::nullopt;
                const uint8_t op = bytes[i];
                s.move = op == 0xA4 || op == 0xA5;
                // The opcode's low bit picks byte or wider elements, and 66h matters only for the
                // wider: F3 66 A5 gives 4 bytes, F3 66 A4 gives 1.
                s.element = (op & 1) == 0 ? 1 : operand32 ? 4 : 2;
                s.length = static_cast<unsigned>(i + 1);
                return s;
            }
            default:  // another instruction, LOCK, or 32-bit addressing (67h)
                return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace z7x
