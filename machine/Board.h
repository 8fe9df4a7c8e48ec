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

struct BoardConfig {
    ChipModel chip = ChipModel::Z7730;
    uint32_t vram_bytes = 2u << 20;  // 512 KB, 1, 2 or 4 MB
    // The 32 KB option ROM at C000h: the board's own when empty; `no_rom` maps nothing.
    std::vector<uint8_t> rom_image;
    bool no_rom = false;
    std::vector<int> vram_fault_segments;  // first word of these 64 KB segments reads inverted
    std::vector<int> dac_fault_entries;    // green bit 0 of these palette entries reads inverted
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
    static bool decodes_memory(uint32_t linear);
    uint8_t mem_read8(uint32_t linear);
    void mem_write8(uint32_t linear, uint8_t value);

    // ---- Raw view (no side effects) --------------------------------------------------------
    // Every register index the board has in a block, ascending (the state file lists these).
    std::vector<unsigned> register_indices(RegBlock block) const;
    uint8_t reg(RegBlock block, unsigned index) const;   // Misc: index 0; GE blocks: low byte
    void set_reg(RegBlock block, unsigned index, uint8_t value);
    uint16_t ge_reg(RegBlock block, unsigned index) const;  // GE blocks only
    void set_ge_reg(RegBlock block, unsigned index, uint16_t value);
    uint16_t ge_base() const;  // I/O base of the graphics engine (2300h; Z7730: GC 22h << 8)

    std::array<std::array<uint8_t, 3>, 256>& dac() { return dac_; }
    const std::array<std::array<uint8_t, 3>, 256>& dac() const { return dac_; }
    uint8_t dac_pixel_mask() const { return dac_mask_; }
    uint8_t dac_pixel_format() const { return dac_format_; }  // 0 indexed, 1 15-bit, 2 16-bit, 3 24-bit
    // Clock synthesiser values written through palette index 3 while GC 18h bit 7 is set.
    uint8_t synth_n() const { return synth_n_; }
    uint8_t synth_mp() const { return synth_mp_; }

    std::vector<uint8_t>& vram() { return vram_; }
    const std::vector<uint8_t>& vram() const { return vram_; }
    const std::vector<uint8_t>& rom() const { return rom_; }
    // Linear address of the 8x8, 8x14 and 8x16 fonts inside the ROM (segment C000h offsets).
    uint16_t font_offset(int height) const;

    // Number of 64 KB banks the window has, derived from the memory size.
    static uint32_t bank_size() { return 0x10000; }

private:
    // Register files, latches, flip-flops and the chip's extension state are the
    // implementation's own (see docs/board-model.md); add members freely below.
    ChipModel chip_;
    std::vector<uint8_t> vram_;
    std::vector<uint8_t> rom_;
    std::array<std::array<uint8_t, 3>, 256> dac_{};
    uint8_t dac_mask_ = 0xFF;
    uint8_t dac_format_ = 0;
    uint8_t synth_n_ = 0, synth_mp_ = 0;
};

}  // namespace z7x
