// How close the program runs to what the machine allows, in one process and one run:
//
//   1. the whole AUTOTEST of a Z7730 with 4 MB, no pauses, against a floor that does only the
//      same memory work with memset and memcpy (one clear of the whole video memory for every
//      mode set that clears, and the bytes the patterns store);
//   2. the same AUTOTEST with a PNG of every mode (taken at each test's timed pause) against
//      that floor plus zlib level 1 on the same picture rows;
//   3. the display picture of each colour depth against the colour-table limit: one table
//      look-up and a three-byte store per pixel.
//
// Each figure is the median of several alternating repetitions; the ratio is taken pair by pair.
// Goals: at most 2 for (1) and (3), at most 1.5 for (2).
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/PatternBytes.h"
#include "chip/CHIP.h"
#include "frontend/Png.h"
#include "machine/display/Display.h"
#include "machine/bios/Keyboard.h"
#include "machine/Machine.h"
#include "machine/bios/VideoBios.h"
#include "platform/host/HostBinding.h"
#include "runtime/START.h"
#include "shell/MMODE.h"
#include "tests/support/ProgramReset.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A mode set that clears video memory, as the trace line of its interrupt shows it: function
// 00h with AL bit 7 clear, or VESA function 4F02h with BX bit 15 clear.
bool clearing_mode_set(std::string_view line) {
    if (line.rfind("int 10 ax=00", 0) == 0) {
        const unsigned al = std::stoul(std::string(line.substr(12, 2)), nullptr, 16);
        return al < 0x80;
    }
    if (line.rfind("int 10 ax=4f02 bx=", 0) == 0) {
        const unsigned bx = std::stoul(std::string(line.substr(18, 4)), nullptr, 16);
        return (bx & 0x8000) == 0;
    }
    return false;
}

// Takes the display's picture at every timed pause; keeps the pictures when asked to.
class PicturesAtPause : public z7x::MachineObserver {
  public:
    PicturesAtPause(z7x::Machine& machine, std::filesystem::path dir, bool keep)
        : machine_(machine), dir_(std::move(dir)), keep_(keep) {}
    void on_timed_pause() override {
        z7x::Image image = z7x::render(machine_.board());
        char name[16];
        std::snprintf(name, sizeof name, "%04d.png", ++count_ % 10000);
        z7x::write_png(dir_ / name, image);
        if (keep_) kept.push_back(std::move(image));
    }
    std::vector<z7x::Image> kept;

  private:
    z7x::Machine& machine_;
    std::filesystem::path dir_;
    bool keep_;
    int count_ = 0;
};

struct RunResult {
    double seconds = 0;
    int clears = 0;
    std::vector<z7x::Image> pictures;
};

// One whole AUTOTEST on a fresh Z7730 with 4 MB; `delay` -1 makes no pauses, 1 a pause of one
// second of the virtual clock after every test (the moment a PNG is taken).
RunResult run_autotest(const char* delay, bool count_clears, bool pictures, bool keep_pictures,
                       const std::filesystem::path& dir) {
    z7x::MachineConfig config;
    config.board.chip = z7x::ChipModel::Z7730;
    config.board.vram_bytes = 4u << 20;
    config.virtual_clock = true;
    config.drive_c = dir;
    z7x::Machine machine(config);
    z7x::QueueKeySource no_keys;
    machine.set_key_source(&no_keys);
    RunResult result;
    if (count_clears)
        machine.set_trace([&](std::string_view line) {
            if (clearing_mode_set(line)) ++result.clears;
        });
    PicturesAtPause observer(machine, dir, keep_pictures);
    if (pictures) machine.set_observer(&observer);
    std::string words[] = {"C:\\Z7X.EXE", "AUTOTEST", "DELAY", delay};
    unsigned char* argv[5];
    for (int i = 0; i < 4; ++i) argv[i] = reinterpret_cast<unsigned char*>(words[i].data());
    argv[4] = nullptr;
    z7x::test::reset_program_state();  // as loaded: every run builds its menus anew
    z7x::bind_machine(&machine);
    const Clock::time_point start = Clock::now();
    try {
        RunProgram(Z7xMain, 4, argv);
    } catch (const z7x::ProgramExit&) {
    } catch (const z7x::KeyScriptExhausted&) {
        std::fprintf(stderr, "the AUTOTEST waited for a key\n");
    }
    result.seconds = seconds_since(start);
    z7x::bind_machine(nullptr);
    machine.set_observer(nullptr);
    machine.set_trace({});
    result.pictures = std::move(observer.kept);
    return result;
}

// The floor of (1): the clears and the pattern stores alone.
double floor_memory(int clears, std::vector<uint8_t>& vram) {
    static const std::vector<uint8_t> pattern(0x10000, 0x5A);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < clears; ++i) std::memset(vram.data(), 0, vram.size());
    long left = TotalBytes();
    size_t at = 0;
    while (left > 0) {
        const size_t n = left < 0x10000 ? size_t(left) : 0x10000;
        std::memcpy(vram.data() + at, pattern.data(), n);
        at = (at + 0x10000) % vram.size();
        left -= long(n);
    }
    return seconds_since(start);
}

