// The timing-table loader against the board: which table a mode and refresh state choose, what
// is programmed, what is left alone, and when the file is read.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "chip/CRTC.h"
#include "platform/PLATFORM.h"
#include "tests/support/SimPc.h"

using namespace z7x;
using namespace z7x::test;

namespace {

using Table = std::array<uint8_t, 36>;

// A table whose CRTC bytes carry `mark`, so the board shows which one was programmed.
Table marked(uint8_t mark) {
    Table t{};
    for (int i = 0; i < 25; ++i) t[i] = mark;
    t[0x11] = mark & 0x7F;  // leaves CRTC 00h-07h writable
    return t;
}

std::string hex(const Table& t) {
    std::string s;
    char d[3];
    for (uint8_t b : t) {
        std::snprintf(d, sizeof d, "%02X", b);
        s += d;
    }
    return s;
}

std::string section(const std::string& name, int number, int items) {
    std::string s = "[" + name + "]\nNumber=" + std::to_string(number) + "\n";
    for (int i = 0; i < items; ++i)
        s += std::to_string(i) + "=" + hex(marked(static_cast<uint8_t>(0x40 + i))) + "\n";
    return s;
}

// Flags take part only in the key of the cached table: a value of its own for every test keeps
// one test's table from standing in for another's.
int fresh_flags() {
    static int flags = 1000;
    return ++flags;
}

SimPc make_pc(ChipModel chip, const char* vram = "2m") {
    return SimPc([chip, vram](MachineConfig& c) {
        c.board.chip = chip;
        c.board.vram_bytes = std::string(vram) == "1m" ? 1u << 20 : 2u << 20;
    });
}

uint8_t crtc(SimPc& pc, unsigned index) {
    return pc.board().reg(RegBlock::Crtc, index);
}
uint8_t gc(SimPc& pc, unsigned index) {
    return pc.board().reg(RegBlock::Gc, index);
}
void set_gc(SimPc& pc, unsigned index, uint8_t v) {
    pc.board().set_reg(RegBlock::Gc, index, v);
}

bool writes_crtc(const std::vector<std::string>& trace) {
    for (const std::string& line : trace)
        if (line.starts_with("outw 3d4") || line.starts_with("out 3d5")) return true;
    return false;
}

void program(ChipModel chip, int mode, int flags) {
    if (chip == ChipModel::Z7710)
        setcrtc7710(mode, flags);
    else
        setcrtc7730(mode, flags);
}

TEST(CrtcTable, ModesBelow101hTouchNothing) {
    for (ChipModel chip : {ChipModel::Z7710, ChipModel::Z7730}) {
        for (int mode : {0x03, 0x12, 0x13, 0x100}) {
            SimPc pc([chip](MachineConfig& c) { c.board.chip = chip; });
            char name[16];
            std::snprintf(name, sizeof name, "%03x", mode);
            pc.write_file("Z77XX.INI", section(std::string("Z7710_") + name + "_08_CRTC", 1, 1) +
                                           section(std::string("Z7730_") + name + "_CRTC", 1, 1));
            pc.start_trace();
            program(chip, mode, fresh_flags());
            EXPECT_TRUE(pc.trace().empty()) << "mode " << name;
        }
    }
}

TEST(CrtcTable, Z7710UsesTheTableOfThe800x600Code) {
    for (int number : {1, 2, 4}) {
        SimPc pc = make_pc(ChipModel::Z7710);
        pc.write_file("Z77XX.INI", section("Z7710_103_08_CRTC", number, number));
        ASSERT_EQ(pc.bios().vesa_set_mode(0x103), 0x004F);
        set_gc(pc, 0x13, 0x25);  // 800x600 field 1
        setcrtc7710(0x103, fresh_flags());
        EXPECT_EQ(crtc(pc, 0x00), number >= 2 ? 0x41 : 0x40) << "Number " << number;
        EXPECT_EQ(gc(pc, 0xFF), 0x07);
    }
}

TEST(CrtcTable, Z7730ThirdCodeBitAndTheLoweredCode) {
    SimPc pc = make_pc(ChipModel::Z7730);
    pc.write_file("Z77XX.INI", section("Z7730_101_CRTC", 4, 4));
    ASSERT_EQ(pc.bios().vesa_set_mode(0x101), 0x004F);
    set_gc(pc, 0x28, 0x10);  // the third bit of the 640x480 code
    set_gc(pc, 0x13, 0x20);  // 640x480 field 2: code 6, lowered to 3
    setcrtc7730(0x101, fresh_flags());
    EXPECT_EQ(crtc(pc, 0x00), 0x43);
}

TEST(CrtcTable, TheSameModeTwiceReadsTheFileOnce) {
    SimPc pc = make_pc(ChipModel::Z7730);
    pc.write_file("Z77XX.INI", section("Z7730_103_CRTC", 4, 4));
    ASSERT_EQ(pc.bios().vesa_set_mode(0x103), 0x004F);
    const int flags = fresh_flags();
    setcrtc7730(0x103, flags);
    ASSERT_EQ(crtc(pc, 0x00), 0x40 + ((gc(pc, 0x13) >> 2) & 3));
    std::filesystem::remove(pc.drive_c() / "Z77XX.INI");

    ASSERT_EQ(pc.bios().vesa_set_mode(0x103), 0x004F);
    const uint8_t bios_total = crtc(pc, 0x00);
    setcrtc7730(0x103, flags);  // from the cache: the file is gone
    EXPECT_EQ(crtc(pc, 0x00), 0x40 + ((gc(pc, 0x13) >> 2) & 3));

    ASSERT_EQ(pc.bios().vesa_set_mode(0x103), 0x004F);
    set_gc(pc, 0x13, gc(pc, 0x13) ^ 0x04);  // another 800x600 rate: the file again
    pc.start_trace();
    setcrtc7730(0x103, flags);
    EXPECT_EQ(crtc(pc, 0x00), bios_total);
    EXPECT_FALSE(writes_crtc(pc.trace()));
}

struct RefusedCase {
    const char* name;
    std::string file;
};

TEST(CrtcTable, AMissingOrMalformedTableKeepsTheBiosTiming) {
    const std::string good = hex(marked(0x40));
    std::string bad_digit = good;
    bad_digit[40] = 'G';
    const RefusedCase cases[] = {
        {"no file", ""},
        {"no section", section("Z7730_105_CRTC", 1, 1)},
        {"Number 0", "[Z7730_103_CRTC]\nNumber=0\n0=" + good + "\n"},
        {"no Number", "[Z7730_103_CRTC]\n0=" + good + "\n"},
        {"negative Number", "[Z7730_103_CRTC]\nNumber=-2\n0=" + good + "\n"},
        {"the item is missing", "[Z7730_103_CRTC]\nNumber=4\n0=" + good + "\n"},
        {"71 digits", "[Z7730_103_CRTC]\nNumber=1\n0=" + good.substr(0, 71) + "\n"},
        {"a letter that is no digit", "[Z7730_103_CRTC]\nNumber=1\n0=" + bad_digit + "\n"},
        {"a blank among the digits",
         "[Z7730_103_CRTC]\nNumber=1\n0=" + good.substr(0, 30) + " " + good.substr(30) + "\n"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        SimPc pc = make_pc(ChipModel::Z7730);
        if (!c.file.empty()) pc.write_file("Z77XX.INI", c.file);
        ASSERT_EQ(pc.bios().vesa_set_mode(0x103), 0x004F);
        set_gc(pc, 0x13, 0x0C);  // 800x600 code 3
        pc.start_trace();
        setcrtc7730(0x103, fresh_flags());
        EXPECT_FALSE(writes_crtc(pc.trace()));
    }
}

TEST(CrtcTable, Z7710AllZeroTimingProgramsNoTimingRegister) {
    SimPc pc = make_pc(ChipModel::Z7710);
    Table zero{};
    zero[32] = 0x55;  // bytes 32 to 35 are not programmed on the Z7710
    pc.write_file("Z77XX.INI", "[Z7710_101_08_CRTC]\nNumber=1\n0=" + hex(zero) + "\n");
    ASSERT_EQ(pc.bios().vesa_set_mode(0x101), 0x004F);
    pc.board().set_reg(RegBlock::Crtc, 0x11, crtc(pc, 0x11) | 0x80);
    pc.start_trace();
    setcrtc7710(0x101, fresh_flags());
    EXPECT_EQ(crtc(pc, 0x11) & 0x80, 0);  // the write protection is still cleared
    for (const std::string& line : pc.trace()) {
        // Only CRTC 11h and FFh are written; no clock select.
        if (line.starts_with("outw 3d4")) {
            EXPECT_TRUE(line.ends_with("11") || line.ends_with("ff")) << line;
        }
        EXPECT_FALSE(line.starts_with("out 3c2")) << line;
    }
}

// The register writes of a trace, in order, as "crtc 11=05", "gc ff=07", "misc=2f",
// "dac-mask=a5", "dac-index=03", "dac-data=4a"; reads, interrupts and the rest are left out.
const std::pair<unsigned, const char*> kSinglePorts[] = {
    {0x3C2, "misc"}, {0x3C6, "dac-mask"}, {0x3C8, "dac-index"}, {0x3C9, "dac-data"}};

std::vector<std::string> RegisterWrites(const std::vector<std::string>& trace) {
    std::vector<std::string> writes;
    int crtc_index = -1, gc_index = -1;
    char text[32];
    for (const std::string& line : trace) {
        unsigned port = 0, value = 0;
        if (std::sscanf(line.c_str(), "outw %x %x", &port, &value) == 2) {
            const char* block = port == 0x3D4 ? "crtc" : port == 0x3CE ? "gc" : nullptr;
            if (!block) continue;
            std::snprintf(text, sizeof text, "%s %02x=%02x", block, value & 0xFF, value >> 8);
            writes.push_back(text);
            (port == 0x3D4 ? crtc_index : gc_index) = static_cast<int>(value & 0xFF);
        } else if (std::sscanf(line.c_str(), "out %x %x", &port, &value) == 2) {
            if (port == 0x3D4 || port == 0x3CE) {
                (port == 0x3D4 ? crtc_index : gc_index) = static_cast<int>(value);
                continue;
            }
            if (port == 0x3D5 || port == 0x3CF) {
                std::snprintf(text, sizeof text, "%s %02x=%02x", port == 0x3D5 ? "crtc" : "gc",
                              port == 0x3D5 ? crtc_index : gc_index, value);
                writes.push_back(text);
                continue;
            }
            for (const auto& [single, name] : kSinglePorts) {
                if (port != single) continue;
                std::snprintf(text, sizeof text, "%s=%02x", name, value);
                writes.push_back(text);
            }
        }
    }
    return writes;
}

std::string W(const char* format, unsigned a, unsigned b = 0) {
    char text[32];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Every register a table programs, in the order of the chip's steps, from the trace. The
// read-modify-write steps keep the bits of what the mode set left.
TEST(CrtcTable, EachChipWritesItsTableInTheOrderOfItsSteps) {
    Table t{};
    for (int i = 0; i < 25; ++i) t[i] = static_cast<uint8_t>(0x20 + i);
    for (int i = 25; i < 36; ++i) t[i] = static_cast<uint8_t>(0x41 + i);
    for (ChipModel chip : {ChipModel::Z7710, ChipModel::Z7730}) {
        const bool z7730 = chip == ChipModel::Z7730;
        SCOPED_TRACE(z7730 ? "Z7730" : "Z7710");
        Table table = t;
        if (z7730) {
            table[29] = 0x0C, table[30] = 0x05, table[31] = 0x40;  // clock select, 15h, 18h
            table[32] = 0xA5, table[35] = 0x80;                    // 3C6h, 0Ah bit 7
        } else {
            table[28] = 0x0C, table[29] = 0x05;  // clock select, 15h
        }
        SimPc pc = make_pc(chip);
        const char* name = z7730 ? "Z7730_101_CRTC" : "Z7710_101_08_CRTC";
        pc.write_file("Z77XX.INI", std::string("[") + name + "]\nNumber=1\n0=" + hex(table) + "\n");
        ASSERT_EQ(pc.bios().vesa_set_mode(0x101), 0x004F);
        const unsigned misc = pc.board().reg(RegBlock::Misc, 0), c11 = crtc(pc, 0x11),
                       cff = crtc(pc, 0xFF);
        const unsigned g15 = gc(pc, 0x15), g18 = gc(pc, 0x18), g0a = gc(pc, 0x0A);
        pc.start_trace();
        program(chip, 0x101, fresh_flags());

        std::vector<std::string> expected = {"gc ff=07"};
        if (!z7730) expected.push_back("gc ff=07");
        expected.push_back("crtc ff=01");
        expected.push_back(W("crtc 11=%02x", c11 & 0x7F));
        for (unsigned i = 0; i < 25; ++i) expected.push_back(W("crtc %02x=%02x", i, table[i]));
        const unsigned first_ext = z7730 ? 0x80 : 0x81, ext = z7730 ? 4 : 3;
        for (unsigned i = 0; i < ext; ++i)
            expected.push_back(W("crtc %02x=%02x", first_ext + i, table[25 + i]));
        const unsigned b = z7730 ? 29 : 28;  // clock select, then 15h
        expected.push_back(W("misc=%02x", (misc & 0xF3) | table[b]));
        expected.push_back(W("gc 15=%02x", (g15 & 0xF8) | table[b + 1]));
        const unsigned dac = z7730 ? (g18 & 0xBF) | table[31] : g18;
        expected.push_back(W("gc 18=%02x", dac | 0x80));
        if (z7730) expected.push_back(W("dac-mask=%02x", table[32]));
        expected.push_back("dac-index=03");
        const unsigned synth = z7730 ? 33 : 30;  // the clock synthesiser's two bytes
        expected.push_back(W("dac-data=%02x", table[synth]));
        expected.push_back(W("dac-data=%02x", table[synth + 1]));
        expected.push_back(W("gc 18=%02x", dac));
        if (z7730) {
            expected.push_back(W("gc 0a=%02x", (g0a & 0x7F) | table[35]));
        } else {
            expected.push_back(W("crtc ff=%02x", cff));
            expected.push_back("gc ff=07");
        }
        auto lines = [](const std::vector<std::string>& v) {
            std::string all;
            for (const std::string& s : v) all += s + "\n";
            return all;
        };
        EXPECT_EQ(lines(RegisterWrites(pc.trace())), lines(expected));
    }
}

struct PitchCase {
    int memory_code;                // graphics-controller 12h bits 0-1
    uint8_t byte35;                 // the table's value for 0Ah bit 7
    int crtc13, crtc81_bit0, gc16;  // -1: the table's own value stays
};

TEST(CrtcTable, Z7730PitchOfMode116hFollowsTheMemory) {
    const PitchCase cases[] = {
        {2, 0x00, -1, 0, -1},     {2, 0x80, -1, 0, -1},     {3, 0x00, 0x80, 0, 0x24},
        {3, 0x80, 0x00, 1, 0x24}, {0, 0x00, 0x80, 0, 0x24}, {0, 0x80, 0x00, 1, 0x24},
    };
    for (const PitchCase& c : cases) {
        SCOPED_TRACE("memory code " + std::to_string(c.memory_code) + ", 0Ah bit 7 " +
                     std::to_string(c.byte35 >> 7));
        SimPc pc = make_pc(ChipModel::Z7730);
        Table t = marked(0x40);
        t[0x13] = 0x5A;  // the table's own offset
        t[35] = c.byte35;
        pc.write_file("Z77XX.INI", "[Z7730_116_CRTC]\nNumber=1\n0=" + hex(t) + "\n");
        ASSERT_EQ(pc.bios().vesa_set_mode(0x116), 0x004F);
        set_gc(pc, 0x12, static_cast<uint8_t>((gc(pc, 0x12) & 0xFC) | c.memory_code));
        set_gc(pc, 0x16, 0x99);
        setcrtc7730(0x116, fresh_flags());
        EXPECT_EQ(gc(pc, 0x0A) & 0x80, c.byte35);
        EXPECT_EQ(crtc(pc, 0x13), c.crtc13 < 0 ? 0x5A : c.crtc13);
        EXPECT_EQ(crtc(pc, 0x81) & 1, c.crtc81_bit0);
        EXPECT_EQ(gc(pc, 0x16), c.gc16 < 0 ? 0x99 : c.gc16);
    }
}

}  // namespace
