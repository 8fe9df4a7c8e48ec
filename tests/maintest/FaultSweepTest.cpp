// Every bit of every tested register broken in turn, every memory segment and every palette
// entry: the diagnostic that covers it must fail on exactly the testable bits and pass on the
// others. The testable bits are those of the board's register map as the diagnostics know it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/maintest/DiagnosticsFixture.h"

namespace z7x::maintest_test {
namespace {

// A run of registers and, per register, the bits whose fault must be found.
struct TestedRegisters {
    const char* name;
    RegBlock block;
    unsigned first;
    std::vector<uint16_t> detectable;  // per register from `first`
    Diagnostic diagnostic;
    int width;           // 8 or 16 bits
    const char* prefix;  // how the report begins
    const char* label;   // then this, or the index in hex when null
};

// The masks of the tests, less the bits they force on (GC 0Bh bit 0), for 8-bit registers;
// every bit of a graphics-engine word, whose read-back is compared unmasked.
const TestedRegisters kRegisters[] = {
    {"misc", RegBlock::Misc, 0, {0xEF}, MISCRegisterTest, 8, " MISC. Register R/W Error : W ", ""},
    {"seq",
     RegBlock::Seq,
     0,
     {0x03, 0x3D, 0x0F, 0x3F, 0x0E},
     SEQRegisterTest,
     8,
     " SEQ. Register R/W Error : W ",
     ""},
    {"attr",
     RegBlock::Attr,
     0,
     {0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
      0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0xEF, 0xFF, 0x3F, 0x0F, 0x0F},
     ATTRegisterTest,
     8,
     " ATT. Register R/W Error : Index ",
     nullptr},
    {"crtc",
     RegBlock::Crtc,
     0,
     {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x3F, 0x7F, 0xFF,
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xEF, 0xFF},
     CRTCRegisterTest,
     8,
     " CRTC Register R/W Error : Index ",
     nullptr},
    {"crtc ext",
     RegBlock::Crtc,
     0x81,
     {0x3B, 0x1F, 0x3F},
     CRTCRegisterTest,
     8,
     " CRTC Register R/W Error : Index ",
     nullptr},
    {"crtc enable",
     RegBlock::Crtc,
     0xFF,
     {0x01},
     CRTCRegisterTest,
     8,
     " CRTC Register R/W Error : Index ",
     nullptr},
    {"gc",
     RegBlock::Gc,
     0,
     {0x0F, 0x0F, 0x0F, 0x1F, 0x03, 0x7B, 0x0F, 0x0F},
     R3CERegisterTest,
     8,
     " 3CE Register R/W Error : ",
     nullptr},
    {"gc protect",
     RegBlock::Gc,
     0xFF,
     {0x07},
     R3CERegisterTest,
     8,
     " 3CE Register R/W Error : ",
     nullptr},
    {"gc ext",
     RegBlock::Gc,
     0x09,
     {0xFA, 0xFF, 0xBE, 0x00, 0xF7, 0xF6, 0xFF, 0x9F, 0x9F, 0xFF, 0xFF, 0xFE, 0xE7, 0x77, 0xFE,
      0xC3, 0xFF, 0x1F},
     R3CERegisterTest,
     8,
     " 3CE Register R/W Error : ",
     nullptr},
    {"ge-c6", RegBlock::GeC6, 0, {0xFFFF}, RegGETest, 16, " GE Register R/W Error : ", "23c6"},
    {"ge-c4", RegBlock::GeC4, 0, std::vector<uint16_t>(15, 0xFFFF), RegGETest, 16,
     " GE Register R/W Error : ", "23c4"},
    {"ge-cc", RegBlock::GeCC, 0, std::vector<uint16_t>(12, 0xFFFF), RegGETest, 16,
     " GE Register R/W Error : ", "23cc"},
};

std::string Hex(unsigned v) {
    char b[8];
    std::snprintf(b, sizeof b, "%x", v);
    return b;
}

TEST(FaultSweep, EveryTestableRegisterBitIsFoundAndNoOtherFails) {
    int tried = 0, found = 0, untestable = 0, passed = 0;
    for (ChipModel chip : {ChipModel::Z7710, ChipModel::Z7730}) {
        for (const TestedRegisters& r : kRegisters) {
            // The chips differ only in where the engine answers.
            if (chip == ChipModel::Z7730 && r.diagnostic != RegGETest) continue;
            for (size_t n = 0; n < r.detectable.size(); ++n) {
                unsigned index = r.first + static_cast<unsigned>(n);
                for (int bit = 0; bit < r.width; ++bit) {
                    uint16_t bits = static_cast<uint16_t>(1u << bit);
                    SCOPED_TRACE(std::string(ChipName(chip)) + " " + r.name + " index " +
                                 Hex(index) + " bit " + std::to_string(bit));
                    BoardConfig faults;
                    faults.reg_faults.push_back(r.width == 16
                                                    ? RegFault{r.block, index, 0, bits}
                                                    : RegFault{r.block, index, uint8_t(bits), 0});
                    DiagnosticRun run({chip, 512u << 10},
                                      faults);  // the smallest board clears fastest
                    run.Run(r.diagnostic);
                    if (r.detectable[n] & bits) {
                        ++tried;
                        bool failed = run.Title() == "Some Register Test : FAIL ";
                        found += failed;
                        EXPECT_TRUE(failed);
                        std::string begins = r.prefix + (r.label ? r.label : Hex(index));
                        EXPECT_EQ(run.Report().rfind(begins, 0), 0u) << run.Report();
                    } else {
                        ++untestable;
                        bool ok = run.Title() == "Some Register Test : SUCC ";
                        passed += ok;
                        EXPECT_TRUE(ok) << run.Report();
                    }
                }
            }
        }
    }
    std::printf("register bit faults: %d tried, %d found; %d untestable bits, %d of them pass\n",
                tried, found, untestable, passed);
}

TEST(FaultSweep, EveryMemorySegmentOfEveryBoardIsFound) {
    for (uint32_t vram : {512u << 10, 1u << 20, 2u << 20, 4u << 20}) {
        int segments = static_cast<int>(vram >> 16);
        for (int s = 0; s < segments; ++s) {
            SCOPED_TRACE(std::to_string(vram >> 10) + "K segment " + std::to_string(s));
            BoardConfig faults;
            faults.vram_fault_segments = {s};
            DiagnosticRun run({ChipModel::Z7730, vram}, faults);
            run.Run(MemoryTest);
            std::string entry = " Memory R/W Error : Seg " + Hex(s) + " , Offset 0";
            EXPECT_EQ(run.Report(), entry + entry + "\n");
        }
    }
}

// Each entry with a fault in another component and bit: every one of the eighteen is seen.
TEST(FaultSweep, EveryPaletteEntryIsFound) {
    for (int e = 0; e < 256; ++e) {
        SCOPED_TRACE("entry " + std::to_string(e));
        BoardConfig faults;
        faults.dac_faults = {{e, e % 3, static_cast<uint8_t>(1u << (e / 3 % 6))}};
        DiagnosticRun run({ChipModel::Z7710, 512u << 10}, faults);
        run.Run(RAMDACTest);
        std::string entry = " RAMDAC R/W Error : Entry " + Hex(e);
        EXPECT_EQ(run.Report(), entry + entry + "\n");
    }
}

}  // namespace
}  // namespace z7x::maintest_test
