// The command line as a whole: which words run what, the extended registers at start and end.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/e2e/ShellScreens.h"

using namespace z7x::test;
using namespace z7x::test::shell;

namespace {

struct CommandCase {
    std::vector<std::string> args;  // host options and DOS words
};

std::string Join(const std::vector<std::string>& words) {
    std::string s;
    for (const std::string& w : words) s += w + " ";
    return s;
}

// Over every kind of run the protect register receives 07h (memory size read), 03h (opened at
// start-up) and, last of all, 00h; the board keeps 00h.
TEST(ShellCommandLine, ProtectRegisterIsOpenedAndLockedAgainOnEveryPath) {
    const CommandCase cases[] = {
        {{"--keys=Esc,N"}},
        {{"--keys=Esc", "/NA"}},
        {{"--keys=Esc", "MORE"}},
        {{"--keys=Esc,y", "CENTER"}},
        {{"--keys=Esc,n", "BIOS"}},
        {{"--keys=Space", "/?"}},
        {{"--keys=Space,Space", "1", "2", "3", "4"}},
        {{"AUTOTESTS"}},
        {{"1,2,3,1,0"}},
        {{"/?", "x"}},
        {{"x", "y", "z"}},
        {{"MODE", "12"}},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(Join(c.args));
        RunResult r = RunZ7x(c.args, {}, RunFlags{.trace = true, .state = true});
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<int> writes = ProtectWrites(r.trace);
        ASSERT_GE(writes.size(), 3u);
        EXPECT_EQ(writes[0], 0x07);
        EXPECT_EQ(writes[1], 0x03);
        EXPECT_EQ(writes.back(), 0x00);
        nlohmann::json state = nlohmann::json::parse(r.state);
        EXPECT_EQ(state["gc"]["0xff"], 0);
    }
}

// Start-up sets bits 4 to 6 of index 12h, clears bit 7 and keeps bits 0 to 3; the memory size
// code in bits 0 and 1 is read first (0 stands for 4 MB).
TEST(ShellCommandLine, FeatureRegisterAtStartUp) {
    struct SizeCase {
        std::string vram;
        int code;
        std::string tag;
    };
    for (const SizeCase& c : {SizeCase{"512k", 1, "Memory 512K"}, SizeCase{"1m", 2, "Memory 1M"},
                              SizeCase{"2m", 3, "Memory 2M"}, SizeCase{"4m", 0, "Memory 4M"}}) {
        SCOPED_TRACE(c.vram);
        RunResult r =
            RunZ7x({"--vram=" + c.vram, "--keys=Down,Down,Down,Down,Enter,Space,Esc", "MORE"}, {},
                   RunFlags{.state = true});
        ASSERT_EQ(r.status, 0) << r.err;
        nlohmann::json state = nlohmann::json::parse(r.state);
        int gc12 = state["gc"]["0x12"];
        EXPECT_EQ(gc12 & 0xF3, 0x70 | c.code);
        ASSERT_GE(r.screens.size(), 6u);
        EXPECT_EQ(r.screens[5].text(30, 5, 17 + static_cast<int>(c.tag.size())),
                  " VRAM Size     : " + c.tag)
            << r.screens[5].dump();
    }

    // A register left with bit 7 and bits 2, 3 set by an earlier run.
    Z7xRun run;
    run.write_state(R"({"gc": {"0x12": 141}})");  // 8Dh: size code 1
    RunResult r = run.run({"AUTOTESTS"}, RunFlags{.state = true});
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json state = nlohmann::json::parse(r.state);
    EXPECT_EQ(state["gc"]["0x12"], 0x7D);
}

// A single word that is no keyword goes to the refresh parser, which ignores a word of the
// wrong form silently: nothing is drawn and no key is read.
TEST(ShellCommandLine, UnknownSingleWordsFallThroughToTheRefreshParser) {
    for (const char* word : {"AUTOTESTS", "/NAX", "AUTO", "MOREX", "/??", "svga1", "x"}) {
        SCOPED_TRACE(word);
        RunResult r = RunZ7x({word}, {}, RunFlags{.trace = true});
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.screens.size(), 1u);
        EXPECT_TRUE(IsBlank(r.screens[0])) << r.screens[0].dump();
        EXPECT_EQ(ModeSets(r.trace), 1);
    }
}

