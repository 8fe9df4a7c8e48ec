// A pattern test whose pattern record cannot be allocated leaves out the pattern and still shows
// its caption and pauses. For the hi-colour tests, which draw their own caption: the picture at
// the key has the caption of the run with memory and none of its pattern.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/RunZ7x.h"

namespace z7x::test {
namespace {

struct NoRecordCase {
    const char* mode;
    int width;  // pixels a row of the pattern
};

// BARTEST builds no menus: the first allocation is the test's screen copy, the second the
// pattern record.
RunResult RunHiColor(const char* mode, bool record) {
    std::vector<std::string> args = {"--chip=z7730", "--vram=4m", "--keys=Space"};
    if (!record) args.push_back("--fault=heap:2");
    args.insert(args.end(), {"BARTEST", mode});
    return RunZ7x(args, {}, RunFlags{.png = true});
}

bool RowsBlack(const Picture& p, int first, int last, int width) {
    for (int y = first; y <= last; y++)
        for (int x = 0; x < width; x++)
            if (p.pixel(x, y) != 0) return false;
    return true;
}

class HiColorWithoutRecord : public ::testing::TestWithParam<NoRecordCase> {};

TEST_P(HiColorWithoutRecord, ShowsTheCaptionWithoutThePattern) {
    const NoRecordCase& c = GetParam();
    RunResult with = RunHiColor(c.mode, true);
    RunResult without = RunHiColor(c.mode, false);
    ASSERT_EQ(with.status, 0) << with.err;
    ASSERT_EQ(without.status, 0) << without.err;
    // One picture at the key the test waits for, in the mode under test.
    ASSERT_EQ(without.pngs.size(), 1u);
    ASSERT_EQ(with.pngs.size(), 1u);
    ASSERT_EQ(without.screens.size(), 2u);
    EXPECT_EQ(without.screens[0].mode, std::stoul(c.mode, nullptr, 16));
    std::optional<Picture> a = read_png(with.pngs[0]), b = read_png(without.pngs[0]);
    ASSERT_TRUE(a && b);
    // The caption: scan lines 3 to 16, the same with and without the record, and not empty.
    EXPECT_FALSE(RowsBlack(*b, 3, 16, b->width)) << "no caption";
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < a->width; x++)
            ASSERT_EQ(a->pixel(x, y), b->pixel(x, y)) << "x " << x << " y " << y;
    // The pattern from line 20 is there only with the record.
    EXPECT_FALSE(RowsBlack(*a, 20, 40, c.width));
    EXPECT_TRUE(RowsBlack(*b, 20, b->height - 1, b->width));
    // The test ends as usual: the menu text mode again.
    EXPECT_EQ(without.last().mode, 0x03u);
}

INSTANTIATE_TEST_SUITE_P(Modes, HiColorWithoutRecord,
                         ::testing::Values(NoRecordCase{"110", 640}, NoRecordCase{"111", 640},
                                           NoRecordCase{"112", 682}, NoRecordCase{"119", 1280}),
                         [](const auto& info) { return std::string(info.param.mode); });

}  // namespace
}  // namespace z7x::test
