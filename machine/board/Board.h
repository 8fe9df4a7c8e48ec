// The Z7710 / Z7730 display adapter: register blocks, video memory, option ROM.
//
// Reads and writes of every port go through the table-driven register files; the video BIOS,
// the display renderer and the register state file use the raw accessors, which have no side
// effects (no flip-flop, no locks, no auto-increment).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "machine/board/RegisterFile.h"
#include "machine/board/TrackedBytes.h"

namespace z7x {

enum class ChipModel { Z7710, Z7730 };

// Register blocks as the register state file and the faults name them.
enum class RegBlock { Misc, Seq, Crtc, Gc, Attr, GeC6, GeC4, GeCC };

// A stuck or broken bit set: the bits `bits` of `index` in `block` read back inverted.
struct RegFault {
    RegBlock block;
    unsigned index;
    uint8_t bits;  // for the graphics engine: the low byte; GE faults use bits16
    uint16_t bits16;
};

// A broken palette entry: the bits `bits` (of the six) of component `component` (0 red, 1 green,
// 2 blue) of entry `entry` read back inverted.
struct DacFault {
    int entry;
    int component;
    uint8_t bits;
    bool operator==(const DacFault&) const = default;
};

struct BoardConfig {
    ChipModel chip = ChipModel::Z7730;
    uint32_t vram_bytes = 2u << 20;  // 512 KB, 1, 2 or 4 MB
    // The 32 KB option ROM at C000h: the board's own when empty; `no_rom` maps nothing.
    std::vector<uint8_t> rom_image;
    bool no_rom = false;
    std::vector<int> vram_fault_segments;  // first word of these 64 KB segments reads inverted
    std::vector<DacFault> dac_faults;
    std::vector<RegFault> reg_faults;
};

class Board {
  public:
    explicit Board(const BoardConfig& config);

    ChipModel chip() const { return chip_; }
    uint32_t vram_size() const { return static_cast<uint32_t>(vram_.size()); }

    // ---- CPU view --------------------------------------------------------------------------
    uint8_t in8(uint16_t port);
    void out8(uint16_t port, uint8_t value);
    uint16_t in16(uint16_t port);
    void out16(uint16_t port, uint16_t value);
    bool decodes_port(uint16_t port) const;

    // Linear real-mode addresses A0000h-BFFFFh (the graphics and text windows) and
    // C0000h-C7FFFh (the ROM). Other addresses are not the board's.
    static bool decodes_memory(uint32_t linear) { return linear >= 0xA0000 && linear < 0xC8000; }
    uint8_t mem_read8(uint32_t linear);
    // Plain byte stores into packed memory (the common case) take the inline path.
    void mem_write8(uint32_t linear, uint8_t value) {
        const uint32_t offset = linear - window_base_;
        if (offset < direct_.limit) {
            direct_.base[offset] = value;
            return;
        }
        mem_write8_slow(linear, value);
    }

    // `count` bytes stored or loaded one after another from `linear`, exactly as that many
    // mem_write8 / mem_read8 calls; a store into packed memory with every plane enabled is one
    // copy.
    void mem_write_block(uint32_t linear, const uint8_t* bytes, size_t count);
    void mem_read_block(uint32_t linear, uint8_t* bytes, size_t count);

    // ---- Raw view (no side effects) --------------------------------------------------------
    // Every register index the board has in a block, ascending (the state file lists these).
    std::vector<unsigned> register_indices(RegBlock block) const;
    uint8_t reg(RegBlock block, unsigned index) const;  // Misc: index 0; GE blocks: low byte
    void set_reg(RegBlock block, unsigned index, uint8_t value);
    uint16_t ge_reg(RegBlock block, unsigned index) const;  // GE blocks only
    void set_ge_reg(RegBlock block, unsigned index, uint16_t value);
    uint16_t ge_base() const;  // I/O base of the graphics engine (2300h; Z7730: GC 22h << 8)

    std::array<std::array<uint8_t, 3>, 256>& dac() { return dac_; }
    const std::array<std::array<uint8_t, 3>, 256>& dac() const { return dac_; }
    uint8_t dac_pixel_mask() const { return dac_mask_; }
    // 0 indexed, 1 15-bit, 2 16-bit, 3 24-bit.
    uint8_t dac_pixel_format() const { return dac_format_; }
    // Clock synthesiser values written through palette index 3 while GC 18h bit 7 is set.
    uint8_t synth_n() const { return synth_n_; }
    uint8_t synth_mp() const { return synth_mp_; }

    // The board's memory (its size never changes), byte 4 * o + p is byte o of plane p. Its
    // writers mark what they change, so that a clear zeroes only that.
    TrackedBytes& vram() { return vram_; }
    const TrackedBytes& vram() const { return vram_; }
    const std::vector<uint8_t>& rom() const { return rom_; }
    // Offset in segment C000h of the 8x8, 8x14 and 8x16 fonts of the board's own ROM; 0 for
    // another height.
    uint16_t font_offset(int height) const;

    // Bytes of memory one bank of the A000h window spans (64 KB).
    static uint32_t bank_size() { return 0x10000; }

    // Raw setters for what the register state file keeps beside the indexed registers.
    void set_dac_pixel_mask(uint8_t value) { dac_mask_ = value; }
    void set_dac_pixel_format(uint8_t value) { dac_format_ = value; }
    void set_synth(uint8_t n, uint8_t mp) { synth_n_ = n, synth_mp_ = mp; }

