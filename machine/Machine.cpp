// The simulated PC: memory map, port routing, interrupt dispatch and the trace.
#include "machine/Machine.h"

#include <cstdio>

#include "machine/Clock.h"
#include "machine/Dos.h"
#include "machine/Keyboard.h"
#include "machine/VideoBios.h"

namespace z7x {

struct Machine::Impl {
    explicit Impl(Machine& machine, const MachineConfig& c)
        : config(c),
          board(c.board),
          ram(kConventionalBytes),
          bios(machine),
          dos(c.drive_c, c.codepage),
          keyboard(machine),
          clock(c.virtual_clock) {}

    MachineConfig config;
    Board board;
    std::vector<uint8_t> ram;
    VideoBios bios;
    Dos dos;
    Keyboard keyboard;
    Clock clock;
    MachineObserver null_observer;
    MachineObserver* observer = &null_observer;
    std::function<void(std::string_view)> trace;
    bool tracing = false;
    bool in_clock_run = false;  // the last thing the program did was read the clock
    bool interrupts_enabled = true;
    int heap_allocations = 0;

    void emit(const char* format, unsigned a, unsigned b) {
        char line[64];
        std::snprintf(line, sizeof line, format, a, b);
        trace(line);
    }
};

Machine::Machine(const MachineConfig& config)
    : impl_(std::make_unique<Impl>(*this, config)), board_(&impl_->board), ram_(impl_->ram.data()) {
    impl_->bios.power_on();
}
Machine::~Machine() = default;

Board& Machine::board() {
    return impl_->board;
}
VideoBios& Machine::bios() {
    return impl_->bios;
}
Dos& Machine::dos() {
    return impl_->dos;
}
Keyboard& Machine::keyboard() {
    return impl_->keyboard;
}
Clock& Machine::clock() {
    return impl_->clock;
}
const MachineConfig& Machine::config() const {
    return impl_->config;
}
std::vector<uint8_t>& Machine::conventional_memory() {
    return impl_->ram;
}

void Machine::set_key_source(KeySource* source) {
    impl_->keyboard.set_source(source);
}
void Machine::set_observer(MachineObserver* observer) {
    impl_->observer = observer ? observer : &impl_->null_observer;
}
MachineObserver& Machine::observer() {
    return *impl_->observer;
}

void Machine::set_trace(std::function<void(std::string_view)> sink) {
    impl_->trace = std::move(sink);
    impl_->tracing = static_cast<bool>(impl_->trace);
}
bool Machine::tracing() const {
    return impl_->tracing;
}
void Machine::trace_line(std::string_view line) {
    if (impl_->tracing) impl_->trace(line);
}

uint8_t Machine::in8(uint16_t port) {
    impl_->in_clock_run = false;
    uint8_t v = impl_->board.in8(port);
    if (impl_->tracing) impl_->emit("in %x %02x", port, v);
    return v;
}

void Machine::out8(uint16_t port, uint8_t value) {
    impl_->in_clock_run = false;
    if (impl_->tracing) impl_->emit("out %x %02x", port, value);
    impl_->board.out8(port, value);
}

uint16_t Machine::in16(uint16_t port) {
    impl_->in_clock_run = false;
    uint16_t v = impl_->board.in16(port);
    if (impl_->tracing) impl_->emit("inw %x %04x", port, v);
    return v;
}

void Machine::out16(uint16_t port, uint16_t value) {
    impl_->in_clock_run = false;
    if (impl_->tracing) impl_->emit("outw %x %04x", port, value);
    impl_->board.out16(port, value);
}

void Machine::interrupt(int vector, CpuRegs& regs) {
    impl_->in_clock_run = false;
    if (impl_->tracing) {
        char line[80];
        std::snprintf(line, sizeof line, "int %02x ax=%04x bx=%04x cx=%04x dx=%04x", vector & 0xFF,
                      regs.ax, regs.bx, regs.cx, regs.dx);
        impl_->trace(line);
    }
    switch (vector) {
        case 0x10:
            impl_->bios.handle_int10(regs);
            break;
        case 0x16:
            impl_->keyboard.handle_int16(regs);
            break;
        case 0x21:
            impl_->dos.handle_int21(regs);
            break;
        case 0x7A:
            impl_->bios.handle_int7a(regs);
            break;
        default:
            break;  // nothing is installed there: the registers come back as they went in
    }
}

TimeOfDay Machine::time_of_day() {
    if (!impl_->in_clock_run) {
        impl_->in_clock_run = true;
        impl_->observer->on_timed_pause();
    }
    impl_->observer->on_idle();
    return impl_->clock.read();
}

void Machine::end_clock_run() {
    impl_->in_clock_run = false;
}

bool Machine::take_heap_allocation() {
    ++impl_->heap_allocations;
    return impl_->config.heap_fail_from <= 0 ||
           impl_->heap_allocations < impl_->config.heap_fail_from;
}

void Machine::set_drive_faults(const DriveFaults& faults) {
    impl_->dos.set_faults(faults);
}

bool Machine::interrupts_enabled() const {
    return impl_->interrupts_enabled;
}
void Machine::set_interrupts_enabled(bool enabled) {
    impl_->in_clock_run = false;
    impl_->interrupts_enabled = enabled;
    trace_line(enabled ? "sti" : "cli");
}

}  // namespace z7x