// Keywords are compared after upper-casing. The pausing automatic runs set the first test mode
// and wait for a key, which the empty key script does not give (the host ends the run, 3).
TEST(ShellCommandLine, AutomaticRunsInAnyLetterCase) {
    const CommandCase cases[] = {
        {{"autotest", "pause"}},
        {{"AutoTest", "PAUSE"}},
        {{"chartest", "pause"}},
        {{"CHARTEST", "Pause"}},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(Join(c.args));
        RunResult r = RunZ7x(c.args, {}, RunFlags{.trace = true});
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_EQ(ModeSets(r.trace), 2);
    }
}

// Without memory for a save-under buffer a window is not shown, so nothing is drawn that
// could not be taken back: the menus do not run, the closing question is not asked, and the
// program still ends normally.
TEST(ShellCommandLine, WithoutMemoryForWindowsNothingIsDrawnAndTheRunEnds) {
    RunResult none = RunZ7x({"--fault=heap:1"});
    ASSERT_EQ(none.status, 0) << none.err;
    ASSERT_EQ(none.screens.size(), 1u);
    EXPECT_TRUE(IsBlank(none.screens[0]));

    // Desktop, logo, key help and Main fit; the Refresh Rate menu does not.
    RunResult some = RunZ7x({"--fault=heap:5", "--keys=Enter,Esc"});
    ASSERT_EQ(some.status, 0) << some.err;
    ASSERT_EQ(some.screens.size(), 3u);
    EXPECT_EQ(MenuItems(some.screens[0], kMain), kStandardMain);
    EXPECT_TRUE(some.screens[0].same_picture(some.screens[1])) << some.screens[1].dump();
    EXPECT_TRUE(IsBlank(some.screens[2]));
}

// The menus use text mode 2 in a double-byte environment (code page 932), else mode 3.
TEST(ShellCommandLine, StartModeFollowsTheCharacterSetEnvironment) {
    struct EnvCase {
        std::string option;
        unsigned mode;
    };
    for (const EnvCase& c : {EnvCase{"--codepage=932", 0x02}, EnvCase{"--codepage=437", 0x03},
                             EnvCase{"--vbios-5001=81", 0x03}}) {
        SCOPED_TRACE(c.option);
        RunResult r = RunZ7x({c.option, "--keys=Esc", "/NA"});
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.screens.size(), 2u);
        EXPECT_EQ(r.screens[0].mode, c.mode);
        EXPECT_EQ(MenuItems(r.screens[0], kMain), kStandardMain) << r.screens[0].dump();
    }
}

TEST(ShellCommandLine, ModeSetsTheModeAndReturnsToDos) {
    for (const char* word : {"MODE", "mode", "Mode"}) {
        RunResult r = RunZ7x({word, "12"}, {}, RunFlags{.trace = true});
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.screens.size(), 1u);  // no window, no key
        EXPECT_EQ(r.screens[0].mode, 0x12u);
        EXPECT_EQ(ModeSets(r.trace), 2);
    }
}

// SVGA builds the tree with the diagnostics and runs them; they work in mode 101h.
TEST(ShellCommandLine, SvgaRunsTheDiagnostics) {
    RunResult r = RunZ7x({"svga"}, {}, RunFlags{.trace = true});
    ASSERT_EQ(r.status, 0) << r.err;
    int vesa101 = 0;
    for (const std::string& line : r.trace)
        if (line.rfind("int 10 ax=4f02 bx=0101", 0) == 0) ++vesa101;
    EXPECT_GT(vesa101, 0);
    EXPECT_TRUE(IsBlank(r.last())) << r.last().dump();
}

}  // namespace
