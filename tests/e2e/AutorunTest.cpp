// The automatic and scripted runs of the binary: AUTOTEST, CHARTEST, BARTEST, LOG and MODE on
// the command line, and the Auto Text Test and Auto Graphic Test menu items. Which tests ran,
// and in which order, is read from the trace: every mode set of a test is a video BIOS call
// (AH = 00h or AX = 4F02h), followed by the mode set back to the menu text mode.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/ModetestCases.h"
#include "tests/support/RunZ7x.h"

namespace z7x::test {
namespace {

// The modes the program set, in order, from the trace.
std::vector<int> ModeSets(const RunResult& r) {
    std::vector<int> modes;
    for (const std::string& line : r.trace) {
        unsigned ax = 0, bx = 0;
        if (std::sscanf(line.c_str(), "int 10 ax=%x bx=%x", &ax, &bx) != 2) continue;
        if ((ax >> 8) == 0x00) modes.push_back(ax & 0xFF);
        if (ax == 0x4F02) modes.push_back(bx);
    }
    return modes;
}

// The modes of the tests: every other mode set after the start-up one, each test's own set
// being followed by the return to mode 3.
std::vector<int> TestedModes(const RunResult& r) {
    std::vector<int> sets = ModeSets(r), tested;
    EXPECT_FALSE(sets.empty());
    if (sets.empty()) return tested;
    EXPECT_EQ(sets[0], 0x03) << "start-up mode";
    for (size_t i = 1; i < sets.size(); i += 2) {
        tested.push_back(sets[i]);
        EXPECT_TRUE(i + 1 < sets.size() && sets[i + 1] == 0x03)
            << "no return to mode 3 after mode " << std::hex << sets[i];
    }
    return tested;
}

std::string Hexes(const std::vector<int>& modes) {
    std::string s;
    char buf[8];
    for (int m : modes) {
        std::snprintf(buf, sizeof buf, "%X ", m);
        s += buf;
    }
    return s;
}

#define EXPECT_MODES(actual, expected) \
    EXPECT_EQ(actual, expected) << "ran " << Hexes(actual) << "\nexpected " << Hexes(expected)

std::vector<int> AllGraphic(bool z7730, int vram_mb) {
    std::vector<int> modes = StandardModes();
    for (int m : MoreModes(z7730, vram_mb)) modes.push_back(m);
    return modes;
}

std::vector<std::string> Spaces(size_t n) {
    return std::vector<std::string>(n, "Space");
}

RunFlags Traced() {
    RunFlags flags;
    flags.trace = true;
    return flags;
}

RunResult RunTraced(const std::vector<std::string>& args,
                    const std::map<std::string, std::string>& files = {},
                    RunFlags flags = Traced()) {
    return RunZ7x(args, files, flags);
}

// ---- AUTOTEST and CHARTEST ----------------------------------------------------------------

struct DelayedRun {
    const char* name;
    std::vector<std::string> words;
    bool graphics;  // AUTOTEST: the pattern tests; CHARTEST: the character tests
    bool pauses;    // each test waits out a timed pause
};

class AutorunDelayed : public ::testing::TestWithParam<DelayedRun> {};

TEST_P(AutorunDelayed, RunsEveryItemInMenuOrder) {
    const DelayedRun& c = GetParam();
    std::vector<std::string> args = {"--chip=z7730", "--vram=2m", "--clock=virtual", "--keys="};
    args.insert(args.end(), c.words.begin(), c.words.end());
    RunFlags flags = Traced();
    flags.png = true;
    RunResult r = RunTraced(args, {}, flags);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<int> expected = c.graphics ? AllGraphic(true, 2) : StandardModes();
    EXPECT_MODES(TestedModes(r), expected);
    // A PNG at each timed pause, none when the delay is negative.
    EXPECT_EQ(r.pngs.size(), c.pauses ? expected.size() : 0u);
    // The run ends on a cleared text screen.
    const Screen& end = r.last();
    EXPECT_EQ(end.kind, "end");
    EXPECT_EQ(end.mode, 0x03u);
    for (int row = 1; row <= end.height(); row++)
        EXPECT_EQ(end.text(row), std::string(80, ' ')) << "row " << row;
}

INSTANTIATE_TEST_SUITE_P(
    Words, AutorunDelayed,
    ::testing::Values(DelayedRun{"Autotest", {"AUTOTEST"}, true, true},
                      DelayedRun{"AutotestDelay0", {"AUTOTEST", "DELAY", "0"}, true, true},
                      DelayedRun{"AutotestDelay5", {"autotest", "delay", "5"}, true, true},
                      DelayedRun{"AutotestDelayAbc", {"AUTOTEST", "DELAY", "abc"}, true, true},
                      DelayedRun{"AutotestDelayMinus1", {"AUTOTEST", "DELAY", "-1"}, true, false},
                      DelayedRun{"Chartest", {"CHARTEST"}, false, true},
                      DelayedRun{"ChartestDelay", {"CHARTEST", "DELAY"}, false, true},
                      DelayedRun{"ChartestDelay2", {"CHARTEST", "DELAY", "2"}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Autorun, AutotestPauseWaitsForAKeyAfterEachMode) {
    // Z7710 with 1 MB: the 18 standard modes, then 101h to 106h and 110h to 114h.
    std::vector<int> expected = StandardModes();
    for (int m : {0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x110, 0x111, 0x112, 0x113, 0x114})
        expected.push_back(m);
    ASSERT_EQ(expected.size(), 29u);
    RunResult r = RunTraced(
        {"--chip=z7710", "--vram=1m", JoinKeys(Spaces(expected.size())), "AUTOTEST", "PAUSE"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_MODES(TestedModes(r), expected);
    // Each key was taken while its test was showing.
    ASSERT_EQ(r.screens.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(r.screens[i].kind, "key");
        EXPECT_EQ(r.screens[i].mode, static_cast<unsigned>(expected[i])) << "key " << i + 1;
    }
    // One key fewer: the run stops waiting for the last test's key.
    RunResult short_run = RunTraced(
        {"--chip=z7710", "--vram=1m", JoinKeys(Spaces(expected.size() - 1)), "AUTOTEST", "PAUSE"});
    EXPECT_EQ(short_run.status, 3);
}

TEST(Autorun, AutotestDelayWithoutANumberDoesNothing) {
    RunResult r = RunTraced({"--keys=", "AUTOTEST", "DELAY"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_MODES(ModeSets(r), std::vector<int>{0x03});
}

// ---- BARTEST ------------------------------------------------------------------------------

struct BarRun {
    const char* name;
    const char* chip;
    const char* vram;
    const char* word;
    std::vector<int> modes;
};

class AutorunBartest : public ::testing::TestWithParam<BarRun> {};

TEST_P(AutorunBartest, RunsTheItemsWhoseTitleNamesTheMode) {
    const BarRun& c = GetParam();
    RunResult r = RunTraced({std::string("--chip=") + c.chip, std::string("--vram=") + c.vram,
                             JoinKeys(Spaces(c.modes.size())), "BARTEST", c.word});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_MODES(TestedModes(r), c.modes);
    EXPECT_EQ(r.last().mode, 0x03u);
    EXPECT_EQ(r.last().text(1), std::string(80, ' '));
}

INSTANTIATE_TEST_SUITE_P(
    Words, AutorunBartest,
    ::testing::Values(BarRun{"Mode1Only", "z7730", "2m", "1", {0x01}},
                      BarRun{"Mode11AOnZ7730With4M", "z7730", "4m", "11A", {0x11A}},
                      BarRun{"LowerCaseIsUpperCased", "z7730", "4m", "11a", {0x11A}},
                      BarRun{"ZeroDFindsNothing", "z7730", "2m", "0D", {}},
                      BarRun{"DFindsModeD", "z7710", "1m", "D", {0x0D}},
                      BarRun{"Mode106OnlyOnZ7710", "z7710", "1m", "106", {0x106}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Modes the board cannot show -----------------------------------------------------------

// The automatic runs test only what the menus offer: a mode whose picture fits the board's
// memory. A mode named on the command line that the board cannot show is refused with " No
// support for this mode !! " and one key: by BARTEST when the menus leave its item out, by MODE
// and by every test when the video BIOS refuses to set it.
struct BoardRun {
    const char* name;
    const char* chip;
    const char* vram;
    std::vector<std::string> words;
    int keys;  // Space presses the run takes
    bool refused;
    std::vector<int> modes;  // the tests run, or the modes MODE asks the BIOS for
    unsigned end_mode;       // the mode at the end of the run
    std::string log = "";    // Z10.LOG
};

class AutorunBoard : public ::testing::TestWithParam<BoardRun> {};

TEST_P(AutorunBoard, RunsWhatTheBoardShowsAndRefusesTheRest) {
    const BoardRun& c = GetParam();
    std::vector<std::string> args = {std::string("--chip=") + c.chip,
                                     std::string("--vram=") + c.vram, JoinKeys(Spaces(c.keys))};
    args.insert(args.end(), c.words.begin(), c.words.end());
    RunResult r = RunTraced(args, {{"Z10.LOG", c.log}});
    ASSERT_EQ(r.status, 0) << r.err;
    int refusals = 0;
    for (const Screen& s : r.screens)
        if (s.text(10, 5, 29) == " No support for this mode !! ") {
            refusals++;
            EXPECT_EQ(s.kind, "getch");
            EXPECT_EQ(s.mode, 0x03u);
        }
    EXPECT_EQ(refusals, c.refused ? 1 : 0);
    if (c.words[0] == "MODE") {
        std::vector<int> sets = ModeSets(r);
        sets.erase(sets.begin());  // the start-up mode
        EXPECT_MODES(sets, c.modes);
    } else {
        EXPECT_MODES(TestedModes(r), c.modes);
    }
    EXPECT_EQ(r.last().mode, c.end_mode);
    EXPECT_FALSE(r.last().contains("No support")) << "the window is removed again";
}

std::vector<int> Graphic512K() {
    std::vector<int> modes = StandardModes();
    for (int m : {0x101, 0x102, 0x103, 0x104}) modes.push_back(m);
    return modes;
}

INSTANTIATE_TEST_SUITE_P(
    Boards, AutorunBoard,
    ::testing::Values(
        BoardRun{
            "Autotest512K", "z7710", "512k", {"AUTOTEST", "PAUSE"}, 22, false, Graphic512K(), 0x03},
        BoardRun{"Autotest1MZ7730",
                 "z7730",
                 "1m",
                 {"AUTOTEST", "PAUSE"},
                 28,
                 false,
                 AllGraphic(true, 1),
                 0x03},
        BoardRun{"Mode101On512KSet", "z7730", "512k", {"MODE", "101"}, 0, false, {0x101}, 0x101},
        BoardRun{"Mode104On512KSet", "z7710", "512k", {"MODE", "104"}, 0, false, {0x104}, 0x104},
        BoardRun{"Mode105On512KRefused", "z7730", "512k", {"MODE", "105"}, 1, true, {0x105}, 0x03},
        BoardRun{"Mode101On1MSet", "z7730", "1m", {"MODE", "101"}, 0, false, {0x101}, 0x101},
        BoardRun{"Mode11AOn2MRefused", "z7730", "2m", {"MODE", "11a"}, 1, true, {0x11A}, 0x03},
        BoardRun{"ModeStandardOn512KSet", "z7710", "512k", {"MODE", "12"}, 0, false, {0x12}, 0x12},
        BoardRun{
            "ModeWithoutSuchAStandardMode", "z7730", "4m", {"MODE", "5C"}, 1, true, {0x5C}, 0x03},
        BoardRun{
            "ModeWithoutSuchAVesaMode", "z7730", "4m", {"MODE", "108"}, 1, true, {0x108}, 0x03},
        BoardRun{"ModePastTheVesaModes", "z7730", "4m", {"MODE", "11B"}, 1, true, {0x11B}, 0x03},
        // Bit 7 asks the BIOS to keep video memory: still mode 3, as asked.
        BoardRun{"ModeThreeKeepingMemory", "z7730", "4m", {"MODE", "83"}, 0, false, {0x83}, 0x03},
        BoardRun{
            "Bartest103On512KRuns", "z7710", "512k", {"BARTEST", "103"}, 1, false, {0x103}, 0x03},
        BoardRun{"Bartest105On512KRefused", "z7710", "512k", {"BARTEST", "105"}, 1, true, {}, 0x03},
        BoardRun{"Bartest11AOn2MRefused", "z7730", "2m", {"BARTEST", "11A"}, 1, true, {}, 0x03},
        BoardRun{"Bartest112On512KRefused", "z7710", "512k", {"BARTEST", "112"}, 1, true, {}, 0x03},
        BoardRun{"Bartest112On1MRuns", "z7710", "1m", {"BARTEST", "112"}, 1, false, {0x112}, 0x03},
        BoardRun{"Bartest106NotOnZ7730", "z7730", "4m", {"BARTEST", "106"}, 1, true, {}, 0x03},
        // No item names it: nothing to run and nothing the BIOS was asked.
        BoardRun{"BartestWithoutAnItem", "z7730", "4m", {"BARTEST", "5C"}, 0, false, {}, 0x03},
        BoardRun{"LogSkipsWhatDoesNotFit",
                 "z7730",
                 "512k",
                 {"LOG"},
                 2,
                 false,
                 {0x101, 0x12},
                 0x03,
                 "101,105,12,\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- LOG ----------------------------------------------------------------------------------

struct LogRun {
    const char* name;
    std::string file;
    std::vector<int> modes;
};

class AutorunLog : public ::testing::TestWithParam<LogRun> {};

TEST_P(AutorunLog, RunsTheListedModesEachWaitingForAKey) {
    const LogRun& c = GetParam();
    RunResult r = RunTraced({"--chip=z7730", "--vram=4m", JoinKeys(Spaces(c.modes.size())), "LOG"},
                            {{"Z10.LOG", c.file}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_MODES(TestedModes(r), c.modes);
    ASSERT_EQ(r.screens.size(), c.modes.size() + 1);
    for (size_t i = 0; i < c.modes.size(); i++)
        EXPECT_EQ(r.screens[i].mode, static_cast<unsigned>(c.modes[i]));
}

INSTANTIATE_TEST_SUITE_P(
    Files, AutorunLog,
    ::testing::Values(
        LogRun{"TwoModes", "101,103,\n", {0x101, 0x103}},
        LogRun{"CrLfLines", "101,\r\n103,\r\n", {0x101, 0x103}},
        LogRun{"WithoutTheLastComma", "101,103", {0x101}},
        LogRun{"OneModeALine", "1,\n10,\n", {0x01, 0x10}},
        LogRun{"DigitsCarryIntoTheNextLine", "1\n0,\n", {0x10}},
        LogRun{"LetterDigitsFindTheirItems", "0D,e,F,11a,\n", {0x0D, 0x0E, 0x0F, 0x11A}},
        LogRun{"SecondLineLonger",
               "3,\n101,102,103,104,105,110,111,112,113,114,\n",
               {0x03, 0x101, 0x102, 0x103, 0x104, 0x105, 0x110, 0x111, 0x112, 0x113, 0x114}},
        LogRun{"AtMostTwentyNumbers",
               "0,1,2,3,4,5,6,7,d,e,f,10,\n11,12,13,50,51,52,101,102,103,104,105,\n",
               {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x0D,  0x0E,
                0x0F, 0x10, 0x11, 0x12, 0x13, 0x50, 0x51, 0x52, 0x101, 0x102}},
        // 79 characters a read: the comma of this 80-character line comes in the second piece.
        LogRun{"ALineLongerThanOneRead", std::string(76, '0') + "101,\n102,\n", {0x101, 0x102}},
        LogRun{"NumbersWithoutItems", "8,20,\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Autorun, LogWithoutTheFileSaysSo) {
    RunResult r = RunTraced({"--keys=", "LOG"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_MODES(ModeSets(r), std::vector<int>{0x03});
    EXPECT_TRUE(r.last().contains("Open z10.log error!!")) << r.last().dump();
}

// ---- MODE ---------------------------------------------------------------------------------

TEST(Autorun, ModeSetsTheModeAndLeavesItForTheDosPrompt) {
    RunResult r = RunTraced({"--keys=", "MODE", "12"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_MODES(ModeSets(r), (std::vector<int>{0x03, 0x12}));
    ASSERT_EQ(r.screens.size(), 1u);  // no key taken, no window
    EXPECT_EQ(r.last().mode, 0x12u);
    EXPECT_TRUE(r.last().graphics);
}

TEST(Autorun, ModeWithABadDigitShowsTheErrorAndEnds) {
    RunResult r = RunTraced({"--keys=Space", "MODE", "1G"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.screens.size(), 2u);
    const Screen& shown = r.screens[0];
    EXPECT_EQ(shown.kind, "getch");
    EXPECT_EQ(shown.text(10, 5, 29), " No support for this mode !! ");
    EXPECT_EQ(shown.attr(10, 5), 0x1E);
    EXPECT_EQ(shown.at(9, 4), U'\u2554');  // the double-line frame
    // Removed again, and the program ends without setting a mode (its closing steps are
    // checked with every other way out in ExitPathsTest).
    EXPECT_FALSE(r.last().contains("No support"));
    EXPECT_MODES(ModeSets(r), std::vector<int>{0x03});
}

// ---- The menu items -----------------------------------------------------------------------

struct MenuRun {
    const char* name;
    int downs;  // from Refresh Rate to the item
    bool graphics;
};

class AutorunMenuItem : public ::testing::TestWithParam<MenuRun> {};

TEST_P(AutorunMenuItem, BringsTheMenuScreenBack) {
    const MenuRun& c = GetParam();
    std::vector<std::string> keys(c.downs, "Down");
    keys.push_back("Enter");
    keys.push_back("Esc");
    RunResult r = RunTraced({"--chip=z7730", "--vram=2m", JoinKeys(keys), "/NA"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<int> expected = c.graphics ? AllGraphic(true, 2) : StandardModes();
    EXPECT_MODES(TestedModes(r), expected);
    ASSERT_EQ(r.screens.size(), keys.size() + 1);
    const Screen& before = r.screens[c.downs];  // at the Enter
    const Screen& after = r.screens[c.downs + 1];
    EXPECT_TRUE(SameMenuScreen(before, after)) << "before:\n"
                                               << before.dump() << "after:\n"
                                               << after.dump();
}

INSTANTIATE_TEST_SUITE_P(Items, AutorunMenuItem,
                         ::testing::Values(MenuRun{"AutoTextTest", 2, false},
                                           MenuRun{"AutoGraphicTest", 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace z7x::test
