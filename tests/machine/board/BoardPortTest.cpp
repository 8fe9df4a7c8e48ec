// The board's port protocols: index ports, word writes, the locks of the chip's registers, the
// attribute flip-flop, the DAC and its extensions, input status, the graphics engine, and the
// raw view that the state file and the renderer use.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "machine/board/Board.h"

namespace {

using z7x::Board;
using z7x::BoardConfig;
using z7x::ChipModel;
using z7x::RegBlock;

BoardConfig config_for(ChipModel chip = ChipModel::Z7730, uint32_t vram = 2u << 20) {
    BoardConfig config;
    config.chip = chip;
    config.vram_bytes = vram;
    return config;
}

uint8_t gc_read(Board& board, uint8_t index) {
    board.out8(0x3CE, index);
    return board.in8(0x3CF);
}
void gc_write(Board& board, uint8_t index, uint8_t value) {
    board.out8(0x3CE, index);
    board.out8(0x3CF, value);
}
uint8_t crtc_read(Board& board, uint8_t index) {
    board.out8(0x3D4, index);
    return board.in8(0x3D5);
}
void crtc_write(Board& board, uint8_t index, uint8_t value) {
    board.out8(0x3D4, index);
    board.out8(0x3D5, value);
}

TEST(BoardPorts, IndexPortsReadBackAndWordWritesAreIndexThenData) {
    Board board(config_for());
    for (uint16_t port : {0x3C4, 0x3CE}) {
        board.out8(port, 0x03);
        EXPECT_EQ(board.in8(port), 0x03) << std::hex << port;
        board.out16(port, 0x2A02);  // index 02h, data 2Ah
        EXPECT_EQ(board.in8(port), 0x02) << std::hex << port;
        EXPECT_EQ(board.in8(static_cast<uint16_t>(port + 1)), 0x0A) << std::hex << port;
    }
    board.out16(0x3D4, 0x5513);
    EXPECT_EQ(board.in8(0x3D4), 0x13);
    EXPECT_EQ(board.reg(RegBlock::Crtc, 0x13), 0x55);
}

TEST(BoardPorts, MemorySizeFieldAtPowerOn) {
    const struct {
        uint32_t vram;
        uint8_t field;
    } cases[] = {{512u << 10, 1}, {1u << 20, 2}, {2u << 20, 3}, {4u << 20, 0}};
    for (const auto& c : cases)
        for (ChipModel chip : {ChipModel::Z7710, ChipModel::Z7730}) {
            Board board(config_for(chip, c.vram));
            gc_write(board, 0xFF, 0x07);
            EXPECT_EQ(gc_read(board, 0x12) & 3, c.field) << c.vram;
            EXPECT_EQ(board.vram_size(), c.vram);
        }
}

TEST(BoardPorts, ProtectRegisterGatesTheChipsGcRegisters) {
    Board board(config_for());
    board.set_reg(RegBlock::Gc, 0x13, 0x5A);
    const struct {
        uint8_t protect;
        bool open;
    } cases[] = {{0x00, false}, {0x01, false}, {0x02, false}, {0x03, true},
                 {0x07, true},  {0x04, false}, {0xFF, true}};
    for (const auto& c : cases) {
        gc_write(board, 0xFF, c.protect);
        EXPECT_EQ(gc_read(board, 0xFF), c.protect);
        EXPECT_EQ(gc_read(board, 0x13), c.open ? 0x5A : 0x00) << int(c.protect);
        gc_write(board, 0x13, 0x11);  // ignored while closed
        EXPECT_EQ(board.reg(RegBlock::Gc, 0x13), c.open ? 0x11 : 0x5A) << int(c.protect);
        board.set_reg(RegBlock::Gc, 0x13, 0x5A);
    }
    // The VGA's own indices are never locked.
    gc_write(board, 0xFF, 0x00);
    gc_write(board, 0x05, 0x40);
    EXPECT_EQ(gc_read(board, 0x05), 0x40);
}

TEST(BoardPorts, CrtcEnableAndWriteProtection) {
    Board board(config_for());
    crtc_write(board, 0x81, 0x3B);  // disabled: ignored
    EXPECT_EQ(crtc_read(board, 0x81), 0x00);
    crtc_write(board, 0xFF, 0x01);
    crtc_write(board, 0x81, 0x3B);
    EXPECT_EQ(crtc_read(board, 0x81), 0x3B);
    crtc_write(board, 0xFF, 0x00);
    EXPECT_EQ(crtc_read(board, 0x81), 0x00);
    EXPECT_EQ(board.reg(RegBlock::Crtc, 0x81), 0x3B);

    crtc_write(board, 0x11, 0x8E);  // protect 00h-07h
    crtc_write(board, 0x00, 0x12);
    crtc_write(board, 0x07, 0x00);
    crtc_write(board, 0x08, 0x05);
    EXPECT_EQ(crtc_read(board, 0x00), 0x5F);
    EXPECT_EQ(crtc_read(board, 0x07), 0x0F);  // only bit 4 (line compare bit 8) changed
    EXPECT_EQ(crtc_read(board, 0x08), 0x05);
    crtc_write(board, 0x11, 0x0E);
    crtc_write(board, 0x00, 0x12);
    EXPECT_EQ(crtc_read(board, 0x00), 0x12);
}

TEST(BoardPorts, AttributeFlipFlopAndPaletteSource) {
    Board board(config_for());
    board.in8(0x3DA);
    board.out8(0x3C0, 0x31);     // overscan, palette-address source set
    board.out16(0x3C0, 0x003F);  // data 3Fh on 3C0h, 00h on the read-only 3C1h
    EXPECT_EQ(board.reg(RegBlock::Attr, 0x11), 0x3F);
    EXPECT_EQ(board.in8(0x3C0), 0x31);
    EXPECT_EQ(board.in8(0x3C1), 0x3F);
    // The flip-flop is back at the index state: the next byte is an index.
    board.out8(0x3C0, 0x02);
    board.out8(0x3C0, 0x15);
    EXPECT_EQ(board.reg(RegBlock::Attr, 0x02), 0x15);
    // A read of 3DAh in the middle puts it back to the index state.
    board.out8(0x3C0, 0x03);
    board.in8(0x3DA);
    board.out8(0x3C0, 0x04);
    board.out8(0x3C0, 0x2A);
    EXPECT_EQ(board.reg(RegBlock::Attr, 0x03), 0x03);
    EXPECT_EQ(board.reg(RegBlock::Attr, 0x04), 0x2A);
}

TEST(BoardPorts, InputStatusTogglesRetraceSoThatPollingEnds) {
    Board board(config_for());
    for (uint8_t bit : {0x01, 0x08}) {
        int reads = 0;
        while (board.in8(0x3DA) & bit) ASSERT_LT(++reads, 8);
        while (!(board.in8(0x3DA) & bit)) ASSERT_LT(++reads, 8);
    }
}

TEST(BoardPorts, DacPaletteAutoIncrementAndSixBitComponents) {
    Board board(config_for());
    board.out8(0x3C8, 0x10);
    for (uint8_t v : {0x01, 0x02, 0x03, 0xFF, 0x40, 0x3F}) board.out8(0x3C9, v);
    EXPECT_EQ(board.in8(0x3C8), 0x12);
    EXPECT_EQ(board.in8(0x3C7), 0x00);
    EXPECT_EQ((board.dac()[0x10]), (std::array<uint8_t, 3>{0x01, 0x02, 0x03}));
    EXPECT_EQ((board.dac()[0x11]), (std::array<uint8_t, 3>{0x3F, 0x00, 0x3F}));
    board.out8(0x3C7, 0x11);
    EXPECT_EQ(board.in8(0x3C7), 0x03);
    std::vector<uint8_t> read;
    for (int i = 0; i < 4; ++i) read.push_back(board.in8(0x3C9));
    EXPECT_EQ(read, (std::vector<uint8_t>{0x3F, 0x00, 0x3F, 0x00}));  // then entry 12h
    board.out8(0x3C6, 0xF0);
    EXPECT_EQ(board.in8(0x3C6), 0xF0);
    EXPECT_EQ(board.dac_pixel_mask(), 0xF0);
}

TEST(BoardPorts, DacExtensionsWhileGc18Bit7IsSet) {
    Board board(config_for());
    const std::array<uint8_t, 3> entry3 = board.dac()[3];
    gc_write(board, 0xFF, 0x07);
    gc_write(board, 0x18, 0x80);
    board.out8(0x3C6, 0x02);  // the pixel-format register
    EXPECT_EQ(board.dac_pixel_format(), 0x02);
    EXPECT_EQ(board.dac_pixel_mask(), 0xFF);
    EXPECT_EQ(board.in8(0x3C6), 0x02);
    board.out8(0x3C8, 0x03);
    board.out8(0x3C9, 0x4F);  // N
    board.out8(0x3C9, 0x83);  // M = 3, P = 2
    EXPECT_EQ(board.synth_n(), 0x4F);
    EXPECT_EQ(board.synth_mp(), 0x83);
    EXPECT_EQ(board.dac()[3], entry3);
    board.out8(0x3C7, 0x03);
    EXPECT_EQ(board.in8(0x3C9), 0x4F);
    EXPECT_EQ(board.in8(0x3C9), 0x83);
    // Closed again: the mask and the ordinary palette entry.
    gc_write(board, 0x18, 0x00);
    EXPECT_EQ(board.in8(0x3C6), 0xFF);
    board.out8(0x3C8, 0x03);
    for (uint8_t v : {0x0A, 0x0B, 0x0C}) board.out8(0x3C9, v);
    EXPECT_EQ((board.dac()[3]), (std::array<uint8_t, 3>{0x0A, 0x0B, 0x0C}));
    EXPECT_EQ(board.synth_n(), 0x4F);
}

// The palette diagnostic: both colour triples into every entry, index written each time.
std::vector<int> ramdac_test(Board& board) {
    static constexpr uint8_t kPattern[2][3] = {{0x15, 0x2A, 0x15}, {0x2A, 0x15, 0x2A}};
    std::vector<int> failing;
    for (const auto& triple : kPattern) {
        for (int entry = 0; entry < 256; ++entry) {
            board.out8(0x3C8, static_cast<uint8_t>(entry));
            for (uint8_t c : triple) board.out8(0x3C9, c);
        }
        for (int entry = 0; entry < 256; ++entry) {
            board.out8(0x3C7, static_cast<uint8_t>(entry));
            bool same = true;
            for (uint8_t c : triple) same &= board.in8(0x3C9) == c;
            if (!same) failing.push_back(entry);
        }
    }
    return failing;
}

TEST(BoardPorts, RamdacDiagnosticPassesAndADacFaultBreaksItsBits) {
    Board healthy(config_for(ChipModel::Z7710));
    EXPECT_EQ(ramdac_test(healthy), std::vector<int>{});

    BoardConfig config = config_for();
    config.dac_faults = {{7, 1, 0x01}, {200, 1, 0x01}};
    Board broken(config);
    EXPECT_EQ(ramdac_test(broken), (std::vector<int>{7, 200, 7, 200}));

    // Each component breaks alone, in the bits named; faults of one entry add up.
    struct Case {
        std::vector<z7x::DacFault> faults;
        std::array<uint8_t, 3> read;  // of 2Ah, 15h, 2Ah written to entry 7
    };
    const Case cases[] = {
        {{{7, 1, 0x01}}, {0x2A, 0x15 ^ 0x01, 0x2A}},
        {{{7, 0, 0x20}}, {0x2A ^ 0x20, 0x15, 0x2A}},
        {{{7, 2, 0x3F}}, {0x2A, 0x15, 0x2A ^ 0x3F}},
        {{{7, 0, 0x01}, {7, 0, 0x02}, {7, 2, 0x10}}, {0x2A ^ 0x03, 0x15, 0x2A ^ 0x10}},
        {{{8, 0, 0x3F}}, {0x2A, 0x15, 0x2A}},  // another entry
    };
    for (const Case& c : cases) {
        BoardConfig faulty = config_for();
        faulty.dac_faults = c.faults;
        Board board(faulty);
        board.out8(0x3C8, 7);
        for (uint8_t v : {0x2A, 0x15, 0x2A}) board.out8(0x3C9, v);
        board.out8(0x3C7, 7);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(board.in8(0x3C9), c.read[k]) << c.faults.size() << " faults, component " << k;
        EXPECT_EQ(board.dac()[7], (std::array<uint8_t, 3>{0x2A, 0x15, 0x2A}))
            << "the raw view holds what was written";
    }
}

TEST(BoardPorts, GraphicsEngineIndexedWordsAndBase) {
    Board z7710(config_for(ChipModel::Z7710));
    Board z7730(config_for(ChipModel::Z7730));
    EXPECT_EQ(z7710.ge_base(), 0x2300);
    EXPECT_EQ(z7730.ge_base(), 0x2300);
    gc_write(z7730, 0xFF, 0x07);
    gc_write(z7730, 0x22, 0x33);
    gc_write(z7710, 0xFF, 0x07);
    gc_write(z7710, 0x22, 0x33);
    EXPECT_EQ(z7730.ge_base(), 0x3300);
    EXPECT_EQ(z7710.ge_base(), 0x2300);

    Board& board = z7730;
    board.out16(0x33C4, 0x3123);
    board.out16(0x33C4, 0xE456);
    EXPECT_EQ(board.in16(0x33C4), 0xE456);
    board.out16(0x33C4, 0xF777);  // no register 15: nothing selected or stored
    EXPECT_EQ(board.in16(0x33C4), 0xE456);
    board.out16(0x33C4, 0x3123);
    EXPECT_EQ(board.in16(0x33C4), 0x3123);
    EXPECT_EQ(board.ge_reg(RegBlock::GeC4, 14), 0xE456);
    board.out16(0x33CC, 0xC000);  // the CCh file has registers 0-11 only
    board.out16(0x33CC, 0xB00F);
    EXPECT_EQ(board.in16(0x33CC), 0xB00F);
    EXPECT_EQ(board.ge_reg(RegBlock::GeCC, 11), 0xB00F);
    board.out16(0x33C6, 0x5555);
    EXPECT_EQ(board.in16(0x33C6), 0x5555);
    EXPECT_EQ(board.in8(0x33C6), 0x55);
    EXPECT_EQ(board.in16(0x23C6), 0xFFFF);  // the old base no longer answers
    EXPECT_TRUE(board.decodes_port(0x33CC));
    EXPECT_FALSE(board.decodes_port(0x23CC));
    // A base that would put the engine on the VGA's ports leaves those ports to the VGA.
    gc_write(board, 0x22, 0x03);
    board.out16(0x3C4, 0x0702);
    EXPECT_EQ(board.reg(RegBlock::Seq, 0x02), 0x07);
    EXPECT_EQ(board.in16(0x3C4), 0x0702);
}

TEST(BoardPorts, RawViewListsEveryRegisterAndBypassesLocks) {
    Board board(config_for());
    const auto range = [](unsigned first, unsigned last) {
        std::vector<unsigned> out;
        for (unsigned i = first; i <= last; ++i) out.push_back(i);
        return out;
    };
    std::vector<unsigned> crtc = range(0x00, 0x18), gc = range(0x00, 0x28);
    for (unsigned i : range(0x80, 0x83)) crtc.push_back(i);
    crtc.push_back(0xFF);
    gc.push_back(0xFF);
    EXPECT_EQ(board.register_indices(RegBlock::Misc), std::vector<unsigned>{0});
    EXPECT_EQ(board.register_indices(RegBlock::Seq), range(0, 4));
    EXPECT_EQ(board.register_indices(RegBlock::Crtc), crtc);
    EXPECT_EQ(board.register_indices(RegBlock::Gc), gc);
    EXPECT_EQ(board.register_indices(RegBlock::Attr), range(0, 0x14));
    EXPECT_EQ(board.register_indices(RegBlock::GeC6), std::vector<unsigned>{0});
    EXPECT_EQ(board.register_indices(RegBlock::GeC4), range(0, 14));
    EXPECT_EQ(board.register_indices(RegBlock::GeCC), range(0, 11));

    // Mode 3 at power-on.
    EXPECT_EQ(board.reg(RegBlock::Misc, 0), 0x67);
    EXPECT_EQ(board.reg(RegBlock::Crtc, 0x00), 0x5F);
    EXPECT_EQ(board.reg(RegBlock::Gc, 0x06), 0x0E);
    EXPECT_EQ(board.reg(RegBlock::Gc, 0x22), 0x23);

    // Locked registers are set and read all the same; bits that do not exist stay 0.
    board.set_reg(RegBlock::Gc, 0x28, 0x7F);
    board.set_reg(RegBlock::Crtc, 0x83, 0x17);
    board.set_reg(RegBlock::Seq, 0x01, 0xFF);
    EXPECT_EQ(board.reg(RegBlock::Gc, 0x28), 0x7F);
    EXPECT_EQ(board.reg(RegBlock::Crtc, 0x83), 0x17);
    EXPECT_EQ(board.reg(RegBlock::Seq, 0x01), 0x3D);
    board.set_ge_reg(RegBlock::GeC4, 3, 0x3ABC);
    EXPECT_EQ(board.ge_reg(RegBlock::GeC4, 3), 0x3ABC);
    EXPECT_EQ(board.reg(RegBlock::GeC4, 3), 0xBC);
}

// Miscellaneous Output bit 0 selects where the CRT controller and input status 1 answer:
// 3D4h/3D5h/3DAh when set, 3B4h/3B5h/3BAh when clear. The other address reads FFh and ignores
// writes.
TEST(BoardPorts, CrtcAnswersAtTheAddressMiscBit0Selects) {
    struct Case {
        uint8_t misc;
        uint16_t here, other;
    };
    for (const Case& c : {Case{0x67, 0x3D4, 0x3B4}, Case{0x66, 0x3B4, 0x3D4}}) {
        SCOPED_TRACE(c.here);
        Board board(config_for());
        board.out8(0x3C2, c.misc);
        board.set_reg(RegBlock::Crtc, 0x0C, 0x12);
        board.out8(c.other, 0x0C);
        board.out8(static_cast<uint16_t>(c.other + 1), 0x34);  // ignored
        EXPECT_EQ(board.in8(static_cast<uint16_t>(c.other + 1)), 0xFF);
        EXPECT_EQ(board.in8(c.other), 0xFF);
        EXPECT_EQ(board.in8(static_cast<uint16_t>(c.other + 6)), 0xFF);
        EXPECT_EQ(board.reg(RegBlock::Crtc, 0x0C), 0x12);
        board.out8(c.here, 0x0C);
        EXPECT_EQ(board.in8(c.here), 0x0C);
        EXPECT_EQ(board.in8(static_cast<uint16_t>(c.here + 1)), 0x12);
        board.out8(static_cast<uint16_t>(c.here + 1), 0x34);
        EXPECT_EQ(board.reg(RegBlock::Crtc, 0x0C), 0x34);
        // Input status 1 at its address resets the attribute flip-flop; bits 4-5 are 0.
        EXPECT_NE(board.in8(static_cast<uint16_t>(c.here + 6)), 0xFF);
    }
}

// The VGA range decodes exactly the standard ports: 3C0h-3CFh and the CRT controller and input
// status 1 at both addresses. A port outside reads FFh, and a write there reaches no register.
TEST(BoardPorts, TheVgaRangeDecodesTheStandardPortsOnly) {
    auto decoded = [](unsigned port) {
        return (port >= 0x3C0 && port <= 0x3CF) || port == 0x3B4 || port == 0x3B5 ||
               port == 0x3BA || port == 0x3D4 || port == 0x3D5 || port == 0x3DA;
    };
    Board board(config_for());
    const Board untouched(config_for());
    for (unsigned p = 0x3B0; p <= 0x3DF; ++p) {
        const auto port = static_cast<uint16_t>(p);
        SCOPED_TRACE(p);
        EXPECT_EQ(board.decodes_port(port), decoded(p));
        if (decoded(p)) continue;
        EXPECT_EQ(board.in8(port), 0xFF);
        board.out8(port, 0x5A);
    }
    for (RegBlock block :
         {RegBlock::Misc, RegBlock::Seq, RegBlock::Crtc, RegBlock::Gc, RegBlock::Attr})
        for (unsigned index : untouched.register_indices(block))
            EXPECT_EQ(board.reg(block, index), untouched.reg(block, index)) << index;
}

}  // namespace
