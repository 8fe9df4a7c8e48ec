// The option ROM at C000h: the board's own image with its PCI data structure and fonts, a
// replacement image, and no ROM at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "machine/board/Board.h"

namespace {

using z7x::Board;
using z7x::BoardConfig;
using z7x::ChipModel;

// Reads the option ROM through the board's memory space from C0000h and checks what a program
// would find there. Two helpers, one joining two bytes into a little-endian word and one summing
// the 32 KB range, serve tests that build boards from different configurations. The font tests
// compare the image with the board's static font tables and then examine those tables glyph by
// glyph.
uint16_t rom_word(Board& board, uint16_t offset) {
    return static_cast<uint16_t>(board.mem_read8(0xC0000 + offset) |
                                 board.mem_read8(0xC0000 + offset + 1) << 8);
}

// The sum is kept modulo 65536, so a caller can take the low byte for the option ROM rule or
// compare the whole word.
uint16_t checksum(Board& board) {
    uint16_t sum = 0;
    for (uint32_t i = 0; i < 0x8000; ++i)
        sum = static_cast<uint16_t>(sum + board.mem_read8(0xC0000 + i));
    return sum;
}

TEST(BoardRom, OwnImageCarriesSignaturePciStructureAndFonts) {
    for (ChipModel chip : {ChipModel::Z7710, ChipModel::Z7730}) {
        BoardConfig config;
        config.chip = chip;
        Board board(config);
        ASSERT_EQ(board.rom().size(), 0x8000u);
        EXPECT_EQ(rom_word(board, 0), 0xAA55);
        // In a PCI option ROM, the word at 18h holds the offset of the PCI data structure, so the
        // fields below are found relative to it.
        const uint16_t pcir = rom_word(board, 0x18);
        EXPECT_EQ(rom_word(board, pcir), 0x4350);      // "PC"
        EXPECT_EQ(rom_word(board, pcir + 2), 0x5249);  // "IR"
        EXPECT_EQ(rom_word(board, pcir + 4), 0x1E6D);
        EXPECT_EQ(rom_word(board, pcir + 6), chip == ChipModel::Z7730 ? 0x7730 : 0x7710);
        // This is the base class byte of the structure; 03h stands for a display controller.
        EXPECT_EQ(board.mem_read8(0xC0000 + pcir + 0x0F), 0x03);
        EXPECT_EQ(checksum(board) & 0xFF, 0);  // the bytes sum to 0 modulo 256

        for (int height : {8, 14, 16}) {
            const uint16_t offset = board.font_offset(height);
            // The image starts with its signature, so offset 0 cannot be a font. These two
            // assertions end the test before memcmp could read past the image.
            ASSERT_NE(offset, 0) << height;
            ASSERT_LE(offset + 256u * height, 0x8000u);
            EXPECT_EQ(std::memcmp(&board.rom()[offset], Board::font_data(height), 256u * height),
                      0);
            const uint8_t* font = Board::font_data(height);
            // A glyph takes one byte per row of eight pixels, so 'A' in the 16-row font starts at
            // byte 410h and a full block there has 128 bits set.
            const auto glyph_bits = [&](int code) {
                int bits = 0;
                for (int row = 0; row < height; ++row)
                    bits += __builtin_popcount(font[code * height + row]);
                return bits;
            };
            EXPECT_EQ(glyph_bits(0x00), 0) << height;  // blank
            EXPECT_EQ(glyph_bits(0x20), 0) << height;  // space
            EXPECT_GT(glyph_bits('A'), 8) << height;
            EXPECT_EQ(glyph_bits(0xDB), 8 * height) << height;  // full block
        }
    }
    EXPECT_EQ(Board::font_data(12), nullptr);
}

// Every code page 437 character from 01h to FEh has a glyph of its own in each height; 00h, 20h
// and FFh are blank, as on a PC.
TEST(BoardRom, EveryCharacterHasAGlyphOfItsOwnInEachFont) {
    for (int height : {8, 14, 16}) {
        const uint8_t* font = Board::font_data(height);
        // Maps each bitmap to the first code that uses it, afresh for each height. On a repeat,
        // emplace keeps the old entry and returns false, so the message can name both codes.
        std::map<std::vector<uint8_t>, int> seen;
        for (int code = 0; code < 256; ++code) {
            const std::vector<uint8_t> glyph(font + code * height, font + (code + 1) * height);
            const bool blank =
                std::all_of(glyph.begin(), glyph.end(), [](uint8_t b) { return !b; });
            const bool blank_code = code == 0x00 || code == 0x20 || code == 0xFF;
            EXPECT_EQ(blank, blank_code) << "8x" << height << " code " << std::hex << code;
            // The three blank codes share one bitmap and would otherwise be reported as
            // duplicates.
            if (blank) continue;
            auto [it, fresh] = seen.emplace(glyph, code);
            EXPECT_TRUE(fresh) << "8x" << height << std::hex << " code " << code << " looks like "
                               << it->second;
        }
    }
}

TEST(BoardRom, ReplacementImageIsPaddedWithFFOrCut) {
    BoardConfig config;
    config.rom_image = {0x55, 0xAA, 0x40};
    Board short_image(config);
    EXPECT_EQ(short_image.rom().size(), 0x8000u);
    EXPECT_EQ(rom_word(short_image, 0), 0xAA55);
    // C0003h is the first byte after the three supplied, and C7FFFh is the last of the ROM.
    EXPECT_EQ(short_image.mem_read8(0xC0003), 0xFF);
    EXPECT_EQ(short_image.mem_read8(0xC7FFF), 0xFF);

    config.rom_image.assign(0x9000, 0x00);
    Board long_image(config);
    EXPECT_EQ(long_image.rom().size(), 0x8000u);
    EXPECT_EQ(checksum(long_image), 0);

    config.rom_image.assign(0x8000, 0xFF);
    Board all_ff(config);
    // 8000h bytes of FFh add up to 7F8000h, of which the 16-bit sum keeps 8000h.
    EXPECT_EQ(checksum(all_ff), 0x8000);
}

TEST(BoardRom, NoRomReadsFF) {
    BoardConfig config;
    config.no_rom = true;
    Board board(config);
    EXPECT_EQ(rom_word(board, 0), 0xFFFF);
    EXPECT_EQ(board.mem_read8(0xC4000), 0xFF);
    board.mem_write8(0xC0000, 0x00);  // ROM space takes no writes
    EXPECT_EQ(board.mem_read8(0xC0000), 0xFF);
    EXPECT_NE(Board::font_data(16), nullptr);  // the BIOS keeps its fonts
}

}  // namespace
