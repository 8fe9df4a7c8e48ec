// The automatic runs in-process: how long each test of a run pauses for its pause argument, the
// selection rules of BarTest, the mode number parser and the diagnostics run on a tree without
// diagnostics. The menu tree is built once per process (as the program builds it once per run),
// for a Z7730 with 1 MB.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modetest/MODETEST.h"
#include "platform/host/HostBinding.h"
#include "runtime/CONSOLE.h"
#include "shell/CATALOG.h"
#include "shell/MMODE.h"
#include "tests/modetest/ModetestFixture.h"

namespace z7x::test {
namespace {

class Autorun : public ModetestTest {
  protected:
    Autorun() : ModetestTest(ChipModel::Z7730, 1u << 20) {
        static bool built = false;
        if (!built) {
            iWhatChip = 1;
            iCurrentRAMSize = 1;
            Prolog(0);
            built = true;
        }
    }
};

// The virtual time at which each timed pause begins.
class PauseClock : public MachineObserver {
  public:
    explicit PauseClock(SimPc& pc) : pc_(pc) { pc.machine().set_observer(this); }
    ~PauseClock() override { pc_.machine().set_observer(nullptr); }
    void on_timed_pause() override { starts.push_back(pc_.machine().clock().virtual_ms()); }
    std::vector<int64_t> starts;

  private:
    SimPc& pc_;
};

struct RunCase {
    const char* name;
    void (*run)(int);
    int flag;
    size_t tests;  // items of the menus the run walks
    int seconds;   // each pause lasts more than seconds - 1 and at most seconds; 0: no pause
};

class AutorunPauses : public Autorun, public ::testing::WithParamInterface<RunCase> {};

TEST_P(AutorunPauses, EachTestWaitsAsTheFlagSays) {
    const RunCase& c = GetParam();
    std::vector<int64_t> starts;
    {
        PauseClock clock(pc());
        c.run(c.flag);
        starts = clock.starts;
    }
    starts.push_back(now_ms());
    if (c.seconds == 0) {
        EXPECT_EQ(starts.size(), 1u);
        return;
    }
    ASSERT_EQ(starts.size(), c.tests + 1);
    for (size_t i = 0; i + 1 < starts.size(); i++) {
        int64_t waited = starts[i + 1] - starts[i];
        EXPECT_GT(waited, (c.seconds - 1) * 1000LL) << "test " << i;
        EXPECT_LE(waited, c.seconds * 1000LL + 100) << "test " << i;
    }
    EXPECT_EQ(mode(), 0x03);
    EXPECT_EQ(pc().text_row(1), std::string(80, ' '));  // the run clears the screen
}

INSTANTIATE_TEST_SUITE_P(Flags, AutorunPauses,
                         ::testing::Values(RunCase{"CharOneMeansThree", CharAutoTest, 1, 18, 3},
                                           RunCase{"CharTwo", CharAutoTest, 2, 18, 2},
                                           RunCase{"GraphicOneMeansThree", GraphicAutoTest, 1, 28,
                                                   3},
                                           RunCase{"GraphicFive", GraphicAutoTest, 5, 28, 5},
                                           RunCase{"GraphicNegative", GraphicAutoTest, -1, 28, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Autorun, BarTestNeedsTheBlankAfterTheNumber) {
    pc().keys().push(z7x::keys::Space);
    pc().start_trace();
    unsigned char word[] = "1";
    BarTest(word);
    std::vector<std::string> sets = TraceLines("int 10 ax=00");
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].substr(0, 14), "int 10 ax=0001");  // mode 01h only, not 10h to 13h
    EXPECT_EQ(sets[1].substr(0, 14), "int 10 ax=0003");
    EXPECT_EQ(pc().keys().size(), 0u);
}

TEST_F(Autorun, BarTestWithAnOverlongNumberSelectsNothing) {
    // 249 characters still fit the selection text; one more selects nothing.
    for (size_t length : {249u, 250u, 4000u}) {
        std::string word(length, '1');
        pc().start_trace();
        BarTest(reinterpret_cast<unsigned char*>(word.data()));
        EXPECT_TRUE(TraceLines("int 10 ax=00").empty()) << length;
    }
}

struct ModeNumber {
    const char* word;
    int value;
};

class ModeNumbers : public Autorun, public ::testing::WithParamInterface<ModeNumber> {};

TEST_P(ModeNumbers, AreUpperCaseHexadecimalIn16Bits) {
    std::string word = GetParam().word;
    EXPECT_EQ(GetValidModeNo(reinterpret_cast<unsigned char*>(word.data())), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Words, ModeNumbers,
                         ::testing::Values(ModeNumber{"12", 0x12}, ModeNumber{"11A", 0x11A},
                                           ModeNumber{"", 0}, ModeNumber{"0101", 0x101},
                                           ModeNumber{"ABCDEF", static_cast<int16_t>(0xCDEF)},
                                           ModeNumber{"7FFF", 0x7FFF}, ModeNumber{"FFFF", -1}));

TEST_F(Autorun, ABadDigitShowsTheErrorWindowAndEndsTheProgram) {
    for (const char* bad : {"1G", "11a", "1 2", "-1"}) {
        ConsoleClear();
        pc().keys().push(z7x::keys::Space);
        std::string shown;
        class AtKey : public MachineObserver {
          public:
            AtKey(SimPc& pc, std::string& row) : pc_(pc), row_(row) {}
            void before_key(KeyRead) override { row_ = pc_.text_row(5); }

          private:
            SimPc& pc_;
            std::string& row_;
        } at_key(pc(), shown);
        pc().machine().set_observer(&at_key);
        std::string word = bad;
        int status = -1;
        try {
            GetValidModeNo(reinterpret_cast<unsigned char*>(word.data()));
        } catch (const ProgramExit& exit) {
            status = exit.status;
        }
        pc().machine().set_observer(nullptr);
        EXPECT_EQ(status, 0) << bad;
        EXPECT_EQ(shown.substr(9, 29), " No support for this mode !! ") << bad;
        EXPECT_EQ(pc().text_row(5), std::string(80, ' ')) << bad;  // removed again
        EXPECT_EQ(pc().keys().size(), 0u);
    }
}

TEST_F(Autorun, DiagnosticsRunOnATreeWithoutThemOnlyShowsTheDesktop) {
    pc().start_trace();
    VGAAndACCAutoTest(1);
    EXPECT_TRUE(TraceLines("int 10 ax=00").empty());
    EXPECT_TRUE(TraceLines("int 10 ax=4f02").empty());
    for (int row = 1; row <= 25; row++) EXPECT_EQ(pc().text_row(row), std::string(80, ' '));
}

}  // namespace
}  // namespace z7x::test
