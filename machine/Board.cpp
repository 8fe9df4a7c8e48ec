// Placeholder board: no registers yet.
#include "machine/Board.h"

namespace z7x {

Board::Board(const BoardConfig& config)
    : chip_(config.chip), vram_(config.vram_bytes), rom_(config.rom_image) {}
uint8_t Board::in8(uint16_t) { return 0xFF; }
void Board::out8(uint16_t, uint8_t) {}
uint16_t Board::in16(uint16_t) { return 0xFFFF; }
void Board::out16(uint16_t, uint16_t) {}
bool Board::decodes_port(uint16_t) const { return false; }
bool Board::decodes_memory(uint32_t linear) { return linear >= 0xA0000 && linear < 0xC8000; }
uint8_t Board::mem_read8(uint32_t) { return 0xFF; }
void Board::mem_write8(uint32_t, uint8_t) {}
std::vector<unsigned> Board::register_indices(RegBlock) const { return {}; }
uint8_t Board::reg(RegBlock, unsigned) const { return 0; }
void Board::set_reg(RegBlock, unsigned, uint8_t) {}
uint16_t Board::ge_reg(RegBlock, unsigned) const { return 0; }
void Board::set_ge_reg(RegBlock, unsigned, uint16_t) {}
uint16_t Board::ge_base() const { return 0x2300; }
uint16_t Board::font_offset(int) const { return 0; }

}  // namespace z7x
