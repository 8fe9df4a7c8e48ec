// The chip's additions to the VGA that are more than plain storage: the memory-size field of
// GC 12h and the graphics engine's base in GC 22h (docs/board-model.md lists every register).
#include "machine/board/Board.h"

#include "machine/board/RegisterBits.h"

namespace z7x {

void Board::chip_power_on(uint32_t vram_bytes) {
    // Bits 0-1 of GC 12h: 0 = 4 MB, 1 = 512 KB, 2 = 1 MB, 3 = 2 MB.
    uint8_t size_code = 0;
    if (vram_bytes == (512u << 10)) size_code = 1;
    if (vram_bytes == (1u << 20)) size_code = 2;
    if (vram_bytes == (2u << 20)) size_code = 3;
    gc_.set(gc::kMemoryFeature, size_code);
    gc_.set(gc::kEngineBase, 0x23);
}

}  // namespace z7x
