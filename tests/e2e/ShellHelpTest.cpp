// The help screen, the wrong-parameter window, and command lines that show nothing.
#include <gtest/gtest.h>

#include "tests/e2e/ShellScreens.h"

using namespace z7x::test;
using namespace z7x::test::shell;

namespace {

const char* const kHelpLines[17] = {
    " Usage: Z7x [x1,x2,x3,x4,x5] [autotest|chartest|log] [delay|pause]",
    " ---------------------------------------------------------------------------",
    " /NA      don't modify autoexec.bat",
    " Mode XXX Set Mode XXX and return to DOS prompt",
    "          XXX is mode number in hexadecimal format",
    " x1,x2,x3,x4,x5   only avalible for advanced monitor type",
    " x1(0-1): for 640x480    0-60Hz    , 1-72Hz",
    " x2(0-2): for 800x600    0-56Hz    , 1-60Hz   , 2-72Hz   , 3-75Hz",
    " x3(0-2): for 1024x768   0-87iHz   , 1-60Hz   , 2-72Hz   , 3-75Hz",
    " x4(0-1): for 1280x1024  0-85iHz   , 1-60Hz   , 2-72Hz   , 3-75Hz",
    " x5(0-1): for 1600x1200  0-85iHz   , 1-60Hz",
    " ---------------------------------------------------------------------------",
    " autotest:  perform graphics auto testing mode",
    " chartest:  perform character auto testing mode",
    " log     :  perform mode(s) test define in Z10.log",
    " delay:     delay second for auto testing mode",
    " pause:     wait key press for auto testing mode",
};

void ExpectHelpScreen(const Screen& s) {
    SCOPED_TRACE(s.dump());
    EXPECT_EQ(s.kind, "getch");
    // Frame 2,2,79,21: border rows 1 and 22, title on row 2, separator on row 3.
    EXPECT_EQ(s.at(1, 1), U'╔');
    EXPECT_EQ(s.at(80, 1), U'╗');
    EXPECT_EQ(s.at(1, 22), U'╚');
    EXPECT_EQ(s.at(80, 22), U'╝');
    EXPECT_EQ(s.text(35, 2, 10), " Help Menu");
    EXPECT_EQ(s.attr(35, 2), 0x2F);
    EXPECT_EQ(s.attr(2, 2), 0x1E);  // the title row is filled in the message colour
    EXPECT_EQ(s.at(1, 3), U'╠');
    EXPECT_EQ(s.at(40, 3), U'═');
    EXPECT_EQ(s.at(80, 3), U'╣');
    for (int i = 0; i < 17; ++i) {
        std::string line = kHelpLines[i];
        int row = 4 + i;
        EXPECT_EQ(s.text(2, row, static_cast<int>(line.size())), line) << "line " << i + 1;
        EXPECT_EQ(Trim(s.text(2 + static_cast<int>(line.size()), row, -1)), "║");
        EXPECT_EQ(s.attr(3, row), 0x1E) << "line " << i + 1;
    }
    EXPECT_EQ(Trim(s.text(2, 21, 78)), "");
    // The desktop shows below the help window.
    EXPECT_EQ(s.at(1, 25), U'▓');
    EXPECT_EQ(s.attr(1, 25), kDesktop);
}

TEST(ShellHelp, EveryHelpKeywordShowsTheHelpScreenAndRestoresTheScreen) {
    for (const char* word : {"/?", "/H", "/HELP", "/help", "/h", "/Help"}) {
        SCOPED_TRACE(word);
        RunResult r = RunZ7x({"--keys=Space", word});
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.screens.size(), 2u);
        ExpectHelpScreen(r.screens[0]);
        EXPECT_EQ(r.screens[1].kind, "end");
        EXPECT_TRUE(IsBlank(r.screens[1])) << r.screens[1].dump();
    }
}

TEST(ShellHelp, FourOrMoreWordsShowTheErrorWindowThenTheHelpScreen) {
    for (std::vector<std::string> words :
         {std::vector<std::string>{"a", "b", "c", "d"}, {"MORE", "/NA", "LOG", "PAUSE", "x"}}) {
        std::vector<std::string> args = {"--keys=Space,Space"};
        args.insert(args.end(), words.begin(), words.end());
        RunResult r = RunZ7x(args);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.screens.size(), 3u);
        const Screen& e = r.screens[0];
        SCOPED_TRACE(e.dump());
        EXPECT_EQ(e.kind, "getch");
        // Frame 10,5,65,6 without title and without shadow.
        EXPECT_EQ(e.at(9, 4), U'╔');
        EXPECT_EQ(e.at(66, 7), U'╝');
        EXPECT_EQ(e.text(10, 5, 48), " Wrong parameter !! Please see HELP . ( Z7x /? )");
        EXPECT_EQ(e.attr(11, 5), 0x1E);
        EXPECT_EQ(e.attr(9, 5), 0x1F);
        EXPECT_EQ(e.attr(67, 5), 0x07);  // no shadow
        ExpectHelpScreen(r.screens[1]);
        EXPECT_TRUE(IsBlank(r.screens[2]));
    }
}

// The error window and the help screen each read one character; an extended key gives two.
TEST(ShellHelp, AnExtendedKeyDismissesTheErrorWindowAndTheHelpScreenAtOnce) {
    RunResult r = RunZ7x({"--keys=Up", "1", "2", "3", "4"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.screens.size(), 3u);
    EXPECT_TRUE(r.screens[0].contains("Wrong parameter"));
    EXPECT_TRUE(r.screens[1].contains("Help Menu"));
    EXPECT_EQ(r.screens[2].kind, "end");
}

// Words that match no row draw nothing and take no key.
TEST(ShellHelp, UnmatchedTwoAndThreeWordCommandLinesDoNothing) {
    for (std::vector<std::string> words : {std::vector<std::string>{"/?", "x"},
                                           {"/HELP", "/HELP"},
                                           {"AUTOTEST", "DELAY"},
                                           {"MORE", "PAUSE"},
                                           {"autotest", "pause", "5"},
                                           {"LOG", "DELAY", "2"}}) {
        std::string joined;
        for (auto& w : words) joined += w + " ";
        SCOPED_TRACE(joined);
        RunResult r = RunZ7x(words, {}, RunFlags{.trace = true});
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.screens.size(), 1u);
        EXPECT_TRUE(IsBlank(r.screens[0])) << r.screens[0].dump();
        EXPECT_EQ(ModeSets(r.trace), 1);  // the start-up text mode only
    }
}

}  // namespace
