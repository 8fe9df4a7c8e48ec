// Mode tests of the binary in the CENTER run (the arrow keys move the picture the monitor shows)
// and with too little memory for the test frame.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/ModetestCases.h"
#include "tests/support/RunZ7x.h"

namespace z7x::test {
namespace {

// Where a bar colour first appears on a row of the monitor view; -1 when nowhere.
int FirstColumnOf(const Picture& pic, int y, uint32_t rgb) {
    for (int x = 0; x < pic.width; x++)
        if (pic.pixel(x, y) == rgb) return x;
    return -1;
}
// The first row at which a colour appears in a column; -1 when nowhere.
int FirstRowOf(const Picture& pic, int x, uint32_t rgb) {
    for (int y = 0; y < pic.height; y++)
        if (pic.pixel(x, y) == rgb) return y;
    return -1;
}

struct Moved {
    const char* name;
    std::vector<std::string> moves;
    int dx, dy;  // character clocks (8 dots) and lines the picture moves
};

class ModetestCentering : public ::testing::TestWithParam<Moved> {};

// Mode 12h's bars, from the Graphic Mode Test menu: the monitor view at the first key of the
// centring loop, and again after the moves.
TEST_P(ModetestCentering, ArrowsMoveThePictureTheMonitorShows) {
    const Moved& c = GetParam();
    std::vector<std::string> keys = KeysToItem(Menu::Graphic, IndexOf(StandardModes(), 0x12));
    const size_t first = keys.size();  // monitor picture at the first key of the loop
    keys.insert(keys.end(), c.moves.begin(), c.moves.end());
    const size_t moved = keys.size();  // and at the key that ends it
    for (const char* k : {"Enter", "Esc", "Esc", "Esc", "N"}) keys.push_back(k);
    RunFlags flags;
    flags.monitor_png = true;
    RunResult r = RunZ7x({"--chip=z7730", JoinKeys(keys), "CENTER"}, {}, flags);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_GT(r.monitor_pngs.size(), moved);
    EXPECT_EQ(r.screens[first].mode, 0x12u);
    EXPECT_EQ(r.screens[moved].mode, 0x12u);  // still the test: arrows do not end it
    EXPECT_EQ(r.screens[moved + 1].mode, 0x03u);
    std::optional<Picture> before = read_png(r.monitor_pngs[first]);
    std::optional<Picture> after = read_png(r.monitor_pngs[moved]);
    ASSERT_TRUE(before && after);
    // Bar 1 (blue) starts 64 pixels in, on lines 40 to 439 of the picture.
    int y = FirstRowOf(*before, FirstColumnOf(*before, before->height / 2, kEga[1]) + 4, kEga[1]);
    int x = FirstColumnOf(*before, before->height / 2, kEga[1]);
    ASSERT_GE(x, 0);
    ASSERT_GE(y, 0);
    EXPECT_EQ(FirstColumnOf(*after, after->height / 2, kEga[1]), x + 8 * c.dx);
    EXPECT_EQ(FirstRowOf(*after, x + 8 * c.dx + 4, kEga[1]), y + c.dy);
    // The picture starts 96 pixels left of bar 1 (after black bar 0); the border left of it is lit,
    // the picture's own black margin is not.
    EXPECT_EQ(before->pixel(x - 60, y + 10), 0u);
    EXPECT_NE(before->pixel(x - 100, y + 10), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, ModetestCentering,
    ::testing::Values(Moved{"LeftThreeTimes", {"Left", "Left", "Left"}, -3, 0},
                      Moved{"RightTwiceAfterLeft", {"Left", "Left", "Right"}, -1, 0},
                      Moved{"UpFiveTimes", {"Up", "Up", "Up", "Up", "Up"}, 0, -5},
                      Moved{"DownTwice", {"Down", "Down"}, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// How well the shift (dx, dy) in monitor pixels takes the middle of `a` onto `b`: the fraction
// of sample points of a's middle half whose pixel b shows dx, dy further on.
double ShiftMatch(const Picture& a, const Picture& b, int dx, int dy) {
    int same = 0, all = 0;
    for (int y = a.height / 4; y < a.height * 3 / 4; y += 5) {
        for (int x = a.width / 4; x < a.width * 3 / 4; x += 7) {
            ++all;
            same += a.pixel(x, y) == b.pixel(x + dx, y + dy);
        }
    }
    return all ? static_cast<double>(same) / all : 0.0;
}

// The horizontal shift in [-64, 64] that matches best.
int BestHorizontalShift(const Picture& a, const Picture& b) {
    int best = 0;
    double best_match = -1;
    for (int dx = -64; dx <= 64; ++dx) {
        double m = ShiftMatch(a, b, dx, 0);
        if (m > best_match) best_match = m, best = dx;
    }
    return best;
}

struct Family {
    const char* name;
    Menu menu;
    int mode;
};

class CentringFamilies : public ::testing::TestWithParam<Family> {};

// In every family of tests the pause hands over to the centring: arrows keep the test on the
// screen and move the picture the monitor shows (Up three lines, then Left two character
// clocks), and the first other key ends the test.
TEST_P(CentringFamilies, ArrowsMoveEveryKindOfPattern) {
    const Family& c = GetParam();
    const std::vector<int> modes = c.menu == Menu::More ? MoreModes(true, 2) : StandardModes();
    std::vector<std::string> keys = KeysToItem(c.menu, IndexOf(modes, c.mode));
    const size_t start = keys.size();  // the first key of the centring loop
    for (const char* k : {"Up", "Up", "Up"}) keys.push_back(k);
    const size_t up = keys.size();
    for (const char* k : {"Left", "Left"}) keys.push_back(k);
    const size_t left = keys.size();
    for (const char* k : {"Enter", "Esc", "Esc", "Esc", "N"}) keys.push_back(k);
    RunFlags flags;
    flags.monitor_png = true;
    RunResult r = RunZ7x({"--chip=z7730", "--vram=2m", JoinKeys(keys), "CENTER"}, {}, flags);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_GT(r.monitor_pngs.size(), left);
    for (size_t k : {start, up, left})
        EXPECT_EQ(r.screens[k].mode, static_cast<unsigned>(c.mode)) << "record " << k;
    EXPECT_EQ(r.screens[left + 1].mode, 0x03u) << "Enter ends the test";
    std::optional<Picture> before = read_png(r.monitor_pngs[start]);
    std::optional<Picture> moved_up = read_png(r.monitor_pngs[up]);
    std::optional<Picture> moved_left = read_png(r.monitor_pngs[left]);
    ASSERT_TRUE(before && moved_up && moved_left);
    EXPECT_GT(ShiftMatch(*before, *moved_up, 0, -3), 0.99);
    EXPECT_FALSE(before->rgb == moved_up->rgb) << "the picture did not move up";
    const int dx = BestHorizontalShift(*moved_up, *moved_left);
    EXPECT_GT(ShiftMatch(*moved_up, *moved_left, dx, 0), 0.99);
    // Left: two character clocks, whose width in pixels depends on the mode (9 dots in text
    // modes, doubled in the 40-column ones, fewer pixels than dots at 2 or 3 bytes a pixel).
    EXPECT_LT(dx, -4);
    EXPECT_GE(dx, -36);
}

INSTANTIATE_TEST_SUITE_P(Families, CentringFamilies,
                         ::testing::Values(Family{"CharacterTableWithPrompt", Menu::Text, 0x00},
                                           Family{"CharacterTableInGraphics", Menu::Text, 0x12},
                                           Family{"TextBars", Menu::Graphic, 0x03},
                                           Family{"CgaBars", Menu::Graphic, 0x04},
                                           Family{"PlanarBars", Menu::Graphic, 0x10},
                                           Family{"Mode13Block", Menu::Graphic, 0x13},
                                           Family{"PlanarBarsVesa", Menu::More, 0x102},
                                           Family{"Grid256", Menu::More, 0x101},
                                           Family{"HiColour15", Menu::More, 0x110},
                                           Family{"HiColour16", Menu::More, 0x114},
                                           Family{"TrueColour", Menu::More, 0x112}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ModetestCentering, CharacterTestsPromptForTheCentring) {
    // Text Mode Test, mode 0: the prompt names the centring; mode 2: its own header only.
    for (int mode : {0x00, 0x02}) {
        std::vector<std::string> keys = KeysToItem(Menu::Text, IndexOf(StandardModes(), mode));
        const size_t start = keys.size();
        for (const char* k : {"Up", "Enter", "Esc", "Esc", "Esc", "N"}) keys.push_back(k);
        RunResult r = RunZ7x({JoinKeys(keys), "CENTER"});
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_GT(r.screens.size(), start + 2);
        const Screen& during = r.screens[start];
        EXPECT_EQ(during.mode, static_cast<unsigned>(mode));
        EXPECT_EQ(r.screens[start + 1].mode, static_cast<unsigned>(mode));  // Up: still centring
        EXPECT_EQ(during.contains("Press any [ECS] to continue..."), mode == 0x00) << during.dump();
        EXPECT_EQ(r.screens[start + 2].mode, 0x03u);
    }
}

// The program's heap allocations are the menus' save-under buffers, then the test's copy of
// the menu screen: the first allocation count at which the menus still open makes the test
// frame fail.
TEST(ModetestNoMemory, TheTestReportsAndTheMenuStays) {
    std::vector<std::string> keys = KeysToItem(Menu::Graphic, IndexOf(StandardModes(), 0x12));
    const size_t start = keys.size();
    for (const char* k : {"Space", "Esc", "Esc", "Esc"}) keys.push_back(k);
    for (int n = 1; n <= 20; n++) {
        RunFlags flags;
        flags.trace = true;
        RunResult r =
            RunZ7x({"--fault=heap:" + std::to_string(n), JoinKeys(keys), "/NA"}, {}, flags);
        const char* item = "Mode 12   Resolution 640x480    Color 16";  // in Graphic Mode Test
        if (r.screens.size() < start || !r.screens[start - 1].contains(item)) continue;
        ASSERT_EQ(r.status, 0) << "heap:" << n << " " << r.err;
        const Screen& before = r.screens[start - 1];
        const Screen& failed = r.screens[start];  // the key the failed frame waits for
        EXPECT_EQ(failed.kind, "getch");
        EXPECT_EQ(failed.mode, 0x03u);
        EXPECT_TRUE(failed.contains("Allocation Failed ...")) << failed.dump();
        // No mode was set for the test, and the menu is still there, the message aside.
        for (const std::string& line : r.trace)
            EXPECT_NE(line.rfind("int 10 ax=0012", 0), 0u) << line;
        int message_row = failed.find("Allocation Failed ...")->second;
        for (int row = 1; row <= 25; row++) {
            if (row == message_row) continue;
            EXPECT_EQ(failed.text(row), before.text(row)) << "row " << row;
        }
        EXPECT_TRUE(r.screens[start + 1].contains(item));
        return;
    }
    FAIL() << "no allocation count opened the menus";
}

}  // namespace
}  // namespace z7x::test
