// Picture centring: the register access, the limits of the horizontal moves, the four moves
// with their bit carries, and the key loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "center/CENTER.h"
#include "platform/PLATFORM.h"
#include "tests/support/SimPc.h"

namespace z7x::test {
namespace {

class Centring : public ::testing::Test {
  protected:
    uint8_t reg(unsigned index) { return pc.board().reg(RegBlock::Crtc, index); }
    void set(unsigned index, uint8_t value) { pc.board().set_reg(RegBlock::Crtc, index, value); }
    void set_bits(unsigned index, uint8_t mask, bool on) {
        set(index, (uint8_t)(on ? reg(index) | mask : reg(index) & ~mask));
    }

    int S() { return reg(0x04) | ((reg(0x82) & 0x10) << 4); }
    void SetS(int s) {
        set(0x04, (uint8_t)s);
        set_bits(0x82, 0x10, s & 0x100);
    }
    void SetHBS(int h) {
        set(0x02, (uint8_t)h);
        set_bits(0x82, 0x04, h & 0x100);
    }
    int VRS() {
        return reg(0x10) | ((reg(0x07) & 0x04) << 6) | ((reg(0x07) & 0x80) << 2) |
               ((reg(0x83) & 0x10) << 6);
    }
    void SetVRS(int v) {
        set(0x10, (uint8_t)v);
        set_bits(0x07, 0x04, v & 0x100);
        set_bits(0x07, 0x80, v & 0x200);
        set_bits(0x83, 0x10, v & 0x400);
    }
    void SetVT(int v) {
        set(0x06, (uint8_t)v);
        set_bits(0x07, 0x01, v & 0x100);
        set_bits(0x07, 0x20, v & 0x200);
        set_bits(0x83, 0x01, v & 0x400);
    }

