// Zeroed bytes: a new block reads zero, a copy holds the same bytes in a block of its own.
#include <gtest/gtest.h>

#include <algorithm>

#include "machine/board/ZeroedBytes.h"

using z7x::ZeroedBytes;

TEST(ZeroedBytes, StartAsZerosAndCopyWhole) {
    for (size_t size : {size_t(0), size_t(1), size_t(4096), size_t(4) << 20}) {
        ZeroedBytes bytes(size);
        EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; }))
            << size;
        std::fill(bytes.begin(), bytes.end(), 0xAA);
        ZeroedBytes copy = bytes;
        EXPECT_EQ(copy, bytes) << size;
        if (size == 0) continue;
        copy[size - 1] = 0x55;
        EXPECT_EQ(bytes[size - 1], 0xAA) << size;
        EXPECT_FALSE(copy == bytes) << size;
    }
}
