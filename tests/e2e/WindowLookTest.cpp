// How every window of the program looks on screen and how it waits: its frame (characters and
// colour), its title (text, place and colour), its body colour, its shadow, and whether the key
// it waits for is taken by the BIOS keyboard read or by the console read. One table holds the
// windows as the catalogue describes them; the runs below walk the program to each of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/ShellScreens.h"
#include "tests/support/RunZ7x.h"

using namespace z7x::test;

namespace {

enum class Shadow {
    None,             // the cells a shadow would take keep what the record before showed
    NoneOverDesktop,  // those cells show the bare desktop (0x1F)
    Previous,         // over the screen of the record before the window opened
    Desktop,          // over the bare desktop (0x1F drawn, 0x18 shadowed)
    Unchecked,        // other windows are drawn over those cells
};

// A window as drawn: the inner rectangle (Bottom as drawn, for a menu Top + items + 1), the
// frame colour (drawn with the foreground forced to 0xF), the title, the body colour (message
// or items) and the first line of the message or the number of items.
struct Look {
    const char* name;
    int left, top, right, bottom;
    uint8_t frame;
    const char* title;  // nullptr: no title bar
    uint8_t title_colour;
    uint8_t body;
    const char* first_line;  // message windows: the text of the first message line
    int items;               // menus: the number of items
    Shadow shadow;
};

// clang-format off
const Look kMain{"Main", 2, 10, 25, 16, 0x2F, "Main", 0x2F, 0x2E, nullptr, 5, Shadow::Desktop};
const Look kMainMore{"Main (MORE)", 2, 10, 25, 18, 0x2F, "Main", 0x2F, 0x2E, nullptr, 7,
    Shadow::Desktop};
const Look kLogo{"Logo", 2, 2, 79, 3, 0x1F, nullptr, 0, 0x1E, nullptr, 0, Shadow::None};
const Look kKeyHelp{"Help", 2, 24, 79, 24, 0x1F, nullptr, 0, 0x1E,
    "          HOME/END/UP/DOWN - CHANGE , ENTER - SELECT , ESC - BACK ", 0, Shadow::None};
const Look kRefreshRate{"RefreshRate", 10, 13, 30, 19, 0x2F, "Refresh Rate", 0x2F, 0x2E, nullptr,
    5, Shadow::Previous};
const Look kRefreshFriend{"RefreshFriend", 5, 2, 70, 10, 0x1F, nullptr, 0, 0x1E,
    " This monitor now is in advanced monitor type for more functions  ", 0, Shadow::Unchecked};
const Look kR640{"R640x480", 30, 14, 60, 18, 0x2F, " 640 x 480    ==> ", 0x2F, 0x2E, nullptr, 3,
    Shadow::Previous};
const Look kR800{"R800x600", 30, 15, 60, 20, 0x2F, " 800 x 600    ==> ", 0x2F, 0x2E, nullptr, 4,
    Shadow::Previous};
const Look kR1024{"R1024x768", 30, 16, 60, 21, 0x2F, " 1024 x 768   ==> ", 0x2F, 0x2E, nullptr,
    4, Shadow::Previous};
const Look kR1280{"R1280x1024", 30, 17, 60, 22, 0x2F, " 1280 x 1024  ==> ", 0x2F, 0x2E, nullptr,
    4, Shadow::Previous};
const Look kR1600{"R1600x1200", 30, 18, 60, 21, 0x2F, " 1600 x 1200  ==> ", 0x2F, 0x2E, nullptr,
    2, Shadow::Previous};
const Look kModeTest{"ModeTest", 20, 10, 50, 14, 0x2F, "Mode Test", 0x2F, 0x2E, nullptr, 3,
    Shadow::Previous};
const Look kTextTest{"TextTest", 10, 2, 70, 21, 0x2F, "Text Mode Test", 0x2F, 0x2E, nullptr, 18,
    Shadow::Previous};
const Look kGraphicTest{"GraphicTest", 10, 2, 70, 21, 0x2F, "Graphic Mode Test", 0x2F, 0x2E,
    nullptr, 18, Shadow::Previous};
// A Z7730 with 2 MB: 101h to 105h, 107h, 110h to 117h and 120h.
const Look kGraphicTestMore{"GraphicTestMore", 10, 2, 70, 18, 0x2F, "More Graphic Mode Test -- ",
    0x2F, 0x2E, nullptr, 15, Shadow::Previous};
const Look kMultiTest{"MultiTest", 20, 10, 50, 15, 0x1F, "Multi Test", 0x1F, 0x1E, nullptr, 4,
    Shadow::Previous};
const Look kVgaRegister{"VGARegisterTestWindow", 30, 15, 60, 21, 0x1F,
    "VGA Register             ", 0x1F, 0x1E, nullptr, 5, Shadow::Previous};

const Look kAbout{"AboutWindow", 5, 2, 70, 10, 0x1F, "About Z7x", 0x1F, 0x1E,
    " This is an utility for : ", 0, Shadow::None};
const Look kInformation{"Information", 30, 2, 70, 10, 0x1F, "Information", 0x1F, 0x1E,
    " Chip ID       : Z7730V", 0, Shadow::Previous};
const Look kModify{"ModifyWindow", 10, 10, 65, 11, 0x1F, nullptr, 0, 0x1E,
    " Do you want to modify autoexec.bat ? (Y/N) ", 0, Shadow::Desktop};
const Look kWrongParameter{"ErrorWindow of main", 10, 5, 65, 6, 0x1F, nullptr, 0, 0x1E,
    " Wrong parameter !! Please see HELP . ( Z7x /? )", 0, Shadow::None};
const Look kHelpScreen{"Help of ShowHelpMessage", 2, 2, 79, 21, 0x1F, " Help Menu", 0x2F, 0x1E,
    " Usage: Z7x [x1,x2,x3,x4,x5] [autotest|chartest|log] [delay|pause]", 0,
    Shadow::NoneOverDesktop};
const Look kNoSupport{"error window of the mode number", 10, 5, 45, 6, 0x1F, nullptr, 0, 0x1E,
    " No support for this mode !! ", 0, Shadow::None};
const Look kRamdacReport{"RAMDAC error window", 10, 2, 70, 20, 0x4F, nullptr, 0, 0x4E,
    " RAMDAC R/W Error : Entry 5 RAMDAC R/W Error : Entry 5", 0, Shadow::Previous};
// clang-format on

// Expects `w` drawn on `s`; `before` is the screen the window was drawn over (Shadow::Previous).
void ExpectLook(const Screen& s, const Look& w, const Screen* before) {
    SCOPED_TRACE(std::string(w.name) + "\n" + s.dump());
    const int L = w.left, T = w.top, R = w.right, B = w.bottom;
    const uint8_t border = w.frame | 0x0F;
    // The double-line border, with the junctions of the line under a title.
    for (int col = L - 1; col <= R + 1; ++col) {
        for (int row : {T - 1, B + 1}) {
            char32_t expected = col == L - 1   ? (row == T - 1 ? U'╔' : U'╚')
                                : col == R + 1 ? (row == T - 1 ? U'╗' : U'╝')
                                               : U'═';
            EXPECT_EQ(s.at(col, row), expected) << col << "," << row;
            EXPECT_EQ(s.attr(col, row), border) << col << "," << row;
        }
    }
    for (int row = T; row <= B; ++row) {
        for (int col : {L - 1, R + 1}) {
            char32_t expected = U'║';
            if (w.title && row == T + 1) expected = col == L - 1 ? U'╠' : U'╣';
            EXPECT_EQ(s.at(col, row), expected) << col << "," << row;
            EXPECT_EQ(s.attr(col, row), border) << col << "," << row;
        }
    }
    int first = T;
    if (w.title) {
        // The title centred on row T over a row in the body colour; the line under it.
        const int len = static_cast<int>(std::string(w.title).size());
        const int start = (L + R - len) / 2;
        EXPECT_EQ(s.text(start, T, len), w.title);
        for (int col = L; col <= R; ++col) {
            bool in_title = col >= start && col < start + len;
            EXPECT_EQ(s.attr(col, T), in_title ? w.title_colour : w.body) << col;
        }
        for (int col = L; col <= R; ++col) {
            EXPECT_EQ(s.at(col, T + 1), U'═') << col;
            EXPECT_EQ(s.attr(col, T + 1), border) << col;
        }
        first = T + 2;
    }
    if (w.items > 0) {
        // Item rows in the body colour; the current one highlighted between L + 1 and R - 1.
        int highlighted = 0;
        for (int row = first; row < first + w.items; ++row) {
            EXPECT_EQ(s.attr(L, row), w.body) << row;
            EXPECT_EQ(s.attr(R, row), w.body) << row;
            uint8_t a = s.attr(L + 1, row);
            if (a == (w.body | 0x78)) {
                ++highlighted;
            } else {
                EXPECT_EQ(a, w.body) << row;
            }
            for (int col = L + 1; col < R; ++col)
                EXPECT_EQ(s.attr(col, row), a) << col << "," << row;
        }
        EXPECT_EQ(highlighted, 1);
        EXPECT_EQ(first + w.items - 1, B) << "the last item is on row Bottom";
    } else if (w.first_line) {
        // The message from column L of the first content row, the rest of that row in the
        // frame colour as it stands.
        const int len = static_cast<int>(std::string(w.first_line).size());
        EXPECT_EQ(s.text(L, first, len), w.first_line);
        for (int col = L; col <= R; ++col)
            EXPECT_EQ(s.attr(col, first), col < L + len ? w.body : w.frame) << col;
    } else {
        // A message of the implementer's text: its characters in the body colour.
        for (int col = L; col <= R; ++col)
            if (s.at(col, first) != U' ') {
                EXPECT_EQ(s.attr(col, first), w.body) << col;
            }
    }
    // The shadow: the row under the frame from L + 1 and the two columns right of it from T,
    // their characters kept, their attributes ANDed with 0x78.
    std::vector<std::pair<int, int>> shadow;
    for (int col = L + 1; col <= R + 3; ++col) shadow.push_back({col, B + 2});
    for (int row = T; row <= B + 1; ++row)
        for (int col : {R + 2, R + 3}) shadow.push_back({col, row});
    for (auto [col, row] : shadow) {
        if (col > 80 || row > 25) continue;
        switch (w.shadow) {
            case Shadow::Desktop:
            case Shadow::NoneOverDesktop:
                EXPECT_EQ(s.at(col, row), U'▓') << col << "," << row;
                EXPECT_EQ(s.attr(col, row),
                          w.shadow == Shadow::Desktop ? shell::kDesktopShadowed : shell::kDesktop)
                    << col << "," << row;
                break;
            case Shadow::Previous:
                ASSERT_NE(before, nullptr);
                EXPECT_EQ(s.at(col, row), before->at(col, row)) << col << "," << row;
                EXPECT_EQ(s.attr(col, row), before->attr(col, row) & 0x78) << col << "," << row;
                break;
            case Shadow::None:
                if (before) {
                    EXPECT_EQ(s.at(col, row), before->at(col, row)) << col << "," << row;
                    EXPECT_EQ(s.attr(col, row), before->attr(col, row)) << col << "," << row;
                }
                break;
            case Shadow::Unchecked:
                break;
        }
    }
}

// One key of a run and the windows its record shows on top, checked in the record taken at
// the next key; `kind` is how that next key is read ("key" or "getch").
struct Step {
    const char* key;
    std::vector<const Look*> shown;
    const char* kind;
};

struct Walk {
    const char* name;
    std::vector<std::string> args;   // before the keys
    std::vector<std::string> words;  // after them: the program's command line
    std::vector<Step> steps;
};

// The first record of a walk shows the windows of its "start" step (a key of nullptr).
void RunWalk(const Walk& walk) {
    SCOPED_TRACE(walk.name);
    std::string keys = "--keys=";
    size_t n = 0;
    for (const Step& step : walk.steps)
        if (step.key) keys += (n++ ? "," : "") + std::string(step.key);
    std::vector<std::string> args = walk.args;
    args.push_back(keys);
    args.insert(args.end(), walk.words.begin(), walk.words.end());
    RunResult r = RunZ7x(args);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.screens.size(), n + 1);
    size_t record = 0;  // the record that shows the state after this step
    for (const Step& step : walk.steps) {
        if (step.key) ++record;
        if (step.shown.empty()) continue;
        SCOPED_TRACE(testing::Message() << "after key " << (step.key ? step.key : "(start)"));
        const Screen& s = r.screens[record];
        EXPECT_EQ(s.kind, step.kind);
        const Screen* before = record > 0 ? &r.screens[record - 1] : nullptr;
        for (const Look* w : step.shown) ExpectLook(s, *w, before);
    }
}

