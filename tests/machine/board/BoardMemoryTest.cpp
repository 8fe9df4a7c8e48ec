// Video memory through the CPU windows: banks, chain-4, planar write and read modes with the
// latches, odd/even text, the window choice of GC 06h, and the broken-segment fault.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <vector>

#include "machine/board/Board.h"

namespace {

using z7x::Board;
using z7x::BoardConfig;
using z7x::ChipModel;
using z7x::RegBlock;

BoardConfig config_for(uint32_t vram = 1u << 20) {
    BoardConfig config;
    config.vram_bytes = vram;
    return config;
}

void gc(Board& board, uint8_t index, uint8_t value) {
    board.out16(0x3CE, static_cast<uint16_t>(value << 8 | index));
}
void seq(Board& board, uint8_t index, uint8_t value) {
    board.out16(0x3C4, static_cast<uint16_t>(value << 8 | index));
}

// The packed 256-colour layout: chain-4, the 64 KB window at A000h.
void packed_mode(Board& board) {
    seq(board, 0x04, 0x0E);
    seq(board, 0x02, 0x0F);
    gc(board, 0x05, 0x40);
    gc(board, 0x06, 0x05);
}

// The 16-colour planar layout.
void planar_mode(Board& board) {
    seq(board, 0x04, 0x06);
    seq(board, 0x02, 0x0F);
    gc(board, 0x05, 0x00);
    gc(board, 0x06, 0x05);
}

void set_banks(Board& board, uint8_t write, uint8_t read) {
    gc(board, 0xFF, 0x07);
    gc(board, 0x10, write);
    gc(board, 0x11, read);
}

TEST(BoardMemory, PackedModesAreLinearThroughTheBanks) {
    Board board(config_for());
    packed_mode(board);
    const struct {
        uint8_t bank_register;
        uint16_t offset;
        uint32_t byte;
    } cases[] = {{0x00, 0x1234, 0x1234},  {0x80, 0x0001, 0x0001}, {0x81, 0x0000, 0x10000},
                 {0x8F, 0xFFFF, 0xFFFFF}, {0x05, 0x0010, 0x0010},  // bit 7 clear: bank 0
                 {0xC3, 0x0002, 0x30002}};                         // bit 6 is not a bank bit
    uint8_t value = 1;
    for (const auto& c : cases) {
        set_banks(board, c.bank_register, c.bank_register);
        board.mem_write8(0xA0000 + c.offset, value);
        EXPECT_EQ(board.vram()[c.byte], value) << std::hex << c.byte;
        EXPECT_EQ(board.mem_read8(0xA0000 + c.offset), value) << std::hex << c.byte;
        ++value;
    }
}

TEST(BoardMemory, ACopiedBoardWritesItsOwnMemory) {
    Board board(config_for());
    packed_mode(board);
    Board copy = board;
    copy.mem_write8(0xA0010, 0x5A);
    EXPECT_EQ(copy.vram()[0x10], 0x5A);
    EXPECT_EQ(board.vram()[0x10], 0x00);
    board = copy;
    board.mem_write8(0xA0011, 0x5B);
    EXPECT_EQ(board.vram()[0x11], 0x5B);
    EXPECT_EQ(copy.vram()[0x11], 0x00);
}

TEST(BoardMemory, ReadAndWriteBanksAreSeparateAndMemoryEndsAtItsSize) {
    Board board(config_for(512u << 10));
    packed_mode(board);
    board.vram().set(0x20005, 0x77);
    set_banks(board, 0x83, 0x82);
    board.mem_write8(0xA0005, 0x11);
    EXPECT_EQ(board.vram()[0x30005], 0x11);
    EXPECT_EQ(board.mem_read8(0xA0005), 0x77);
    // Bank 8 lies past 512 KB: writes vanish, reads float high.
    set_banks(board, 0x88, 0x88);
    board.mem_write8(0xA0000, 0x22);
    EXPECT_EQ(board.mem_read8(0xA0000), 0xFF);
}

// Each memory size holds a byte in the last byte of its last bank; the bank after it (when the
// bank field reaches that far) holds nothing.
TEST(BoardMemory, EverySizeEndsAtItsLastBank) {
    for (uint32_t size : {512u << 10, 1u << 20, 2u << 20, 4u << 20}) {
        SCOPED_TRACE(size);
        Board board(config_for(size));
        packed_mode(board);
        const uint8_t last = static_cast<uint8_t>(size / 0x10000 - 1);
        set_banks(board, 0x80 | last, 0x80 | last);
        board.mem_write8(0xAFFFF, 0x5A);
        EXPECT_EQ(board.mem_read8(0xAFFFF), 0x5A);
        ASSERT_GE(board.vram().size(), size);
        EXPECT_EQ(board.vram()[size - 1], 0x5A);
        if (last + 1 < 64) {
            set_banks(board, 0x80 | (last + 1), 0x80 | (last + 1));
            board.mem_write8(0xA0000, 0x22);
            EXPECT_EQ(board.mem_read8(0xA0000), 0xFF);
        }
    }
}

TEST(BoardMemory, PlanarWritesFollowTheMapMaskAndReadsTheReadMap) {
    Board board(config_for());
    planar_mode(board);
    set_banks(board, 0x81, 0x81);
    seq(board, 0x02, 0x05);
    board.mem_write8(0xA0010, 0xC3);
    const uint32_t byte = 4 * (0x10000 + 0x10);
    EXPECT_EQ(board.vram()[byte + 0], 0xC3);
    EXPECT_EQ(board.vram()[byte + 1], 0x00);
    EXPECT_EQ(board.vram()[byte + 2], 0xC3);
    EXPECT_EQ(board.vram()[byte + 3], 0x00);
    board.vram().set(byte + 3, 0x99);
    for (uint8_t plane = 0; plane < 4; ++plane) {
        gc(board, 0x04, plane);
        EXPECT_EQ(board.mem_read8(0xA0010), board.vram()[byte + plane]) << int(plane);
    }
}

// Each case: the value in all four latches, the registers, the CPU byte, the planes after.
TEST(BoardMemory, WriteModesWithLatchesSetResetRotateFunctionAndBitMask) {
    struct Case {
        const char* name;
        uint8_t mode, set_reset, enable, rotate_function, bit_mask, cpu;
        std::array<uint8_t, 4> planes;
    };
    const Case cases[] = {
        {"mode 0 plain", 0x00, 0x00, 0x00, 0x00, 0xFF, 0x5A, {0x5A, 0x5A, 0x5A, 0x5A}},
        {"mode 0 bit mask", 0x00, 0x00, 0x00, 0x00, 0x0F, 0x00, {0xF0, 0xF0, 0xF0, 0xF0}},
        {"mode 0 set/reset", 0x00, 0x05, 0x0F, 0x00, 0xFF, 0x00, {0xFF, 0x00, 0xFF, 0x00}},
        {"mode 0 partial enable", 0x00, 0x01, 0x03, 0x00, 0xFF, 0x3C, {0xFF, 0x00, 0x3C, 0x3C}},
        {"mode 0 rotate", 0x00, 0x00, 0x00, 0x04, 0xFF, 0x12, {0x21, 0x21, 0x21, 0x21}},
        {"mode 0 and", 0x00, 0x00, 0x00, 0x08, 0xFF, 0x3C, {0x30, 0x30, 0x30, 0x30}},
        {"mode 0 or", 0x00, 0x00, 0x00, 0x10, 0xFF, 0x0F, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"mode 0 xor", 0x00, 0x00, 0x00, 0x18, 0xFF, 0xFF, {0x0F, 0x0F, 0x0F, 0x0F}},
        {"mode 1 latches", 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, {0xF0, 0xF0, 0xF0, 0xF0}},
        {"mode 2 colour", 0x02, 0x00, 0x00, 0x00, 0x3C, 0x09, {0xFC, 0xC0, 0xC0, 0xFC}},
        {"mode 3 masked set/reset", 0x03, 0x06, 0x00, 0x00, 0x0F, 0xFF, {0xF0, 0xFF, 0xFF, 0xF0}},
    };
    for (const Case& c : cases) {
        Board board(config_for());
        planar_mode(board);
        for (int p = 0; p < 4; ++p) board.vram().set(4 * 0x100 + p, 0xF0);
        board.mem_read8(0xA0100);  // load the latches
        gc(board, 0x05, c.mode);
        gc(board, 0x00, c.set_reset);
        gc(board, 0x01, c.enable);
        gc(board, 0x03, c.rotate_function);
        gc(board, 0x08, c.bit_mask);
        board.mem_write8(0xA0200, c.cpu);
        std::array<uint8_t, 4> planes;
        for (int p = 0; p < 4; ++p) planes[p] = board.vram()[4 * 0x200 + p];
        EXPECT_EQ(planes, c.planes) << c.name;
    }
}

TEST(BoardMemory, ReadMode1ComparesColours) {
    Board board(config_for());
    planar_mode(board);
    // Pixel colours along the byte: planes 0-3 bits.
    const std::array<uint8_t, 4> planes = {0xF0, 0xCC, 0xAA, 0x00};
    for (int p = 0; p < 4; ++p) board.vram().set(4 * 0x40 + p, planes[p]);
    gc(board, 0x05, 0x08);
    gc(board, 0x02, 0x07);  // colour 7
    gc(board, 0x07, 0x0F);
    EXPECT_EQ(board.mem_read8(0xA0040), 0x80);
    gc(board, 0x07, 0x01);  // only plane 0 counts
    EXPECT_EQ(board.mem_read8(0xA0040), 0xF0);
}

TEST(BoardMemory, OddEvenTextPageAndWindowChoice) {
    Board board(config_for());  // mode 3 at power-on: odd/even at B8000h
    board.mem_write8(0xB8000 + 2 * 5, 'A');
    board.mem_write8(0xB8000 + 2 * 5 + 1, 0x1E);
    EXPECT_EQ(board.vram()[4 * 5], 'A');
    EXPECT_EQ(board.vram()[4 * 5 + 1], 0x1E);
    EXPECT_EQ(board.mem_read8(0xB800A), 'A');
    EXPECT_EQ(board.mem_read8(0xB800B), 0x1E);
    EXPECT_EQ(board.mem_read8(0xA0000), 0xFF);  // no window at A000h in mode 3
    // The power-on text font lies in plane 2, 32 bytes a character.
    for (int row = 0; row < 16; ++row)
        EXPECT_EQ(board.vram()[4 * ('A' * 32 + row) + 2], Board::font_data(16)['A' * 16 + row]);

    const struct {
        uint8_t map;
        uint32_t linear;
        bool decoded;
    } windows[] = {{0, 0xA0000, true},  {0, 0xBFFFF, true}, {1, 0xAFFFF, true},
                   {1, 0xB0000, false}, {2, 0xB0000, true}, {2, 0xB8000, false},
                   {3, 0xB8000, true},  {3, 0xB7FFF, false}};
    for (const auto& w : windows) {
        Board b(config_for());
        planar_mode(b);
        gc(b, 0x06, static_cast<uint8_t>(w.map << 2 | 1));
        gc(b, 0x04, 0x01);
        b.mem_write8(w.linear, 0x42);
        EXPECT_EQ(b.mem_read8(w.linear), w.decoded ? 0x42 : 0xFF) << std::hex << w.linear;
    }
}

// Plain stores in odd/even text and in chain-4 take only the planes the map mask leaves; a
// change of the mask alone takes effect at once, in either layout.
TEST(BoardMemory, PlainStoresFollowTheMapMaskInTextAndChain4) {
    for (uint8_t mask : {0x03, 0x01, 0x02, 0x0C, 0x0F, 0x00}) {
        Board board(config_for());  // mode 3 at power-on
        board.vram().fill(0, 64, 0x77);
        seq(board, 0x02, mask);
        board.mem_write8(0xB8000 + 2 * 7, 'A');       // even: planes 0 and 2
        board.mem_write8(0xB8000 + 2 * 7 + 1, 0x1E);  // odd: planes 1 and 3
        const uint8_t want[4] = {'A', 0x1E, 'A', 0x1E};
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(board.vram()[4 * 7 + p], (mask >> p) & 1 ? want[p] : 0x77)
                << "mask " << int(mask) << " plane " << p;
    }
    Board board(config_for());
    packed_mode(board);
    seq(board, 0x02, 0x01);
    board.mem_write8(0xA0000, 0x11);  // plane 0
    board.mem_write8(0xA0001, 0x22);  // plane 1: masked
    seq(board, 0x02, 0x0F);
    board.mem_write8(0xA0002, 0x33);
    EXPECT_EQ(board.vram()[0], 0x11);
    EXPECT_EQ(board.vram()[1], 0x00);
    EXPECT_EQ(board.vram()[2], 0x33);
}

// A block through the text window is what as many single bytes are: the same bytes stored and
// loaded, and the latches where the last byte left them (seen through a write-mode-1 store).
TEST(BoardMemory, TextBlocksAreSingleBytesOneAfterAnother) {
    for (bool fault : {false, true}) {
        BoardConfig config = config_for();
        if (fault) config.vram_fault_segments = {0};  // the first word reads inverted
        Board block(config);
        std::vector<uint8_t> bytes(4000);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
        Board single = block;
        block.mem_write_block(0xB8000 + 6, bytes.data(), bytes.size());
        for (size_t i = 0; i < bytes.size(); ++i)
            single.mem_write8(0xB8000 + 6 + static_cast<uint32_t>(i), bytes[i]);
        EXPECT_EQ(block.vram(), single.vram()) << fault;
        // Up to the window's last byte, from a different read plane.
        gc(block, 0x04, 0x02), gc(single, 0x04, 0x02);
        std::vector<uint8_t> from_block(0x8000 - 3), from_single(from_block.size());
        block.mem_read_block(0xB8003, from_block.data(), from_block.size());
        for (size_t i = 0; i < from_single.size(); ++i)
            from_single[i] = single.mem_read8(0xB8003 + static_cast<uint32_t>(i));
        EXPECT_EQ(from_block, from_single) << fault;
        gc(block, 0x05, 0x11), gc(single, 0x05, 0x11);  // write mode 1: the latches go out
        block.mem_write8(0xB8100, 0), single.mem_write8(0xB8100, 0);
        EXPECT_EQ(block.vram(), single.vram()) << fault;
    }
}

// A block in a planar or odd/even mode is what as many single bytes are, through the banks and
// up to and past the end of memory: the same bytes stored, the same pages marked for the next
// clear, the same bytes loaded.
TEST(BoardMemory, PlanarAndOddEvenBlocksAreSingleBytesOneAfterAnother) {
    struct Case {
        const char* name;
        bool planar;
        uint8_t map_mask, bank;
        uint32_t offset, count;
    };
    const Case cases[] = {
        {"planar, every plane", true, 0x0F, 0x80, 0x0FF0, 0x40},
        {"planar, planes 0 and 2, across the end", true, 0x05, 0x83, 0xFFE1, 0x40},
        {"planar, no plane", true, 0x00, 0x81, 0x0100, 0x20},
        {"odd/even from an odd byte", false, 0x0F, 0x80, 0x1FFF, 0x2003},
        {"odd/even, planes 1 and 3, across the end", false, 0x0A, 0x87, 0xFFF1, 0x30},
        {"odd/even, nothing", false, 0x0F, 0x80, 0x0011, 0},
    };
    for (const Case& c : cases) {
        Board block(config_for());
        // The 128 KB window at A0000h, so that a block reaches past the end of memory.
        if (c.planar)
            planar_mode(block), gc(block, 0x06, 0x01);
        else
            gc(block, 0x06, 0x02);
        block.vram().zero();
        seq(block, 0x02, c.map_mask);
        set_banks(block, c.bank, c.bank);
        Board single = block;
        std::vector<uint8_t> bytes(c.count);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 29 + 3);
        block.mem_write_block(0xA0000 + c.offset, bytes.data(), bytes.size());
        for (size_t i = 0; i < bytes.size(); ++i)
            single.mem_write8(0xA0000 + c.offset + static_cast<uint32_t>(i), bytes[i]);
        EXPECT_EQ(block.vram(), single.vram()) << c.name;
        for (size_t at = 0; at < block.vram().size(); at += z7x::TrackedBytes::kPageSize)
            EXPECT_EQ(block.vram().marked(at), single.vram().marked(at)) << c.name << " " << at;
        // Read back the same way, from the other half of the planes; the latches end alike
        // (seen through a write-mode-1 store).
        gc(block, 0x04, 0x03), gc(single, 0x04, 0x03);
        std::vector<uint8_t> from_block(c.count), from_single(c.count);
        block.mem_read_block(0xA0000 + c.offset, from_block.data(), from_block.size());
        for (size_t i = 0; i < from_single.size(); ++i)
            from_single[i] = single.mem_read8(0xA0000 + c.offset + static_cast<uint32_t>(i));
        EXPECT_EQ(from_block, from_single) << c.name;
        gc(block, 0x05, 0x11), gc(single, 0x05, 0x11);
        block.mem_write8(0xA0000, 0), single.mem_write8(0xA0000, 0);
        EXPECT_EQ(block.vram(), single.vram()) << c.name;
    }
}

