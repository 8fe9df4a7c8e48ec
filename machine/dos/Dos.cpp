// The simulated DOS: the standard handles, what DOS holds in memory at start, and the drive
// faults.
#include "machine/dos/Dos.h"

namespace z7x {

Dos::Dos(Machine& machine, std::filesystem::path drive_c, std::optional<int> codepage)
    : machine_(machine), drive_(std::move(drive_c)), codepage_(codepage) {
    handles_.resize(kHandles);
    handles_[0] = std::make_unique<Handle>(Handle::Console);
    handles_[1] = std::make_unique<Handle>(Handle::Console);
    handles_[2] = std::make_unique<Handle>(Handle::Console);
    handles_[3] = std::make_unique<Handle>(Handle::Aux);
    handles_[4] = std::make_unique<Handle>(Handle::Printer);
}

Dos::~Dos() = default;

void Dos::power_on() {
    // The built-in program is not loaded by DOS: it gets a notional PSP (INT 20h at its start,
    // the top of memory at offset 2, an empty command tail) and a block of its own.
    place_program(kFirstProgramSegment, kBuiltInPspParagraphs);
    uint32_t psp = static_cast<uint32_t>(kFirstProgramSegment) << 4;
    for (uint32_t i = 0; i < 0x100; ++i) machine_.write8(psp + i, 0);
    machine_.write8(psp + 0x00, 0xCD);
    machine_.write8(psp + 0x01, 0x20);
    machine_.write8(psp + 0x02, static_cast<uint8_t>(kMemoryTop));
    machine_.write8(psp + 0x03, static_cast<uint8_t>(kMemoryTop >> 8));
    machine_.write8(psp + 0x81, '\r');
}

void Dos::set_faults(const DriveFaults& faults) {
    faults_ = faults;
    opens_ = 0;
    written_since_faults_ = 0;
}

}  // namespace z7x
