// The emulated 386 of the simulated PC: runs a loaded DOS program in real mode on the Unicorn
// engine. Conventional memory is the machine's own (the simulated DOS and BIOS read what the
// program wrote), the adapter's windows and ROM are the board, ports are the machine's traced
// port accesses, and INT 10h, 16h, 1Ah, 21h and 7Ah are the machine's services.
#pragma once

#include <cstdint>
#include <memory>

#include "machine/dos/ProgramLoader.h"

namespace z7x {

class Machine;

class Processor {
  public:
    // How conventional memory is mapped into the engine. Both are the machine's memory itself.
    enum class Layout {
        // Every page is plain memory; an .EXE's data segment is not executable until the
        // processor executes from it. Every store to plain memory takes this engine's slow path.
        AllPlain,
        // An .EXE's data segment (stack, variables, heap) is one region of access callbacks,
        // whose stores cost less than half a store to plain memory in this engine and whose
        // loads cost as much as its stores (a word-store loop: 660 host instructions an
        // iteration against 1,480); the rest is plain memory. A page executed from becomes plain.
        // The faster for Z7X.EXE once its string moves are done whole (AUTOTEST of a Z7730
        // with 4 MB: 1.87 G against 2.52 G host instructions of the whole process).
        DataByCallbacks,
    };

    // Sets up the interrupt vector table and the system BIOS area of the machine's memory.
    explicit Processor(Machine& machine, Layout layout = Layout::DataByCallbacks);
    ~Processor();
    Processor(const Processor&) = delete;
    Processor& operator=(const Processor&) = delete;

    // Runs the program from its start registers until it ends. What ends a run of the machine
    // (the program's exit, a key script that ran out, a stopped clock) passes through as the
    // machine threw it; a fault of the processor throws MachineStopped, naming CS:IP.
    void run(const ProgramStart& start);

    // The segment of the system BIOS, where the vectors of the machine's interrupts point.
    static constexpr uint16_t kBiosSegment = 0xF000;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace z7x
