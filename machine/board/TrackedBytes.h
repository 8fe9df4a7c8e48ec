// The board's video memory as bytes that remember which 4 KB pages may hold something other
// than zero, so that a clear writes only those pages: most mode sets clear the whole memory
// (up to 4 MB) of which the last mode used a little.
//
// Reading is free. Every way to change a byte goes through one of the writers below, and each
// marks the pages it may change first; there is no writable reference or pointer otherwise.
// A pointer kept for later stores (the board's direct window) is pinned: its pages stay marked
// across every clear, since its stores are not seen.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "machine/board/ZeroedBytes.h"

namespace z7x {

class TrackedBytes {
  public:
    static constexpr unsigned kPageShift = 12;  // 4 KB pages
    static constexpr size_t kPageSize = size_t{1} << kPageShift;

    explicit TrackedBytes(size_t size) : bytes_(size), pages_((page_count() + 63) / 64, 0) {}
    // A copy takes only the pages that may be non-zero; the rest of a fresh block is zero.
    TrackedBytes(const TrackedBytes& other)
        : bytes_(other.size()), pages_(other.pages_), pin_(other.pin_) {
        other.for_each_run([&](size_t at, size_t count) {
            std::memcpy(bytes_.data() + at, other.bytes_.data() + at, count);
        });
    }
    TrackedBytes& operator=(const TrackedBytes& other) {
        if (this != &other) *this = TrackedBytes(other);
        return *this;
    }
    TrackedBytes(TrackedBytes&&) noexcept = default;
    TrackedBytes& operator=(TrackedBytes&&) noexcept = default;

    // ---- Reading ---------------------------------------------------------------------------
    size_t size() const { return bytes_.size(); }
    const uint8_t* data() const { return bytes_.data(); }
    const uint8_t& operator[](size_t i) const { return bytes_[i]; }
    const uint8_t* begin() const { return data(); }
    const uint8_t* end() const { return data() + size(); }
    bool operator==(const TrackedBytes& other) const { return bytes_ == other.bytes_; }
    // Whether the page that holds byte `i` may be non-zero (a clear zeroes exactly these).
    bool marked(size_t i) const { return (pages_[i >> 18] >> ((i >> kPageShift) & 63)) & 1; }

    // ---- Writing ---------------------------------------------------------------------------
    void set(size_t i, uint8_t value) {
        mark(i);
        bytes_[i] = value;
    }
    // Bytes [at, at + count) to store into now (not to keep: see pin).
    uint8_t* writable(size_t at, size_t count) {
        mark_range(at, count);
        return bytes_.data() + at;
    }
    // The four bytes at `at`, a multiple of 4 (so they share one page), to store into now.
    uint8_t* writable_cell(size_t at) {
        mark(at);
        return bytes_.data() + at;
    }
    void fill(size_t at, size_t count, uint8_t value) {
        if (value != 0 || count == 0)
            std::memset(writable(at, count), value, count);
        else
            std::memset(bytes_.data() + at, 0, count);  // zeros need no mark
    }
    // memmove: `count` bytes from `from` to `to`, overlapping or not.
    void move(size_t from, size_t to, size_t count) {
        std::memmove(writable(to, count), bytes_.data() + from, count);
    }
    // Bytes [at, at + count) for a caller that keeps the pointer and stores through it later;
    // they stay marked until the next pin replaces them. A count of 0 pins nothing.
    uint8_t* pin(size_t at, size_t count) {
        pin_ = {at, count};
        mark_range(at, count);
        return bytes_.data() + at;
    }
    // Every byte zero, writing only the pages that may not be.
    void zero() {
        for_each_run([&](size_t at, size_t count) { std::memset(bytes_.data() + at, 0, count); });
        std::fill(pages_.begin(), pages_.end(), 0);
        mark_range(pin_.at, pin_.count);
    }

  private:
    struct Range {
        size_t at = 0, count = 0;
    };
    size_t page_count() const { return (size() + kPageSize - 1) >> kPageShift; }
    void mark(size_t i) { pages_[i >> 18] |= uint64_t{1} << ((i >> kPageShift) & 63); }
    void mark_range(size_t at, size_t count) {
        if (count == 0) return;
        const size_t first = at >> kPageShift, last = (at + count - 1) >> kPageShift;
        for (size_t page = first; page <= last; ++page)
            pages_[page >> 6] |= uint64_t{1} << (page & 63);
    }
    // `f(at, count)` for each run of consecutive marked pages, cut at the block's end.
    template <typename F>
    void for_each_run(F&& f) const {
        const size_t pages = page_count();
        size_t page = 0;
        while (page < pages) {
            if (pages_[page >> 6] >> (page & 63) == 0) {  // nothing marked in the rest of the word
                page = (page | 63) + 1;
                continue;
            }
            if (!((pages_[page >> 6] >> (page & 63)) & 1)) {
                ++page;
                continue;
            }
            const size_t first = page;
            while (page < pages && ((pages_[page >> 6] >> (page & 63)) & 1)) ++page;
            const size_t at = first << kPageShift;
            f(at, std::min(size(), page << kPageShift) - at);
        }
    }

    ZeroedBytes bytes_;
    std::vector<uint64_t> pages_;  // bit p of word w: page 64w + p may be non-zero
    Range pin_;
};

}  // namespace z7x
