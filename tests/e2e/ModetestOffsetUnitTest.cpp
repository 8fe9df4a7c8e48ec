// The line offset unit (GC 0Ah bit 7) in the picture: the Z7710's BIOS sets modes 116h and 117h
// with the offset in 8-byte units, and the timing tables of the profile give it in 16-byte
// units, so the program clears the bit after a non-interlaced table. The hi-colour pattern shows
// whether the pitch is right: row k of the walk leaves pixel k black and starts pure red after it.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/RunZ7x.h"

namespace z7x::test {
namespace {

struct UnitCase {
    const char* name;
    const char* chip;
    const char* mode;
    const char* rates;  // the refresh setting in force: the third digit is 1024x768's
};

bool Red(uint32_t rgb) {
    return (rgb >> 16) > 0xC0 && ((rgb >> 8) & 0xFF) < 0x20 && (rgb & 0xFF) < 0x20;
}

class OffsetUnit : public ::testing::TestWithParam<UnitCase> {};

TEST_P(OffsetUnit, TheHiColourPatternHasItsPitch) {
    const UnitCase& c = GetParam();
    Z7xRun run;
    run.write_file("Z77XX.INI", slurp(std::string(Z7X_SOURCE_DIR) + "/data/z77xx.ini"));
    const std::vector<std::string> board = {std::string("--chip=") + c.chip, "--vram=2m"};
    std::vector<std::string> set = board;
    set.insert(set.end(), {"--keys=", c.rates});
    ASSERT_EQ(run.run(set, RunFlags{.state = true}).status, 0);
    std::vector<std::string> test = board;
    test.insert(test.end(), {"--keys=Space", "BARTEST", c.mode});
    RunResult r = run.run(test, RunFlags{.png = true, .state = true});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.pngs.size(), 1u);
    std::optional<Picture> p = read_png(r.pngs[0]);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->width, 1024);
    for (int k : {0, 1, 17, 200, 500, 747}) {
        EXPECT_EQ(p->pixel(k, 20 + k), 0u) << "row " << k;
        EXPECT_TRUE(Red(p->pixel(k + 1, 20 + k)))
            << "row " << k << ": " << std::hex << p->pixel(k + 1, 20 + k);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, OffsetUnit,
    ::testing::Values(UnitCase{"Z7710Mode116At60Hz", "z7710", "116", "0,0,1,0,0"},
                      UnitCase{"Z7710Mode117At75Hz", "z7710", "117", "0,0,3,0,0"},
                      UnitCase{"Z7710Mode116Interlaced", "z7710", "116", "0,0,0,0,0"},
                      UnitCase{"Z7730Mode117At60Hz", "z7730", "117", "0,0,1,0,0"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace z7x::test
