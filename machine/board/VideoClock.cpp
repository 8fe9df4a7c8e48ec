#include "machine/board/VideoClock.h"

#include "machine/board/RegisterBits.h"

namespace z7x {

namespace {

// Fixed crystals of Miscellaneous Output bits 3-2 = 0 and 1, and the synthesiser's reference.
constexpr double kClock25 = 25.175;
constexpr double kClock28 = 28.322;
constexpr double kSynthRef = 14.31818;

}  // namespace

double synth_mhz(uint8_t n, uint8_t mp) {
    const int m = mp & 0x3F, p = mp >> 6;
    return kSynthRef * (n + 1) / ((m + 1) * double(1 << p));
}

double vclk_mhz(const Board& board) {
    switch (misc::ClockSelect::get(board.reg(RegBlock::Misc, 0))) {
        case 0:
            return kClock25;
        case 1:
            return kClock28;
        default:
            return synth_mhz(board.synth_n(), board.synth_mp());
    }
}

}  // namespace z7x
