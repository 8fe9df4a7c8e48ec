// The menu run: the full screen of the main menu, the keys of the menus, the closing question
// and the screen at the end.
#include <gtest/gtest.h>

#include "machine/board/Board.h"
#include "tests/e2e/ShellScreens.h"

using namespace z7x::test;
using namespace z7x::test::shell;

namespace {

TEST(ShellMenu, StandardMainMenuScreen) {
    RunResult r = RunZ7x({"--keys=Esc,N"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.screens.size(), 3u);
    const Screen& s = r.screens[0];
    SCOPED_TRACE(s.dump());
    EXPECT_EQ(s.kind, "key");
    EXPECT_EQ(s.mode, 0x03u);

    // Logo box, rows 1 to 4: the title line ends with the version, the notice below.
    EXPECT_EQ(s.at(1, 1), U'╔');
    EXPECT_EQ(s.at(80, 4), U'╝');
    std::string title = s.text(2, 2, 78);
    EXPECT_EQ(title.substr(0, 17), std::string(17, ' '));
    EXPECT_NE(title[17], ' ');
    EXPECT_EQ(Trim(title).substr(Trim(title).size() - 6), "V 1.24");
    EXPECT_EQ(s.attr(19, 2), 0x1E);
    EXPECT_FALSE(Trim(s.text(2, 3, 78)).empty());

    // Key-help box, rows 23 to 25.
    EXPECT_EQ(s.text(2, 24, 66),
              "          HOME/END/UP/DOWN - CHANGE , ENTER - SELECT , ESC - BACK ");
    EXPECT_EQ(s.at(1, 23), U'╔');
    EXPECT_EQ(s.at(80, 25), U'╝');

    // The desktop between them: shade blocks, 0x17 drawn as 0x1F.
    EXPECT_EQ(s.at(40, 12), U'▓');
    EXPECT_EQ(s.attr(40, 12), kDesktop);
    EXPECT_EQ(s.at(1, 5), U'▓');

    // Main menu: columns 1 to 26 from row 9, title on row 10, items on rows 12 to 16.
    EXPECT_EQ(s.at(1, 9), U'╔');
    EXPECT_EQ(s.at(26, 9), U'╗');
    EXPECT_EQ(s.text(11, 10, 4), "Main");
    EXPECT_EQ(s.attr(11, 10), 0x2F);
    EXPECT_EQ(s.attr(2, 10), kMenuItem);
    EXPECT_EQ(s.at(1, 11), U'╠');
    EXPECT_EQ(s.at(26, 11), U'╣');
    EXPECT_EQ(MenuItems(s, kMain), kStandardMain);
    EXPECT_EQ(s.text(7, 12, 12), "Refresh Rate");  // centred: (2 + 25 - 12) / 2
    EXPECT_EQ(s.at(1, 17), U'╚');
    EXPECT_EQ(s.at(26, 17), U'╝');

    // Highlight: the first item, one column short of the row at each end.
    EXPECT_EQ(HighlightedItem(s, kMain), 0);
    for (int col = 3; col <= 24; ++col) EXPECT_EQ(s.attr(col, 12), kMenuHighlight) << col;
    EXPECT_EQ(s.attr(2, 12), kMenuItem);
    EXPECT_EQ(s.attr(25, 12), kMenuItem);
    EXPECT_EQ(s.attr(3, 13), kMenuItem);

    // Shadow: columns 27 and 28 from row 10 to the border row, and row 18 from column 3.
    for (int row = 10; row <= 17; ++row) {
        EXPECT_EQ(s.attr(27, row), kDesktopShadowed) << row;
        EXPECT_EQ(s.attr(28, row), kDesktopShadowed) << row;
        EXPECT_EQ(s.at(27, row), U'▓');
    }
    for (int col = 3; col <= 28; ++col) EXPECT_EQ(s.attr(col, 18), kDesktopShadowed) << col;
    EXPECT_EQ(s.attr(27, 9), kDesktop);
    EXPECT_EQ(s.attr(29, 10), kDesktop);
    EXPECT_EQ(s.attr(2, 18), kDesktop);
    EXPECT_EQ(s.attr(1, 18), kDesktop);
}

TEST(ShellMenu, MoreMainMenuHasInformationAndMultiTestAndNoQuestion) {
    RunResult r = RunZ7x({"--keys=Esc", "MORE"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.screens.size(), 2u);
    const Screen& s = r.screens[0];
    EXPECT_EQ(MenuItems(s, kMain), kMoreMain) << s.dump();
    EXPECT_EQ(s.at(1, 19), U'╚');
    EXPECT_EQ(s.attr(27, 19), kDesktopShadowed);
    EXPECT_EQ(s.attr(5, 20), kDesktopShadowed);
    EXPECT_TRUE(IsBlank(r.screens[1])) << r.screens[1].dump();
}

TEST(ShellMenu, MultiTestMenusOfTheDiagnostics) {
    // Main: Multi Test is item 5; in it VGA Register is item 2.
    RunResult r = RunZ7x({"--keys=End,Up,Enter,Down,Down,Enter,Esc,Esc,Esc", "MORE"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_GE(r.screens.size(), 7u);
    const Screen& multi = r.screens[3];
    EXPECT_EQ(MenuItems(multi, kMultiTest),
              (std::vector<std::string>{"Memory Test       :", "RAMDAC Test       :",
                                        "VGA Register", "GE Register Test  :"}))
        << multi.dump();
    EXPECT_EQ(multi.text(30, 10, 10), "Multi Test");
    const Screen& vga = r.screens[6];
    EXPECT_EQ(MenuItems(vga, MenuBox{30, 15, 60}),
              (std::vector<std::string>{
                  "MISC. Register Test :", "SEQ. Register Test  :", "ATT. Register Test  :",
                  "CRTC. Register Test :", "3CE  Register Test  :"}))
        << vga.dump();
    // The item colour of the blue menus is 0x1E, highlighted 0x7E.
    EXPECT_EQ(HighlightedItem(vga, MenuBox{30, 15, 60}), 0);
    EXPECT_EQ(vga.attr(30, 17), 0x1E);
}

// Where the highlight stands in the main menu after each key, starting on the first item.
struct KeyCase {
    std::string keys;
    int item;
};

TEST(ShellMenu, KeysMoveTheHighlightWithoutWrapping) {
    const KeyCase cases[] = {
        {"Up", 0},  // Up on the first item stays
        {"Down", 1},
        {"End", 4},
        {"End,Down", 4},  // Down on the last item stays
        {"End,Up", 3},
        {"End,Home", 0},
        {"KP2,KP2", 2},                                   // keypad Down, NumLock off
        {"KP1", 4},                                       // keypad End
        {"KP1,KP8", 3},                                   // keypad Up
        {"KP1,KP7", 0},                                   // keypad Home
        {"Down,Tab,PgDn,PgUp,Left,Right,x,Space,F1", 1},  // ignored keys
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.keys);
        RunResult r = RunZ7x({"--keys=" + c.keys + ",Esc", "/NA"});
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_GE(r.screens.size(), 2u);
        const Screen& s = r.screens[r.screens.size() - 2];  // before the Esc
        EXPECT_EQ(HighlightedItem(s, kMain), c.item) << s.dump();
        EXPECT_EQ(MenuItems(s, kMain), kStandardMain);
    }
}

TEST(ShellMenu, CtrlEnterEntersLikeEnter) {
    RunResult r = RunZ7x({"--keys=Down,Ctrl+Enter,Esc,Esc", "/NA"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.screens.size(), 5u);
    EXPECT_EQ(MenuItems(r.screens[2], kModeTest),
              (std::vector<std::string>{"Text Mode Test", "Graphic Mode Test",
                                        "More Graphic Mode Test --"}))
        << r.screens[2].dump();
}

TEST(ShellMenu, SubmenuReopensOnTheItemItWasLeftOn) {
    // Mode Test, then Graphic Mode Test, Esc back, Enter again.
    RunResult r = RunZ7x({"--keys=Down,Enter,Down,Esc,Enter,Esc,Esc", "/NA"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.screens.size(), 8u);
    const Screen& before = r.screens[2];  // Mode Test just opened
    EXPECT_EQ(HighlightedItem(before, kModeTest), 0) << before.dump();
    const Screen& closed = r.screens[4];  // back in Main
    EXPECT_FALSE(closed.contains("Text Mode Test"));
    EXPECT_EQ(HighlightedItem(closed, kMain), 1) << closed.dump();
    const Screen& again = r.screens[5];  // Mode Test reopened
    EXPECT_EQ(HighlightedItem(again, kModeTest), 1) << again.dump();
}

// Closing a submenu gives back exactly the screen that was there before it opened, shadow
// included.
TEST(ShellMenu, ClosingASubmenuRestoresTheScreen) {
    RunResult r = RunZ7x({"--keys=Down,Enter,Enter,Esc,Esc,Esc", "/NA"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.screens.size(), 7u);
    // 1: Main on item 0; 2: Main on item 1; 3: Mode Test; 4: Text Mode Test; 5: Mode Test
    // again; 6: Main again.
    EXPECT_TRUE(r.screens[2].same_picture(r.screens[4])) << r.screens[4].dump();
    EXPECT_TRUE(r.screens[1].same_picture(r.screens[5])) << r.screens[5].dump();
    EXPECT_TRUE(IsBlank(r.screens[6]));
}

TEST(ShellMenu, ClosingQuestionTakesOnlyYesOrNo) {
    RunResult r = RunZ7x({"--keys=Esc,a,Esc,Enter,Space,1,Q,n"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.screens.size(), 9u);
    for (size_t i = 1; i <= 7; ++i) {
        const Screen& q = r.screens[i];
        SCOPED_TRACE(q.dump());
        EXPECT_EQ(q.kind, "getch");
        EXPECT_EQ(q.text(10, 10, 44), " Do you want to modify autoexec.bat ? (Y/N) ");
        EXPECT_EQ(q.attr(11, 10), 0x1E);
        EXPECT_EQ(q.at(9, 9), U'╔');
        EXPECT_EQ(q.at(66, 12), U'╝');
        // Shadow over the desktop; the logo, the help line and Main are gone.
        EXPECT_EQ(q.attr(67, 10), kDesktopShadowed);
        EXPECT_EQ(q.attr(11, 13), kDesktopShadowed);
        EXPECT_EQ(q.at(1, 1), U'▓');
        EXPECT_EQ(q.at(1, 24), U'▓');
        EXPECT_FALSE(q.contains("Main"));
    }
    EXPECT_EQ(r.screens[8].kind, "end");
    EXPECT_TRUE(IsBlank(r.screens[8])) << r.screens[8].dump();
}

TEST(ShellMenu, ClosingQuestionAnswers) {
    for (const char* answer : {"N", "n", "Y", "y"}) {
        SCOPED_TRACE(answer);
        Z7xRun run;
        run.write_file("AUTOEXEC.BAT", "@ECHO OFF\r\n");
        RunResult r = run.run({std::string("--keys=Esc,") + answer});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(IsBlank(r.last()));
        bool yes = answer[0] == 'Y' || answer[0] == 'y';
        // Yes runs the start-up file editor, which keeps a backup; no leaves the file alone.
        EXPECT_EQ(run.has_file("AUTOEXEC.Z10"), yes);
        if (!yes) {
            EXPECT_EQ(run.read_file("AUTOEXEC.BAT"), "@ECHO OFF\r\n");
        }
    }
}

TEST(ShellMenu, NoQuestionForNaAndMore) {
    for (const char* flavour : {"/NA", "MORE", "/na", "more"}) {
        SCOPED_TRACE(flavour);
        RunResult r = RunZ7x({"--keys=Esc", flavour});
        ASSERT_EQ(r.status, 0) << r.err;  // a question would run out of keys (status 3)
        ASSERT_EQ(r.screens.size(), 2u);
        EXPECT_TRUE(IsBlank(r.screens[1]));
    }
    for (const char* flavour : {"CENTER", "BIOS", "center", "Bios"}) {
        SCOPED_TRACE(flavour);
        RunResult r = RunZ7x({"--keys=Esc,n", flavour});
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.screens.size(), 3u);
        EXPECT_EQ(r.screens[1].kind, "getch");
        EXPECT_TRUE(r.screens[1].contains("Do you want to modify autoexec.bat"));
        EXPECT_EQ(MenuItems(r.screens[0], kMain), kStandardMain);
    }
}

// No cursor blinks over the menus: hidden when they are drawn, and again each time a mode test
// or a diagnostic brings them back (its closing mode set shows the cursor). Every record taken
// while the key-help line stands on row 24 shows the cursor off.
struct CursorCase {
    const char* name;
    std::vector<std::string> args;
    int menu_records;  // records with the menus on the screen (one a key but the tests' own)
};

class ShellMenuCursor : public ::testing::TestWithParam<CursorCase> {};

TEST_P(ShellMenuCursor, StaysHiddenOverTheMenus) {
    const CursorCase& c = GetParam();
    RunResult r = RunZ7x(c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    int menu_records = 0;
    for (const Screen& s : r.screens) {
        if (s.graphics || s.text(12, 24, 16) != "HOME/END/UP/DOWN") continue;
        menu_records++;
        EXPECT_FALSE(s.caret_on()) << "record " << s.index << " caret=" << s.caret;
    }
    EXPECT_EQ(menu_records, c.menu_records);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ShellMenuCursor,
    ::testing::Values(
        CursorCase{"MainMenu", {"--keys=Esc", "/NA"}, 1},
        // Mode Test, Text Mode Test, the mode 0 test (its key), back up.
        CursorCase{
            "AfterATextModeTest", {"--keys=Down,Enter,Enter,Enter,Space,Esc,Esc,Esc", "/NA"}, 7},
        CursorCase{"AfterAGraphicsModeTest",
                   {"--keys=Down,Enter,Down,Enter,Enter,Space,Esc,Esc,Esc", "/NA"},
                   8},
        CursorCase{
            "AfterTheAutoTextTest", {"--clock=virtual", "--keys=Down,Down,Enter,Esc", "/NA"}, 4},
        // Multi Test, the memory test and its report window, back up.
        CursorCase{"AfterADiagnostic",
                   {"--keys=Down,Down,Down,Down,Down,Enter,Enter,Space,Esc,Esc", "MORE"},
                   10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShellMenu, AboutWindow) {
    RunResult r = RunZ7x({"--keys=End,Enter,Space,Esc", "/NA"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.screens.size(), 5u);
    const Screen& s = r.screens[2];
    SCOPED_TRACE(s.dump());
    EXPECT_EQ(s.text(33, 2, 9), "About Z7x");  // (5 + 70 - 9) / 2
    EXPECT_EQ(s.attr(33, 2), 0x1F);
    const char* lines[] = {" This is an utility for : ",
                           "      1. Setting refresh rate for determined resolution . ",
                           "      2. Test whatever mode you select . ",
                           "      3. Auto-test every character mode .",
                           "      4. Auto-test every graphic mode .",
                           "      5. That is me -- About Z7x . "};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(s.text(5, 4 + i, static_cast<int>(std::string(lines[i]).size())), lines[i]);
    EXPECT_EQ(s.attr(72, 5), kDesktop);  // no shadow
    EXPECT_TRUE(r.screens[1].same_picture(r.screens[3]));
}

TEST(ShellMenu, InformationWindowOnZ7730With2MB) {
    // The board's own ROM: its checksum is the 16-bit sum of its first 32 KB.
    z7x::BoardConfig config;
    config.chip = z7x::ChipModel::Z7730;
    config.vram_bytes = 2u << 20;
    z7x::Board board(config);
    uint16_t sum = 0;
    for (size_t i = 0; i < 0x8000 && i < board.rom().size(); ++i)
        sum = static_cast<uint16_t>(sum + board.rom()[i]);
    char hex[8];
    std::snprintf(hex, sizeof hex, "%x", sum);

    RunResult r =
        RunZ7x({"--chip=z7730", "--vram=2m", "--keys=Down,Down,Down,Down,Enter,Space,Esc", "MORE"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.screens.size(), 8u);
    const Screen& s = r.screens[5];
    SCOPED_TRACE(s.dump());
    EXPECT_EQ(s.text(44, 2, 11), "Information");  // (30 + 70 - 11) / 2
    EXPECT_EQ(s.text(30, 4, 23), " Chip ID       : Z7730V");
    EXPECT_EQ(s.text(30, 5, 26), " VRAM Size     : Memory 2M");
    EXPECT_EQ(Trim(s.text(30, 6, 41)), std::string("BIOS CheckSum : ") + hex);
    EXPECT_EQ(s.attr(31, 4), 0x1E);
    // With shadow: columns 72 and 73 from row 2 to row 11.
    EXPECT_EQ(s.attr(72, 5), kDesktopShadowed);
    EXPECT_TRUE(r.screens[4].same_picture(r.screens[6]));
}

// Checksums of ROMs given on the host's command line: all zero bytes, all FFh, none at all.
TEST(ShellMenu, InformationChecksumOfOtherRoms) {
    struct RomCase {
        std::string rom;  // bytes of the image, repeated to 32 KB; empty: --no-rom
        std::string checksum;
    };
    for (const RomCase& c :
         {RomCase{std::string(1, '\0'), "0"}, RomCase{"\xFF", "8000"}, RomCase{"", "8000"}}) {
        Z7xRun run;
        std::vector<std::string> args = {"--keys=Down,Down,Down,Down,Enter,Space,Esc"};
        if (c.rom.empty()) {
            args.push_back("--no-rom");
        } else {
            std::string image;
            while (image.size() < 0x8000) image += c.rom;
            std::filesystem::path file = run.dir() / "rom.bin";
            FILE* f = std::fopen(file.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(image.data(), 1, image.size(), f);
            std::fclose(f);
            args.push_back("--rom=" + file.string());
        }
        args.push_back("MORE");
        RunResult r = run.run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_GE(r.screens.size(), 6u);
        const Screen& s = r.screens[5];
        // No recognised ROM: the board is taken for a Z7730.
        EXPECT_EQ(s.text(30, 4, 23), " Chip ID       : Z7730V") << s.dump();
        EXPECT_EQ(Trim(s.text(30, 6, 41)), "BIOS CheckSum : " + c.checksum) << s.dump();
    }
}

}  // namespace
