// The test functions in-process: what a menu run waits for, the centring hand-over, and what a
// test does when its pattern record cannot be allocated.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chip/CHIP.h"
#include "modetest/MODETEST.h"
#include "tests/modetest/ModetestFixture.h"

namespace z7x::test {
namespace {

using TestFunctions = ModetestTest;

// What the board shows each time a key is about to be taken.
class AtEachKey : public MachineObserver {
  public:
    explicit AtEachKey(SimPc& pc) : pc_(pc) { pc.machine().set_observer(this); }
    ~AtEachKey() override { pc_.machine().set_observer(nullptr); }
    void before_key(KeyRead) override {
        modes.push_back(pc_.bios().current_mode());
        std::string page;
        if (!pc_.bios().mode().graphics())
            for (int row = 1; row <= 25; row++) page += pc_.text_row(row) + "\n";
        pages.push_back(page);
        vram.push_back(pc_.board().vram());
    }
    std::vector<int> modes;
    std::vector<std::string> pages;
    std::vector<z7x::TrackedBytes> vram;

  private:
    SimPc& pc_;
};

TEST_F(TestFunctions, AMenuRunOfMode12WaitsForOneKeyAndRestoresTheMenu) {
    PaintMenu();
    pc().keys().push({z7x::keys::Space, z7x::keys::Space});
    AtEachKey keys(pc());
    TestMode12(nullptr, 0);
    EXPECT_EQ(pc().keys().size(), 1u);
    ASSERT_EQ(keys.modes, std::vector<int>{0x12});
    EXPECT_EQ(mode(), 0x03);
    EXPECT_TRUE(MenuIntact());
    // Bar 15 on line 40, planes 0 to 3 all set.
    const z7x::TrackedBytes& v = keys.vram[0];
    for (int p = 0; p < 4; p++) EXPECT_EQ(v[4 * (40 * 80 + 8 + 60) + p], 0xFF);
}

TEST_F(TestFunctions, WithCenterTheCharacterTestsHandOverToTheCentring) {
    Center = 1;
    {
        pc().keys().push({z7x::keys::Left, z7x::keys::Up, z7x::keys::Esc});
        AtEachKey keys(pc());
        TextTestMode0(nullptr, 0);
        EXPECT_EQ(pc().keys().size(), 0u);
        ASSERT_EQ(keys.pages.size(), 3u);
        EXPECT_NE(keys.pages[0].find("    Press any [ECS] to continue..."), std::string::npos)
            << keys.pages[0];
    }
    {
        pc().keys().push({z7x::keys::Down, z7x::keys::Enter});
        AtEachKey keys(pc());
        TextTestMode2(nullptr, 0);
        EXPECT_EQ(pc().keys().size(), 0u);
        ASSERT_EQ(keys.pages.size(), 2u);
        EXPECT_EQ(keys.pages[0].find("[ECS]"), std::string::npos);
        EXPECT_NE(keys.pages[0].find("Mode 02h  Text 16 colors     Press any key to continue ..."),
                  std::string::npos)
            << keys.pages[0];
    }
    // With a delay the centring is not entered.
    int64_t start = now_ms();
    TextTestMode0(nullptr, 3);
    EXPECT_GE(now_ms() - start, 2000);
}

TEST_F(TestFunctions, RecordsAreReleasedAfterDrawing) {
    TestMode101(nullptr, -1);
    TestMode102(nullptr, -1);
    TestMode110(nullptr, -1);
    EXPECT_EQ(PackAge, nullptr);
    EXPECT_EQ(Plane, nullptr);
    EXPECT_EQ(HiColor, nullptr);
    EXPECT_EQ(mode(), 0x03);
}

// The second allocation of a test is its pattern record.
class NoRecord : public ModetestTest {
  protected:
    NoRecord() : ModetestTest(ChipModel::Z7730, 4u << 20, 2) {}
};

struct NoRecordCase {
    const char* name;
    void (*test)(Window*, int);
    int mode;
    uint32_t pattern_byte;  // a byte of video memory the pattern would have set
};

class NoRecordTest : public NoRecord, public ::testing::WithParamInterface<NoRecordCase> {};

TEST_P(NoRecordTest, LeavesOutTheDrawingButPausesAndEnds) {
    const NoRecordCase& c = GetParam();
    PaintMenu();
    pc().keys().push(z7x::keys::Space);
    AtEachKey keys(pc());
    c.test(nullptr, 0);
    ASSERT_EQ(keys.modes, std::vector<int>{c.mode});  // the pause still waits for the key
    EXPECT_EQ(keys.vram[0][c.pattern_byte], 0x00);
    EXPECT_EQ(mode(), 0x03);
    EXPECT_TRUE(MenuIntact());
}

INSTANTIATE_TEST_SUITE_P(
    Families, NoRecordTest,
    ::testing::Values(NoRecordCase{"Grid", TestMode101, 0x101, 100 * 640 + 300},
                      NoRecordCase{"Planar", TestMode12, 0x12, 4 * (100 * 80 + 40) + 3},
                      NoRecordCase{"HiColor", TestMode111, 0x111, 100 * 1280 + 300}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace z7x::test
