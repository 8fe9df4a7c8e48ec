// Video memory: four planes interleaved byte by byte (byte o of plane p is memory byte
// 4o + p), seen through the window that GC 06h selects, with the chip's 64 KB banks in the
// A000h window, the VGA's write modes 0-3, read modes 0-1 and latches.
#include "machine/board/Board.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "machine/board/RegisterBits.h"

namespace z7x {

namespace {

static_assert(std::endian::native == std::endian::little,
              "plane words assume a little-endian host");

uint8_t rotate_right(uint8_t value, unsigned count) {
    count &= 7;
    return static_cast<uint8_t>((value >> count) | (value << ((8 - count) & 7)));
}

// A map mask as the byte lanes of a four-plane word: memory byte 4o + p is byte p of the word
// at 4o (little-endian host order).
constexpr auto kPlaneWordMask = [] {
    std::array<uint32_t, 16> lanes{};
    for (unsigned mask = 0; mask < 16; ++mask)
        for (unsigned p = 0; p < 4; ++p)
            if (mask & (1u << p)) lanes[mask] |= 0xFFu << (8 * p);
    return lanes;
}();

uint8_t expand(unsigned bit) {
    return bit ? 0xFF : 0x00;
}

}  // namespace

void Board::update_memory_map() {
    static constexpr uint32_t kBase[4] = {0xA0000, 0xA0000, 0xB0000, 0xB8000};
    static constexpr uint32_t kSize[4] = {0x20000, 0x10000, 0x8000, 0x8000};
    const unsigned map = gc::MemoryMap::get(gc_.get(gc::kMisc));
    window_base_ = kBase[map];
    window_size_ = kSize[map];
    const auto bank = [&](unsigned index) -> uint32_t {
        const uint8_t value = gc_.get(index);
        if (map > 1 || !gc::BankOn::test(value)) return 0;
        return static_cast<uint32_t>(gc::Bank::get(value)) * bank_size();
    };
    write_bank_ = bank(gc::kBankWrite);
    read_bank_ = bank(gc::kBankRead);
    // Extended packed-pixel modes (GC 0Fh bit 0) address memory linearly, as chain-4 does.
    const uint8_t memory_mode = seq_.get(seq::kMemoryMode), gc_mode = gc_.get(gc::kMode);
    chain4_ = seq::Chain4::test(memory_mode) || gc::Linear::test(gc_.get(gc::kPacked));
    odd_even_write_ = !chain4_ && !seq::OddEvenOff::test(memory_mode);
    odd_even_read_ = !chain4_ && gc::OddEven::test(gc_mode);
    const bool plain_write = gc::WriteMode::get(gc_mode) == 0 &&
                             (gc_.get(gc::kEnableSetReset) & 0x0F) == 0 &&
                             gc_.get(gc::kRotate) == 0 && gc_.get(gc::kBitMask) == 0xFF;
    if (!plain_write)
        write_path_ = WritePath::General;
    else
        write_path_ = odd_even_write_ ? WritePath::OddEven
                      : chain4_       ? WritePath::Linear
                                      : WritePath::Planar;
    update_map_mask();
}

void Board::update_map_mask() {
    map_mask_ = seq::Planes::get(seq_.get(seq::kMapMask));
    plane_word_mask_ = kPlaneWordMask[map_mask_];
    direct_.base = nullptr;
    direct_.limit = 0;
    if (write_path_ == WritePath::Linear && map_mask_ == 0x0F && write_bank_ < vram_.size()) {
        direct_.limit = std::min<uint32_t>(window_size_, vram_size() - write_bank_);
        direct_.base = vram_.pin(write_bank_, direct_.limit);
    } else {
        vram_.pin(0, 0);
    }
}

uint8_t Board::fault_mask(uint32_t byte) const {
    if ((byte & 0xFFFE) != 0 || vram_fault_segments_ == 0) return 0;
    return (vram_fault_segments_ >> (byte >> 16)) & 1 ? 0xFF : 0x00;
}

uint8_t Board::mem_read8(uint32_t linear) {
    const uint32_t offset = linear - window_base_;
    if (offset < window_size_) return vram_read(offset);
    if (linear >= 0xC0000 && linear < 0xC0000 + rom_size())
        return rom_mapped_ ? rom_[linear - 0xC0000] : 0xFF;
    return 0xFF;
}

void Board::mem_write8_slow(uint32_t linear, uint8_t value) {
    const uint32_t offset = linear - window_base_;
    if (offset < window_size_) vram_write(offset, value);
}

void Board::mem_write_block(uint32_t linear, const uint8_t* bytes, size_t count) {
    const uint32_t offset = linear - window_base_;
    if (offset < direct_.limit && count <= direct_.limit - offset) {
        std::memcpy(direct_.base + offset, bytes, count);
        return;
    }
    if ((write_path_ == WritePath::Planar || write_path_ == WritePath::OddEven) &&
        offset < window_size_ && count <= window_size_ - offset) {
        store_plain_run(offset, bytes, count);
        return;
    }
    for (size_t i = 0; i < count; ++i) mem_write8(linear + static_cast<uint32_t>(i), bytes[i]);
}

void Board::mem_read_block(uint32_t linear, uint8_t* bytes, size_t count) {
    // Reads fill the latches byte by byte, so only the ROM is read as a block.
    if (rom_mapped_ && linear >= 0xC0000 && linear + count <= 0xC0000 + rom_size()) {
        std::memcpy(bytes, rom_.data() + (linear - 0xC0000), count);
        return;
    }
    // Odd/even text in read mode 0: each byte from its plane; the latches end as the last byte
    // that memory answered left them.
    const uint32_t offset = linear - window_base_;
    if (odd_even_read_ && !chain4_ && !gc::ReadMode::test(gc_.get(gc::kMode)) &&
        offset < window_size_ && count <= window_size_ - offset) {
        const unsigned high = gc::ReadPlane::get(gc_.get(gc::kReadMap)) & 2;
        // The bytes up to the end of memory, then FFh for the rest.
        const uint32_t address = offset + read_bank_, end = plane_size_ * 2;
        const size_t answered = address < end ? std::min<size_t>(count, end - address) : 0;
        for (size_t i = 0; i < answered; ++i) {
            const uint32_t at = address + static_cast<uint32_t>(i);
            bytes[i] = vram_[size_t{at >> 1} * 4 + (high | (at & 1))];
        }
        if (vram_fault_segments_ != 0)
            for (size_t i = 0; i < answered; ++i) {
                const uint32_t at = address + static_cast<uint32_t>(i);
                bytes[i] ^= fault_mask((at >> 1) * 4 + (high | (at & 1)));
            }
        std::fill(bytes + answered, bytes + count, uint8_t{0xFF});
        if (answered > 0) {
            const uint32_t last = (address + static_cast<uint32_t>(answered) - 1) >> 1;
            for (unsigned p = 0; p < 4; ++p)
                latch_[p] = vram_[last * 4 + p] ^ fault_mask(last * 4 + p);
        }
        return;
    }
    for (size_t i = 0; i < count; ++i) bytes[i] = mem_read8(linear + static_cast<uint32_t>(i));
}

uint8_t Board::vram_read(uint32_t window_offset) {
    const uint32_t address = window_offset + read_bank_;
    uint32_t offset;
    unsigned plane;
    if (chain4_) {
        offset = address >> 2, plane = address & 3;
    } else if (odd_even_read_) {
        offset = address >> 1,
        plane = (gc::ReadPlane::get(gc_.get(gc::kReadMap)) & 2) | (address & 1);
    } else {
        offset = address, plane = gc::ReadPlane::get(gc_.get(gc::kReadMap));
    }
    if (offset >= plane_size_) return 0xFF;
    const uint32_t byte = offset * 4;
    for (unsigned p = 0; p < 4; ++p) latch_[p] = vram_[byte + p] ^ fault_mask(byte + p);
    if (!gc::ReadMode::test(gc_.get(gc::kMode))) return latch_[plane];
    // Read mode 1: a bit is set where every plane that counts matches the compare colour.
    const uint8_t compare = gc_.get(gc::kColourCompare), care = gc_.get(gc::kColourDontCare);
    uint8_t result = 0xFF;
    for (unsigned p = 0; p < 4; ++p)
        if (care & (1u << p)) result &= ~(latch_[p] ^ expand(compare & (1u << p)));
    return result;
}

void Board::vram_write(uint32_t window_offset, uint8_t value) {
    // The common cases first: plain byte stores in packed and planar modes.
    if (write_path_ == WritePath::Linear) {
        const uint32_t address = window_offset + write_bank_;
        if (address < vram_.size() && (map_mask_ >> (address & 3)) & 1) vram_.set(address, value);
        return;
    }
    if (write_path_ == WritePath::Planar) {
        // All four planes of the offset as one word: the enabled ones take the byte.
        const uint32_t offset = window_offset + write_bank_;
        if (offset >= plane_size_) return;
        uint8_t* planes = vram_.writable_cell(size_t{offset} * 4);
        uint32_t word;
        std::memcpy(&word, planes, 4);
        word = (word & ~plane_word_mask_) | (value * 0x01010101u & plane_word_mask_);
        std::memcpy(planes, &word, 4);
        return;
    }
    if (write_path_ == WritePath::OddEven) {
        store_odd_even(window_offset, value);
        return;
    }
    vram_write_general(window_offset, value);
}

// The bytes of one block store in a planar or odd/even mode: the cells they reach form one run
// (the store stops at the end of memory), marked once, then each byte goes in as one word with
// the planes its address and the map mask enable.
void Board::store_plain_run(uint32_t window_offset, const uint8_t* bytes, size_t count) {
    const bool odd_even = write_path_ == WritePath::OddEven;
    const uint32_t address = window_offset + write_bank_;
    const uint32_t first = odd_even ? address >> 1 : address;
    if (count == 0 || first >= plane_size_) return;
    const uint32_t end_address = address + static_cast<uint32_t>(count);
    const uint32_t end = std::min(plane_size_, odd_even ? (end_address + 1) >> 1 : end_address);
    uint8_t* cells = vram_.writable(size_t{first} * 4, size_t{end - first} * 4);
    const auto store = [](uint8_t* planes, uint8_t value, uint32_t mask) {
        uint32_t word;
        std::memcpy(&word, planes, 4);
        word = (word & ~mask) | (value * 0x01010101u & mask);
        std::memcpy(planes, &word, 4);
    };
    if (!odd_even) {
        const size_t stored = std::min<size_t>(count, end - first);
        for (size_t i = 0; i < stored; ++i) store(cells + 4 * i, bytes[i], plane_word_mask_);
        return;
    }
    // Odd/even: an even address takes planes 0 and 2 of its cell, an odd one 1 and 3; a pair
    // from an even address fills one cell.
    const uint32_t even_mask = plane_word_mask_ & 0x00FF00FFu;
    const uint32_t odd_mask = plane_word_mask_ & 0xFF00FF00u;
    const size_t stored = std::min<size_t>(count, size_t{end} * 2 - address);
    uint8_t* cell = cells;
    size_t i = 0;
    if (address & 1) store(cell, bytes[i++], odd_mask), cell += 4;
    for (; i + 1 < stored; i += 2, cell += 4) {
        uint32_t word;
        std::memcpy(&word, cell, 4);
        const uint32_t pair = bytes[i] * 0x00010001u | bytes[i + 1] * 0x01000100u;
        word = (word & ~plane_word_mask_) | (pair & plane_word_mask_);
        std::memcpy(cell, &word, 4);
    }
    if (i < stored) store(cell, bytes[i], even_mask);
}

void Board::store_odd_even(uint32_t window_offset, uint8_t value) {
    // Text: an even byte into planes 0 and 2, an odd one into 1 and 3, as the mask allows.
    const uint32_t address = window_offset + write_bank_;
    const uint32_t offset = address >> 1;
    if (offset >= plane_size_) return;
    const unsigned planes = (address & 1 ? 0x0Au : 0x05u) & map_mask_;
    uint8_t* cell = vram_.writable_cell(size_t{offset} * 4);
    for (unsigned p = 0; p < 4; ++p)
        if (planes & (1u << p)) cell[p] = value;
}

void Board::vram_write_general(uint32_t window_offset, uint8_t value) {
    const uint32_t address = window_offset + write_bank_;
    uint32_t offset;
    unsigned planes;
    if (chain4_) {
        offset = address >> 2, planes = 1u << (address & 3);
    } else if (odd_even_write_) {
        offset = address >> 1, planes = address & 1 ? 0x0A : 0x05;
    } else {
        offset = address, planes = 0x0F;
    }
    planes &= map_mask_;
    if (offset >= plane_size_ || planes == 0) return;

    const unsigned mode = gc::WriteMode::get(gc_.get(gc::kMode));
    const uint8_t set_reset = gc_.get(gc::kSetReset), enable = gc_.get(gc::kEnableSetReset);
    const uint8_t rotation = gc_.get(gc::kRotate);
    const unsigned rotate = gc::RotateCount::get(rotation), function = gc::Function::get(rotation);
    const uint8_t rotated = rotate_right(value, rotate);
    uint8_t bit_mask = gc_.get(gc::kBitMask);
    if (mode == 3) bit_mask &= rotated;
    for (unsigned p = 0; p < 4; ++p) {
        if (!(planes & (1u << p))) continue;
        const uint8_t latch = latch_[p];
        if (mode == 1) {
            vram_.set(offset * 4 + p, latch);
            continue;
        }
        uint8_t data;
        if (mode == 0)
            data = (enable & (1u << p)) ? expand(set_reset & (1u << p)) : rotated;
        else if (mode == 2)
            data = expand(value & (1u << p));
        else
            data = expand(set_reset & (1u << p));
        switch (function) {
            case 1:
                data &= latch;
                break;
            case 2:
                data |= latch;
                break;
            case 3:
                data ^= latch;
                break;
        }
        vram_.set(offset * 4 + p, static_cast<uint8_t>((data & bit_mask) | (latch & ~bit_mask)));
    }
}

}  // namespace z7x
