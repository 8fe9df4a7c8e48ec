// The board's reported timing: hand-programmed registers, and every VESA mode and refresh code
// encoded as a timing table, programmed through the ports and measured back.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "machine/board/VideoClock.h"
#include "machine/display/Display.h"
#include "machine/bios/StandardTimings.h"
#include "tests/machine/VgaCrtcValues.h"

namespace z7x {
namespace {

BoardConfig config_for(ChipModel chip) {
    BoardConfig c;
    c.chip = chip;
    c.vram_bytes = 4u << 20;
    return c;
}

// The CRTC and clock values of VGA modes 03h and 12h, set raw.
void set_vga(Board& b, bool text) {
    for (unsigned i = 0; i < 25; ++i)
        b.set_reg(RegBlock::Crtc, i, text ? test::kCrtc03[i] : test::kCrtc12[i]);
    b.set_reg(RegBlock::Misc, 0, text ? 0x67 : 0xE3);
    b.set_reg(RegBlock::Seq, 1, text ? 0x00 : 0x01);
    b.set_reg(RegBlock::Attr, 0x10, text ? 0x0C : 0x01);
}

struct HandCase {
    const char* what;
    bool text;
    std::vector<std::pair<unsigned, uint8_t>> crtc;  // changes to the VGA values
    uint8_t misc_clock;                              // Miscellaneous Output bits 3-2
    uint8_t synth_n, synth_mp;
    uint8_t seq1_or;
    double hfreq_khz, vfreq_hz;
    bool interlaced;
};

TEST(Timing, HandProgrammedRegisters) {
    const HandCase cases[] = {
        {"mode 12h: 25.175 MHz, 8 dots", false, {}, 0, 0, 0, 0, 31.469, 59.94, false},
        {"mode 03h: 28.322 MHz, 9 dots", true, {}, 1, 0, 0, 0, 31.469, 70.09, false},
        {"halved dot clock", false, {}, 0, 0, 0, 0x08, 15.734, 29.97, false},
        // 14.31818 * 88 / (7 * 2) = 90.0 MHz over 100 x 8.
        {"synthesiser", false, {}, 2, 87, 0x46, 0, 112.50, 214.29, false},
        {"synthesiser, select 3", false, {}, 3, 87, 0x46, 0, 112.50, 214.29, false},
        // Horizontal total 0x15F + 5 = 356 characters.
        {"horizontal total bit 8", false, {{0x82, 0x01}}, 0, 0, 0, 0, 8.839, 16.84, false},
        // Vertical total 0x60B + 2 = 1549 lines.
        {"vertical total bit 10", false, {{0x83, 0x01}}, 0, 0, 0, 0, 31.469, 20.316, false},
        // 0x30B + 2 = 781 lines.
        {"vertical total bits 8 and 9", false, {{0x07, 0x21}}, 0, 0, 0, 0, 31.469, 40.293, false},
        {"interlaced: field rate", false, {{0x81, 0x02}}, 0, 0, 0, 0, 31.469, 59.883, true},
    };
    for (const HandCase& c : cases) {
        SCOPED_TRACE(c.what);
        Board b(config_for(ChipModel::Z7730));
        set_vga(b, c.text);
        for (auto [index, value] : c.crtc) b.set_reg(RegBlock::Crtc, index, value);
        b.set_reg(RegBlock::Misc, 0,
                  uint8_t((b.reg(RegBlock::Misc, 0) & 0xF3) | c.misc_clock << 2));
        b.set_reg(RegBlock::Seq, 1, b.reg(RegBlock::Seq, 1) | c.seq1_or);
        if (c.synth_n || c.synth_mp) {
            // The synthesiser is reached through palette index 3 with 18h bit 7 set.
            b.out8(0x3CE, 0xFF);
            b.out8(0x3CF, 0x07);
            b.out8(0x3CE, 0x18);
            b.out8(0x3CF, 0x80);
            b.out8(0x3C8, 3);
            b.out8(0x3C9, c.synth_n);
            b.out8(0x3C9, c.synth_mp);
            b.out8(0x3CF, 0x00);
            ASSERT_EQ(b.synth_n(), c.synth_n);
        }
        const Timing t = timing(b);
        EXPECT_NEAR(t.hfreq_khz, c.hfreq_khz, 0.01);
        EXPECT_NEAR(t.vfreq_hz, c.vfreq_hz, 0.01);
        EXPECT_EQ(t.interlaced, c.interlaced);
    }
}

TEST(Timing, Z7710HasNoHorizontalTotalBit9) {
    for (ChipModel chip : {ChipModel::Z7710, ChipModel::Z7730}) {
        Board b(config_for(chip));
        set_vga(b, false);
        b.set_reg(RegBlock::Crtc, 0x80, 0x01);
        const double expected = chip == ChipModel::Z7730 ? 25175.0 / (612 * 8) : 31.469;
        EXPECT_NEAR(timing(b).hfreq_khz, expected, 0.01) << int(chip);
    }
}

// The nominal vertical rate the refresh listing names for a code, per horizontal resolution.
double nominal_rate(int hres, int code) {
    if (hres == 640) return (const double[]){60, 72, 75, 75}[code];
    if (hres == 800) return (const double[]){56, 60, 72, 75}[code];
    return (const double[]){87, 60, 72, 75}[code];
}

// Power-on board with the mode's memory layout set the way the video BIOS sets a VESA mode.
void set_vesa_layout(Board& b, const VesaMode& m) {
    b.set_reg(RegBlock::Attr, 0x10, 0x01);
    b.set_reg(RegBlock::Attr, 0x12, 0x0F);
    b.set_reg(RegBlock::Seq, 1, 0x01);
    b.set_reg(RegBlock::Gc, 0x05, 0x00);
    b.set_reg(RegBlock::Gc, 0x0F, m.bpp == 4 ? 0x00 : 0x01);
}

TEST(Timing, EveryModeAndCodeRoundTripsThroughTheTable) {
    for (ChipModel chip : {ChipModel::Z7710, ChipModel::Z7730}) {
        for (const VesaMode& m : vesa_modes()) {
            for (int code = 0; code < 4; ++code) {
                const StandardTiming& st = standard_timing(m.width, code);
                SCOPED_TRACE(testing::Message() << (chip == ChipModel::Z7710 ? "Z7710" : "Z7730")
                                                << " mode " << std::hex << m.number << std::dec
                                                << " code " << code << " " << st.name);
                Board b(config_for(chip));
                set_vesa_layout(b, m);
                if (chip == ChipModel::Z7710) {
                    // The Z7710's table does not program the DAC; its BIOS does.
                    b.out8(0x3CE, 0xFF);
                    b.out8(0x3CF, 0x07);
                    b.out8(0x3CE, 0x18);
                    b.out8(0x3CF, 0x80);
                    b.out8(0x3C6, dac_format_for(m.bpp));
                    b.out8(0x3CF, 0x00);
                    b.out8(0x3CE, 0xFF);
                    b.out8(0x3CF, 0x00);
                }
                apply_crtc_table(b, chip, crtc_table(chip, m.number, st));
                const Timing t = timing(b);
                EXPECT_EQ(t.interlaced, st.interlaced);
                EXPECT_NEAR(t.vfreq_hz, nominal_rate(m.width, code),
                            0.02 * nominal_rate(m.width, code));
                EXPECT_NEAR(t.hfreq_khz, st.hfreq_khz(), 0.01 * st.hfreq_khz());
                const Geometry g = geometry(b);
                EXPECT_TRUE(g.graphics);
                EXPECT_EQ(g.width, m.width);
                EXPECT_EQ(g.height, m.height);
                EXPECT_EQ(g.bpp, m.bpp);
                // The loader leaves the locks as it found them.
                EXPECT_EQ(b.reg(RegBlock::Gc, 0xFF), 0x00);
                EXPECT_EQ(b.reg(RegBlock::Crtc, 0xFF), 0x00);
            }
        }
    }
}

TEST(Timing, StandardTimingsAreConsistent) {
    for (const StandardTiming& t : standard_timings()) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(t.hactive + t.hfront + t.hsync + t.hback, t.htotal);
        EXPECT_EQ(t.vactive + t.vfront + t.vsync + t.vback, t.vtotal);
        // The half line of an interlaced frame.
        if (t.interlaced) {
            EXPECT_EQ(t.vtotal % 2, 1);
        }
    }
    // What the refresh codes offer must fall on 8-pixel character cells.
    for (int hres : {640, 800, 1024, 1280, 1600})
        for (int code = 0; code < 8; ++code) {
            const StandardTiming& t = standard_timing(hres, code);
            SCOPED_TRACE(t.name);
            EXPECT_EQ(t.hactive, hres);
            EXPECT_EQ(&t, &standard_timing(hres, code & 3));
            for (int v : {t.hactive, t.hfront, t.hsync, t.hback}) EXPECT_EQ(v % 8, 0);
        }
}

// Modelines of the formula as its widely used reference calculator prints them:
// pixel MHz, h active / sync start / sync end / total, v likewise.
TEST(Timing, GtfMatchesKnownResults) {
    struct Known {
        int h, v;
        double rate, mhz;
        int hss, hse, ht, vss, vse, vt;
    };
    const Known known[] = {
        {800, 600, 60, 38.22, 832, 912, 1024, 601, 604, 622},
        {1024, 768, 60, 64.11, 1080, 1184, 1344, 769, 772, 795},
        {1280, 1024, 60, 108.88, 1360, 1496, 1712, 1025, 1028, 1060},
        {1600, 1200, 75, 205.99, 1720, 1896, 2192, 1201, 1204, 1253},
    };
    for (const Known& k : known) {
        const StandardTiming t = gtf_timing("known", k.h, k.v, k.rate, false);
        SCOPED_TRACE(testing::Message() << k.h << "x" << k.v << "@" << k.rate);
        EXPECT_NEAR(t.pixel_khz / 1000, k.mhz, 0.005);
        EXPECT_EQ(t.hactive + t.hfront, k.hss);
        EXPECT_EQ(t.hactive + t.hfront + t.hsync, k.hse);
        EXPECT_EQ(t.htotal, k.ht);
        EXPECT_EQ(t.vactive + t.vfront, k.vss);
        EXPECT_EQ(t.vactive + t.vfront + t.vsync, k.vse);
        EXPECT_EQ(t.vtotal, k.vt);
    }
}

// Published GTF worked results are not at hand for these rates; the formula's fixed points are:
// the refresh rate it was asked for, the 8 % sync, the 550 us vertical sync plus back porch.
TEST(Timing, GtfTimingsKeepTheFormulasConstraints) {
    for (const StandardTiming& t : standard_timings()) {
        if (std::string(t.name).find("GTF") == std::string::npos) continue;
        SCOPED_TRACE(t.name);
        const double rate =
            std::stod(std::string(t.name).substr(std::string(t.name).find('@') + 1));
        EXPECT_NEAR(t.vfreq_hz(), rate, 0.01);
        EXPECT_NEAR(double(t.hsync) / t.htotal, 0.08, 8.0 / t.htotal);
        const double line_us = 1000.0 / t.hfreq_khz();
        const int f = t.interlaced ? 2 : 1;
        EXPECT_NEAR((t.vsync + t.vback) / f * line_us, 550, line_us);
        EXPECT_EQ(t.vfront / f, 1);
        EXPECT_EQ(t.vsync / f, 3);
        EXPECT_EQ(t.htotal % 16, t.hactive % 16);
    }
}

// The published rows are data/timings.csv's, number for number.
TEST(Timing, PublishedTimingsMatchTheCsv) {
    std::ifstream csv(std::string(Z7X_SOURCE_DIR) + "/data/timings.csv");
    ASSERT_TRUE(csv.good());
    std::string line;
    std::getline(csv, line);  // header
    int rows = 0;
    while (std::getline(csv, line)) {
        std::stringstream in(line);
        std::string name, field;
        std::getline(in, name, ',');
        std::vector<std::string> f;
        for (int i = 0; i < 14 && std::getline(in, field, ','); ++i) f.push_back(field);
        ASSERT_EQ(f.size(), 14u) << line;
        const StandardTiming* t = nullptr;
        for (const StandardTiming& s : standard_timings())
            if (name == s.name) t = &s;
        ASSERT_NE(t, nullptr) << name;
        SCOPED_TRACE(name);
        EXPECT_EQ(t->pixel_khz, std::stod(f[0]));
        const int numbers[] = {t->hactive, t->hfront, t->hsync, t->hback, t->htotal,
                               t->vactive, t->vfront, t->vsync, t->vback, t->vtotal};
        for (int i = 0; i < 10; ++i) EXPECT_EQ(numbers[i], std::stoi(f[size_t(i) + 1])) << i;
        EXPECT_EQ(t->hsync_positive, f[11] == "+");
        EXPECT_EQ(t->vsync_positive, f[12] == "+");
        EXPECT_EQ(t->interlaced, f[13] == "1");
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

TEST(Timing, SynthesiserValuesComeClosest) {
    for (double mhz : {25.175, 65.0, 135.0, 236.25, 405.0}) {
        const SynthValues v = synth_values_for(mhz);
        EXPECT_NE(v.n, 0) << mhz;  // the loader skips a zero N
        EXPECT_NEAR(synth_mhz(v.n, v.mp), mhz, mhz * 0.002) << mhz;
    }
}

// The search tries only the settings next to the exact quotient; trying every one of them (the
// oracle here) finds the same, the first of equals included: the frequencies of the standard
// timings, ones that two settings give exactly, and the ends of the range.
TEST(Timing, SynthesiserSearchFindsWhatTryingEverySettingFinds) {
    auto every_setting = [](double mhz) {
        SynthValues best{1, 0};
        double best_error = 1e300;
        for (int p = 0; p < 4; ++p)
            for (int m = 0; m < 64; ++m)
                for (int n = 1; n < 256; ++n) {
                    const uint8_t mp = uint8_t(m | p << 6);
                    const double error = std::fabs(synth_mhz(uint8_t(n), mp) - mhz);
                    if (error < best_error) best_error = error, best = {uint8_t(n), mp};
                }
        return best;
    };
    std::vector<double> frequencies = {0.001, 0.05,  1.0,   25.175, 28.322, 40.0,   65.0,  75.0,
                                       108.0, 135.0, 202.5, 236.25, 405.0,  3665.0, 5000.0};
    for (int p = 0; p < 4; ++p)
        for (int m = 0; m < 64; m += 9)
            for (int n = 1; n < 256; n += 31)
                frequencies.push_back(synth_mhz(uint8_t(n), uint8_t(m | p << 6)));
    for (double mhz : frequencies) {
        const SynthValues want = every_setting(mhz), got = synth_values_for(mhz);
        EXPECT_EQ(got.n, want.n) << mhz;
        EXPECT_EQ(got.mp, want.mp) << mhz;
    }
}

}  // namespace
}  // namespace z7x
