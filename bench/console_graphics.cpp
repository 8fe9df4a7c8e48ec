// Console output in a graphics mode: a 64 KB write to standard output through DOS (function 40h,
// handle 1) in mode 12h, as a program that prints a long text there makes it. The video BIOS
// draws each character with the ROM font and scrolls the whole picture at each line's end.
#include <benchmark/benchmark.h>

#include <string>

#include "machine/Machine.h"
#include "platform/PLATFORM.h"
#include "platform/host/HostBinding.h"

namespace {

constexpr uint16_t kSegment = 0x2000;  // the text, in conventional memory

// 64 KB - 1 bytes (what one call can write) of lines of 78 characters.
std::string text() {
    std::string out;
    while (out.size() < 0xFFFF) {
        for (int i = 0; i < 78; ++i) out += static_cast<char>('!' + (out.size() + i) % 94);
        out += "\r\n";
    }
    out.resize(0xFFFF);
    return out;
}

void BM_DosWrite64KInMode12h(benchmark::State& state) {
    z7x::MachineConfig config;
    z7x::Machine machine(config);
    z7x::bind_machine(&machine);
    const std::string bytes = text();
    MemCopyTo(kSegment, 0, bytes.data(), static_cast<uint16_t>(bytes.size()));
    for (auto _ : state) {
        INTREGS r{};
        r.ax = 0x0012;
        CallInterrupt(0x10, &r);
        r = INTREGS{};
        r.ax = 0x4000;
        r.bx = 1;
        r.cx = static_cast<uint16_t>(bytes.size());
        r.ds = kSegment;
        CallInterrupt(0x21, &r);
        benchmark::DoNotOptimize(r.ax);
    }
    z7x::bind_machine(nullptr);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_DosWrite64KInMode12h)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