TEST(WindowLook, MenusAndScreenWindows) {
    RunWalk({"standard run, menus of a Z7730 with 2 MB",
             {"--chip=z7730", "--vram=2m"},
             {},
             {{nullptr, {&kMain, &kLogo, &kKeyHelp}, "key"},
              {"Enter", {&kRefreshRate, &kRefreshFriend}, "key"},
              {"Enter", {&kR640}, "key"},
              {"Esc", {}, "key"},
              {"Down", {}, "key"},
              {"Enter", {&kR800}, "key"},
              {"Esc", {}, "key"},
              {"Down", {}, "key"},
              {"Enter", {&kR1024}, "key"},
              {"Esc", {}, "key"},
              {"Down", {}, "key"},
              {"Enter", {&kR1280}, "key"},
              {"Esc", {}, "key"},
              {"Down", {}, "key"},
              {"Enter", {&kR1600}, "key"},
              {"Esc", {}, "key"},
              {"Esc", {}, "key"},
              {"Down", {}, "key"},
              {"Enter", {&kModeTest}, "key"},
              {"Enter", {&kTextTest}, "key"},
              {"Esc", {}, "key"},
              {"Down", {}, "key"},
              {"Enter", {&kGraphicTest}, "key"},
              {"Esc", {}, "key"},
              {"Down", {}, "key"},
              {"Enter", {&kGraphicTestMore}, "key"},
              {"Esc", {}, "key"},
              {"Esc", {}, "key"},
              {"Esc", {&kModify}, "getch"},
              {"N", {}, "end"}}});
    RunWalk({"MORE run",
             {},
             {"MORE"},
             {{nullptr, {&kMainMore}, "key"},
              {"End", {}, "key"},
              {"Up", {}, "key"},
              {"Enter", {&kMultiTest}, "key"},
              {"Down", {}, "key"},
              {"Down", {}, "key"},
              {"Enter", {&kVgaRegister}, "key"},
              {"Esc", {}, "key"},
              {"Esc", {}, "key"},
              {"Esc", {}, "end"}}});
}

