// The ranges the processor hooks to watch an image: every address covered, never more ranges
// than the limit, the widest gaps kept open.
#include <gtest/gtest.h>

#include <vector>

#include "machine/cpu/HookRanges.h"

namespace z7x::test {
namespace {

struct RangeCase {
    const char* name;
    // Ascending and free of duplicates in each case below.
    std::vector<uint32_t> addresses;
    size_t limit;
    // First and last address, both inclusive, so a lone address 0x100 is {0x100, 0x100}.
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
};

TEST(HookRanges, CoverEveryAddressWithinTheLimit) {
    // Closing a gap merges its two neighbours: 1, 3, 10, 20, 30 has gaps 2, 7, 10, 10, so a limit
    // of 4 costs only the gap between 1 and 3.
    const RangeCase cases[] = {
        {"none", {}, 4, {}},
        {"one", {0x100}, 4, {{0x100, 0x100}}},
        {"neighbours form one range",
         {0x100, 0x101, 0x102, 0x200},
         4,
         {{0x100, 0x102}, {0x200, 0x200}}},
        {"exactly the limit", {1, 3, 5, 7}, 4, {{1, 1}, {3, 3}, {5, 5}, {7, 7}}},
        {"one past the limit closes the narrowest gap",
         {1, 3, 10, 20, 30},
         4,
         {{1, 3}, {10, 10}, {20, 20}, {30, 30}}},
        {"equal gaps: the later ones close first", {0, 2, 4, 6, 8}, 3, {{0, 0}, {2, 2}, {4, 8}}},
        {"a limit of one", {5, 900, 70000}, 1, {{5, 70000}}},
    };
    for (const RangeCase& c : cases) {
        // Pairs compare and print in EXPECT_EQ without operators on AddressRange; the order of the
        // ranges counts too.
        std::vector<std::pair<uint32_t, uint32_t>> got;
        for (const AddressRange& r : bounded_ranges(c.addresses, c.limit))
            got.emplace_back(r.first, r.last);
        EXPECT_EQ(got, c.ranges) << c.name;
    }
}

TEST(HookRanges, AnImageOfNothingButWatchedBytesCostsTheLimit) {
    std::vector<uint32_t> every_other;
    // Steps of two leave no neighbours: 307200 addresses, each a range of its own until gaps are
    // closed.
    for (uint32_t a = 0x1000; a < 0x1000 + 600 * 1024; a += 2) every_other.push_back(a);
    const auto ranges = bounded_ranges(every_other, 256);
    // Stops the test here on a wrong count, since front() and back() need a non-empty result.
    ASSERT_EQ(ranges.size(), 256u);
    EXPECT_EQ(ranges.front().first, every_other.front());
    EXPECT_EQ(ranges.back().last, every_other.back());
    for (size_t i = 1; i < ranges.size(); ++i) EXPECT_GT(ranges[i].first, ranges[i - 1].last);
}

}  // namespace
}  // namespace z7x::test