// zlib level 1 on the rows of every picture, each row with its filter byte as a PNG holds it.
double floor_compress(const std::vector<z7x::Image>& pictures) {
    std::vector<std::vector<uint8_t>> raws;
    for (const z7x::Image& image : pictures) {
        std::vector<uint8_t> raw;
        const size_t stride = size_t(image.width) * 3;
        raw.reserve((stride + 1) * image.height);
        for (int y = 0; y < image.height; ++y) {
            raw.push_back(0);
            raw.insert(raw.end(), image.rgb.begin() + long(y * stride),
                       image.rgb.begin() + long((y + 1) * stride));
        }
        raws.push_back(std::move(raw));
    }
    std::vector<uint8_t> out;
    const Clock::time_point start = Clock::now();
    for (const auto& raw : raws) {
        uLongf size = compressBound(uLong(raw.size()));
        out.resize(size);
        compress2(out.data(), &size, raw.data(), uLong(raw.size()), 1);
    }
    return seconds_since(start);
}

// The colour-table limit of a picture of `pixels` pixels: a look-up and three stores each.
double table_limit(size_t pixels, std::vector<uint8_t>& out) {
    static std::vector<uint8_t> in;
    in.resize(pixels);
    for (size_t i = 0; i < pixels; ++i) in[i] = uint8_t(i * 13 + (i >> 11));
    uint8_t table[256][3];
    for (int v = 0; v < 256; ++v) table[v][0] = uint8_t(v), table[v][1] = 0, table[v][2] = 1;
    out.resize(pixels * 3);
    const Clock::time_point start = Clock::now();
    uint8_t* p = out.data();
    for (size_t i = 0; i < pixels; ++i, p += 3) std::memcpy(p, table[in[i]], 3);
    return seconds_since(start);
}

}  // namespace

int main(int argc, char** argv) {
    const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "z7x-bench-autotest-floor";
    std::filesystem::create_directories(dir);
    iWhatChip = 1;

    // A first run counts the clearing mode sets and keeps the pictures; it is not timed.
    const RunResult counted = run_autotest("-1", true, false, false, dir);
    const RunResult pictured = run_autotest("1", false, true, true, dir);
    std::printf(
        "AUTOTEST, Z7730 with 4 MB: %d clearing mode sets, %.2f MB of pattern stores, "
        "%zu pictures\n",
        counted.clears, double(TotalBytes()) / 1e6, pictured.pictures.size());
    std::printf("%-44s %12s %12s\n", "", "program", "floor");

    std::vector<uint8_t> vram(4u << 20);
    std::vector<double> run, run_png, floor, floor_png, ratio, ratio_png;
    for (int i = 0; i < reps; ++i) {
        const double a = run_autotest("-1", false, false, false, dir).seconds;
        const double b = floor_memory(counted.clears, vram);
        const double c = run_autotest("1", false, true, false, dir).seconds;
        const double d = b + floor_compress(pictured.pictures);
        run.push_back(a), floor.push_back(b), ratio.push_back(a / b);
        run_png.push_back(c), floor_png.push_back(d), ratio_png.push_back(c / d);
    }
    std::printf("%-44s %9.2f ms %9.2f ms  ratio %6.2f  (goal <= 2.0)\n", "AUTOTEST, no pauses",
                median(run) * 1e3, median(floor) * 1e3, median(ratio));
    std::printf("%-44s %9.2f ms %9.2f ms  ratio %6.2f  (goal <= 1.5)\n",
                "AUTOTEST with a PNG of every mode", median(run_png) * 1e3, median(floor_png) * 1e3,
                median(ratio_png));

    // The picture of each depth, from the modes the video BIOS sets, over busy memory.
    z7x::MachineConfig config;
    config.board.vram_bytes = 4u << 20;
    z7x::Machine machine(config);
    struct Depth {
        const char* name;
        int mode;
    };
    const Depth depths[] = {
        {"render, text 80x25 (mode 03h)", 0x03},    {"render, 4-bit planar 640x480 (12h)", 0x12},
        {"render, 8-bit 320x200 (13h)", 0x13},      {"render, 8-bit 640x480 (101h)", 0x101},
        {"render, 16-bit 1280x1024 (11Ah)", 0x11A}, {"render, 24-bit 640x480 (112h)", 0x112}};
    std::vector<uint8_t> out;
    for (const Depth& depth : depths) {
        if (depth.mode >= 0x100)
            machine.bios().vesa_set_mode(uint16_t(depth.mode));
        else
            machine.bios().set_mode(depth.mode);
        auto& memory = machine.board().vram();
        if (depth.mode != 0x03)
            for (size_t i = 0; i < memory.size(); ++i) memory.set(i, uint8_t(i * 13 + (i >> 11)));
        std::vector<double> a, b, r;
        for (int i = 0; i < reps; ++i) {
            const Clock::time_point start = Clock::now();
            const z7x::Image image = z7x::render(machine.board());
            const double t = seconds_since(start);
            const double limit = table_limit(size_t(image.width) * image.height, out);
            a.push_back(t), b.push_back(limit), r.push_back(t / limit);
        }
        std::printf("%-44s %9.2f ms %9.2f ms  ratio %6.2f  (goal <= 2.0)\n", depth.name,
                    median(a) * 1e3, median(b) * 1e3, median(r));
    }
    std::filesystem::remove_all(dir);
    return 0;
}
