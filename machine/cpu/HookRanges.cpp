#include "machine/cpu/HookRanges.h"

#include <algorithm>
#include <numeric>

namespace z7x {

std::vector<AddressRange> bounded_ranges(const std::vector<uint32_t>& addresses, size_t limit) {
    std::vector<AddressRange> runs;
    for (const uint32_t a : addresses) {
        if (!runs.empty() && a == runs.back().last + 1)
            runs.back().last = a;
        else
            runs.push_back({a, a});
    }
    if (runs.size() <= limit || limit == 0) return limit == 0 ? std::vector<AddressRange>{} : runs;
    // Keep the limit - 1 widest gaps (the earlier one among equals) as the separators.
    std::vector<size_t> gaps(runs.size() - 1);  // gap i lies between run i and run i + 1
    std::iota(gaps.begin(), gaps.end(), size_t{0});
    const auto width = [&](size_t i) { return runs[i + 1].first - runs[i].last; };
    std::stable_sort(gaps.begin(), gaps.end(),
                     [&](size_t a, size_t b) { return width(a) > width(b); });
    std::vector<bool> separates(runs.size() - 1, false);
    for (size_t k = 0; k + 1 < limit; ++k) separates[gaps[k]] = true;
    std::vector<AddressRange> ranges{runs.front()};
    for (size_t i = 1; i < runs.size(); ++i) {
        if (separates[i - 1])
            ranges.push_back(runs[i]);
        else
            ranges.back().last = runs[i].last;
    }
    return ranges;
}

}  // namespace z7x
