// The board's video clock: two fixed crystals and the clock synthesiser, chosen by the
// Miscellaneous Output register's clock select bits.
#pragma once

#include <cstdint>

#include "machine/board/Board.h"

namespace z7x {

// The video clock the board runs at, in MHz (Miscellaneous Output bits 3-2, synthesiser).
double vclk_mhz(const Board& board);

// The clock synthesiser's output for the values written through palette index 3.
double synth_mhz(uint8_t n, uint8_t mp);

}  // namespace z7x
