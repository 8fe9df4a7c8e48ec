// Standard timings: placeholder bodies until the tables land.
#include "machine/StandardTimings.h"

namespace z7x {

const std::vector<StandardTiming>& standard_timings() {
    static const std::vector<StandardTiming> timings = {
        {"640x480@60", 25175, 640, 16, 96, 48, 800, 480, 10, 2, 33, 525, false, false, false, ""}};
    return timings;
}
const StandardTiming& standard_timing(int, int) {
    return standard_timings()[0];
}
const std::vector<VesaMode>& vesa_modes() {
    static const std::vector<VesaMode> modes;
    return modes;
}
const VesaMode* find_vesa_mode(int) {
    return nullptr;
}
int vclk_cycles_per_pixel(int bpp) {
    return bpp <= 8 ? 1 : bpp <= 16 ? 2 : 3;
}
bool uses_16bit_path(int bpp) {
    return bpp == 15 || bpp == 16;
}
uint8_t dac_format_for(int bpp) {
    return bpp == 15 ? 1 : bpp == 16 ? 2 : bpp == 24 ? 3 : 0;
}
SynthValues synth_values_for(double) {
    return {0, 0};
}
std::array<uint8_t, 36> crtc_table(ChipModel, int, const StandardTiming&) {
    return {};
}
void apply_crtc_table(Board&, ChipModel, const std::array<uint8_t, 36>&) {}

}  // namespace z7x
