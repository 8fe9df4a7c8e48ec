// The start-up routines: chip and memory detection, the argument helpers, the memory check of
// the extended modes and the mode-test titles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/CATALOG.h"
#include "shell/MMODE.h"
#include "runtime/CSTRING.h"
#include "tests/support/SimPc.h"

namespace z7x::test {
namespace {

TEST(StartUp, UpperCaseChangesOnlyLowerCaseLetters) {
    const std::pair<std::string, std::string> cases[] = {
        {"autotest", "AUTOTEST"},
        {"/na", "/NA"},
        {"MoRe", "MORE"},
        {"a1,b2-z{`@", "A1,B2-Z{`@"},
        {"\xE4\x84x", "\xE4\x84X"},  // bytes above 7Fh stay
        {"", ""},
    };
    for (const auto& [in, out] : cases) {
        unsigned char buffer[32] = {};
        std::memcpy(buffer, in.c_str(), in.size() + 1);
        StrUpper(buffer);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), out) << in;
    }
}

TEST(StartUp, AtoiIsTheLibraryConversionNarrowedTo16Bits) {
    const std::pair<const char*, int> cases[] = {
        {"5", 5},          {"  12", 12}, {"\t+7", 7},     {"-3", -3},        {"0", 0},
        {"abc", 0},        {"", 0},      {"12abc", 12},   {"- 4", 0},        {"32767", 32767},
        {"32768", -32768}, {"65536", 0}, {"70000", 4464}, {"-32769", 32767},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(atoi(reinterpret_cast<const unsigned char*>(in)), out) << in;
    // Any number of digits: the value modulo 65,536. 10^20 mod 65536 = 0 (2^16 divides 10^20).
    EXPECT_EQ(atoi(reinterpret_cast<const unsigned char*>("100000000000000000000")), 0);
    EXPECT_EQ(atoi(reinterpret_cast<const unsigned char*>("100000000000000000001")), 1);
}

// An extended item fits the memory exactly when the video BIOS sets its mode on a board with
// that memory: its title's memory tag does not decide (101h says "Memory 1M" and is set on
// 512 KB).
TEST(StartUp, MemoryRequireAgreesWithTheVideoBios) {
    const uint32_t kSizes[] = {512u << 10, 1u << 20, 2u << 20, 4u << 20};
    for (int ram = 0; ram <= 3; ++ram) {
        SimPc pc([&](MachineConfig& config) { config.board.vram_bytes = kSizes[ram]; });
        for (Window* item : GraphicModeMoreItems) {
            const std::string title = item->GetTitle()->Message;
            const int mode = std::stoi(title.substr(5, 3), nullptr, 16);
            const bool set = int10(0x4F02, static_cast<uint16_t>(mode)).ax == 0x004F;
            EXPECT_EQ(MemoryRequire(item, ram), set ? 1 : 0) << title << ", memory index " << ram;
        }
        for (Window* item : TextModeItems) EXPECT_EQ(MemoryRequire(item, ram), 1);
        for (Window* item : GraphicModeItems) EXPECT_EQ(MemoryRequire(item, ram), 1);
    }
}

// The titles are the catalogue's own, memory tag included.
TEST(StartUp, ModeTitlesCarryTheirMemoryTags) {
    EXPECT_STREQ(GraphicMode101.GetTitle()->Message,
                 "Mode 101  Resolution 640x480    Color 256    Memory 1M");
    EXPECT_STREQ(GraphicMode11A.GetTitle()->Message,
                 "Mode 11A  Resolution 1280x1024  Color 64K    Memory 4M");
    EXPECT_STREQ(GraphicMode120.GetTitle()->Message,
                 "Mode 120  Resolution 1600x1200  Color 256    Memory 2M");
    EXPECT_STREQ(TextMode12.GetTitle()->Message,
                 "Mode 12  Resolution 640x480  Color 16   Memory 1M");
    EXPECT_STREQ(GraphicMode12.GetTitle()->Message,
                 "Mode 12   Resolution 640x480    Color 16     Memory 1M");
}

TEST(StartUp, GetChipTakesEveryChipButTheZ7710ForAZ7730) {
    struct Case {
        ChipModel chip;
        bool no_rom;
        int expected;
    };
    for (const Case& c : {Case{ChipModel::Z7710, false, 0}, Case{ChipModel::Z7730, false, 1},
                          Case{ChipModel::Z7710, true, 1}}) {
        SimPc pc([&](MachineConfig& config) {
            config.board.chip = c.chip;
            config.board.no_rom = c.no_rom;
        });
        EXPECT_EQ(GetChip(), c.expected);
        EXPECT_EQ(iWhatChip, c.expected);
    }
}

TEST(StartUp, GetRamSizeMapsTheSizeCodeAndLeavesTheProtectRegisterOpen) {
    const std::pair<uint8_t, int> cases[] = {{0, 3}, {1, 0}, {2, 1}, {3, 2}, {0xF2, 1}};
    for (const auto& [gc12, index] : cases) {
        SimPc pc;
        pc.board().set_reg(RegBlock::Gc, 0x12, gc12);
        pc.start_trace();
        EXPECT_EQ(GetRAMSize(), index) << int(gc12);
        EXPECT_EQ(iCurrentRAMSize, index);
        EXPECT_EQ(pc.board().reg(RegBlock::Gc, 0xFF), 0x07);
        ASSERT_GE(pc.trace().size(), 2u);
        EXPECT_EQ(pc.trace()[0], "out 3ce ff");
        EXPECT_EQ(pc.trace()[1], "out 3cf 07");
    }
}

}  // namespace
}  // namespace z7x::test
