// The register state file: its shape, a round trip of every register, partial and bad files.
#include "frontend/StateFile.h"

#include <gtest/gtest.h>

namespace z7x {
namespace {

using nlohmann::json;

constexpr RegBlock kIndexed[] = {RegBlock::Seq, RegBlock::Crtc, RegBlock::Gc, RegBlock::Attr};
constexpr RegBlock kGe[] = {RegBlock::GeC4, RegBlock::GeC6, RegBlock::GeCC};

Board make_board(ChipModel chip) {
    BoardConfig c;
    c.chip = chip;
    c.vram_bytes = 512u << 10;
    return Board(c);
}

// Fills every register with a value of its own (GC 22h, the engine base, stays as it is).
void scramble(Board& b) {
    unsigned k = 1;
    b.set_reg(RegBlock::Misc, 0, 0xA7);
    for (RegBlock block : kIndexed)
        for (unsigned i : b.register_indices(block)) {
            if (block == RegBlock::Gc && i == 0x22) continue;
            b.set_reg(block, i, static_cast<uint8_t>(k++ * 37));
        }
    for (RegBlock block : kGe)
        for (unsigned n : b.register_indices(block))
            b.set_ge_reg(block, n, static_cast<uint16_t>((n << 12) | (k++ * 101 & 0xFFF)));
    for (int e = 0; e < 256; ++e)
        b.dac()[e] = {static_cast<uint8_t>(e & 63), static_cast<uint8_t>((e * 3) & 63),
                      static_cast<uint8_t>((e * 7) & 63)};
    b.set_dac_pixel_mask(0x5A);
    b.set_dac_pixel_format(2);
    b.set_synth(0x41, 0x83);
}

void expect_same_registers(const Board& a, const Board& b) {
    EXPECT_EQ(a.reg(RegBlock::Misc, 0), b.reg(RegBlock::Misc, 0));
    for (RegBlock block : kIndexed)
        for (unsigned i : a.register_indices(block))
            EXPECT_EQ(a.reg(block, i), b.reg(block, i))
                << "block " << static_cast<int>(block) << " index " << std::hex << i;
    for (RegBlock block : kGe)
        for (unsigned n : a.register_indices(block))
            EXPECT_EQ(a.ge_reg(block, n), b.ge_reg(block, n))
                << "ge block " << static_cast<int>(block) << " register " << n;
    EXPECT_EQ(a.dac(), b.dac());
    EXPECT_EQ(a.dac_pixel_mask(), b.dac_pixel_mask());
    EXPECT_EQ(a.dac_pixel_format(), b.dac_pixel_format());
    EXPECT_EQ(a.synth_n(), b.synth_n());
    EXPECT_EQ(a.synth_mp(), b.synth_mp());
}

TEST(StateFile, ShapeOfTheFile) {
    const Board b = make_board(ChipModel::Z7730);
    const json s = save_state(b, 3);
    EXPECT_EQ(s["chip"], "z7730");
    EXPECT_EQ(s["vram"], "512k");
    EXPECT_EQ(s["mode"], 3);
    EXPECT_TRUE(s["misc"].is_number_integer());
    for (const char* block : {"seq", "crtc", "gc", "attr", "ge"}) ASSERT_TRUE(s[block].is_object());
    EXPECT_TRUE(s["gc"].contains("0x12"));
    EXPECT_TRUE(s["gc"].contains("0xff"));
    EXPECT_TRUE(s["crtc"].contains("0x83"));
    EXPECT_TRUE(s["attr"].contains("0x14"));
    EXPECT_EQ(s["seq"].size(), b.register_indices(RegBlock::Seq).size());
    EXPECT_EQ(s["gc"].size(), b.register_indices(RegBlock::Gc).size());
    ASSERT_EQ(s["dac"].size(), 256u);
    EXPECT_EQ(s["dac"][0].size(), 3u);
    const std::string base = "0x" + [&] {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%04x", b.ge_base());
        return std::string(buf);
    }();
    EXPECT_TRUE(s["ge"].contains(base.substr(0, 4) + "c6")) << s["ge"].dump();
    EXPECT_TRUE(s["ge"].contains(base.substr(0, 4) + "c4:0e")) << s["ge"].dump();
    EXPECT_TRUE(s["ge"].contains(base.substr(0, 4) + "cc:0b")) << s["ge"].dump();
    EXPECT_EQ(s["ge"].size(), 15u + 1u + 12u);
    EXPECT_TRUE(s["timing"]["hfreq_khz"].is_number());
    EXPECT_TRUE(s["timing"]["vfreq_hz"].is_number());
    EXPECT_TRUE(s["timing"]["interlaced"].is_boolean());
}

TEST(StateFile, EveryRegisterRoundTripsOnBothChips) {
    for (ChipModel chip : {ChipModel::Z7710, ChipModel::Z7730}) {
        Board before = make_board(chip);
        scramble(before);
        // Through the text of the file, as a second run would read it.
        json parsed;
        ASSERT_FALSE(parse_state(state_text(save_state(before, 0x101)), parsed));
        Board after = make_board(chip);
        auto error = load_state(parsed, after);
        ASSERT_FALSE(error) << *error;
        expect_same_registers(before, after);
    }
}

TEST(StateFile, LoadsOnlyTheRegistersNamed) {
    Board b = make_board(ChipModel::Z7730);
    const Board fresh = make_board(ChipModel::Z7730);
    const json s = json::parse(R"({"gc": {"0x13": 12}, "crtc": {"0x81": 2}, "chip": "z7710",
                                   "mode": 259, "timing": {"hfreq_khz": 1}})");
    ASSERT_FALSE(load_state(s, b));
    EXPECT_EQ(b.reg(RegBlock::Gc, 0x13), 12);
    EXPECT_EQ(b.reg(RegBlock::Crtc, 0x81), 2);
    EXPECT_EQ(b.reg(RegBlock::Gc, 0x12), fresh.reg(RegBlock::Gc, 0x12));
    EXPECT_EQ(b.reg(RegBlock::Crtc, 0x00), fresh.reg(RegBlock::Crtc, 0x00));
    EXPECT_EQ(b.dac(), fresh.dac());
    EXPECT_EQ(b.chip(), ChipModel::Z7730) << "the chip of the file is ignored";
}

TEST(StateFile, GraphicsEngineKeysFollowTheBase) {
    Board b = make_board(ChipModel::Z7730);
    // The file moves the engine to 4000h and sets a register there.
    ASSERT_FALSE(load_state(json::parse(R"({"gc": {"0x22": 64}, "ge": {"0x40c4:03": 12345}})"), b));
    EXPECT_EQ(b.ge_base(), 0x4000);
    EXPECT_EQ(b.ge_reg(RegBlock::GeC4, 3), 12345);
    EXPECT_TRUE(save_state(b, 3)["ge"].contains("0x40c6"));
}

TEST(StateFile, BadFilesAreRefusedAndChangeNothing) {
    const char* bad[] = {
        R"([1, 2])",
        R"({"gc": {"0x13": 12}, "seq": {"0x00": 256}})",
        R"({"gc": {"0x13": 12}, "seq": {"0x00": -1}})",
        R"({"gc": {"0x13": 12}, "seq": {"0x00": "3"}})",
        R"({"gc": {"0x13": 12}, "seq": {"0x99": 3}})",
        R"({"gc": {"0x13": 12}, "seq": {"0X00": 3}})",
        R"({"gc": {"0x13": 12}, "seq": {"0x0": 3}})",
        R"({"gc": {"0x13": 12}, "seq": [3]})",
        R"({"gc": {"0x13": 12}, "misc": 300})",
        R"({"gc": {"0x13": 12}, "dac": [[1, 2, 3]]})",
        R"({"gc": {"0x13": 12}, "dac_format": 4})",
        R"({"gc": {"0x13": 12}, "synth": [1]})",
        R"({"gc": {"0x13": 12}, "ge": {"0x23c4:0f": 1}})",
        R"({"gc": {"0x13": 12}, "ge": {"0x24c6": 1}})",
        R"({"gc": {"0x13": 12}, "ge": {"0x23c6": 65536}})",
        R"({"gc": {"0x13": 12}, "registers": {}})",
    };
    for (const char* text : bad) {
        Board b = make_board(ChipModel::Z7730);
        const uint8_t before = b.reg(RegBlock::Gc, 0x13);
        auto error = load_state(json::parse(text), b);
        EXPECT_TRUE(error) << text;
        EXPECT_EQ(b.reg(RegBlock::Gc, 0x13), before) << text;
    }
    json s;
    // A number too large for any JSON number type is refused like bad syntax (found by fuzzing).
    for (const char* text : {"", "{", "{\"gc\": }", "not json", "[8e333]", "{\"misc\": 1e999}"})
        EXPECT_TRUE(parse_state(text, s)) << text;
}

}  // namespace
}  // namespace z7x
