#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "chip/CHIP.h"
#include "tests/support/SimPc.h"

using namespace z7x;
using z7x::test::SimPc;

namespace {

// The board's own ROM with a change made to it.
std::vector<uint8_t> rom_with(ChipModel chip,
                              const std::function<void(std::vector<uint8_t>&, size_t)>& patch) {
    std::vector<uint8_t> rom = Board::own_rom(chip);
    size_t pcir = rom[0x18] | (rom[0x19] << 8);
    patch(rom, pcir);
    return rom;
}

void put16(std::vector<uint8_t>& rom, size_t at, uint16_t v) {
    rom[at] = static_cast<uint8_t>(v);
    rom[at + 1] = static_cast<uint8_t>(v >> 8);
}

struct ChipCase {
    const char* name;
    ChipModel chip;
    std::function<void(std::vector<uint8_t>&, size_t)> patch;
    bool no_rom;
    int expected;
};

}  // namespace

TEST(FindChip, ReadsThePciDataStructureOfTheRom) {
    auto keep = [](std::vector<uint8_t>&, size_t) {};
    const ChipCase cases[] = {
        {"Z7730's own ROM", ChipModel::Z7730, keep, false, 0x20},
        {"Z7710's own ROM", ChipModel::Z7710, keep, false, 0x40},
        {"no option ROM", ChipModel::Z7730, keep, true, 0x00},
        {"signature broken, valid structure follows", ChipModel::Z7730,
         [](auto& r, size_t) { r[0] = 0x00; }, false, 0x00},
        {"signature bytes swapped", ChipModel::Z7730,
         [](auto& r, size_t) { std::swap(r[0], r[1]); }, false, 0x00},
        {"pointer leads elsewhere", ChipModel::Z7730,
         [](auto& r, size_t) { put16(r, 0x18, 0x0100); }, false, 0x40},
        {"second signature word wrong", ChipModel::Z7730, [](auto& r, size_t p) { r[p + 3] = 'X'; },
         false, 0x40},
        {"another class with device 7730h", ChipModel::Z7730,
         [](auto& r, size_t p) { r[p + 0x0F] = 0x02; }, false, 0x00},
        {"another vendor", ChipModel::Z7730, [](auto& r, size_t p) { put16(r, p + 4, 0x10DE); },
         false, 0x00},
        {"another device of the vendor", ChipModel::Z7730,
         [](auto& r, size_t p) { put16(r, p + 6, 0x1234); }, false, 0x40},
    };
    for (const ChipCase& c : cases) {
        SimPc pc([&](MachineConfig& m) {
            m.board.chip = c.chip;
            m.board.no_rom = c.no_rom;
            if (!c.no_rom) m.board.rom_image = rom_with(c.chip, c.patch);
        });
        EXPECT_EQ(findchip(), c.expected) << c.name;
    }
}

TEST(FindChip, OnlyReads) {
    SimPc pc;
    pc.start_trace();
    findchip();
    EXPECT_TRUE(pc.trace().empty());
}

namespace {
struct DbsCase {
    const char* name;
    std::optional<uint16_t> bx5001;
    std::optional<int> codepage;
    std::optional<uint8_t> al7a;
    int expected;
    std::vector<std::string> calls;  // the interrupts asked, in order
};

std::vector<std::string> interrupts(const std::vector<std::string>& trace) {
    std::vector<std::string> calls;
    for (const auto& line : trace)
        if (line.starts_with("int ")) calls.push_back(line.substr(0, 14));
    return calls;
}
}  // namespace

TEST(IsDbs, AsksThreeServicesAndStopsAtTheFirstVerdict) {
    const std::string v10 = "int 10 ax=5001", dos = "int 21 ax=6601", v4b = "int 10 ax=4b80",
                      i7a = "int 7a ax=0008";
    const DbsCase cases[] = {
        {"plain DOS", {}, 437, {}, 0, {v10, dos}},
        {"video BIOS says 51h", 0x51, 932, 5, 1, {v10}},
        {"video BIOS answers another BX, code page 932 not asked", 0x50, 932, {}, 0, {v10}},
        {"code page 932", {}, 932, {}, 5, {v10, dos}},
        {"code page 437 ends the probe", {}, 437, 5, 0, {v10, dos}},
        {"other code page, double-byte video service", {}, 850, 5, 3, {v10, dos, v4b, i7a}},
        {"other code page, service answers zero", {}, 850, 0, 0, {v10, dos, v4b, i7a}},
        {"code page query fails", {}, std::nullopt, 1, 3, {v10, dos, v4b, i7a}},
        {"nothing at all", {}, 850, {}, 0, {v10, dos, v4b}},
    };
    for (const DbsCase& c : cases) {
        SimPc pc([&](MachineConfig& m) {
            m.vbios_5001_bx = c.bx5001;
            m.codepage = c.codepage;
            m.vbios_4b80_al = c.al7a;
        });
        pc.start_trace();
        EXPECT_EQ(isdbs(), c.expected) << c.name;
        EXPECT_EQ(interrupts(pc.trace()), c.calls) << c.name;
    }
}
