// The board: port decoding, the raw register view, power-on and faults. The register blocks
// live in their own files (Sequencer, Crtc, GraphicsController, AttributeController, Dac,
// GraphicsEngine), the chip's additions in ChipExtensions, memory in VideoMemory, the option
// ROM in Rom.
#include "machine/board/Board.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "machine/board/RegisterBits.h"

namespace z7x {

namespace {

// 512 KB, 1, 2 or 4 MB; any other size is rounded up to the next of these (4 MB at most).
uint32_t valid_vram_size(uint32_t bytes) {
    uint32_t size = 512u << 10;
    while (size < bytes && size < (4u << 20)) size <<= 1;
    return size;
}

}  // namespace

Board::Board(const BoardConfig& config)
    : chip_(config.chip),
      vram_(valid_vram_size(config.vram_bytes)),
      misc_(make_misc_output()),
      seq_(make_sequencer()),
      crtc_(make_crtc()),
      gc_(make_graphics_controller()),
      attr_(make_attribute_controller()) {
    if (config.no_rom) {
        rom_.assign(rom_size(), 0xFF);
        rom_mapped_ = false;
    } else if (!config.rom_image.empty()) {
        // A replacement image: a shorter one is padded with FFh, a longer one cut at 32 KB.
        rom_ = config.rom_image;
        rom_.resize(rom_size(), 0xFF);
    } else {
        rom_ = own_rom(chip_);
    }
    plane_size_ = vram_size() / 4;
    chip_power_on(vram_size());
    vga_power_on();
    apply_faults(config);
    update_memory_map();
}

// What text mode 3 needs beyond the register tables: the 64-colour palette of the EGA-compatible
// entries and the 8x16 font in plane 2, so that a board that no BIOS has touched shows text.
void Board::vga_power_on() {
    for (unsigned i = 0; i < 64; ++i) {
        const auto level = [i](unsigned primary, unsigned secondary) {
            return static_cast<uint8_t>(((i >> primary) & 1) * 0x2A +
                                        ((i >> secondary) & 1) * 0x15);
        };
        dac_[i] = {level(2, 5), level(1, 4), level(0, 3)};
    }
    const uint8_t* font = font_data(16);
    uint8_t* plane_bytes = vram_.writable(0, 4 * 256 * 32);
    for (unsigned c = 0; c < 256; ++c)
        for (unsigned row = 0; row < 16; ++row)
            plane_bytes[4 * (c * 32 + row) + 2] = font[c * 16 + row];
}

void Board::apply_faults(const BoardConfig& config) {
    for (int segment : config.vram_fault_segments)
        if (segment >= 0 && static_cast<uint32_t>(segment) < vram_size() / bank_size())
            vram_fault_segments_ |= uint64_t{1} << segment;
    for (const DacFault& f : config.dac_faults)
        if (f.entry >= 0 && f.entry < 256 && f.component >= 0 && f.component < 3)
            dac_fault_bits_[f.entry][f.component] |= f.bits & 0x3F;
    for (const RegFault& fault : config.reg_faults) {
        if (GeRegisterFile* ge = ge_file(fault.block)) {
            ge->add_fault(fault.index, fault.bits16 ? fault.bits16 : fault.bits);
        } else if (RegisterFile* regs = file(fault.block)) {
            regs->add_fault(fault.block == RegBlock::Misc ? 0 : fault.index, fault.bits);
        }
    }
}

RegisterFile* Board::file(RegBlock block) {
    return const_cast<RegisterFile*>(std::as_const(*this).file(block));
}

const RegisterFile* Board::file(RegBlock block) const {
    switch (block) {
        case RegBlock::Misc:
            return &misc_;
        case RegBlock::Seq:
            return &seq_;
        case RegBlock::Crtc:
            return &crtc_;
        case RegBlock::Gc:
            return &gc_;
        case RegBlock::Attr:
            return &attr_;
        default:
            return nullptr;
    }
}

// ---- Ports -----------------------------------------------------------------------------------

// The CRT controller and input status 1 answer at 3Dxh while Miscellaneous Output bit 0
// (I/O address select) is set, at 3Bxh while it is clear; the other address is not decoded.
bool Board::answers_at(uint16_t port) const {
    const bool colour = misc::ColourIo::test(misc_.get(0));
    return ((port & 0xFFF0) == 0x3D0) == colour;
}

namespace {

// What a byte port of the VGA range (3B0h-3DFh) reads and writes. A port that is in the map but
// reads or writes Nothing is decoded all the same: reads give FFh, writes are ignored.
enum class PortUnit : uint8_t { Nothing, Attr, Seq, Dac, Gc, Crtc, Status, Misc, Zero };

struct PortGroup {
    uint16_t first, last;
    PortUnit read, write;
};

// The port map, the one place that says which port reaches which block, for reads, writes and
// decoding alike. The CRT controller and input status 1 answer at 3Bxh or 3Dxh, whichever
// Miscellaneous Output bit 0 selects (answers_at).
constexpr PortGroup kPortMap[] = {
    {0x3B4, 0x3B5, PortUnit::Crtc, PortUnit::Crtc},
    {0x3BA, 0x3BA, PortUnit::Status, PortUnit::Nothing},
    {0x3C0, 0x3C1, PortUnit::Attr, PortUnit::Attr},
    {0x3C2, 0x3C2, PortUnit::Zero, PortUnit::Misc},  // reads input status 0
    {0x3C3, 0x3C3, PortUnit::Nothing, PortUnit::Nothing},
    {0x3C4, 0x3C5, PortUnit::Seq, PortUnit::Seq},
    {0x3C6, 0x3C9, PortUnit::Dac, PortUnit::Dac},
    {0x3CA, 0x3CA, PortUnit::Zero, PortUnit::Nothing},  // reads feature control
    {0x3CB, 0x3CB, PortUnit::Nothing, PortUnit::Nothing},
    {0x3CC, 0x3CC, PortUnit::Misc, PortUnit::Nothing},
    {0x3CD, 0x3CD, PortUnit::Nothing, PortUnit::Nothing},
    {0x3CE, 0x3CF, PortUnit::Gc, PortUnit::Gc},
    {0x3D4, 0x3D5, PortUnit::Crtc, PortUnit::Crtc},
    {0x3DA, 0x3DA, PortUnit::Status, PortUnit::Nothing},
};

constexpr uint16_t kVgaFirst = 0x3B0, kVgaLast = 0x3DF;

// What one port of the VGA range does, for a lookup per access.
struct PortEntry {
    bool decoded = false;
    bool moves = false;  // answers at 3Bxh or 3Dxh, as Miscellaneous Output bit 0 selects
    PortUnit read = PortUnit::Nothing, write = PortUnit::Nothing;
};

// The map as one entry per port of the VGA range.
struct PortTable {
    PortEntry entry[kVgaLast - kVgaFirst + 1] = {};
    constexpr PortTable() {
        for (const PortGroup& g : kPortMap)
            for (unsigned port = g.first; port <= g.last; ++port)
                entry[port - kVgaFirst] = {
                    true, g.read == PortUnit::Crtc || g.read == PortUnit::Status, g.read, g.write};
    }
};
constexpr PortTable kPorts;

// The entry of `port`: not decoded outside the VGA range.
const PortEntry& port_entry(uint16_t port) {
    static constexpr PortEntry kOutside{};
    const unsigned at = port - kVgaFirst;
    return at < std::size(kPorts.entry) ? kPorts.entry[at] : kOutside;
}

}  // namespace

uint8_t Board::in8(uint16_t port) {
    if (const PortEntry& e = port_entry(port); e.decoded) {
        if (e.moves && !answers_at(port)) return 0xFF;
        switch (e.read) {
            case PortUnit::Attr:
                return attr_in(port);
            case PortUnit::Seq:
                return seq_in(port);
            case PortUnit::Dac:
                return dac_in(port);
            case PortUnit::Gc:
                return gc_in(port);
            case PortUnit::Crtc:
                return crtc_in(port);
            case PortUnit::Status:
                return status_in();
            case PortUnit::Misc:
                return misc_.read(0);
            case PortUnit::Zero:
                return 0x00;
            case PortUnit::Nothing:
                return 0xFF;
        }
    }
    if (is_ge_port(port)) {
        const uint16_t word = ge_in(port & ~1u);
        return static_cast<uint8_t>(port & 1 ? word >> 8 : word);
    }
    return 0xFF;
}

void Board::out8(uint16_t port, uint8_t value) {
    const PortEntry& e = port_entry(port);
    // Byte writes to the graphics engine's word ports have no effect.
    if (!e.decoded || (e.moves && !answers_at(port))) return;
    switch (e.write) {
        case PortUnit::Attr:
            attr_out(port, value);
            return;
        case PortUnit::Seq:
            seq_out(port, value);
            return;
        case PortUnit::Dac:
            dac_out(port, value);
            return;
        case PortUnit::Gc:
            gc_out(port, value);
            return;
        case PortUnit::Crtc:
            crtc_out(port, value);
            return;
        case PortUnit::Misc:
            misc_.write(0, value);
            return;
        case PortUnit::Status:
        case PortUnit::Zero:
        case PortUnit::Nothing:
            return;
    }
}

uint16_t Board::in16(uint16_t port) {
    if (is_ge_port(port) && !(port & 1)) return ge_in(port);
    const uint8_t low = in8(port);
    return static_cast<uint16_t>(low | in8(static_cast<uint16_t>(port + 1)) << 8);
}

// A word to a byte port pair is the low byte on the port and the high byte on the next one:
// index, then data.
void Board::out16(uint16_t port, uint16_t value) {
    if (is_ge_port(port)) {
        if (!(port & 1)) ge_out(port, value);
        return;
    }
    out8(port, static_cast<uint8_t>(value));
    out8(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

bool Board::decodes_port(uint16_t port) const {
    return port_entry(port).decoded || is_ge_port(port);
}

// ---- Raw view --------------------------------------------------------------------------------

std::vector<unsigned> Board::register_indices(RegBlock block) const {
    if (const GeRegisterFile* ge = ge_file(block)) {
        std::vector<unsigned> out(ge->count());
        for (unsigned n = 0; n < ge->count(); ++n) out[n] = n;
        return out;
    }
    return file(block)->indices();
}

uint8_t Board::reg(RegBlock block, unsigned index) const {
    if (const GeRegisterFile* ge = ge_file(block)) return static_cast<uint8_t>(ge->get(index));
    return file(block)->get(block == RegBlock::Misc ? 0 : index);
}

void Board::set_reg(RegBlock block, unsigned index, uint8_t value) {
    if (GeRegisterFile* ge = ge_file(block)) {
        ge->set(index, static_cast<uint16_t>((ge->get(index) & 0xFF00) | value));
        return;
    }
    file(block)->set(block == RegBlock::Misc ? 0 : index, value);
    update_memory_map();
}

uint16_t Board::ge_reg(RegBlock block, unsigned index) const {
    const GeRegisterFile* ge = ge_file(block);
    return ge ? ge->get(index) : 0;
}

void Board::set_ge_reg(RegBlock block, unsigned index, uint16_t value) {
    if (GeRegisterFile* ge = ge_file(block)) ge->set(index, value);
}

}  // namespace z7x
