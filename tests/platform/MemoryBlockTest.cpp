// The platform's block copies between the program's memory and the PC's megabyte.
#include <gtest/gtest.h>

#include <vector>

#include "platform/PLATFORM.h"
#include "tests/support/SimPc.h"

using z7x::test::SimPc;

TEST(MemoryBlock, CopiesBothWaysAndWrapsAtTheSegmentEnd) {
    SimPc pc;
    const uint8_t data[4] = {1, 2, 3, 4};
    MemCopyTo(0x1000, 0x0010, data, 4);
    EXPECT_EQ(MemReadB(0x1001, 0x0000), 1);  // the same linear address
    EXPECT_EQ(MemReadW(0x1000, 0x0012), 0x0403);
    // A copy that runs past offset FFFFh wraps to offset 0 of the same segment, as a
    // segment-override string move does.
    MemCopyTo(0x2000, 0xFFFE, data, 4);
    EXPECT_EQ(MemReadB(0x2000, 0xFFFF), 2);
    EXPECT_EQ(MemReadB(0x2000, 0x0000), 3);
    uint8_t back[4] = {};
    MemCopyFrom(back, 0x2000, 0xFFFE, 4);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 4), std::vector<uint8_t>(data, data + 4));
    // The text page lies on the board: the copy reaches video memory.
    MemCopyTo(0xB800, 0, "A\x1f", 2);
    EXPECT_EQ(pc.chr(1, 1), 'A');
    EXPECT_EQ(pc.attr(1, 1), 0x1F);
}
