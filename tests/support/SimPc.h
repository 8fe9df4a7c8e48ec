// An in-process simulated PC for unit tests of the program: a Machine with a given
// configuration, bound to the platform boundary, with keys from a queue and a fresh temporary
// drive C: folder. The destructor unbinds the machine and removes the folder.
//
//     #include "tests/support/SimPc.h"
//     using namespace z7x::test;
//
//     TEST(Chip, FindsTheZ7730) {
//         SimPc pc;                               // default board: Z7730, 2 MB
//         EXPECT_EQ(findchip(), 0x20);
//     }
//     TEST(Menu, Walks) {
//         SimPc pc;
//         pc.keys().push({z7x::keys::Down, z7x::keys::Enter, z7x::keys::Esc});
//         ...                                     // program code calling the boundary
//         EXPECT_EQ(pc.text_row(1).substr(0, 5), "Hello");  // row 1 of the 80 x 25 page
//         EXPECT_EQ(pc.attr(1, 1), 0x1F);         // column 1, row 1
//     }
//     TEST(Trace, Ports) {
//         SimPc pc;
//         pc.start_trace();
//         PortOut(0x3CE, 0xFF);
//         EXPECT_EQ(pc.trace(), std::vector<std::string>{"out 3ce ff"});
//     }
//
// When the key queue runs dry the next key wait throws z7x::KeyScriptExhausted; DosExit throws
// z7x::ProgramExit. Configure with a lambda: SimPc pc([](z7x::MachineConfig& c) { ... });
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "machine/board/Board.h"
#include "machine/bios/Keyboard.h"
#include "machine/Machine.h"
#include "machine/bios/VideoBios.h"
#include "platform/PLATFORM.h"
#include "platform/host/HostBinding.h"

namespace z7x::test {

// A software interrupt through the platform boundary, with the registers it returns.
inline INTREGS call_int(int vector, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0,
                        uint16_t dx = 0) {
    INTREGS r{};
    r.ax = ax, r.bx = bx, r.cx = cx, r.dx = dx;
    CallInterrupt(vector, &r);
    return r;
}
inline INTREGS int10(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    return call_int(0x10, ax, bx, cx, dx);
}

class SimPc {
  public:
    SimPc();
    explicit SimPc(const std::function<void(MachineConfig&)>& configure);
    explicit SimPc(MachineConfig config);
    ~SimPc();
    SimPc(const SimPc&) = delete;
    SimPc& operator=(const SimPc&) = delete;

    Machine& machine() { return *machine_; }
    Board& board() { return machine_->board(); }
    VideoBios& bios() { return machine_->bios(); }
    QueueKeySource& keys() { return keys_; }

    // Drive C: (the temporary folder, unless the configuration named one).
    const std::filesystem::path& drive_c() const { return drive_c_; }
    void write_file(const std::string& name, const std::string& bytes);
    std::string read_file(const std::string& name) const;  // empty when missing
    bool file_exists(const std::string& name) const;

    // The text page as the CPU sees it (B800h, B000h in mode 07h), the mode's columns wide
    // (80 in graphics modes).
    std::string text_row(int row) const;   // 1-based; characters as bytes
    uint8_t attr(int col, int row) const;  // 1-based
    uint8_t chr(int col, int row) const;   // 1-based

    // The trace of the program's port accesses and interrupts from now on.
    void start_trace();
    const std::vector<std::string>& trace() const { return *trace_; }
    void clear_trace() { trace_->clear(); }

  private:
    void init(MachineConfig config);
    uint32_t cell_address(int col, int row) const;

    std::filesystem::path drive_c_;
    bool own_drive_ = false;
    QueueKeySource keys_;
    std::unique_ptr<Machine> machine_;
    std::shared_ptr<std::vector<std::string>> trace_ = std::make_shared<std::vector<std::string>>();
};

}  // namespace z7x::test