    SimPc pc;
};

// The CRT controller is reached where Miscellaneous Output bit 0 puts it.
TEST_F(Centring, FcrtcOpensTheRegistersAndPutsTheIndexBack) {
    struct Address {
        uint8_t misc;
        const char *in, *index, *data;
    };
    for (const Address& a :
         {Address{0x67, "in 3cc 67", "3d4", "3d5"}, Address{0x66, "in 3cc 66", "3b4", "3b5"}}) {
        SCOPED_TRACE(a.index);
        pc.board().set_reg(RegBlock::Misc, 0, a.misc);
        PortOut(a.misc & 1 ? 0x3D4 : 0x3B4, 0x0C);
        set(0xFF, 0x00);
        set(0x11, 0x8E);
        set(0x82, 0x12);
        pc.clear_trace();
        pc.start_trace();
        EXPECT_EQ(FCRTC(0x82, 0x34, 1), 0x12);
        const std::string i = a.index, d = a.data;
        EXPECT_EQ(pc.trace(), (std::vector<std::string>{
                                  a.in, "in " + i + " 0c", "out " + i + " ff", "in " + d + " 00",
                                  "out " + d + " 01", "out " + i + " 11", "in " + d + " 8e",
                                  "out " + d + " 0e", "out " + i + " 82", "in " + d + " 12",
                                  "out " + d + " 34", "out " + i + " 0c"}));
        EXPECT_EQ(reg(0x82), 0x34);
        EXPECT_EQ(reg(0xFF) & 1, 1);     // stays open
        EXPECT_EQ(reg(0x11) & 0x80, 0);  // stays unprotected
        pc.clear_trace();
        EXPECT_EQ(FCRTC(0x82, 0x99, 0), 0x34);  // flag bit 0 clear: read only
        EXPECT_EQ(reg(0x82), 0x34);
    }
}

TEST_F(Centring, OnlyTheCrtcCodesReachTheRegisters) {
    for (int code : {1, 2, 0x3D4, 0x3D5}) {
        set(0x04, 0x50);
        EXPECT_EQ(FModifyRegister(code, 0x04, 0x51), 0x50) << code;
        EXPECT_EQ(FRetrieveRegister(code, 0x04), 0x51) << code;
        EXPECT_EQ(GetOriginalCRTCValue(code, 0x04), 0x51) << code;
    }
    pc.start_trace();
    for (int code : {0, 3, 0x3C4, 0x3CE, -1}) {
        EXPECT_EQ(FModifyRegister(code, 0x04, 0x00), 0x5555) << code;
        EXPECT_EQ(FRetrieveRegister(code, 0x04), 0x5555) << code;
    }
    EXPECT_TRUE(pc.trace().empty());
    EXPECT_EQ(reg(0x04), 0x51);
}

// ---- The moves ----------------------------------------------------------------------------

enum class Move { Up, Down, Left, Right };

struct MoveCase {
    const char* name;
    Move move;
    int s, hbs, vt, vrs;  // before
    int left, right;      // limits handed to the horizontal moves
    int s_after, vrs_after;
};

class Moves : public Centring, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(Moves, StayWithinTheirLimits) {
    const MoveCase& c = GetParam();
    set(0x07, 0x5A);  // bits the moves must keep: 6, 4, 3, 1 (and VT's 0 and 5)
    set(0x82, 0x2B);
    set(0x83, 0xEE);
    SetS(c.s);
    SetHBS(c.hbs);
    SetVT(c.vt);
    SetVRS(c.vrs);
    uint8_t keep07 = reg(0x07) & 0x7B, keep82 = reg(0x82) & 0xEF, keep83 = reg(0x83) & 0xEF;
    switch (c.move) {
        case Move::Up:
            TowardUp();
            break;
        case Move::Down:
            TowardDown();
            break;
        case Move::Left:
            TowardLeft(c.left, c.right);
            break;
        case Move::Right:
            TowardRight(c.left, c.right);
            break;
    }
    EXPECT_EQ(S(), c.s_after);
    EXPECT_EQ(VRS(), c.vrs_after);
    EXPECT_EQ(reg(0x07) & 0x7B, keep07);
    EXPECT_EQ(reg(0x82) & 0xEF, keep82);
    EXPECT_EQ(reg(0x83) & 0xEF, keep83);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Moves,
    ::testing::Values(
        MoveCase{"UpOneLine", Move::Up, 0x55, 0x50, 0x20B, 0x1EA, 0, 0, 0x55, 0x1EB},
        MoveCase{"UpStopsAtTheTotal", Move::Up, 0x55, 0x50, 0x20B, 0x20B, 0, 0, 0x55, 0x20B},
        MoveCase{"UpCarriesIntoBit10", Move::Up, 0x55, 0x50, 0x500, 0x3FF, 0, 0, 0x55, 0x400},
        MoveCase{"UpCarriesIntoBit8", Move::Up, 0x55, 0x50, 0x500, 0x0FF, 0, 0, 0x55, 0x100},
        MoveCase{"DownOneLine", Move::Down, 0x55, 0x50, 0x20B, 0x1EA, 0, 0, 0x55, 0x1E9},
        MoveCase{"DownStopsAt2", Move::Down, 0x55, 0x50, 0x20B, 2, 0, 0, 0x55, 2},
        MoveCase{"DownFrom3", Move::Down, 0x55, 0x50, 0x20B, 3, 0, 0, 0x55, 2},
        MoveCase{"DownBorrowsFromBit10", Move::Down, 0x55, 0x50, 0x500, 0x400, 0, 0, 0x55, 0x3FF},
        MoveCase{"LeftOneClock", Move::Left, 0x55, 0x50, 0x20B, 0x1EA, 0x45, 0x5E, 0x56, 0x1EA},
        MoveCase{"LeftStopsAtTheRightLimit", Move::Left, 0x5E, 0x50, 0x20B, 0x1EA, 0x45, 0x5E, 0x5E,
                 0x1EA},
        MoveCase{"LeftCarriesIntoBit8", Move::Left, 0xFF, 0x50, 0x20B, 0x1EA, 0xF0, 0x110, 0x100,
                 0x1EA},
        MoveCase{"RightOneClock", Move::Right, 0x55, 0x50, 0x20B, 0x1EA, 0x45, 0x5E, 0x54, 0x1EA},
        MoveCase{"RightStopsAtTheLeftLimit", Move::Right, 0x45, 0x30, 0x20B, 0x1EA, 0x45, 0x5E,
                 0x45, 0x1EA},
        MoveCase{"RightNotBelowTheBlankStart", Move::Right, 0x50, 0x60, 0x20B, 0x1EA, 0x40, 0x70,
                 0x50, 0x1EA},
        MoveCase{"RightFromTheBlankStartOnce", Move::Right, 0x60, 0x60, 0x20B, 0x1EA, 0x40, 0x70,
                 0x5F, 0x1EA},
        MoveCase{"RightThenNoMore", Move::Right, 0x5F, 0x60, 0x20B, 0x1EA, 0x40, 0x70, 0x5F, 0x1EA},
        MoveCase{"RightBorrowsFromBit8", Move::Right, 0x100, 0x50, 0x20B, 0x1EA, 0xF0, 0x110, 0xFF,
                 0x1EA}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Centring, CarriesWriteTheRegistersAsExpected) {
    SetVT(0x500);
    SetVRS(0x3FF);
    TowardUp();
    EXPECT_EQ(reg(0x07) & 0x84, 0x00);  // bits 9 and 8 of VRS cleared
    EXPECT_EQ(reg(0x83) & 0x10, 0x10);  // bit 10 set
    EXPECT_EQ(reg(0x10), 0x00);
    SetS(0xFF);
    TowardLeft(0xF0, 0x110);
    EXPECT_EQ(reg(0x82) & 0x10, 0x10);
    EXPECT_EQ(reg(0x04), 0x00);
}

// ---- The key loop and its limits ----------------------------------------------------------

struct LimitCase {
    const char* name;
    int s, e;         // retrace start, retrace end field
    int left, right;  // the limits the loop must keep S within
};

class Limits : public Centring, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(Limits, KeepThePulseBetween7And32Clocks) {
    const LimitCase& c = GetParam();
    SetS(c.s);
    set(0x05, (uint8_t)((reg(0x05) & 0xE0) | c.e));
    SetHBS(0);
    for (int i = 0; i < 40; i++) pc.keys().push(z7x::keys::Left);
    pc.keys().push(z7x::keys::Esc);
    EXPECT_EQ(CorrectPosition(), -1);
    EXPECT_EQ(S(), c.s < c.right ? c.right : c.s);
    for (int i = 0; i < 80; i++) pc.keys().push(z7x::keys::Right);
    pc.keys().push(z7x::keys::Enter);
    EXPECT_EQ(CorrectPosition(), -1);
    EXPECT_EQ(S(), c.left);
    EXPECT_EQ(pc.keys().size(), 0u);
    EXPECT_EQ(reg(0x05) & 0x1F, c.e);  // the end field is never changed
}

INSTANTIATE_TEST_SUITE_P(Cases, Limits,
                         ::testing::Values(LimitCase{"EndBit4Differs", 0x55, 0x05, 0x45, 0x5E},
                                           LimitCase{"ThirtyTwoClockPulse", 0x55, 0x15, 0x55, 0x6E},
                                           LimitCase{"EndBelowStart", 0x55, 0x13, 0x53, 0x6C},
                                           LimitCase{"EndAboveStart", 0x55, 0x18, 0x38, 0x51},
                                           LimitCase{"NineBitStart", 0x1F5, 0x02, 0x1E2, 0x1FB}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Centring, AnyOtherKeyEndsTheLoopAndIsConsumed) {
    for (uint16_t key : {z7x::keys::Enter, z7x::keys::Esc, (uint16_t)0x1E61 /* a */,
                         z7x::keys::Home, z7x::keys::Space}) {
        SetS(0x55);
        set(0x05, 0x05);
        SetVT(0x20B);
        SetVRS(0x1EA);
        pc.keys().push({z7x::keys::Up, z7x::keys::Down, z7x::keys::Down, key});
        EXPECT_EQ(CorrectPosition(), -1);
        EXPECT_EQ(pc.keys().size(), 0u);
        EXPECT_EQ(VRS(), 0x1E9);
        EXPECT_EQ(S(), 0x55);
    }
}

}  // namespace
}  // namespace z7x::test