TEST(BoardMemory, ExtendedPackedModeIsLinearWithoutChain4) {
    Board board(config_for());
    planar_mode(board);
    gc(board, 0xFF, 0x07);
    gc(board, 0x0F, 0x01);
    set_banks(board, 0x82, 0x82);
    board.mem_write8(0xA0003, 0x66);
    EXPECT_EQ(board.vram()[0x20003], 0x66);
}

// The memory diagnostic: one word at the start of every segment, both patterns.
std::vector<int> memory_test(Board& board) {
    std::vector<int> failing;
    gc(board, 0xFF, 0x07);
    board.out8(0x3CE, 0x12);
    const int segments = 1 << ((board.in8(0x3CF) & 3) + 2);
    packed_mode(board);
    gc(board, 0xFF, 0x03);
    for (uint16_t pattern : {0x55AA, 0xAA55})
        for (int i = 0; i < segments; ++i) {
            gc(board, 0x10, static_cast<uint8_t>(0x80 | i));
            gc(board, 0x11, static_cast<uint8_t>(0x80 | i));
            board.mem_write8(0xA0000, static_cast<uint8_t>(pattern));
            board.mem_write8(0xA0001, static_cast<uint8_t>(pattern >> 8));
            const uint16_t read =
                static_cast<uint16_t>(board.mem_read8(0xA0000) | board.mem_read8(0xA0001) << 8);
            if (read != pattern) failing.push_back(i);
        }
    return failing;
}

TEST(BoardMemory, MemoryDiagnosticPassesAndAVramFaultBreaksItsSegment) {
    for (uint32_t vram : {512u << 10, 1u << 20, 2u << 20, 4u << 20}) {
        Board healthy(config_for(vram));
        EXPECT_EQ(memory_test(healthy), std::vector<int>{}) << vram;
    }
    BoardConfig config = config_for(2u << 20);
    config.vram_fault_segments = {3, 26};
    Board broken(config);
    EXPECT_EQ(memory_test(broken), (std::vector<int>{3, 26, 3, 26}));
    // Only the first word is broken.
    set_banks(broken, 0x83, 0x83);
    broken.mem_write8(0xA0002, 0x12);
    EXPECT_EQ(broken.mem_read8(0xA0002), 0x12);
    broken.mem_write8(0xA0000, 0x12);
    EXPECT_EQ(broken.mem_read8(0xA0000), 0xED);
    EXPECT_EQ(broken.vram()[0x30000], 0x12);
}

}  // namespace
