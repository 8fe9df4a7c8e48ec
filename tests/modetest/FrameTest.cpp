// The test frame: prolog and epilog, the pause routines, the delay and the font lookup.
#include <gtest/gtest.h>

#include <cstring>

#include "chip/CHIP.h"
#include "machine/bios/TickCount.h"
#include "modetest/MODETEST.h"
#include "runtime/CONSOLE.h"
#include "tests/modetest/ModetestFixture.h"

namespace z7x::test {
namespace {

using Frame = ModetestTest;

TEST_F(Frame, PrologSetsTheModeAndLightsTheBorderEpilogBringsTheScreenBack) {
    PaintMenu();
    pc().start_trace();
    ASSERT_EQ(TestModeProlog(0x12, 0), 1);
    EXPECT_EQ(mode(), 0x12);
    // The border: index 31h, then the word 003Fh, with nothing between.
    const std::vector<std::string>& t = pc().trace();
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[t.size() - 2], "out 3c0 31");
    EXPECT_EQ(t[t.size() - 1], "outw 3c0 003f");
    EXPECT_EQ(pc().board().reg(RegBlock::Attr, 0x11), 0x3F);
    ASSERT_NE(Buffer, nullptr);
    TestModeEpilog();
    EXPECT_EQ(mode(), 0x03);
    EXPECT_TRUE(MenuIntact());
    EXPECT_EQ(Buffer, nullptr);
}

TEST_F(Frame, EpilogReturnsToModeTwoInADoubleByteEnvironment) {
    ChkDbs = 5;
    ASSERT_EQ(TestModeProlog(0x13, 0), 1);
    TestModeEpilog();
    EXPECT_EQ(mode(), 0x02);
}

TEST_F(Frame, TimingTablesOnlyWhileCrtcTableIsSet) {
    for (int table : {0, 1}) {
        CRTCTable = (int16_t)table;
        pc().start_trace();
        ASSERT_EQ(TestModeProlog(0x101, 0), 1);
        // Between the VESA mode set and the border write, only the timing-table routine opens
        // the chip's extended registers (protect register, graphics-controller index FFh).
        const std::vector<std::string>& t = pc().trace();
        size_t set = 0;
        for (size_t i = 0; i < t.size(); i++)
            if (t[i].rfind("int 10 ax=4f02", 0) == 0) set = i;
        bool opened = false;
        for (size_t i = set; i + 2 < t.size(); i++)
            opened = opened || t[i] == "out 3ce ff" || t[i].rfind("outw 3ce ", 0) == 0;
        EXPECT_EQ(opened, table == 1);
        TestModeEpilog();
    }
}

class FrameNoMemory : public ModetestTest {
  protected:
    FrameNoMemory() : ModetestTest(ChipModel::Z7730, 4u << 20, 1) {}
};

TEST_F(FrameNoMemory, PrologReportsAndLeavesTheModeAlone) {
    PaintMenu();
    pc().keys().push({z7x::keys::Space, z7x::keys::Space});
    pc().start_trace();
    EXPECT_EQ(TestModeProlog(0x12, 0), 0);
    EXPECT_EQ(mode(), 0x03);
    EXPECT_EQ(pc().keys().size(), 1u);  // one key read
    EXPECT_TRUE(TraceLines("int 10 ax=00").empty());
    // A test function returns at once: no pattern, no pause, no epilog.
    TestMode12(nullptr, 0);
    EXPECT_EQ(mode(), 0x03);
    EXPECT_EQ(pc().keys().size(), 0u);
    EXPECT_TRUE(TraceLines("int 10 ax=00").empty());
    EXPECT_NE(pc().text_row(1).find("Allocation Failed ..."), std::string::npos)
        << pc().text_row(1);
}

// ---- Pause routines -----------------------------------------------------------------------

// Records the text page each time a key is about to be taken.
class KeySnapshots : public MachineObserver {
  public:
    explicit KeySnapshots(SimPc& pc) : pc_(pc) {}
    void before_key(KeyRead) override {
        std::string page;
        for (int row = 1; row <= 25; row++) page += pc_.text_row(row) + "\n";
        pages.push_back(page);
    }
    std::vector<std::string> pages;