    // The board's own fonts (code page 437, 256 glyphs of `height` bytes, one byte a row, bit 7
    // the leftmost pixel), whatever ROM image is mapped; null for a height other than 8, 14, 16.
    static const uint8_t* font_data(int height);
    // The ROM the board carries when no image replaces it.
    static std::vector<uint8_t> own_rom(ChipModel chip);
    static constexpr uint32_t rom_size() { return 0x8000; }

  private:
    // Port handlers, one group per register block (one source file each).
    uint8_t seq_in(uint16_t port);
    void seq_out(uint16_t port, uint8_t value);
    // Whether the CRTC or input status port `port` is at the address Miscellaneous Output
    // bit 0 selects (3Dxh set, 3Bxh clear).
    bool answers_at(uint16_t port) const;
    uint8_t crtc_in(uint16_t port);
    void crtc_out(uint16_t port, uint8_t value);
    uint8_t gc_in(uint16_t port);
    void gc_out(uint16_t port, uint8_t value);
    uint8_t attr_in(uint16_t port);
    void attr_out(uint16_t port, uint8_t value);
    uint8_t dac_in(uint16_t port);
    void dac_out(uint16_t port, uint8_t value);
    uint8_t status_in();
    bool is_ge_port(uint16_t port) const;
    uint16_t ge_in(uint16_t port);
    void ge_out(uint16_t port, uint16_t value);
    RegisterFile* file(RegBlock block);
    const RegisterFile* file(RegBlock block) const;
    GeRegisterFile* ge_file(RegBlock block);
    const GeRegisterFile* ge_file(RegBlock block) const;
    bool lock_closed(Lock lock) const;
    void apply_faults(const BoardConfig& config);
    void chip_power_on(uint32_t vram_bytes);  // ChipExtensions.cpp
    void vga_power_on();

    // Video memory (VideoMemory.cpp).
    void update_memory_map();  // after any register write that changes how the window maps
    void update_map_mask();    // after a write of the map mask alone (the planar modes' hot one)
    void mem_write8_slow(uint32_t linear, uint8_t value);
    uint8_t vram_read(uint32_t offset);
    void vram_write(uint32_t offset, uint8_t value);
    void vram_write_general(uint32_t offset, uint8_t value);
    void store_odd_even(uint32_t window_offset, uint8_t value);  // a plain odd/even store
    void store_plain_run(uint32_t window_offset, const uint8_t* bytes, size_t count);
    uint8_t fault_mask(uint32_t byte) const;

    ChipModel chip_;
    TrackedBytes vram_;
    std::vector<uint8_t> rom_;
    bool rom_mapped_ = true;
    std::array<std::array<uint8_t, 3>, 256> dac_{};
    uint8_t dac_mask_ = 0xFF;
    uint8_t dac_format_ = 0;
    uint8_t synth_n_ = 0, synth_mp_ = 0;

    RegisterFile misc_, seq_, crtc_, gc_, attr_;
    GeRegisterFile ge_c6_{1, false}, ge_c4_{15, true}, ge_cc_{12, true};
    uint8_t seq_index_ = 0, crtc_index_ = 0, gc_index_ = 0;
    uint8_t attr_index_ = 0;       // with the palette-address-source bit 20h
    bool attr_flip_data_ = false;  // the 3C0h flip-flop: false = next write is an index
    unsigned status_reads_ = 0;

    // DAC port state.
    uint8_t dac_write_index_ = 0, dac_read_index_ = 0;
    uint8_t dac_write_step_ = 0, dac_read_step_ = 0;  // component 0-2 (synthesiser: byte 0-1)
    bool dac_reading_ = false;  // 3C7h read: 03h after a read index was set, 00h after a write
    std::array<uint8_t, 3> dac_pending_{};
    // The bits of each entry's red, green and blue that read back inverted.
    std::array<std::array<uint8_t, 3>, 256> dac_fault_bits_{};

    // Memory map, recomputed by update_memory_map.
    // Plain stores (write mode 0, no set/reset, rotation, function or bit mask) take the
    // first three; anything else the general path.
    enum class WritePath : uint8_t { Linear, Planar, OddEven, General };
    std::array<uint8_t, 4> latch_{};
    uint32_t window_base_ = 0xB8000, window_size_ = 0x8000;
    uint32_t write_bank_ = 0, read_bank_ = 0;  // byte offsets added to the window offset
    uint32_t plane_size_ = 0;
    WritePath write_path_ = WritePath::General;
    bool chain4_ = false, odd_even_write_ = false, odd_even_read_ = false;
    uint8_t map_mask_ = 0x0F;
    uint32_t plane_word_mask_ = 0xFFFFFFFF;  // the map mask as byte lanes of a 4-plane word
    // While CPU bytes go straight into memory: where window offset 0 lands, and how many
    // window offsets do (0 otherwise). A copy of the board starts without it (the pointer
    // belongs to the original's memory) until its next register write.
    struct DirectWrite {
        uint8_t* base = nullptr;
        uint32_t limit = 0;
        DirectWrite() = default;
        DirectWrite(const DirectWrite&) {}
        DirectWrite& operator=(const DirectWrite&) {
            base = nullptr, limit = 0;
            return *this;
        }
    } direct_;
    uint64_t vram_fault_segments_ = 0;  // bit s: the first word of 64 KB segment s is broken
};

}  // namespace z7x
