#include <gtest/gtest.h>

#include <algorithm>

#include "machine/display/Display.h"
#include "machine/bios/StandardTimings.h"
#include "machine/bios/VideoBios.h"
#include "platform/PLATFORM.h"
#include "tests/support/SimPc.h"

using namespace z7x;
using z7x::test::int10;
using z7x::test::SimPc;

namespace {

void config_4m(MachineConfig& c) {
    c.board.vram_bytes = 4u << 20;
}

uint8_t bda_byte(SimPc& pc, uint32_t a) {
    return pc.machine().conventional_memory()[a];
}

struct ModeCase {
    int mode;
    bool graphics;
    int width, height, bpp, cols, rows;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << std::hex << "mode " << c.mode;
}

class BiosModes : public testing::TestWithParam<ModeCase> {};

}  // namespace

TEST_P(BiosModes, SetsTheModeTheMonitorSees) {
    const ModeCase& c = GetParam();
    SimPc pc(config_4m);
    if (c.mode < 0x100)
        int10(static_cast<uint16_t>(c.mode));
    else
        EXPECT_EQ(int10(0x4F02, static_cast<uint16_t>(c.mode)).ax, 0x004F);
    EXPECT_EQ(pc.bios().current_mode(), c.mode);
    Geometry g = geometry(pc.board());
    EXPECT_EQ(g.graphics, c.graphics);
    EXPECT_EQ(g.width, c.width);
    EXPECT_EQ(g.height, c.height);
    if (c.graphics) {
        EXPECT_EQ(g.bpp, c.bpp);
    } else {
        EXPECT_EQ(g.text_cols, c.cols);
        EXPECT_EQ(g.text_rows, c.rows);
    }
    EXPECT_EQ(bda_byte(pc, bda::kColumns), c.cols);
    EXPECT_EQ(bda_byte(pc, bda::kRows), c.rows - 1);
    EXPECT_EQ(bda_byte(pc, bda::kMode), c.mode & 0xFF);
    // The monochrome modes move the CRT controller and input status 1 to 3Bxh, and say so in
    // the BIOS data area; the other address then reads FFh.
    const bool mono = c.mode == 0x07 || c.mode == 0x0F;
    const uint16_t here = mono ? 0x3B4 : 0x3D4, other = mono ? 0x3D4 : 0x3B4;
    EXPECT_EQ(pc.board().reg(RegBlock::Misc, 0) & 0x01, mono ? 0 : 1);
    EXPECT_EQ(bda_byte(pc, bda::kCrtcBase) | bda_byte(pc, bda::kCrtcBase + 1) << 8, here);
    PortOut(here, 0x01);
    EXPECT_EQ(PortIn(static_cast<uint16_t>(here + 1)), pc.board().reg(RegBlock::Crtc, 0x01));
    PortOut(other, 0x01);
    EXPECT_EQ(PortIn(static_cast<uint16_t>(other + 1)), 0xFF);
    EXPECT_EQ(PortIn(static_cast<uint16_t>(other + 6)), 0xFF);
    Timing t = timing(pc.board());
    EXPECT_GT(t.hfreq_khz, 30.0);
    EXPECT_LT(t.hfreq_khz, 100.0);
    EXPECT_GT(t.vfreq_hz, 40.0);
    EXPECT_LT(t.vfreq_hz, 90.0);
}

INSTANTIATE_TEST_SUITE_P(
    All, BiosModes,
    testing::Values(
        ModeCase{0x00, false, 360, 400, 4, 40, 25}, ModeCase{0x01, false, 360, 400, 4, 40, 25},
        ModeCase{0x02, false, 720, 400, 4, 80, 25}, ModeCase{0x03, false, 720, 400, 4, 80, 25},
        ModeCase{0x04, true, 320, 200, 2, 40, 25}, ModeCase{0x05, true, 320, 200, 2, 40, 25},
        ModeCase{0x06, true, 640, 200, 1, 80, 25}, ModeCase{0x07, false, 720, 400, 4, 80, 25},
        ModeCase{0x0D, true, 320, 200, 4, 40, 25}, ModeCase{0x0E, true, 640, 200, 4, 80, 25},
        ModeCase{0x0F, true, 640, 350, 2, 80, 25},  // planes 0 and 2
        ModeCase{0x10, true, 640, 350, 4, 80, 25}, ModeCase{0x11, true, 640, 480, 4, 80, 30},
        ModeCase{0x12, true, 640, 480, 4, 80, 30}, ModeCase{0x13, true, 320, 200, 8, 40, 25},
        ModeCase{0x50, false, 1056, 400, 4, 132, 25}, ModeCase{0x51, false, 1056, 400, 4, 132, 25},
        ModeCase{0x52, false, 1056, 400, 4, 132, 50}, ModeCase{0x101, true, 640, 480, 8, 80, 30},
        ModeCase{0x102, true, 800, 600, 4, 100, 37}, ModeCase{0x103, true, 800, 600, 8, 100, 37},
        ModeCase{0x104, true, 1024, 768, 4, 128, 48}, ModeCase{0x105, true, 1024, 768, 8, 128, 48},
        ModeCase{0x106, true, 1280, 1024, 4, 160, 64},
        ModeCase{0x107, true, 1280, 1024, 8, 160, 64}, ModeCase{0x110, true, 640, 480, 15, 80, 30},
        ModeCase{0x111, true, 640, 480, 16, 80, 30}, ModeCase{0x112, true, 640, 480, 24, 80, 30},
        ModeCase{0x113, true, 800, 600, 15, 100, 37}, ModeCase{0x114, true, 800, 600, 16, 100, 37},
        ModeCase{0x115, true, 800, 600, 24, 100, 37}, ModeCase{0x116, true, 1024, 768, 15, 128, 48},
        ModeCase{0x117, true, 1024, 768, 16, 128, 48},
        ModeCase{0x118, true, 1024, 768, 24, 128, 48},
        ModeCase{0x119, true, 1280, 1024, 15, 160, 64},
        ModeCase{0x11A, true, 1280, 1024, 16, 160, 64},
        ModeCase{0x120, true, 1600, 1200, 8, 200, 75}));
