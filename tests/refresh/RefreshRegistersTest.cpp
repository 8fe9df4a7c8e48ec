// The refresh fields: each setter writes one 2-bit field by read-modify-write in a fixed order
// and leaves every other bit; each getter reads its field back.
#include <gtest/gtest.h>

#include "refresh/REFRESH.h"
#include "tests/refresh/RefreshPc.h"

using namespace z7x;
using namespace z7x::test;

namespace {

struct SetterCase {
    const char* name;
    void (*setter)(Window*, int);
    int (*getter)(int);
    unsigned index;  // 13h or 28h
    uint8_t mask;    // the field's bits
    uint8_t bits;    // the code in place
};

const SetterCase kSetters[] = {
    {"640x60", SetRefresh640x60Hz, GetRefreshR640x480, 0x13, 0x30, 0x00},
    {"640x72", SetRefresh640x72Hz, GetRefreshR640x480, 0x13, 0x30, 0x10},
    {"640x75", SetRefresh640x75Hz, GetRefreshR640x480, 0x13, 0x30, 0x20},
    {"800x56", SetRefresh800x56Hz, GetRefreshR800x600, 0x13, 0x0C, 0x00},
    {"800x60", SetRefresh800x60Hz, GetRefreshR800x600, 0x13, 0x0C, 0x04},
    {"800x72", SetRefresh800x72Hz, GetRefreshR800x600, 0x13, 0x0C, 0x08},
    {"800x75", SetRefresh800x75Hz, GetRefreshR800x600, 0x13, 0x0C, 0x0C},
    {"1024xI", SetRefresh1024xInterLace, GetRefreshR1024x768, 0x13, 0x03, 0x00},
    {"1024x60", SetRefresh1024x60Hz, GetRefreshR1024x768, 0x13, 0x03, 0x01},
    {"1024x72", SetRefresh1024x72Hz, GetRefreshR1024x768, 0x13, 0x03, 0x02},
    {"1024x75", SetRefresh1024x75Hz, GetRefreshR1024x768, 0x13, 0x03, 0x03},
    {"1280xI", SetRefresh1280xInterLace, GetRefreshR1280x1024, 0x13, 0xC0, 0x00},
    {"1280x60", SetRefresh1280x60Hz, GetRefreshR1280x1024, 0x13, 0xC0, 0x40},
    {"1280x72", SetRefresh1280x72Hz, GetRefreshR1280x1024, 0x13, 0xC0, 0x80},
    {"1280x75", SetRefresh1280x75Hz, GetRefreshR1280x1024, 0x13, 0xC0, 0xC0},
    {"1600xI", SetRefresh1600xInterLace, GetRefreshR1600x1200, 0x28, 0x03, 0x00},
    {"1600x60", SetRefresh1600x60Hz, GetRefreshR1600x1200, 0x28, 0x03, 0x01},
    {"1600x72", SetRefresh1600x72Hz, GetRefreshR1600x1200, 0x28, 0x03, 0x02},
    {"1600x75", SetRefresh1600x75Hz, GetRefreshR1600x1200, 0x28, 0x03, 0x03},
};

TEST(RefreshRegisters, EverySetterWritesOnlyItsFieldOnBothChips) {
    for (ChipModel chip : {ChipModel::Z7710, ChipModel::Z7730}) {
        for (const SetterCase& c : kSetters) {
            for (uint8_t before : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x5A}}) {
                RefreshPc pc(chip);
                pc.set_gc(0x13, before);
                pc.set_gc(0x28, before);
                c.setter(nullptr, 0);
                SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(before));
                const unsigned other = c.index == 0x13 ? 0x28 : 0x13;
                EXPECT_EQ(pc.gc(c.index), (before & ~c.mask) | c.bits);
                EXPECT_EQ(pc.gc(other), before);
                EXPECT_EQ(pc.gc(0xFF), 0x03);
                EXPECT_EQ(c.getter(0), c.bits / (c.mask & -c.mask));
            }
        }
    }
}

TEST(RefreshRegisters, SetterIsAReadModifyWriteInTheTraceOrder) {
    RefreshPc pc;
    pc.set_gc(0x13, 0x31);
    SetRefresh800x72Hz(nullptr, 0);
    const std::vector<std::string> expected = {
        "out 3ce ff", "out 3cf 03", "out 3ce 13", "in 3cf 31",
        "out 3ce ff", "out 3cf 03", "out 3ce 13", "out 3cf 39",
    };
    EXPECT_EQ(pc.trace(), expected);
}

TEST(RefreshRegisters, GetterReadsTheFieldAfterUnlocking) {
    RefreshPc pc;
    pc.set_gc(0x13, 0x30);  // 640x480 code 3, which no setter writes
    EXPECT_EQ(GetRefreshR640x480(0), 3);
    const std::vector<std::string> expected = {"out 3ce ff", "out 3cf 03", "out 3ce 13",
                                               "in 3cf 30"};
    EXPECT_EQ(pc.trace(), expected);
}

}  // namespace
