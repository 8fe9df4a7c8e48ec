#include <gtest/gtest.h>

#include "maintest/MAINTEST.h"
#include "tests/support/SimPc.h"

using namespace z7x;
using z7x::test::SimPc;

TEST(RomCheckSum, SumsThe32KbIntoSixteenBits) {
    struct Case {
        const char* name;
        std::vector<uint8_t> rom;
        bool no_rom;
        int expected;
    };
    std::vector<uint8_t> ramp(0x8000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>(i);
    // Single bytes at the first and the last offset of the 32 KB.
    std::vector<uint8_t> first(0x8000, 0), last(0x8000, 0);
    first[0] = 0x5C;
    last[0x7FFF] = 0xAB;
    const Case cases[] = {
        {"all FFh", std::vector<uint8_t>(0x8000, 0xFF), false, 0x8000},
        {"all zero", std::vector<uint8_t>(0x8000, 0x00), false, 0},
        {"no ROM reads FFh", {}, true, 0x8000},
        {"a byte ramp wraps modulo 65536", ramp, false, (128 * 0x7F80) & 0xFFFF},
        {"the first byte counts", first, false, 0x5C},
        {"the last byte counts", last, false, 0xAB},
    };
    for (const Case& c : cases) {
        SimPc pc([&](MachineConfig& m) {
            m.board.rom_image = c.rom;
            m.board.no_rom = c.no_rom;
        });
        EXPECT_EQ(ROMCheckSum(), c.expected) << c.name;
    }
}

TEST(RomCheckSum, RunsWithInterruptsDisabled) {
    SimPc pc;
    pc.start_trace();
    ROMCheckSum();
    EXPECT_EQ(pc.trace(), (std::vector<std::string>{"cli", "sti"}));
    EXPECT_TRUE(pc.machine().interrupts_enabled());
}
