// Display decoding: placeholder bodies until the decoder lands.
#include "machine/Display.h"

namespace z7x {

Timing timing(const Board&) {
    return {31.47, 59.94, false};
}
Geometry geometry(const Board&) {
    return {false, 720, 400, 4, 80, 25};
}
TextPage text_page(const Board&) {
    return {};
}
Image render(const Board&) {
    return {};
}
Image render_monitor(const Board&) {
    return {};
}
double vclk_mhz(const Board&) {
    return 25.175;
}
double synth_mhz(uint8_t n, uint8_t mp) {
    return 14.31818 * (n + 1) / (((mp & 0x3F) + 1) * double(1 << (mp >> 6)));
}

}  // namespace z7x
