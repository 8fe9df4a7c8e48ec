// The board's 32 KB option ROM at C000h: the option-ROM header, a PCI data structure naming
// the chip, an identification text and the three code page 437 fonts.
#include <cstring>

#include "machine/board/Board.h"
#include "machine/board/FontData.h"

namespace z7x {

namespace {

constexpr uint16_t kPciDataOffset = 0x0040;
constexpr uint16_t kIdTextOffset = 0x0060;
constexpr uint16_t kFont8x16Offset = 0x1000;  // 4096 bytes
constexpr uint16_t kFont8x14Offset = 0x2000;  // 3584 bytes
constexpr uint16_t kFont8x8Offset = 0x3000;   // 2048 bytes
constexpr uint16_t kVendor = 0x1E6D;

void put16(std::vector<uint8_t>& rom, unsigned at, uint16_t value) {
    rom[at] = static_cast<uint8_t>(value);
    rom[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

const uint8_t* Board::font_data(int height) {
    switch (height) {
        case 8:
            return kFont8x8;
        case 14:
            return kFont8x14;
        case 16:
            return kFont8x16;
    }
    return nullptr;
}

uint16_t Board::font_offset(int height) const {
    switch (height) {
        case 8:
            return kFont8x8Offset;
        case 14:
            return kFont8x14Offset;
        case 16:
            return kFont8x16Offset;
    }
    return 0;
}

std::vector<uint8_t> Board::own_rom(ChipModel chip) {
    std::vector<uint8_t> rom(rom_size(), 0x00);
    const unsigned blocks = rom_size() / 512;
    rom[0] = 0x55, rom[1] = 0xAA;
    rom[2] = static_cast<uint8_t>(blocks);
    rom[3] = 0xCB;  // the initialisation entry point: a far return
    put16(rom, 0x18, kPciDataOffset);

    // PCI data structure.
    const unsigned p = kPciDataOffset;
    std::memcpy(&rom[p], "PCIR", 4);
    put16(rom, p + 0x04, kVendor);
    put16(rom, p + 0x06, chip == ChipModel::Z7730 ? 0x7730 : 0x7710);
    put16(rom, p + 0x0A, 0x18);  // structure length
    rom[p + 0x0C] = 0;           // structure revision
    rom[p + 0x0D] = 0x00;        // class code: VGA-compatible display controller
    rom[p + 0x0E] = 0x00;
    rom[p + 0x0F] = 0x03;
    put16(rom, p + 0x10, static_cast<uint16_t>(blocks));  // image length in 512-byte units
    rom[p + 0x14] = 0x00;                                 // code type: PC-AT compatible
    rom[p + 0x15] = 0x80;                                 // last image

    const char* id =
        chip == ChipModel::Z7730 ? "Z7730 simulated video BIOS" : "Z7710 simulated video BIOS";
    std::memcpy(&rom[kIdTextOffset], id, std::strlen(id));

    std::memcpy(&rom[kFont8x16Offset], kFont8x16, sizeof kFont8x16);
    std::memcpy(&rom[kFont8x14Offset], kFont8x14, sizeof kFont8x14);
    std::memcpy(&rom[kFont8x8Offset], kFont8x8, sizeof kFont8x8);

    // The last byte makes the bytes of the image sum to 0 modulo 256, as an option ROM's must.
    unsigned sum = 0;
    for (uint8_t byte : rom) sum += byte;
    rom[rom_size() - 1] = static_cast<uint8_t>(-sum);
    return rom;
}

}  // namespace z7x
