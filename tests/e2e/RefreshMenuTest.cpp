// The refresh menus end to end: a rate chosen in the menus reaches the chip and the listing,
// C:\AUTOEXEC.BAT gets the program's line, and that line sets the rates at the next boot.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "tests/e2e/ShellScreens.h"
#include "tests/support/RunZ7x.h"

using namespace z7x::test;
using namespace z7x::test::shell;

namespace {

// The listing: RefreshFriend's frame starts at column 5, row 2. The mark of rate code c of
// resolution i stands at column 5 + {4, 16, 28, 41, 55}[i], row 2 + 4 + c.
constexpr int kListLeft = 5, kListTop = 2;
constexpr int kMarkColumn[5] = {4, 16, 28, 41, 55};
char32_t Mark(const Screen& s, int resolution, int code) {
    return s.at(kListLeft + kMarkColumn[resolution], kListTop + 4 + code);
}
// The codes marked in each column (-1: none, -2: several).
std::vector<int> Marks(const Screen& s, int columns) {
    std::vector<int> marks;
    for (int i = 0; i < columns; ++i) {
        int found = -1;
        for (int code = 0; code < 4; ++code)
            if (Mark(s, i, code) == U'*') found = found == -1 ? code : -2;
        marks.push_back(found);
    }
    return marks;
}

// The resolution menus: frame 30..60, Top 14 + resolution.
MenuBox RateMenu(int resolution) {
    return MenuBox{30, 14 + resolution, 60};
}

int Gc(const std::string& state, const char* index) {
    return nlohmann::json::parse(state).at("gc").at(index).get<int>();
}

std::string GcState(int r13, int r28) {
    return "{\"gc\": {\"0x13\": " + std::to_string(r13) + ", \"0x28\": " + std::to_string(r28) +
           "}}";
}

TEST(RefreshMenu, OverviewRequestFromMenuToTheNextBoot) {
    const std::string old = "@ECHO OFF\r\nPATH C:\\DOS\r\nREM Z7x.exe is the tool\r\n";
    Z7xRun run;
    run.write_file("AUTOEXEC.BAT", old);
    RunFlags flags;
    flags.state = true;
    // Refresh Rate, 800 x 600, 72 Hz (the menu opens on 56 Hz, code 0 at power-on), back out,
    // answer the question.
    RunResult r = run.run({"--keys=Enter,Down,Enter,Down,Down,Enter,Esc,Esc,Esc,Y"}, flags);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.screens.size(), 11u);
    // Screen 6 is taken before the Enter on 72 Hz, screen 7 after it.
    const Screen& before = r.screens[5];
    const Screen& after = r.screens[6];
    EXPECT_EQ(HighlightedItem(r.screens[3], RateMenu(1)), 0) << r.screens[3].dump();
    EXPECT_EQ(Marks(before, 5), (std::vector<int>{0, 0, 0, 0, 0})) << before.dump();
    EXPECT_EQ(Marks(after, 5), (std::vector<int>{0, 2, 0, 0, 0})) << after.dump();
    EXPECT_EQ(after.attr(kListLeft + kMarkColumn[1], kListTop + 6), 0x1F);
    EXPECT_EQ(Gc(r.state, "0x13"), 0x08);
    EXPECT_TRUE(r.screens[9].contains("Do you want to modify autoexec.bat ? (Y/N)"));

    const std::string line = "C:\\Z7X.EXE 0,2,0,0,0";
    EXPECT_EQ(run.read_file("AUTOEXEC.BAT"), line + "\r\n" + old);
    EXPECT_EQ(run.read_file("AUTOEXEC.Z10"), old);
    EXPECT_FALSE(run.has_file("AUTOEXEC.TMP"));

    // The next boot: a board in its power-on state, the program started with the line's
    // argument.
    Z7xRun boot;
    RunResult b = boot.run({line.substr(line.find(' ') + 1)}, flags);
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(Gc(b.state, "0x13"), 0x08);
    EXPECT_EQ(Gc(b.state, "0x28") & 3, 0);
}

// The refresh listing as it stands on rows 2 to 9 from column 5.
const char* const kListing[8] = {
    " This monitor now is in advanced monitor type for more functions  ",
    " You can choose what refresh rate is for a determined resolution  ",
    "------------------------------------------------------------------",
    "   640x480     800x600     1024x768     1280x1024     1600x1200   ",
    "     60Hz        56Hz        85iHz        85iHz         85iHz     ",
    "     72Hz        60Hz        60Hz         60Hz          60Hz      ",
    "     75Hz        72Hz        72Hz         72Hz                    ",
    "                 75Hz        75Hz         75Hz                    ",
};

// The listing with an asterisk at each column's code; a Z7710 has no 1600x1200 column (its
// cells from listing column 49 up to the frame's right edge are blank on lines 4 to 8).
std::vector<std::string> ExpectedListing(bool z7730, const std::vector<int>& codes) {
    std::vector<std::string> lines(kListing, kListing + 8);
    if (!z7730)
        for (int line = 3; line <= 7; ++line)
            for (int col = 54; col < 70 - kListLeft; ++col) lines[line][col] = ' ';
    for (size_t i = 0; i < codes.size(); ++i) lines[4 + codes[i]][kMarkColumn[i]] = '*';
    return lines;
}

struct ChipRates {
    const char* chip;
    std::vector<int> rates;  // items of each resolution menu the chip offers
};

