// Tracked bytes: what a clear zeroes and a copy takes are the pages the writers marked, and a
// pinned range (a pointer kept for later stores) stays marked across clears.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "machine/board/Board.h"
#include "machine/board/TrackedBytes.h"

using z7x::TrackedBytes;

namespace {

constexpr size_t kSize = size_t{1} << 20;
constexpr size_t kPage = TrackedBytes::kPageSize;

bool all_zero(const TrackedBytes& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

}  // namespace

TEST(TrackedBytes, EachWriterMarksWhatItChangesAndAClearZeroesIt) {
    struct Case {
        const char* what;
        void (*write)(TrackedBytes&);
        size_t first, last;  // the bytes written: the pages from `first` to `last` are marked
    };
    const Case cases[] = {
        {"set", [](TrackedBytes& b) { b.set(3 * kPage + 7, 0x5A); }, 3 * kPage + 7, 3 * kPage + 7},
        {"writable across a page boundary",
         [](TrackedBytes& b) { std::memset(b.writable(5 * kPage - 2, 4), 0xAA, 4); }, 5 * kPage - 2,
         5 * kPage + 1},
        {"fill", [](TrackedBytes& b) { b.fill(9 * kPage, 3 * kPage, 0x11); }, 9 * kPage,
         12 * kPage - 1},
        {"move", [](TrackedBytes& b) { b.set(0, 0x33), b.move(0, kSize - 1, 1); }, 0, kSize - 1},
        {"the last page", [](TrackedBytes& b) { b.set(kSize - 1, 0x01); }, kSize - 1, kSize - 1},
    };
    for (const Case& c : cases) {
        TrackedBytes bytes(kSize);
        c.write(bytes);
        EXPECT_FALSE(all_zero(bytes)) << c.what;
        EXPECT_TRUE(bytes.marked(c.first) && bytes.marked(c.last)) << c.what;
        EXPECT_FALSE(bytes.marked(c.last + kPage < kSize ? c.last + kPage : 20 * kPage))
            << c.what << ": a page it did not write";
        const TrackedBytes copy = bytes;
        EXPECT_EQ(copy, bytes) << c.what << ": the copy takes the marked pages";
        bytes.zero();
        EXPECT_TRUE(all_zero(bytes)) << c.what;
        EXPECT_FALSE(bytes.marked(c.first)) << c.what << ": a clear forgets its marks";
        EXPECT_FALSE(all_zero(copy)) << c.what << ": the copy is its own";
    }
}

TEST(TrackedBytes, ZerosNeedNoMarkAndAPinnedRangeStaysMarked) {
    TrackedBytes bytes(kSize);
    bytes.fill(0, kSize, 0x00);
    EXPECT_FALSE(bytes.marked(0));
    uint8_t* window = bytes.pin(2 * kPage, 2 * kPage);
    bytes.zero();
    window[kPage + 5] = 0x77;  // a store through the kept pointer after the clear
    EXPECT_TRUE(bytes.marked(3 * kPage + 5));
    bytes.zero();
    EXPECT_TRUE(all_zero(bytes));
    bytes.pin(0, 0);  // unpinned: the next clear forgets the range
    bytes.zero();
    EXPECT_FALSE(bytes.marked(2 * kPage));
}

TEST(TrackedBytes, AFreshBoardsFontIsClearedWithTheRest) {
    z7x::Board board(z7x::BoardConfig{});
    EXPECT_FALSE(all_zero(board.vram()));  // the font of text mode in plane 2
    board.vram().zero();
    EXPECT_TRUE(all_zero(board.vram()));
}
