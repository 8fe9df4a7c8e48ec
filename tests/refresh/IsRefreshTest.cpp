// The command-line rate setting "x1,x2,x3,x4,x5": applied whole through the rate items, or
// rejected whole without a message and without touching the chip.
#include <gtest/gtest.h>

#include <algorithm>

#include "refresh/REFRESH.h"
#include "shell/CATALOG.h"
#include "tests/refresh/RefreshPc.h"

using namespace z7x;
using namespace z7x::test;

namespace {

struct SettingCase {
    const char* argument;
    int result;
    int codes[5];  // the fields afterwards (when rejected: the preset 1,1,1,1,1)
};

const SettingCase kSettings[] = {
    {"1,2,3,1,0", 1, {1, 2, 3, 1, 0}},  // 72, 72, 75, 60 Hz, interlaced
    {"0,0,0,0,0", 1, {0, 0, 0, 0, 0}},
    {"2,3,3,3,3", 1, {2, 3, 3, 3, 3}},   // 1600x1200 72 and 75 Hz, not in the menu
    {"1,2,3,1", 0, {1, 1, 1, 1, 1}},     // four codes
    {"1, 2,3,1,0", 0, {1, 1, 1, 1, 1}},  // a blank after a comma
    {"1,2,3,1,10", 0, {1, 1, 1, 1, 1}},  // a two-digit code
    {"3,0,0,0,0", 0, {1, 1, 1, 1, 1}},   // 640x480 has no code 3
    {"0,4,0,0,0", 0, {1, 1, 1, 1, 1}},   // a digit beyond every menu
    {"0,0,0,0,9", 0, {1, 1, 1, 1, 1}},
    {"1,2,3,1,0,", 0, {1, 1, 1, 1, 1}},
    {" 1,2,3,1,0", 0, {1, 1, 1, 1, 1}},
    {"1;2;3;1;0", 0, {1, 1, 1, 1, 1}},
    {"a,b,c,d,e", 0, {1, 1, 1, 1, 1}},
    {"", 0, {1, 1, 1, 1, 1}},
};

int field(RefreshPc& pc, int resolution) {
    static const int shift[5] = {4, 2, 0, 6, 0};
    unsigned index = resolution == 4 ? 0x28 : 0x13;
    return (pc.gc(index) >> shift[resolution]) & 3;
}

TEST(IsRefresh, AppliesOrRejectsTheWholeArgumentOnBothChips) {
    for (ChipModel chip : {ChipModel::Z7710, ChipModel::Z7730}) {
        for (const SettingCase& c : kSettings) {
            RefreshPc pc(chip);
            pc.set_gc(0x13, 0x55);  // every field at code 1
            pc.set_gc(0x28, 0xA9);  // 1600x1200 at 1, bits 2-7 set apart
            std::string argument = c.argument;
            SCOPED_TRACE(std::string("argument \"") + c.argument + "\"" +
                         (chip == ChipModel::Z7710 ? " on a Z7710" : " on a Z7730"));
            EXPECT_EQ(IsRefresh(reinterpret_cast<unsigned char*>(argument.data())), c.result);
            for (int k = 0; k < 5; ++k) EXPECT_EQ(field(pc, k), c.codes[k]) << "resolution " << k;
            EXPECT_EQ(pc.gc(0x28) & 0xFC, 0xA8);
            if (c.result == 0) {
                EXPECT_TRUE(pc.trace().empty()) << "a rejected argument touched the chip";
            }
        }
    }
}

TEST(IsRefresh, LeavesTheResolutionMenusAsItFoundThem) {
    RefreshPc pc;
    std::string argument = "2,3,3,3,3";
    Window* menus[] = {&R640x480, &R800x600, &R1024x768, &R1280x1024, &R1600x1200};
    std::vector<int> before;
    std::vector<Window*> parents;
    for (Window* menu : menus) {
        before.push_back(menu->GetChildNum());
        parents.push_back(menu->GetParent());
    }
    for (int run = 0; run < 40; ++run)
        ASSERT_EQ(IsRefresh(reinterpret_cast<unsigned char*>(argument.data())), 1);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(menus[k]->GetChildNum(), before[k]);
        EXPECT_EQ(menus[k]->GetParent(), parents[k]);
    }
}

}  // namespace