// Every rate item of every resolution menu, chosen one after the other from the last item up
// to the first, so that each choice moves that column's asterisk: after each Enter the listing
// marks the rates chosen so far and nothing else changes in it.
TEST(RefreshMenu, EveryRateItemMovesItsColumnsAsterisk) {
    for (const ChipRates& c :
         {ChipRates{"z7730", {3, 4, 4, 4, 2}}, ChipRates{"z7710", {3, 4, 4, 4}}}) {
        SCOPED_TRACE(c.chip);
        const bool z7730 = std::string(c.chip) == "z7730";
        std::vector<std::string> keys = {"Enter"};
        struct Choice {
            size_t record;  // the record taken at the key after the Enter
            std::vector<int> codes;
        };
        std::vector<Choice> choices;
        std::vector<int> codes(c.rates.size(), 0);  // power-on: code 0 everywhere
        for (size_t res = 0; res < c.rates.size(); ++res) {
            if (res > 0) keys.push_back("Down");
            keys.push_back("Enter");
            keys.push_back("End");
            for (int code = c.rates[res] - 1; code >= 0; --code) {
                if (code < c.rates[res] - 1) keys.push_back("Up");
                keys.push_back("Enter");
                codes[res] = code;
                choices.push_back({keys.size(), codes});
            }
            keys.push_back("Esc");
        }
        keys.push_back("Esc");
        keys.push_back("Esc");
        std::string script = "--keys=";
        for (size_t i = 0; i < keys.size(); ++i) script += (i ? "," : "") + keys[i];
        RunResult r = RunZ7x({"--chip=" + std::string(c.chip), script, "/NA"});
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.screens.size(), keys.size() + 1);
        EXPECT_EQ(choices.size(), z7730 ? 17u : 15u);
        for (const Choice& choice : choices) {
            const Screen& s = r.screens[choice.record];
            std::vector<std::string> shown;
            for (int row = kListTop; row < kListTop + 8; ++row)
                shown.push_back(s.text(kListLeft, row, 66));
            EXPECT_EQ(shown, ExpectedListing(z7730, choice.codes)) << s.dump();
            for (size_t i = 0; i < choice.codes.size(); ++i)
                EXPECT_EQ(s.attr(kListLeft + kMarkColumn[i], kListTop + 4 + choice.codes[i]), 0x1F);
        }
    }
}

TEST(RefreshMenu, EveryMenuOpensOnTheRateInForce) {
    Z7xRun run;
    // 640x480 72 Hz, 800x600 75 Hz, 1024x768 72 Hz, 1280x1024 60 Hz, 1600x1200 60 Hz.
    run.write_state(GcState(0x40 | 0x10 | 0x0C | 0x02, 0x01));
    RunFlags flags;
    flags.state = true;
    RunResult r = run.run({"--keys=Enter,Enter,Esc,Down,Enter,Esc,Down,Enter,Esc,Down,"
                           "Enter,Esc,Down,Enter,Esc,Esc,Esc",
                           "/NA"},
                          flags);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.screens.size(), 18u);
    // The record after each Enter on a resolution shows its menu.
    const int expected[5] = {1, 3, 2, 1, 1};
    for (int i = 0; i < 5; ++i) {
        const Screen& s = r.screens[2 + 3 * i];
        EXPECT_EQ(HighlightedItem(s, RateMenu(i)), expected[i]) << "resolution " << i << s.dump();
        EXPECT_EQ(Marks(s, 5), (std::vector<int>{1, 3, 2, 1, 1})) << s.dump();
    }
}

TEST(RefreshMenu, CodesBeyondTheMenuOpenOnTheLastItem) {
    Z7xRun run;
    run.write_state(GcState(0x30, 0x02));  // 640x480 code 3, 1600x1200 code 2
    RunFlags flags;
    flags.state = true;
    RunResult r = run.run({"--keys=Enter,Enter,Esc,End,Enter,Esc,Esc,Esc", "/NA"}, flags);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.screens.size(), 9u);
    const Screen& menu640 = r.screens[2];
    EXPECT_EQ(MenuItems(menu640, RateMenu(0)),
              (std::vector<std::string>{"60 Hz", "72 Hz", "75 Hz"}));
    EXPECT_EQ(HighlightedItem(menu640, RateMenu(0)), 2) << menu640.dump();
    EXPECT_EQ(Mark(menu640, 0, 3), U'*');  // on the listing's eighth line, blank in that column
    const Screen& menu1600 = r.screens[5];
    EXPECT_EQ(MenuItems(menu1600, RateMenu(4)), (std::vector<std::string>{"InterLace", "60 Hz"}));
    EXPECT_EQ(HighlightedItem(menu1600, RateMenu(4)), 1) << menu1600.dump();
    EXPECT_EQ(Mark(menu1600, 4, 2), U'*');
}

TEST(RefreshMenu, Z7710ListingHasNo1600Column) {
    RunResult r = RunZ7x({"--chip=z7710", "--keys=Enter,Down,Enter,End,Enter,Esc,Esc,Esc", "/NA"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.screens.size(), 9u);
    for (size_t n = 1; n < 6; ++n) {
        const Screen& s = r.screens[n];
        SCOPED_TRACE(s.dump());
        EXPECT_EQ(MenuItems(s, kRefreshRate).size(), 4u);
        for (int row = kListTop + 3; row <= kListTop + 7; ++row) {
            for (int col = kListLeft + 54; col < 70; ++col) {
                EXPECT_EQ(s.at(col, row), U' ') << col << "," << row;
                EXPECT_EQ(s.attr(col, row), 0x1F) << col << "," << row;
            }
        }
        EXPECT_EQ(s.text(kListLeft, kListTop + 3, 54),
                  "   640x480     800x600     1024x768     1280x1024     ");
    }
    EXPECT_EQ(Marks(r.screens[5], 4), (std::vector<int>{0, 3, 0, 0}));
}

}  // namespace
