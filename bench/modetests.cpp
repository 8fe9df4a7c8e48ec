// The whole set of graphics mode tests back to back, as an automatic run without pauses makes
// them (every pattern test of a Z7730 with 4 MB once, headless), with and without a PNG of each
// test's picture, against memcpy of the same number of bytes in the same run. The rate is bytes
// of video memory the patterns write, per second of the whole run (mode sets, captions, the
// screen save and restore of each test included).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/PatternBytes.h"
#include "chip/CHIP.h"
#include "frontend/Png.h"
#include "machine/display/Display.h"
#include "machine/Machine.h"
#include "modetest/MODETEST.h"
#include "platform/host/HostBinding.h"

namespace {

// Writes a PNG of the display each time a test starts its timed pause.
class PngAtPause : public z7x::MachineObserver {
  public:
    PngAtPause(z7x::Machine& machine, std::filesystem::path dir)
        : machine_(machine), dir_(std::move(dir)) {}
    void on_timed_pause() override {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.png", ++count_ % 10000);
        z7x::write_png(dir_ / name, z7x::render(machine_.board()));
    }

  private:
    z7x::Machine& machine_;
    std::filesystem::path dir_;
    int count_ = 0;
};

void RunAll(benchmark::State& state, bool png) {
    z7x::MachineConfig config;
    config.board.chip = z7x::ChipModel::Z7730;
    config.board.vram_bytes = 4u << 20;
    config.virtual_clock = true;
    z7x::Machine machine(config);
    z7x::bind_machine(&machine);
    iWhatChip = 1;
    CRTCTable = 0;  // no profile on drive C:: the BIOS timings
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "z7x-bench-modetests";
    std::filesystem::create_directories(dir);
    PngAtPause pictures(machine, dir);
    if (png) machine.set_observer(&pictures);
    // Without pictures there is no pause at all; with them a 2-second pause of the virtual
    // clock, which costs a few dozen clock reads, gives the moment to take the picture.
    const int pause = png ? 2 : -1;
    const long bytes = TotalBytes();
    for (auto _ : state) {
        for (const TESTBYTES& t : kTests) t.test(nullptr, pause);
        benchmark::DoNotOptimize(machine.board().vram().data());
    }
    machine.set_observer(nullptr);
    z7x::bind_machine(nullptr);
    std::filesystem::remove_all(dir);
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["tests"] = double(sizeof kTests / sizeof kTests[0]);
}

void BM_GraphicsTests(benchmark::State& state) {
    RunAll(state, false);
}
void BM_GraphicsTestsWithPng(benchmark::State& state) {
    RunAll(state, true);
}

// memcpy of the same number of bytes, 64 KB at a time into a 4 MB buffer.
void BM_MemcpySameBytes(benchmark::State& state) {
    const long bytes = TotalBytes();
    std::vector<uint8_t> from(0x10000, 0x5A), to(4u << 20);
    for (auto _ : state) {
        long left = bytes;
        size_t at = 0;
        while (left > 0) {
            size_t n = left < 0x10000 ? size_t(left) : 0x10000;
            std::memcpy(&to[at], from.data(), n);
            at = (at + 0x10000) % to.size();
            left -= long(n);
        }
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}

BENCHMARK(BM_MemcpySameBytes);
BENCHMARK(BM_GraphicsTests)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphicsTestsWithPng)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
