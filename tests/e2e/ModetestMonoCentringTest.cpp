// Centring in the monochrome modes: a VGA decodes its CRT controller at 3B4h/3B5h while
// Miscellaneous Output bit 0 is clear (modes 07h and 0Fh), so the arrow keys must move the
// picture through those ports there and through 3D4h/3D5h in the colour modes. Read from the
// trace of a CENTER run and from the monitor view.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/ModetestCases.h"
#include "tests/support/RunZ7x.h"

namespace z7x::test {
namespace {

struct MonoCase {
    const char* name;
    Menu menu;
    int mode;
    const char* port;   // the CRTC index port in force
    const char* other;  // the one the board does not decode in that mode
};

// The value written to CRTC `index` through `port` / `port`+1 after trace line `from`, with the
// value read there just before; {-1, -1} when there is none.
std::pair<int, int> ReadThenWrite(const std::vector<std::string>& trace, size_t from,
                                  const std::string& port, int index) {
    char select[32];
    std::snprintf(select, sizeof select, "out %s %02x", port.c_str(), index);
    const std::string data = port.substr(0, 2) + char(port[2] + 1);
    for (size_t i = from; i + 3 < trace.size(); i++) {
        unsigned before = 0, after = 0;
        if (trace[i] == select &&
            std::sscanf(trace[i + 1].c_str(), ("in " + data + " %x").c_str(), &before) == 1 &&
            std::sscanf(trace[i + 2].c_str(), ("out " + data + " %x").c_str(), &after) == 1)
            return {static_cast<int>(before), static_cast<int>(after)};
    }
    return {-1, -1};
}

class MonoCentring : public ::testing::TestWithParam<MonoCase> {};

TEST_P(MonoCentring, ArrowsReachTheCrtcWhereItIsDecoded) {
    const MonoCase& c = GetParam();
    std::vector<std::string> keys = KeysToItem(c.menu, IndexOf(StandardModes(), c.mode));
    const size_t first = keys.size();
    keys.insert(keys.end(), {"Left", "Up"});
    const size_t moved = keys.size();
    for (const char* k : {"Enter", "Esc", "Esc", "Esc", "N"}) keys.push_back(k);
    RunResult r =
        RunZ7x({JoinKeys(keys), "CENTER"}, {}, RunFlags{.trace = true, .monitor_png = true});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_GT(r.screens.size(), moved);
    EXPECT_EQ(r.screens[first].mode, static_cast<unsigned>(c.mode));
    EXPECT_EQ(r.screens[moved].mode, static_cast<unsigned>(c.mode));

    // The centring starts after the test's mode set, which follows the start-up one.
    char set[40];
    std::snprintf(set, sizeof set, "int 10 ax=00%02x", c.mode);
    size_t start = 0;
    while (start < r.trace.size() && r.trace[start].rfind("int 10 ax=00", 0) != 0) start++;
    start++;
    while (start < r.trace.size() && r.trace[start].rfind(set, 0) != 0) start++;
    ASSERT_LT(start, r.trace.size()) << "no mode set " << set;
    size_t end = start + 1;
    while (end < r.trace.size() && r.trace[end].rfind("int 10 ax=0003", 0) != 0) end++;
    const std::vector<std::string> run(r.trace.begin() + static_cast<long>(start),
                                       r.trace.begin() + static_cast<long>(end));

    // Left raises the horizontal retrace start by one, Up the vertical retrace start.
    auto [s, s1] = ReadThenWrite(run, 0, c.port, 0x04);
    EXPECT_GE(s, 0) << "no write of index 04h at " << c.port;
    EXPECT_EQ(s1, s + 1);
    auto [v, v1] = ReadThenWrite(run, 0, c.port, 0x10);
    EXPECT_GE(v, 0) << "no write of index 10h at " << c.port;
    EXPECT_EQ(v1, v + 1);
    for (const std::string& line : run)
        EXPECT_EQ(line.find(std::string(" ") + c.other + " "), std::string::npos) << line;

    // And the monitor sees the picture move.
    ASSERT_GT(r.monitor_pngs.size(), moved);
    std::optional<Picture> before = read_png(r.monitor_pngs[first]);
    std::optional<Picture> after = read_png(r.monitor_pngs[moved]);
    ASSERT_TRUE(before && after);
    EXPECT_NE(before->rgb, after->rgb);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, MonoCentring,
    ::testing::Values(MonoCase{"TextMode07", Menu::Text, 0x07, "3b4", "3d4"},
                      MonoCase{"GraphicMode07", Menu::Graphic, 0x07, "3b4", "3d4"},
                      MonoCase{"GraphicMode0F", Menu::Graphic, 0x0F, "3b4", "3d4"},
                      MonoCase{"ColourMode03", Menu::Graphic, 0x03, "3d4", "3b4"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace z7x::test
