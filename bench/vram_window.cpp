// Byte writes through the A000h window with bank switching, in the packed 256-colour layout
// and in planar write mode 0, against memcpy of the same bytes in the same run. Through the
// platform boundary (as the program writes) and straight into the board.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "machine/board/Board.h"
#include "machine/Machine.h"
#include "platform/PLATFORM.h"
#include "platform/host/HostBinding.h"

namespace {

constexpr unsigned kBanks = 16;  // 1 MB through the window
constexpr uint32_t kBytes = kBanks * 0x10000;

std::vector<uint8_t> pattern() {
    std::vector<uint8_t> bytes(kBytes);
    for (uint32_t i = 0; i < kBytes; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
    return bytes;
}

// Register writes that set a layout, as (port, word) pairs for out16.
struct Layout {
    const char* name;
    uint16_t words[4];
};
constexpr Layout kPacked = {"packed", {0x0E04, 0x0F02, 0x4005, 0x0506}};  // chain-4, A000h 64K
constexpr Layout kPlanar = {"planar", {0x0604, 0x0F02, 0x0005, 0x0506}};

template <typename Out16, typename Write>
void fill(const Layout& layout, const std::vector<uint8_t>& bytes, Out16 out16, Write write) {
    out16(0x3C4, layout.words[0]);
    out16(0x3C4, layout.words[1]);
    out16(0x3CE, layout.words[2]);
    out16(0x3CE, layout.words[3]);
    out16(0x3CE, 0x07FF);  // open the chip's registers
    const uint8_t* source = bytes.data();
    for (unsigned bank = 0; bank < kBanks; ++bank) {
        out16(0x3CE, static_cast<uint16_t>((0x80 | bank) << 8 | 0x10));
        out16(0x3CE, static_cast<uint16_t>((0x80 | bank) << 8 | 0x11));
        for (uint32_t offset = 0; offset < 0x10000; ++offset) write(offset, *source++);
    }
}

void BM_Memcpy(benchmark::State& state) {
    const std::vector<uint8_t> bytes = pattern();
    std::vector<uint8_t> target(kBytes);
    for (auto _ : state) {
        std::memcpy(target.data(), bytes.data(), kBytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}

void board_window(benchmark::State& state, const Layout& layout) {
    z7x::BoardConfig config;
    config.vram_bytes = 4u << 20;
    z7x::Board board(config);
    const std::vector<uint8_t> bytes = pattern();
    for (auto _ : state) {
        fill(
            layout, bytes, [&](uint16_t port, uint16_t word) { board.out16(port, word); },
            [&](uint32_t offset, uint8_t value) { board.mem_write8(0xA0000 + offset, value); });
        benchmark::DoNotOptimize(board.vram().data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}

void platform_window(benchmark::State& state, const Layout& layout) {
    z7x::MachineConfig config;
    config.board.vram_bytes = 4u << 20;
    z7x::Machine machine(config);
    z7x::bind_machine(&machine);
    const std::vector<uint8_t> bytes = pattern();
    for (auto _ : state) {
        fill(
            layout, bytes, [](uint16_t port, uint16_t word) { PortOutW(port, word); },
            [](uint32_t offset, uint8_t value) {
                MemWriteB(0xA000, static_cast<uint16_t>(offset), value);
            });
        benchmark::DoNotOptimize(machine.board().vram().data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
    z7x::bind_machine(nullptr);
}

BENCHMARK(BM_Memcpy);
BENCHMARK_CAPTURE(board_window, packed, kPacked);
BENCHMARK_CAPTURE(board_window, planar, kPlanar);
BENCHMARK_CAPTURE(platform_window, packed, kPacked);
BENCHMARK_CAPTURE(platform_window, planar, kPlanar);

}  // namespace

BENCHMARK_MAIN();
