// The DOS program loader over arbitrary files: parsed as an MZ .EXE or a .COM and, when DOS
// would take it, loaded into a PC's conventional memory with an arbitrary command tail. Whatever
// the header says, the program lies inside conventional memory above DOS's first block, its
// start registers point into what was loaded, and the memory chain that the loader leaves is
// one that DOS can walk.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "machine/Machine.h"
#include "machine/dos/Dos.h"
#include "machine/dos/Executable.h"
#include "machine/dos/ProgramLoader.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace z7x;
    static Machine* machine = [] {
        MachineConfig config;
        config.board.vram_bytes = 512u << 10;
        return new Machine(config);
    }();
    // The first byte is the length of the command tail, taken from the end of the input.
    if (size == 0) return 0;
    const size_t tail_bytes = std::min<size_t>(data[0], size - 1);
    const std::vector<uint8_t> file(data + 1, data + size - tail_bytes);
    const std::string word(reinterpret_cast<const char*>(data + size - tail_bytes), tail_bytes);

    auto parsed = parse_executable(file);
    if (parsed.index() != 0) return 0;
    const Executable& program = std::get<Executable>(parsed);
    check(program.exe || program.image.size() <= kMaxComBytes);
    auto tail = command_tail({word});
    const std::string tail_text = tail.index() == 0 ? std::get<0>(tail) : std::string();
    // Below DOS's first block lie the interrupt vectors and the BIOS's data: the loader leaves
    // them alone.
    const std::vector<uint8_t>& ram = machine->conventional_memory();
    const uint32_t low = real_address(Dos::kFirstProgramSegment - 1, 0);
    const std::vector<uint8_t> below(ram.begin(), ram.begin() + low);
    auto loaded = load_program(*machine, program, "C:\\PROG.EXE", tail_text);
    check(std::equal(below.begin(), below.end(), ram.begin()));
    if (loaded.index() != 0) return 0;
    const ProgramStart& s = std::get<ProgramStart>(loaded);

    check(s.psp >= Dos::kFirstProgramSegment && s.psp < Dos::kMemoryTop);
    check(s.image >= real_address(s.psp, 0x100));
    check(s.image + s.image_bytes <= Machine::kConventionalBytes);
    check(s.image_bytes == program.image.size());
    if (!s.exe) check(s.cs == s.psp && s.ip == 0x100 && s.ss == s.psp);
    // The program's own block and the free rest: DOS finds its way through them.
    CpuRegs regs;
    regs.ax = 0x4800;
    regs.bx = 0xFFFF;
    machine->interrupt(0x21, regs);
    check(regs.carry && regs.ax == 0x0008);
    return 0;
}
