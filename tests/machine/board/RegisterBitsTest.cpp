// The bit fields by which the board and the display read their registers.
#include <gtest/gtest.h>

#include "machine/board/RegisterBits.h"

namespace z7x {
namespace {

struct FieldCase {
    const char* name;
    uint8_t mask;
    unsigned (*get)(uint8_t);
    uint8_t (*put)(uint8_t, unsigned);
};

template <typename F>
constexpr FieldCase Case(const char* name) {
    return {name, F::mask, &F::get, &F::put};
}

// Fields of every width and position the board uses, with the masks they must cover.
TEST(RegisterBits, FieldsCoverTheirBitsAndNothingElse) {
    const struct {
        FieldCase field;
        uint8_t expected_mask;
    } cases[] = {
        {Case<misc::ClockSelect>("misc clock select"), 0x0C},
        {Case<seq::ScreenOff>("seq screen off"), 0x20},
        {Case<seq::Planes>("seq map mask"), 0x0F},
        {Case<crtc::Protect>("crtc protect"), 0x80},
        {Case<crtc::MaxScanLine>("crtc max scan"), 0x1F},
        {Case<crtc::StartHigh>("crtc start 16-18"), 0x38},
        {Case<gc::MemoryMap>("gc memory map"), 0x0C},
        {Case<gc::Function>("gc function"), 0x18},
        {Case<gc::Bank>("gc bank"), 0x3F},
        {Case<gc::Unlock>("gc unlock"), 0x03},
        {Case<attr::PlanesOn>("attr planes"), 0x0F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field.name);
        EXPECT_EQ(c.field.mask, c.expected_mask);
        // Every value of the field goes in and comes out again; the other bits are kept.
        const unsigned width_values = (c.expected_mask >> __builtin_ctz(c.expected_mask)) + 1;
        for (unsigned v = 0; v < width_values; ++v)
            for (uint8_t others : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0xA5}}) {
                const uint8_t reg = c.field.put(others, v);
                EXPECT_EQ(c.field.get(reg), v);
                EXPECT_EQ(reg & ~c.expected_mask, others & ~c.expected_mask);
            }
        // A value wider than the field is cut, never spills into the neighbours.
        EXPECT_EQ(c.field.put(0x00, 0xFFu) & ~c.expected_mask, 0);
    }
}

TEST(RegisterBits, OneBitFieldsTestSetAndClear) {
    EXPECT_TRUE(crtc::Protect::test(0x8E));
    EXPECT_FALSE(crtc::Protect::test(0x0E));
    EXPECT_EQ(crtc::Protect::clear(0x8E), 0x0E);
    EXPECT_EQ(gc::DacAccess::set(0x40), 0xC0);
    EXPECT_EQ(gc::Path16::clear(0xFF), 0xBF);
}

}  // namespace
}  // namespace z7x