  private:
    SimPc& pc_;
};

// A mode the video BIOS refuses: nothing is drawn into whatever mode it left; the menu screen
// comes back in the menu text mode and a window says so for the test's pause.
struct RefusedCase {
    const char* name;
    uint32_t vram;
    int mode;
    int argument;    // the test's pause argument
    int keys_taken;  // of the two queued
    int delay_seconds;
};

class FrameRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(FrameRefused, PrologSaysSoAndBringsTheMenuBack) {
    const RefusedCase& c = GetParam();
    struct Board : ModetestTest {
        explicit Board(uint32_t vram) : ModetestTest(ChipModel::Z7730, vram) {}
        void TestBody() override {}
        using ModetestTest::mode;
        using ModetestTest::now_ms;
        using ModetestTest::pc;
    } board(c.vram);
    PaintMenu();
    KeySnapshots snapshots(board.pc());
    board.pc().machine().set_observer(&snapshots);
    board.pc().keys().push({z7x::keys::Space, z7x::keys::Space});
    const int64_t start = board.now_ms();
    EXPECT_EQ(TestModeProlog(c.mode, c.argument), 0);
    board.pc().machine().set_observer(nullptr);
    const int64_t waited = board.now_ms() - start;
    EXPECT_EQ(2 - static_cast<int>(board.pc().keys().size()), c.keys_taken);
    EXPECT_GE(waited, (c.delay_seconds - 1) * 1000LL);
    EXPECT_LE(waited, c.delay_seconds * 1000LL + 100);
    for (const std::string& page : snapshots.pages)
        EXPECT_NE(page.find(" No support for this mode !! "), std::string::npos) << page;
    EXPECT_EQ(board.mode(), 0x03);
    EXPECT_TRUE(MenuIntact());
    EXPECT_EQ(Buffer, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FrameRefused,
    ::testing::Values(RefusedCase{"NoSuchStandardMode", 4u << 20, 0x5C, 0, 1, 0},
                      RefusedCase{"NoSuchVesaMode", 4u << 20, 0x108, 0, 1, 0},
                      RefusedCase{"PastTheVesaModes", 4u << 20, 0x11B, 0, 1, 0},
                      RefusedCase{"TooBigForTheMemory", 512u << 10, 0x105, 0, 1, 0},
                      RefusedCase{"DelayOfOneIsThreeSeconds", 4u << 20, 0x5C, 1, 0, 3},
                      RefusedCase{"DelayOfFive", 512u << 10, 0x110, 5, 0, 5}),
    [](const auto& info) { return std::string(info.param.name); });

struct PauseCase {
    const char* name;
    void (*routine)(int);
    int argument;
    int center;
    const char* printed;  // text that must appear, or null
    int keys_taken;       // of the two queued (Up, then Enter)
    int delay_seconds;    // virtual time the pause waits out, at least delay - 1
};

class Pause : public ModetestTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(Pause, WaitsAsTheArgumentSays) {
    const PauseCase& c = GetParam();
    Center = (int16_t)c.center;
    KeySnapshots snapshots(pc());
    pc().machine().set_observer(&snapshots);
    ConsoleClear();
    // Up is an arrow for the centring loop, and any key for a plain wait.
    pc().keys().push({z7x::keys::Up, z7x::keys::Enter});
    int64_t start = now_ms();
    c.routine(c.argument);
    pc().machine().set_observer(nullptr);
    EXPECT_EQ(2 - static_cast<int>(pc().keys().size()), c.keys_taken);
    int64_t waited = now_ms() - start;
    if (c.delay_seconds > 0) {
        EXPECT_GE(waited, (c.delay_seconds - 1) * 1000LL);
        EXPECT_LE(waited, c.delay_seconds * 1000LL + 100);
    } else {
        EXPECT_LT(waited, 1000);
    }
    std::string page;
    for (int row = 1; row <= 25; row++) page += pc().text_row(row) + "\n";
    if (c.printed)
        EXPECT_NE(page.find(c.printed), std::string::npos) << page;
    else
        EXPECT_EQ(page.find("Press any"), std::string::npos) << page;
}

const char* kKeyPrompt = "    Press any key to continue...";
const char* kCenterPrompt = "    Press any [ECS] to continue...";
const char* kShortPrompt = "  Press any key to continue...";

INSTANTIATE_TEST_SUITE_P(
    Routines, Pause,
    ::testing::Values(
        PauseCase{"WithMessageKey", PauseOrNotWithMessage, 0, 0, kKeyPrompt, 1, 0},
        PauseCase{"WithMessageCenter", PauseOrNotWithMessage, 0, 1, kCenterPrompt, 2, 0},
        PauseCase{"WithMessageOne", PauseOrNotWithMessage, 1, 0, nullptr, 0, 3},
        PauseCase{"WithMessageTwo", PauseOrNotWithMessage, 2, 0, nullptr, 0, 2},
        PauseCase{"WithMessageThreeCenter", PauseOrNotWithMessage, 3, 1, nullptr, 0, 3},
        PauseCase{"WithMessageNegative", PauseOrNotWithMessage, -4, 0, nullptr, 0, 0},
        PauseCase{"WithoutMessageKey", PauseOrNotWithoutMessage, 0, 0, nullptr, 1, 0},
        PauseCase{"WithoutMessageCenter", PauseOrNotWithoutMessage, 0, 1, nullptr, 2, 0},
        PauseCase{"WithoutMessageOne", PauseOrNotWithoutMessage, 1, 1, nullptr, 0, 3},
        PauseCase{"WithoutMessageFive", PauseOrNotWithoutMessage, 5, 0, nullptr, 0, 5},
        PauseCase{"PrintKey", PrintPauseMessage, 0, 0, kShortPrompt, 0, 0},
        PauseCase{"PrintCenter", PrintPauseMessage, 0, 1, kShortPrompt, 0, 0},
        PauseCase{"PrintOne", PrintPauseMessage, 1, 0, nullptr, 0, 0},
        PauseCase{"PrintSeven", PrintPauseMessage, 7, 0, nullptr, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- DelayTime ----------------------------------------------------------------------------

struct DelayCase {
    int start_second;
    int seconds;
    int end_second;  // the seconds field of the clock read that ended the wait
};

class Delay : public ModetestTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(Delay, CountsWholeSecondsOfTheSecondsField) {
    const DelayCase& c = GetParam();
    set_time(12, 0, c.start_second);
    int64_t start = now_ms();
    DelayTime(c.seconds);
    int64_t waited = now_ms() - start;
    EXPECT_GE(waited, (c.seconds - 1) * 1000LL);
    EXPECT_LE(waited, c.seconds * 1000LL + 100);
    // The last read was the first one that showed the end second.
    TimeOfDay last = TickCount::from_ms(now_ms() - TickCount::kTickMs);
    EXPECT_EQ(last.second, c.end_second);
}

INSTANTIATE_TEST_SUITE_P(Cases, Delay,
                         ::testing::Values(DelayCase{50, 20, 10}, DelayCase{0, 90, 30},
                                           DelayCase{30, 90, 0}, DelayCase{59, 1, 0},
                                           DelayCase{10, 3, 13}, DelayCase{58, 125, 3}));

TEST_F(Frame, DelayOfZeroOrLessReturnsAtOnce) {
    for (int seconds : {0, -1, -30000}) {
        int64_t start = now_ms();
        DelayTime(seconds);
        EXPECT_EQ(now_ms(), start) << seconds;
    }
}

// ---- GetVideoInfo -------------------------------------------------------------------------

TEST_F(Frame, GetVideoInfoFindsTheRomFont) {
    pc().start_trace();
    GetVideoInfo();
    EXPECT_EQ(pc().trace().size(), 1u);
    EXPECT_EQ(pc().trace()[0].rfind("int 10 ax=1130 bx=0200", 0), 0u) << pc().trace()[0];
    EXPECT_EQ(gfpVideoBase.segment, 0xA000);
    EXPECT_EQ(gfpVideoBase.offset, 0);
    // 14 bytes a character: the glyph of 'H' is the ROM's 8x14 glyph.
    uint32_t font = 0xC0000 + pc().board().font_offset(14);
    for (int row = 0; row < 14; row++)
        EXPECT_EQ(MemReadB(gfpBiosChar.segment, (uint16_t)(gfpBiosChar.offset + 'H' * 14 + row)),
                  pc().board().rom()[font - 0xC0000 + 'H' * 14 + row]);
}

}  // namespace
}  // namespace z7x::test
