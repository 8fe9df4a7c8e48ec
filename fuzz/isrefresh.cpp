// The command-line refresh setting over arbitrary words: either the five fields take the five
// codes, or nothing changes.
#include <string>

#include "fuzz/FuzzPc.h"
#include "refresh/REFRESH.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string word(reinterpret_cast<const char*>(data), size);
    word = word.substr(0, word.find('\0'));
    z7x::test::SimPc& pc = z7x::fuzz::fuzz_pc();
    z7x::Board& board = pc.board();
    board.set_reg(z7x::RegBlock::Gc, 0x13, 0xA5);
    board.set_reg(z7x::RegBlock::Gc, 0x28, 0xFE);
    int applied = IsRefresh(reinterpret_cast<unsigned char*>(word.data()));
    uint8_t r13 = board.reg(z7x::RegBlock::Gc, 0x13), r28 = board.reg(z7x::RegBlock::Gc, 0x28);
    if (!applied && (r13 != 0xA5 || r28 != 0xFE)) __builtin_trap();
    if (applied) {
        // Digits k = 0..4 at positions 0, 2, 4, 6, 8: 640x480 in 13h bits 5-4, 800x600 bits 3-2,
        // 1024x768 bits 1-0, 1280x1024 bits 7-6, 1600x1200 in 28h bits 1-0.
        if (word.size() != 9) __builtin_trap();
        int c[5];
        for (int k = 0; k < 5; ++k) c[k] = word[2 * k] - '0';
        uint8_t want13 = static_cast<uint8_t>((c[0] << 4) | (c[1] << 2) | c[2] | (c[3] << 6));
        uint8_t want28 = static_cast<uint8_t>((0xFE & 0xFC) | c[4]);
        if (r13 != want13 || r28 != want28) __builtin_trap();
    }
    return 0;
}
