// The shipped profile data/z77xx.ini: it is exactly what tools/mkprofile writes, and with it
// every mode and every rate the menus offer reaches the monitor at the rate the menu names.
//
// Set Z7X_PRINT_FIGURES=1 to print the figures as the table of docs/profile.md.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "chip/CRTC.h"
#include "machine/display/Display.h"
#include "machine/bios/StandardTimings.h"
#include "refresh/REFRESH.h"
#include "tests/support/SimPc.h"
#include "tools/MkProfile.h"

using namespace z7x;
using namespace z7x::test;

namespace {

// Read in binary so that line ends are compared as they are. A file that cannot be opened gives an
// empty string, which then fails the comparison with the generator.
std::string shipped_profile() {
    std::ifstream in(std::string(Z7X_SOURCE_DIR) + "/data/z77xx.ini", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ShippedProfile, IsWhatTheGeneratorWrites) {
    EXPECT_EQ(shipped_profile(), profile::make_profile())
        << "run build/mkprofile data/z77xx.ini and commit the result";
}

// The rate items of each resolution in code order, as the menus offer them, and the rate each
// names (0: interlaced).
struct OfferedRate {
    // A code has a meaning only together with hres: code 0 is 60 Hz at 640, 56 Hz at 800 and
    // interlaced at 1024. The pair also selects the standard timing that the result is measured
    // against.
    int hres;
    int code;
    void (*setter)(Window*, int);
    int hz;
};
const OfferedRate kOffered[] = {
    {640, 0, SetRefresh640x60Hz, 60},   {640, 1, SetRefresh640x72Hz, 72},
    {640, 2, SetRefresh640x75Hz, 75},   {800, 0, SetRefresh800x56Hz, 56},
    {800, 1, SetRefresh800x60Hz, 60},   {800, 2, SetRefresh800x72Hz, 72},
    {800, 3, SetRefresh800x75Hz, 75},   {1024, 0, SetRefresh1024xInterLace, 0},
    {1024, 1, SetRefresh1024x60Hz, 60}, {1024, 2, SetRefresh1024x72Hz, 72},
    {1024, 3, SetRefresh1024x75Hz, 75}, {1280, 0, SetRefresh1280xInterLace, 0},
    {1280, 1, SetRefresh1280x60Hz, 60}, {1280, 2, SetRefresh1280x72Hz, 72},
    {1280, 3, SetRefresh1280x75Hz, 75}, {1600, 0, SetRefresh1600xInterLace, 0},
    {1600, 1, SetRefresh1600x60Hz, 60},
};

// Gives a number not used before in this process, from 5001 up, so no two setcrtc calls below get
// the same flags.
int fresh_flags() {
    static int flags = 5000;
    return ++flags;
}

// Each combination of chip, mode and rate gets a new PC with the shipped profile. The menu's
// setter picks the rate, the BIOS sets the mode, setcrtc programs the timing, and the result is
// then worked out from the board's state rather than from the profile text.
TEST(ShippedProfile, EveryModeRunsAtTheRateItsMenuNames) {
    // Being set is enough to print: Z7X_PRINT_FIGURES=0 prints the table as well.
    const bool print = std::getenv("Z7X_PRINT_FIGURES") != nullptr;
    if (print)
        std::printf(
            "| chip | mode | rate | standard timing | hfreq kHz (standard) | vfreq Hz (standard) "
            "|\n|---|---|---|---|---|---|\n");
    const std::string ini = shipped_profile();
    for (ChipModel chip : {ChipModel::Z7710, ChipModel::Z7730}) {
        for (int number : profile::kCatalogueModes) {
            // A catalogue number without a mode must stop the test here, because the width is read
            // through this pointer below.
            const VesaMode* mode = find_vesa_mode(number);
            ASSERT_NE(mode, nullptr);
            for (const OfferedRate& rate : kOffered) {
                // Only the rates of the mode's own width apply; for a mode 800 wide these are the
                // four rows from 56 to 75 Hz.
                if (rate.hres != mode->width) continue;
                // The Z7710 keeps no 1600x1200 field: its 1600x1200 mode always has code 0.
                if (chip == ChipModel::Z7710 && rate.hres == 1600 && rate.code != 0) continue;
                char what[64];
                std::snprintf(what, sizeof what, "%s mode %Xh code %d",
                              chip == ChipModel::Z7710 ? "Z7710" : "Z7730", number, rate.code);
                SCOPED_TRACE(what);
                SimPc pc([chip](MachineConfig& c) {
                    c.board.chip = chip;
                    c.board.vram_bytes = 4u << 20;
                });
                pc.write_file("Z77XX.INI", ini);
                rate.setter(nullptr, 0);
                // 004Fh is the VESA status for a supported call that succeeded. The timing checks
                // would mean nothing after a failed mode set.
                ASSERT_EQ(pc.bios().vesa_set_mode(static_cast<uint16_t>(number)), 0x004F);
                // Tracing starts after the mode set so that the BIOS's own CRTC writes are not
                // counted as writes from the profile's table.
                pc.start_trace();
                if (chip == ChipModel::Z7710)
                    setcrtc7710(number, fresh_flags());
                else
                    setcrtc7730(number, fresh_flags());
                int crtc_writes = 0;
                // A word written to port 3D4h carries a CRTC register's index and its value
                // together, so one trace line is one register. Without this count, a setcrtc that
                // found no table could pass wherever the BIOS timing happens to be close enough.
                for (const std::string& line : pc.trace())
                    if (line.starts_with("outw 3d4")) ++crtc_writes;
                EXPECT_GE(crtc_writes, 28) << "the table was not programmed";

                const StandardTiming& standard = standard_timing(rate.hres, rate.code);
                const Timing t = timing(pc.board());
                EXPECT_EQ(t.interlaced, rate.hz == 0);
                // An interlaced item names no rate, so its target is the standard timing's own.
                // The margin is 2% for the vertical rate, so 72 Hz accepts 70.56 to 73.44, and 1%
                // for the horizontal one.
                const double want_v = rate.hz == 0 ? standard.vfreq_hz() : rate.hz;
                EXPECT_LE(std::fabs(t.vfreq_hz - want_v) / want_v, 0.02) << t.vfreq_hz;
                EXPECT_LE(std::fabs(t.hfreq_khz - standard.hfreq_khz()) / standard.hfreq_khz(),
                          0.01)
                    << t.hfreq_khz;
                if (print)
                    std::printf(
                        "| %s | %Xh | %s | %s | %.2f (%.2f) | %.2f%s (%.2f) |\n",
                        chip == ChipModel::Z7710 ? "Z7710" : "Z7730", number,
                        rate.hz == 0 ? "InterLace" : (std::to_string(rate.hz) + " Hz").c_str(),
                        standard.name, t.hfreq_khz, standard.hfreq_khz(), t.vfreq_hz,
                        t.interlaced ? "i" : "", standard.vfreq_hz());
            }
        }
    }
}

}  // namespace

namespace {

// Rows of a monitor's list replace the standard timing of the same resolution and rate, and the
// rest stay. The expected tables are built straight from the parsed rows, so this checks which
// timing lands under which code, not the register values themselves.
TEST(ProfileGenerator, AMonitorTimingListStandsInForTheStandardRates) {
    // A monitor whose 800x600 72 Hz wants a 48 MHz clock with a longer vertical back porch, and
    // its own interlaced 1024x768.
    const std::string list =
        "name,pixel_clock_khz,hactive,hfront,hsync,hback,htotal,vactive,vfront,vsync,vback,"
        "vtotal,hsync_polarity,vsync_polarity,interlaced,source\r\n"
        "800x600@72,48000,800,40,128,88,1056,600,1,4,25,630,+,+,0,\"a monitor's manual\"\r\n"
        "1024x768i@44,46000,1024,16,176,56,1272,768,1,8,42,819,+,+,1,\r\n";
    std::string error;
    // Both rows add up: 800+40+128+88 = 1056 and 600+1+4+25 = 630, and 48 MHz / 1056 / 630 is
    // about 72.2 Hz. The second gives 46 MHz / 1272 / 819, about 44.2 Hz. The lines end in CRLF
    // and the last source is empty, so the parser has to accept both.
    auto monitor = profile::parse_timings(list, error);
    ASSERT_TRUE(monitor) << error;
    ASSERT_EQ(monitor->rows.size(), 2u);
    const std::string text = profile::make_profile(&*monitor);
    // The digit before the equals sign is the rate code: 72 Hz is code 2 at 800x600, and
    // interlaced is code 0 at 1024x768. The search covers the whole text, so it does not show
    // which section holds the item.
    EXPECT_NE(
        text.find("2=" + profile::hex_table(crtc_table(ChipModel::Z7730, 0x103, monitor->rows[0]))),
        std::string::npos);
    EXPECT_NE(
        text.find("0=" + profile::hex_table(crtc_table(ChipModel::Z7710, 0x105, monitor->rows[1]))),
        std::string::npos);
    // The other rates keep the standard timings.
    EXPECT_NE(text.find("1=" + profile::hex_table(
                                   crtc_table(ChipModel::Z7730, 0x103, standard_timing(800, 1)))),
              std::string::npos);

    // Each row is the good 800x600 row with one thing spoiled; in the second, htotal is 1000 where
    // the parts add up to 1056.
    const char* bad[] = {
        "800x600@72,48000,800,40,128,88,1056,600,1,4,25\n",             // columns missing
        "800x600@72,48000,800,40,128,88,1000,600,1,4,25,630,+,+,0,\n",  // totals do not add up
        "800x600@72,48000,800,40,128,88,1056,600,1,4,25,630,x,+,0,\n",  // polarity
        "800x600@72,fast,800,40,128,88,1056,600,1,4,25,630,+,+,0,\n",   // not a number
    };
    for (const char* row : bad) EXPECT_FALSE(profile::parse_timings(row, error)) << row;
}

}  // namespace
