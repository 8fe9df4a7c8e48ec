// How long each test of an automatic run waits, as the command line asks: the program's main is
// run in-process on the virtual clock, and each test's wait is the virtual time from its own mode
// set to the mode set that returns to the menu text mode (the clock moves on only when the
// program reads the time of day, so drawing takes no time and the span is the delay alone).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "machine/bios/TickCount.h"
#include "shell/MMODE.h"
#include "tests/support/ProgramReset.h"
#include "tests/support/SimPc.h"

namespace z7x::test {
namespace {

// One test of the run: its mode, the virtual time it waited, and the keys it took.
struct TestSpan {
    int mode;
    int64_t waited_ms;
    int keys;
};

// Counts the keys the program takes.
class KeyCounter : public MachineObserver {
  public:
    void before_key(KeyRead) override { ++keys; }
    int keys = 0;
};

// Runs the program with `words` after its name on a Z7730 with 2 MB and `keys` Space keys,
// and returns the span of every test after the start-up mode set.
std::vector<TestSpan> RunSpans(const std::vector<std::string>& words, int keys) {
    SimPc pc([](MachineConfig& c) {
        c.board.vram_bytes = 2u << 20;
        c.virtual_clock = true;
    });
    for (int i = 0; i < keys; ++i) pc.keys().push(z7x::keys::Space);
    reset_program_state();
    KeyCounter counter;
    pc.machine().set_observer(&counter);
    struct ModeSet {
        int mode;
        int64_t ms;
        int keys;
    };
    std::vector<ModeSet> sets;
    pc.machine().set_trace([&](std::string_view line) {
        unsigned ax = 0, bx = 0;
        if (std::sscanf(std::string(line).c_str(), "int 10 ax=%x bx=%x", &ax, &bx) != 2) return;
        int mode = (ax >> 8) == 0x00 ? static_cast<int>(ax & 0xFF) : ax == 0x4F02 ? bx : -1;
        if (mode >= 0) sets.push_back({mode, pc.machine().clock().virtual_ms(), counter.keys});
    });
    std::vector<std::string> argv_text = {"C:\\Z7X.EXE"};
    argv_text.insert(argv_text.end(), words.begin(), words.end());
    std::vector<unsigned char*> argv;
    for (std::string& w : argv_text) argv.push_back(reinterpret_cast<unsigned char*>(w.data()));
    argv.push_back(nullptr);
    try {
        Z7xMain(static_cast<int>(argv_text.size()), argv.data());
    } catch (const ProgramExit&) {
    }
    pc.machine().set_trace({});
    pc.machine().set_observer(nullptr);

    std::vector<TestSpan> spans;
    EXPECT_FALSE(sets.empty());
    // After the start-up mode set, each test is its own mode set and the return to mode 3.
    for (size_t i = 1; i + 1 < sets.size(); i += 2) {
        EXPECT_EQ(sets[i + 1].mode, 0x03) << "after mode " << std::hex << sets[i].mode;
        spans.push_back(
            {sets[i].mode, sets[i + 1].ms - sets[i].ms, sets[i + 1].keys - sets[i].keys});
    }
    EXPECT_EQ(sets.size() % 2, 1u) << "a test without its return to the menu text mode";
    return spans;
}

struct DelayCase {
    const char* name;
    std::vector<std::string> words;
    bool graphics;  // the pattern tests of the graphics menus, else the character tests
    int seconds;    // each test's delay; 0: none; -1: one key instead
};

void PrintTo(const DelayCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandLineDelay : public ::testing::TestWithParam<DelayCase> {};

// A delay of s seconds counts s whole seconds of the time of day, so it lasts more than s - 1
// and at most s seconds, give or take the two clock reads that bracket it.
TEST_P(CommandLineDelay, EachTestWaitsWhatTheWordsAsk) {
    const DelayCase& c = GetParam();
    constexpr int kKeys = 60;  // more than any run takes
    std::vector<TestSpan> spans = RunSpans(c.words, c.seconds < 0 ? kKeys : 0);
    if (c.graphics)
        EXPECT_GE(spans.size(), 18u) << "the standard modes at least";
    else
        EXPECT_EQ(spans.size(), 18u) << "the text mode tests";
    for (const TestSpan& s : spans) {
        SCOPED_TRACE(testing::Message() << "mode " << std::hex << s.mode);
        if (c.seconds < 0) {
            EXPECT_EQ(s.keys, 1);
            EXPECT_EQ(s.waited_ms, 0);
            continue;
        }
        EXPECT_EQ(s.keys, 0);
        if (c.seconds == 0) {
            EXPECT_LT(s.waited_ms, 2 * TickCount::kTickMs);
        } else {
            EXPECT_GT(s.waited_ms, (c.seconds - 1) * 1000LL);
            EXPECT_LE(s.waited_ms, c.seconds * 1000LL + 2 * TickCount::kTickMs);
        }
    }
}

// The standard delay is 3 seconds, and DELAY with a number that converts to 0 (0, a word
// without digits) means the standard delay too; 2 is shorter than the standard delay.
INSTANTIATE_TEST_SUITE_P(
    Words, CommandLineDelay,
    ::testing::Values(DelayCase{"Autotest", {"AUTOTEST"}, true, 3},
                      DelayCase{"AutotestDelay0", {"AUTOTEST", "DELAY", "0"}, true, 3},
                      DelayCase{"AutotestDelay1", {"AUTOTEST", "DELAY", "1"}, true, 3},
                      DelayCase{"AutotestDelay2", {"autotest", "delay", "2"}, true, 2},
                      DelayCase{"AutotestDelay5", {"AUTOTEST", "DELAY", "5"}, true, 5},
                      DelayCase{"AutotestDelayAbc", {"AUTOTEST", "DELAY", "abc"}, true, 3},
                      DelayCase{"AutotestDelayMinus2", {"AUTOTEST", "DELAY", "-2"}, true, 0},
                      DelayCase{"AutotestPause", {"AUTOTEST", "PAUSE"}, true, -1},
                      DelayCase{"Chartest", {"CHARTEST"}, false, 3},
                      DelayCase{"ChartestDelay", {"CHARTEST", "DELAY"}, false, 3},
                      DelayCase{"ChartestDelay0", {"CHARTEST", "DELAY", "0"}, false, 3},
                      DelayCase{"ChartestDelay2", {"chartest", "delay", "2"}, false, 2},
                      DelayCase{"ChartestDelay4", {"CHARTEST", "DELAY", "4"}, false, 4},
                      DelayCase{"ChartestPause", {"CHARTEST", "PAUSE"}, false, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// AUTOTEST DELAY without its number is two words that match no row: nothing runs.
TEST(CommandLineDelay, AutotestDelayWithoutANumberRunsNothing) {
    EXPECT_TRUE(RunSpans({"AUTOTEST", "DELAY"}, 0).empty());
}

}  // namespace
}  // namespace z7x::test
