// Small DOS programs put together byte by byte, for the tests of the loader and the emulated
// processor. Each test spells its instructions as bytes with the assembly beside them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace z7x::test {

// Code and data from an origin (100h for a .COM program, 0 for an .EXE's load module).
class Code {
  public:
    explicit Code(uint16_t origin = 0x100) : origin_(origin) {}
    // Appends bytes.
    Code& operator()(std::initializer_list<uint8_t> bytes) {
        bytes_.insert(bytes_.end(), bytes);
        return *this;
    }
    template <size_t N>
    Code& operator()(const uint8_t (&bytes)[N]) {
        bytes_.insert(bytes_.end(), bytes, bytes + N);
        return *this;
    }
    // Appends text, without a terminating zero.
    Code& text(std::string_view s) {
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        return *this;
    }
    // Pads with zero bytes up to `address` (not below what is there).
    Code& at(uint16_t address) {
        if (address >= origin_ + bytes_.size()) bytes_.resize(address - origin_);
        return *this;
    }
    // Puts text at `address`, over what is there.
    Code& place(uint16_t address, std::string_view s) {
        const size_t at = address - origin_;
        if (bytes_.size() < at + s.size()) bytes_.resize(at + s.size());
        std::copy(s.begin(), s.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
        return *this;
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

  private:
    uint16_t origin_;
    std::vector<uint8_t> bytes_;
};

struct MzLayout {
    uint16_t cs = 0, ip = 0, ss = 0, sp = 0;
    uint16_t min_extra = 0, max_extra = 0xFFFF;
    std::vector<std::pair<uint16_t, uint16_t>> relocations;  // offset, segment
};

// An MZ file: a header of two paragraphs (the relocation table inside it), then the module.
inline std::vector<uint8_t> mz_file(const std::vector<uint8_t>& module, const MzLayout& l) {
    const uint16_t header = 0x20 + static_cast<uint16_t>(4 * l.relocations.size());
    const uint16_t header_paragraphs = static_cast<uint16_t>((header + 15) / 16);
    const size_t size = header_paragraphs * 16u + module.size();
    std::vector<uint8_t> f(header_paragraphs * 16u, 0);
    const auto put = [&](size_t at, uint16_t v) {
        f[at] = static_cast<uint8_t>(v);
        f[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    f[0] = 'M', f[1] = 'Z';
    put(0x02, static_cast<uint16_t>(size % 512));
    put(0x04, static_cast<uint16_t>((size + 511) / 512));
    put(0x06, static_cast<uint16_t>(l.relocations.size()));
    put(0x08, header_paragraphs);
    put(0x0A, l.min_extra);
    put(0x0C, l.max_extra);
    put(0x0E, l.ss);
    put(0x10, l.sp);
    put(0x14, l.ip);
    put(0x16, l.cs);
    put(0x18, 0x20);
    for (size_t i = 0; i < l.relocations.size(); ++i) {
        put(0x20 + 4 * i, l.relocations[i].first);
        put(0x22 + 4 * i, l.relocations[i].second);
    }
    f.insert(f.end(), module.begin(), module.end());
    return f;
}

}  // namespace z7x::test
