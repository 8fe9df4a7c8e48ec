// How fast the display is decoded: render() (every PNG, the terminal view) and render_monitor()
// of text, planar, 256-colour and hi-colour modes set by the video BIOS.
#include <benchmark/benchmark.h>

#include "machine/display/Display.h"
#include "machine/Machine.h"
#include "machine/bios/VideoBios.h"

namespace {

z7x::Machine& machine_in_mode(int mode) {
    static z7x::MachineConfig config = [] {
        z7x::MachineConfig c;
        c.board.vram_bytes = 4u << 20;
        return c;
    }();
    static z7x::Machine machine(config);
    if (mode >= 0x100)
        machine.bios().vesa_set_mode(static_cast<uint16_t>(mode));
    else
        machine.bios().set_mode(mode);
    // Something other than a cleared screen to decode.
    auto& vram = machine.board().vram();
    for (size_t i = 0; i < vram.size(); ++i) vram.set(i, static_cast<uint8_t>(i * 13 + (i >> 11)));
    return machine;
}

template <z7x::Image (*Render)(const z7x::Board&)>
void BM_Render(benchmark::State& state) {
    z7x::Machine& machine = machine_in_mode(static_cast<int>(state.range(0)));
    size_t pixels = 0;
    for (auto _ : state) {
        z7x::Image image = Render(machine.board());
        pixels += static_cast<size_t>(image.width) * image.height;
        benchmark::DoNotOptimize(image.rgb.data());
    }
    state.counters["pixels/s"] = benchmark::Counter(double(pixels), benchmark::Counter::kIsRate);
}

void Modes(benchmark::internal::Benchmark* b) {
    for (int mode : {0x03, 0x12, 0x13, 0x101, 0x112, 0x11A, 0x120}) b->Arg(mode);
}

BENCHMARK(BM_Render<z7x::render>)->Apply(Modes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render<z7x::render_monitor>)->Apply(Modes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
