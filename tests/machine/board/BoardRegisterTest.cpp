// The register read-back diagnostics, done port by port as the program does them, against the
// board: a healthy board of either chip and memory size passes all of them, and a broken bit
// fails exactly the register that carries it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "machine/board/Board.h"

namespace {

using z7x::Board;
using z7x::BoardConfig;
using z7x::ChipModel;
using z7x::RegBlock;
using Failures = std::vector<std::string>;

// Writes test patterns to the registers of a simulated display board through its I/O ports, reads
// them back and lists each mismatch as a short string that names the register in hexadecimal. Each
// routine takes a Board and returns its failures, an empty list meaning a pass, and a table pairs
// the six routines with names so that the tests can loop over them. The board is the shared state:
// routines run one after another on the same one, and much of what they write stays there. A
// healthy board must give empty lists, and a board configured with one register fault only the
// string for that register.
std::string hex(unsigned value) {
    char text[16];
    snprintf(text, sizeof text, "%x", value);
    return text;
}

// The two bytes are complements, so over both passes each bit that a mask keeps is tested once as
// 0 and once as 1.
constexpr uint8_t kPattern[2] = {0x55, 0xAA};

// Miscellaneous Output: write 3C2h, read 3CCh, mask EFh; the second value only after a clean
// first pass.
Failures misc_test(Board& board) {
    Failures failures;
    // Saved because the patterns change live settings: on a VGA, bit 0 of this register selects
    // the 3Dx port addresses, and AAh clears it. The attribute and CRTC routines use 3DAh and
    // 3D4h, so they depend on the write-back at the end.
    const uint8_t saved = board.in8(0x3CC);
    for (uint8_t value : kPattern) {
        const uint8_t temp = value & 0xEF;
        board.out8(0x3C2, temp);
        const uint8_t temp1 = board.in8(0x3CC);
        // Bit 4 is left out of the comparison, but the message shows the byte as it was read.
        // Pattern 55h goes out as 45h; if bit 5 comes back set, the entry is "misc W 45 R 65".
        if ((temp1 & 0xEF) != temp) failures.push_back("misc W " + hex(temp) + " R " + hex(temp1));
        if (!failures.empty()) break;
    }
    board.out8(0x3C2, saved);
    return failures;
}

// A pass covers all five registers before the failure check, so one list can name several
// registers but none twice. Nothing is restored: after a clean run the registers keep AAh under
// their masks, for example 28h in index 1.
Failures seq_test(Board& board) {
    static constexpr uint8_t kMask[5] = {0x03, 0x3D, 0x0F, 0x3F, 0x0E};
    Failures failures;
    for (uint8_t value : kPattern) {
        for (unsigned index = 0; index < 5; ++index) {
            const uint8_t temp = value & kMask[index];
            board.out8(0x3C4, static_cast<uint8_t>(index));
            board.out8(0x3C5, temp);
            const uint8_t temp1 = board.in8(0x3C5);
            if ((temp1 & kMask[index]) != temp) failures.push_back("seq " + hex(index));
        }
        if (!failures.empty()) break;
    }
    return failures;
}

Failures attr_test(Board& board) {
    static constexpr uint8_t kMask[0x15] = {0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
                                            0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
                                            0x3F, 0x3F, 0xEF, 0xFF, 0x3F, 0x0F, 0x0F};
    Failures failures;
    for (uint8_t value : kPattern) {
        for (unsigned index = 0; index < 0x15; ++index) {
            const uint8_t temp = value & kMask[index];
            // On a VGA, port 3C0h takes index and data in turn, and reading 3DAh makes the next
            // write an index. Without this read, the index written at the end of the previous
            // round would leave the port waiting for data, and the next index would land in a
            // register.
            board.in8(0x3DA);
            board.out8(0x3C0, static_cast<uint8_t>(index));
            board.out8(0x3C0, temp);
            board.in8(0x3DA);
            // Both index writes stay below 20h, so bit 5 is clear, which on a VGA gives the
            // processor access to the palette registers.
            board.out8(0x3C0, static_cast<uint8_t>(index));
            if ((board.in8(0x3C1) & kMask[index]) != temp) failures.push_back("attr " + hex(index));
        }
        if (!failures.empty()) break;
    }
    return failures;
}

// Both patterns run whatever fails, so a bad register can appear twice in the list.
Failures crtc_test(Board& board) {
    static constexpr uint8_t kMask[0x19] = {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F,
                                            0xFF, 0x3F, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                            0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xEF, 0xFF};
    static constexpr uint8_t kExtMask[3] = {0x3B, 0x1F, 0x3F};
    Failures failures;
    for (uint8_t value : kPattern) {
        // On a VGA, bit 7 of register 11h guards registers 00h to 07h. The AAh pass leaves that
        // bit set, so without this step a second run on the same board would find them locked.
        // Within a pass 11h comes after 00h to 07h, so setting the bit there does not disturb
        // them.
        board.out8(0x3D4, 0x11);
        board.out8(0x3D5, board.in8(0x3D5) & 0x7F);  // Disable CRTC write protection
        for (unsigned index = 0; index < 0x19; ++index) {
            const uint8_t temp = value & kMask[index];
            board.out8(0x3D4, static_cast<uint8_t>(index));
            board.out8(0x3D5, temp);
            if ((board.in8(0x3D5) & kMask[index]) != temp) failures.push_back("crtc " + hex(index));
        }
    }
    // Only bit 0 of index FFh has to read back as 1. It is set before 81h to 83h are tested and is
    // not put back.
    board.out8(0x3D4, 0xFF);
    board.out8(0x3D5, 0x01);
    if (!(board.in8(0x3D5) & 0x01)) failures.push_back("crtc ff");
    for (uint8_t value : kPattern) {
        for (unsigned i = 0; i < 3; ++i) {
            const uint8_t temp = value & kExtMask[i];
            board.out8(0x3D4, static_cast<uint8_t>(0x81 + i));
            board.out8(0x3D5, temp);
            if ((board.in8(0x3D5) & kExtMask[i]) != temp)
                failures.push_back("crtc " + hex(0x81 + i));
        }
    }
    return failures;
}

// Registers 09h to 1Ah are saved and put back, while 00h to 07h keep the masked AAh and FFh keeps
// 07h. There is no early exit, so the restore also runs after failures.
Failures gc_test(Board& board) {
    static constexpr uint8_t kMask[8] = {0x0F, 0x0F, 0x0F, 0x1F, 0x03, 0x7B, 0x0F, 0x0F};
    // Indices 09h-1Ah: mask and forced bits.
    static constexpr uint8_t kExtMask[18] = {0xFA, 0xFF, 0xBF, 0x00, 0xF7, 0xF6, 0xFF, 0x9F, 0x9F,
                                             0xFF, 0xFF, 0xFE, 0xE7, 0x77, 0xFE, 0xC3, 0xFF, 0x1F};
    // Bit 0 of register 0Bh is sent as 1 with both patterns, giving 15h and ABh.
    static constexpr uint8_t kExtOr[18] = {0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Failures failures;
    for (uint8_t value : kPattern) {
        for (unsigned index = 0; index < 8; ++index) {
            const uint8_t temp = value & kMask[index];
            board.out8(0x3CE, static_cast<uint8_t>(index));
            board.out8(0x3CF, temp);
            if ((board.in8(0x3CF) & kMask[index]) != temp) failures.push_back("gc " + hex(index));
        }
    }
    board.out8(0x3CE, 0xFF);
    board.out8(0x3CF, 0x07);
    if ((board.in8(0x3CF) & 0x07) != 0x07) failures.push_back("gc ff");
    // Filled before the extended pattern loop, or the restore would write patterns back. Slot i
    // belongs to register 09h + i.
    uint8_t saved[18];
    for (unsigned i = 0; i < 18; ++i) {
        board.out8(0x3CE, static_cast<uint8_t>(0x09 + i));
        saved[i] = board.in8(0x3CF);
    }
    for (uint8_t value : kPattern) {
        for (unsigned i = 0; i < 18; ++i) {
            const uint8_t temp = (value & kExtMask[i]) | kExtOr[i];
            board.out8(0x3CE, static_cast<uint8_t>(0x09 + i));
            board.out8(0x3CF, temp);
            // The value read gets the same mask and forced bits, so bits outside the mask do not
            // count. Register 0Ch has mask 00h: it is sent zero and passes whatever it returns.
            const uint8_t read = (board.in8(0x3CF) & kExtMask[i]) | kExtOr[i];
            if (read != temp) failures.push_back("gc " + hex(0x09 + i));
        }
    }
    for (unsigned i = 0; i < 18; ++i) {
        board.out8(0x3CE, static_cast<uint8_t>(0x09 + i));
        board.out8(0x3CF, saved[i]);
    }
    return failures;
}

// The value read is compared whole, so bits that a mask removes must read as 0. For register 6 of
// the C4h port, 6555h is sent as 6055h, and a reply of 6155h fails.
Failures ge_test(Board& board) {
    static constexpr uint16_t kC4Mask[15] = {0xF7FF, 0xF7FF, 0xF7FF, 0xF7FF, 0xFFFF,
                                             0xF7FF, 0xF0FF, 0xF0FF, 0xF0FF, 0xF0FF,
                                             0xF0FF, 0xF0FF, 0xF7FF, 0xF7FF, 0xF0FF};
    static constexpr uint16_t kCCMask[12] = {0xF007, 0xF7FF, 0xF7FF, 0xF03F, 0xF03F, 0xF0FF,
                                             0xF0FF, 0xF0FF, 0xF0FF, 0xF0FF, 0xF0FF, 0xF7FF};
    static constexpr uint16_t kValues[2] = {0x0555, 0x0AAA};
    Failures failures;
    board.out8(0x3CE, 0xFF);
    board.out8(0x3CF, 0x07);
    board.out8(0x3CE, 0x15);
    board.out8(0x3CF, 0x00);
    // The ports are formed by OR with C4h, C6h and CCh, so the low byte of the base must be zero.
    // The Z7730 supplies the high byte in graphics register 22h; the failure labels say 23 for
    // either chip.
    uint16_t base = 0x2300;
    if (board.chip() == ChipModel::Z7730) {
        board.out8(0x3CE, 0x22);
        base = static_cast<uint16_t>(board.in8(0x3CF) << 8);
    }
    // Both passes send the same 5555h, so a register that misreads it each time is listed twice.
    for (int pass = 0; pass < 2; ++pass) {
        board.out16(base | 0xC6, 0x5555);
        if (board.in16(base | 0xC6) != 0x5555) failures.push_back("23c6");
    }
    const auto indexed = [&](uint16_t port, const uint16_t* mask, unsigned count,
                             const char* label) {
        for (uint16_t value : kValues)
            for (unsigned n = 0; n < count; ++n) {
                // The top four bits carry the register number, and each mask keeps them: register
                // Bh of the CCh port gets B555h, then B2AAh.
                const uint16_t word = static_cast<uint16_t>(((n << 12) | value) & mask[n]);
                board.out16(port, word);
                // The read must directly follow its own write, because no separate step selects
                // the register that the port returns.
                if (board.in16(port) != word) failures.push_back(std::string(label) + " " + hex(n));
            }
    };
    indexed(base | 0xC4, kC4Mask, 15, "23c4");
    indexed(base | 0xCC, kCCMask, 12, "23cc");
    return failures;
}

struct Diagnostic {
    const char* name;
    Failures (*run)(Board&);
};
constexpr Diagnostic kDiagnostics[] = {{"misc", misc_test}, {"seq", seq_test}, {"attr", attr_test},
                                       {"crtc", crtc_test}, {"gc", gc_test},   {"ge", ge_test}};

BoardConfig config_for(ChipModel chip, uint32_t vram) {
    BoardConfig config;
    config.chip = chip;
    config.vram_bytes = vram;
    return config;
}

TEST(BoardRegisters, HealthyBoardPassesEveryDiagnosticOnBothChips) {
    for (ChipModel chip : {ChipModel::Z7710, ChipModel::Z7730})
        for (uint32_t vram : {512u << 10, 4u << 20}) {
            Board board(config_for(chip, vram));
            for (const Diagnostic& diagnostic : kDiagnostics) {
                // Twice: a diagnostic must also pass after another run has left its values.
                for (int run = 0; run < 2; ++run)
                    EXPECT_EQ(diagnostic.run(board), Failures{})
                        << diagnostic.name << " on "
                        << (chip == ChipModel::Z7730 ? "Z7730" : "Z7710") << " run " << run;
            }
        }
}

TEST(BoardRegisters, GcExtendedRegistersKeepTheirValuesAcrossTheGcTest) {
    Board board(config_for(ChipModel::Z7730, 2u << 20));
    // 6Bh differs from both patterns, so a missing restore would show. Register 12h is not set
    // here; its 03h is what the new board starts with.
    board.set_reg(RegBlock::Gc, 0x13, 0x6B);
    gc_test(board);
    EXPECT_EQ(board.reg(RegBlock::Gc, 0x13), 0x6B);
    EXPECT_EQ(board.reg(RegBlock::Gc, 0x12), 0x03);
}

// A broken bit fails the one diagnostic and register that carries it.
TEST(BoardRegisters, RegisterFaultFailsExactlyThatRegister) {
    struct Case {
        RegBlock block;
        unsigned index;
        uint16_t bits;
        const char* diagnostic;
        std::string expected;
    };
    // For the byte registers, each chosen bit lies inside the mask its routine uses. The 0100h of
    // GeC4 register 6 lies outside mask F0FFh and is still caught, since words are compared whole.
    const Case cases[] = {
        {RegBlock::Misc, 0, 0x20, "misc", "misc W 45 R 65"},
        {RegBlock::Seq, 2, 0x04, "seq", "seq 2"},
        {RegBlock::Attr, 0x12, 0x20, "attr", "attr 12"},
        {RegBlock::Crtc, 0x0A, 0x01, "crtc", "crtc a"},
        {RegBlock::Crtc, 0x82, 0x10, "crtc", "crtc 82"},
        {RegBlock::Gc, 0x05, 0x40, "gc", "gc 5"},
        {RegBlock::Gc, 0x16, 0x01, "gc", "gc 16"},
        {RegBlock::GeC4, 6, 0x0100, "ge", "23c4 6"},
        {RegBlock::GeCC, 11, 0x8000, "ge", "23cc b"},
        {RegBlock::GeC6, 0, 0x0001, "ge", "23c6"},
    };
    for (const Case& c : cases) {
        for (ChipModel chip : {ChipModel::Z7710, ChipModel::Z7730}) {
            BoardConfig config = config_for(chip, 1u << 20);
            const bool ge =
                c.block == RegBlock::GeC4 || c.block == RegBlock::GeCC || c.block == RegBlock::GeC6;
            // The fault has separate byte and word fields, and the one that does not apply stays
            // 0. A byte could not hold 0100h or 8000h.
            config.reg_faults.push_back({c.block, c.index, static_cast<uint8_t>(ge ? 0 : c.bits),
                                         static_cast<uint16_t>(ge ? c.bits : 0)});
            Board board(config);
            for (const Diagnostic& diagnostic : kDiagnostics) {
                const Failures failures = diagnostic.run(board);
                if (std::string(diagnostic.name) != c.diagnostic) {
                    EXPECT_EQ(failures, Failures{}) << c.expected << " in " << diagnostic.name;
                    continue;
                }
                // An empty list would slip through the loop below unchecked. The loop accepts
                // repeats, since some routines go on after a failure.
                ASSERT_FALSE(failures.empty()) << c.expected;
                for (const std::string& failure : failures) EXPECT_EQ(failure, c.expected);
            }
        }
    }
}

}  // namespace