// The desktop alone under the closing question: shade blocks everywhere but the window and its
// shadow.
TEST(WindowLook, DesktopCoversTheScreen) {
    RunResult r = RunZ7x({"--keys=Esc,N"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.screens.size(), 3u);
    const Screen& s = r.screens[1];
    for (int row = 1; row <= 25; ++row) {
        for (int col = 1; col <= 80; ++col) {
            const bool window = col >= 9 && col <= 66 && row >= 9 && row <= 12;
            const bool shadow = (row == 13 && col >= 11 && col <= 68) ||
                                (row >= 10 && row <= 12 && (col == 67 || col == 68));
            if (window) continue;
            EXPECT_EQ(s.at(col, row), U'▓') << col << "," << row;
            EXPECT_EQ(s.attr(col, row), shadow ? shell::kDesktopShadowed : shell::kDesktop)
                << col << "," << row;
        }
    }
}

TEST(WindowLook, MessageWindowsAndTheirKeyReads) {
    RunWalk({"About",
             {},
             {"/NA"},
             {{"End", {}, "key"},
              {"Enter", {&kAbout}, "key"},
              {"Space", {}, "key"},
              {"Esc", {}, "end"}}});
    RunWalk({"Information",
             {},
             {"MORE"},
             {{"End", {}, "key"},
              {"Up", {}, "key"},
              {"Up", {}, "key"},
              {"Enter", {&kInformation}, "key"},
              {"Space", {}, "key"},
              {"Esc", {}, "end"}}});
    RunWalk({"four words",
             {},
             {"a", "b", "c", "d"},
             {{nullptr, {&kWrongParameter}, "getch"},
              {"Space", {&kHelpScreen}, "getch"},
              {"Space", {}, "end"}}});
    RunWalk({"help", {}, {"/?"}, {{nullptr, {&kHelpScreen}, "getch"}, {"Space", {}, "end"}}});
    RunWalk({"bad mode number",
             {},
             {"MODE", "1G"},
             {{nullptr, {&kNoSupport}, "getch"}, {"Space", {}, "end"}}});
    RunWalk({"RAMDAC report",
             {"--fault=dac:5"},
             {"MORE"},
             {{"End", {}, "key"},
              {"Up", {}, "key"},
              {"Enter", {}, "key"},
              {"Down", {}, "key"},
              {"Enter", {&kRamdacReport}, "key"},
              {"Space", {}, "key"},
              {"Esc", {}, "key"},
              {"Esc", {}, "end"}}});
}

}  // namespace
