// The standard timings and the VESA mode list.
//
// Published timings are the rows of data/timings.csv, in its order, with the same numbers (a
// test compares them); the CSV keeps the full source notes. Rates the program offers that no
// published timing covers are computed with the VESA Generalized Timing Formula (GTF, VESA
// Generalized Timing Formula Standard version 1.1) using its default parameters.
#include "machine/bios/StandardTimings.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <map>
#include <utility>

#include "machine/board/VideoClock.h"

namespace z7x {

namespace {

constexpr bool P = true;   // positive sync
constexpr bool N = false;  // negative sync

// The published timings of data/timings.csv.
// name, pixel kHz, hactive hfront hsync hback htotal, vactive vfront vsync vback vtotal,
// hsync+, vsync+, interlaced, source.
const StandardTiming kPublished[] = {
    {"640x480@60", 25175, 640, 16, 96, 48, 800, 480, 10, 2, 33, 525, N, N, false,
     "industry standard VGA; X.Org vesamodes, Linux modedb vesa_modes[3]"},
    {"640x480@72", 31500, 640, 24, 40, 128, 832, 480, 9, 2, 29, 520, N, N, false,
     "VESA DMT; X.Org vesamodes, Linux modedb vesa_modes[4]"},
    {"640x480@75", 31500, 640, 16, 64, 120, 840, 480, 1, 3, 16, 500, N, N, false,
     "VESA DMT; X.Org vesamodes, Linux modedb vesa_modes[5]"},
    {"800x600@56", 36000, 800, 24, 72, 128, 1024, 600, 1, 2, 22, 625, P, P, false,
     "VESA DMT; X.Org vesamodes, Linux modedb vesa_modes[7]"},
    {"800x600@60", 40000, 800, 40, 128, 88, 1056, 600, 1, 4, 23, 628, P, P, false,
     "VESA DMT; X.Org vesamodes, Linux modedb vesa_modes[8]"},
    {"800x600@72", 50000, 800, 56, 120, 64, 1040, 600, 37, 6, 23, 666, P, P, false,
     "VESA DMT; X.Org vesamodes, Linux modedb vesa_modes[9]"},
    {"800x600@75", 49500, 800, 16, 80, 160, 1056, 600, 1, 3, 21, 625, P, P, false,
     "VESA DMT; X.Org vesamodes, Linux modedb vesa_modes[10]"},
    {"1024x768i@43", 44900, 1024, 8, 176, 56, 1264, 768, 0, 8, 41, 817, P, P, true,
     "industry standard interlaced (86.96 Hz field); X.Org vesamodes, Linux modedb "
     "vesa_modes[12]"},
    {"1024x768@60", 65000, 1024, 24, 136, 160, 1344, 768, 3, 6, 29, 806, N, N, false,
     "VESA DMT; X.Org vesamodes, Linux modedb vesa_modes[13]"},
    {"1024x768@70", 75000, 1024, 24, 136, 144, 1328, 768, 3, 6, 29, 806, N, N, false,
     "VESA DMT; X.Org vesamodes, Linux modedb vesa_modes[14]"},
    {"1024x768@75", 78750, 1024, 16, 96, 176, 1312, 768, 1, 3, 28, 800, P, P, false,
     "VESA DMT; X.Org vesamodes, Linux modedb vesa_modes[15]"},
    {"1280x1024@60", 108000, 1280, 48, 112, 248, 1688, 1024, 1, 3, 38, 1066, P, P, false,
     "VESA DMT; X.Org vesamodes, Linux modedb vesa_modes[20]"},
    {"1280x1024@75", 135000, 1280, 16, 144, 248, 1688, 1024, 1, 3, 38, 1066, P, P, false,
     "VESA DMT; X.Org vesamodes, Linux modedb vesa_modes[21]"},
    {"1280x1024i@43", 80000, 1280, 16, 216, 56, 1568, 1024, 1, 12, 128, 1165, N, N, true,
     "interlaced (87.6 Hz field), not VESA DMT; Linux modedb '1280x1024 @ 87 Hz interlaced'"},
    {"1280x1024@72", 130804, 1280, 28, 160, 224, 1692, 1024, 3, 3, 33, 1063, N, N, false,
     "driver default, not VESA; Linux tgafb modedb_tc (kept for reference, not offered)"},
    {"1600x1200@60", 162000, 1600, 64, 192, 304, 2160, 1200, 1, 3, 46, 1250, P, P, false,
     "VESA DMT; X.Org vesamodes, Linux modedb vesa_modes[23]"},
    {"1600x1200@75", 202500, 1600, 64, 192, 304, 2160, 1200, 1, 3, 46, 1250, P, P, false,
     "VESA DMT; Linux modedb vesa_modes '1600x1200 @ 75 Hz'"},
};

}  // namespace

// VESA Generalized Timing Formula, version 1.1: the timing of a resolution at a vertical
// refresh (the field rate when interlaced), with the default parameters and no margins.
StandardTiming gtf_timing(const char* name, int h_pixels, int v_lines, double v_field_rate_rqd,
                          bool interlaced) {
    constexpr double kCellGran = 8;      // character cell, pixels
    constexpr double kMinPorch = 1;      // lines of vertical front porch
    constexpr double kVSyncRqd = 3;      // lines of vertical sync
    constexpr double kHSyncPercent = 8;  // horizontal sync, percent of the line
    constexpr double kMinVSyncBp = 550;  // microseconds of vertical sync plus back porch
    constexpr double kM = 600, kC = 40, kK = 128, kJ = 20;  // blanking formula gradient etc.
    constexpr double kCPrime = (kC - kJ) * kK / 256 + kJ;
    constexpr double kMPrime = kK / 256 * kM;

    const double h_pixels_rnd = std::round(h_pixels / kCellGran) * kCellGran;
    const double v_lines_rnd = interlaced ? std::round(v_lines / 2.0) : double(v_lines);
    const double interlace = interlaced ? 0.5 : 0.0;
    const double h_period_est =
        ((1 / v_field_rate_rqd) - kMinVSyncBp / 1e6) / (v_lines_rnd + kMinPorch + interlace) * 1e6;
    const double vsync_bp = std::round(kMinVSyncBp / h_period_est);
    const double total_v_lines = v_lines_rnd + vsync_bp + interlace + kMinPorch;
    const double v_field_rate_est = 1 / h_period_est / total_v_lines * 1e6;
    const double h_period = h_period_est / (v_field_rate_rqd / v_field_rate_est);
    const double ideal_duty_cycle = kCPrime - (kMPrime * h_period / 1000);
    const double h_blank =
        std::round(h_pixels_rnd * ideal_duty_cycle / (100 - ideal_duty_cycle) / (2 * kCellGran)) *
        (2 * kCellGran);
    const double total_pixels = h_pixels_rnd + h_blank;
    const double pixel_freq_mhz = total_pixels / h_period;
    const double h_sync = std::round(kHSyncPercent / 100 * total_pixels / kCellGran) * kCellGran;

    StandardTiming t{};
    t.name = name;
    t.pixel_khz = pixel_freq_mhz * 1000;
    t.hactive = int(h_pixels_rnd);
    t.hsync = int(h_sync);
    t.hback = int(h_blank / 2);
    t.hfront = int(h_blank / 2 - h_sync);
    t.htotal = int(total_pixels);
    // Vertical values of one field; an interlaced frame has twice them plus the half line.
    const int f = interlaced ? 2 : 1;
    t.vactive = v_lines;
    t.vfront = int(kMinPorch) * f;
    t.vsync = int(kVSyncRqd) * f;
    t.vback = int(vsync_bp - kVSyncRqd) * f + (interlaced ? 1 : 0);
    t.vtotal = t.vactive + t.vfront + t.vsync + t.vback;
    t.hsync_positive = false;  // the formula's polarity: -hsync +vsync
    t.vsync_positive = true;
    t.interlaced = interlaced;
    t.source = "VESA GTF 1.1, default parameters";
    return t;
}

namespace {

std::vector<StandardTiming> make_timings() {
    std::vector<StandardTiming> all(std::begin(kPublished), std::end(kPublished));
    all.push_back(gtf_timing("1024x768@72 (GTF)", 1024, 768, 72, false));
    all.push_back(gtf_timing("1280x1024@72 (GTF)", 1280, 1024, 72, false));
    all.push_back(gtf_timing("1600x1200i@87 (GTF)", 1600, 1200, 87, true));
    all.push_back(gtf_timing("1600x1200@72 (GTF)", 1600, 1200, 72, false));
    return all;
}

const StandardTiming& by_name(const char* name) {
    for (const StandardTiming& t : standard_timings())
        if (std::string_view(t.name) == name) return t;
    return standard_timings().front();
}

}  // namespace

const std::vector<StandardTiming>& standard_timings() {
    static const std::vector<StandardTiming> timings = make_timings();
    return timings;
}

const StandardTiming& standard_timing(int hres, int code) {
    // The refresh listing: per resolution, the timing of refresh codes 0 to 3.
    static const std::map<int, std::array<const char*, 4>> kByCode = {
        {640, {"640x480@60", "640x480@72", "640x480@75", "640x480@75"}},
        {800, {"800x600@56", "800x600@60", "800x600@72", "800x600@75"}},
        {1024, {"1024x768i@43", "1024x768@60", "1024x768@72 (GTF)", "1024x768@75"}},
        {1280, {"1280x1024i@43", "1280x1024@60", "1280x1024@72 (GTF)", "1280x1024@75"}},
        {1600, {"1600x1200i@87 (GTF)", "1600x1200@60", "1600x1200@72 (GTF)", "1600x1200@75"}},
    };
    static const std::map<std::pair<int, int>, const StandardTiming*> kCache = [] {
        std::map<std::pair<int, int>, const StandardTiming*> m;
        for (const auto& [h, names] : kByCode)
            for (int c = 0; c < 4; ++c) m[{h, c}] = &by_name(names[size_t(c)]);
        return m;
    }();
    const auto it = kCache.find({hres, code & 3});
    return it != kCache.end() ? *it->second : *kCache.at({1024, code & 3});
}

const std::vector<VesaMode>& vesa_modes() {
    // number, width, height, bits per pixel, bytes per scan line (per plane when planar).
    // 112h keeps 2048 bytes a line so that no scan line straddles a 64 KB bank.
    static const std::vector<VesaMode> modes = {
        {0x101, 640, 480, 8, 640},    {0x102, 800, 600, 4, 100},     {0x103, 800, 600, 8, 800},
        {0x104, 1024, 768, 4, 128},   {0x105, 1024, 768, 8, 1024},   {0x106, 1280, 1024, 4, 160},
        {0x107, 1280, 1024, 8, 1280}, {0x110, 640, 480, 15, 1280},   {0x111, 640, 480, 16, 1280},
        {0x112, 640, 480, 24, 2048},  {0x113, 800, 600, 15, 1600},   {0x114, 800, 600, 16, 1600},
        {0x115, 800, 600, 24, 2400},  {0x116, 1024, 768, 15, 2048},  {0x117, 1024, 768, 16, 2048},
        {0x118, 1024, 768, 24, 3072}, {0x119, 1280, 1024, 15, 2560}, {0x11A, 1280, 1024, 16, 2560},
        {0x120, 1600, 1200, 8, 1600},
    };
    return modes;
}

const VesaMode* find_vesa_mode(int number) {
    for (const VesaMode& m : vesa_modes())
        if (m.number == number) return &m;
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

namespace {

// The setting nearest to `mhz`, the first of equals in the order p, m, n. For one p and m the
// frequency grows with n in equal steps, so the nearest n lies next to the exact quotient: the
// two on either side of it are tried, and one more each way for the rounding of the division.
SynthValues search_synth_values(double mhz) {
    const double reference = synth_mhz(0, 0);  // n + 1 = m + 1 = 2^p = 1
    SynthValues best{1, 0};
    double best_error = 1e300;
    for (int p = 0; p < 4; ++p)
        for (int m = 0; m < 64; ++m) {
            const uint8_t mp = uint8_t(m | p << 6);
            const double exact = mhz * (m + 1) * double(1 << p) / reference - 1;
            const int below = static_cast<int>(std::floor(std::clamp(exact, 0.0, 256.0)));
            for (int n = std::max(1, below - 1); n <= std::min(255, below + 2); ++n) {
                const double error = std::fabs(synth_mhz(uint8_t(n), mp) - mhz);
                if (error < best_error) {
                    best_error = error;
                    best = {uint8_t(n), mp};
                }
            }
        }
    return best;
}

}  // namespace

// The search tries every setting; a run sets the same few frequencies again and again, so each
// answer is kept.
SynthValues synth_values_for(double mhz) {
    static std::mutex lock;
    static std::map<double, SynthValues> known;
    std::lock_guard<std::mutex> guard(lock);
    auto it = known.find(mhz);
    if (it == known.end()) it = known.emplace(mhz, search_synth_values(mhz)).first;
    return it->second;
}

}  // namespace z7x
