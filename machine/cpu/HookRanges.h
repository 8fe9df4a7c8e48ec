// Where the processor watches an image for instructions it must see (CLI and STI): the
// addresses where such an instruction may begin, as at most a fixed number of address ranges,
// so that an image made of nothing but those bytes costs no more hooks than a program with a
// few of them. A code hook over a range fires for every instruction that begins in it; the
// hook looks at the bytes there. (The string sites share one block hook and a table instead.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace z7x {

struct AddressRange {
    uint32_t first, last;  // inclusive
};

// `addresses` ascending and distinct. Neighbouring addresses form one range; past `limit`
// ranges, the smallest gaps between ranges are closed until `limit` remain.
std::vector<AddressRange> bounded_ranges(const std::vector<uint32_t>& addresses, size_t limit);

}  // namespace z7x
