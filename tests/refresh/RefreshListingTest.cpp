// The refresh listing's marks: exactly the named cells change, old marks are blanked, and the
// Z7710 loses its 1600x1200 column.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "platform/PLATFORM.h"
#include "refresh/REFRESH.h"
#include "shell/CATALOG.h"
#include "tests/refresh/RefreshPc.h"

using namespace z7x;
using namespace z7x::test;

namespace {

using Cell = std::pair<int, int>;  // column, row (1-based)

uint16_t ReadCell(Cell c) {
    return MemReadW(0xB800, static_cast<uint16_t>(((c.second - 1) * 80 + (c.first - 1)) * 2));
}

// Fills the page with a pattern no mark or blank equals.
void FillPage() {
    for (int i = 0; i < 2000; ++i) MemWriteW(0xB800, static_cast<uint16_t>(i * 2), 0x4E41);
}

std::map<Cell, uint16_t> ChangedCells() {
    std::map<Cell, uint16_t> changed;
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col)
            if (uint16_t v = ReadCell({col, row}); v != 0x4E41) changed[{col, row}] = v;
    return changed;
}

// The mark cell of rate code `code` in the column of resolution `i`.
Cell MarkCell(int i, int code) {
    const FRAME* f = RefreshFriend.GetFrame();
    return {f->Left + iXLocation[i], f->Top + iYLocation[code]};
}

constexpr uint16_t kStar = 0x1F2A, kBlank = 0x1F20;

TEST(RefreshListing, MarksTheRateInForceAndBlanksTheOldMark) {
    RefreshPc pc(ChipModel::Z7730);
    for (int& v : iLastValidValue) v = 10;
    pc.set_gc(0x13, 0x40 | 0x30 | 0x0C | 0x02);  // 1280 60, 640 code 3, 800 75, 1024 72
    pc.set_gc(0x28, 0x01);
    FillPage();
    ShowSelectedRefresh(&RefreshFriend, 0);
    std::map<Cell, uint16_t> first = {{MarkCell(0, 3), kStar},
                                      {MarkCell(1, 3), kStar},
                                      {MarkCell(2, 2), kStar},
                                      {MarkCell(3, 1), kStar},
                                      {MarkCell(4, 1), kStar}};
    EXPECT_EQ(ChangedCells(), first);
    EXPECT_EQ(iLastValidValue[0], 3);

    SetRefresh800x56Hz(nullptr, 0);
    FillPage();
    ShowSelectedRefresh(&RefreshFriend, 0);
    std::map<Cell, uint16_t> second = first;
    second[MarkCell(1, 3)] = kBlank;
    second[MarkCell(1, 0)] = kStar;
    EXPECT_EQ(ChangedCells(), second);
}

TEST(RefreshListing, Z7710ErasesThe1600Column) {
    RefreshPc pc(ChipModel::Z7710);
    for (int& v : iLastValidValue) v = 10;
    FillPage();
    ShowSelectedRefresh(&RefreshFriend, 0);
    const FRAME* f = RefreshFriend.GetFrame();
    std::map<Cell, uint16_t> expected;
    for (int row = f->Top + 3; row <= f->Top + 7; ++row)
        for (int col = f->Left + 54; col < f->Right; ++col) expected[{col, row}] = kBlank;
    for (int i = 0; i < 4; ++i) expected[MarkCell(i, 0)] = kStar;
    EXPECT_EQ(ChangedCells(), expected);
    EXPECT_EQ(iLastValidValue[4], 10);
}

}  // namespace
