// The simulated PC: memory map, port routing, interrupt dispatch and the trace.
#include "machine/Machine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "machine/bios/TickCount.h"
#include "machine/dos/Dos.h"
#include "machine/bios/Keyboard.h"
#include "machine/bios/VideoBios.h"

namespace z7x {

namespace {

// One trace line, built in place.
class TraceLine {
  public:
    TraceLine& text(std::string_view t) {
        const size_t n = std::min(t.size(), sizeof buf_ - len_);
        std::memcpy(buf_ + len_, t.data(), n);
        len_ += n;
        return *this;
    }
    // Lower-case hexadecimal with at least `digits` digits.
    TraceLine& hex(unsigned value, int digits) {
        char digits_buf[8];
        int n = 0;
        do {
            digits_buf[n++] = "0123456789abcdef"[value & 0xF];
            value >>= 4;
        } while ((value != 0 || n < digits) && n < 8);
        while (n > 0 && len_ < sizeof buf_) buf_[len_++] = digits_buf[--n];
        return *this;
    }
    std::string_view view() const { return {buf_, len_}; }

  private:
    char buf_[96];
    size_t len_ = 0;
};

// The run's limit of host time (--limit): a deadline on the host's steady clock. The program's
// port accesses, interrupts and clock reads are counted and the clock read at one in
// kCallsPerLook of them, which no run notices; the emulated processor, which can loop without
// making any of them, runs for the time left and then asks.
class RunLimit {
  public:
    using Clock = std::chrono::steady_clock;

    // From now on, `seconds` of host time; 0: no limit.
    void set(uint32_t seconds) {
        seconds_ = seconds;
        deadline_.reset();
        if (seconds) deadline_ = Clock::now() + std::chrono::seconds(seconds);
        countdown_ = kCallsPerLook;
    }

    // Counts one call of the program: true when it is one that looks and the limit has passed.
    bool due() {
        if (!deadline_ || --countdown_ > 0) return false;
        countdown_ = kCallsPerLook;
        return passed();
    }
    bool passed() const { return deadline_ && Clock::now() >= *deadline_; }

    // Microseconds left before the deadline, at least 1; 0 when there is no limit.
    uint64_t microseconds_left() const {
        if (!deadline_) return 0;
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(*deadline_ - Clock::now());
        return left.count() > 0 ? static_cast<uint64_t>(left.count()) : 1;
    }

    // The one line that says why the run stopped.
    std::string message() const {
        return "the PC stopped: the run reached its --limit of " + std::to_string(seconds_) +
               (seconds_ == 1 ? " second" : " seconds") + " of host time";
    }

  private:
    static constexpr int kCallsPerLook = 256;
    uint32_t seconds_ = 0;
    std::optional<Clock::time_point> deadline_;
    int countdown_ = kCallsPerLook;
};

}  // namespace

struct Machine::Impl {
    explicit Impl(Machine& machine, const MachineConfig& c)
        : config(c),
          board(c.board),
          ram(kConventionalBytes),
          bios(machine),
          dos(machine, c.drive_c, c.codepage),
          keyboard(machine),
          clock(c.virtual_clock) {}

    MachineConfig config;
    Board board;
    std::vector<uint8_t> ram;
    VideoBios bios;
    Dos dos;
    Keyboard keyboard;
    TickCount clock;
    MachineObserver null_observer;
    MachineObserver* observer = &null_observer;
    std::function<void(std::string_view)> trace;
    bool tracing = false;
    bool in_clock_run = false;  // the last thing the program did was read the clock
    bool interrupts_enabled = true;
    int heap_allocations = 0;
    int file_calls = 0;  // DOS file calls so far, for the power failure and the drive fault

    // Counts a DOS file call and applies the power failure or the drive fault that falls on it:
    // throws MachineStopped when the power fails; true when the call fails (carry set, the DOS
    // error in AX) and is not to be served.
    bool cut_file_call(CpuRegs& regs);

    RunLimit limit;

    // One call of the program, counted against the run's limit.
    void count_call() {
        if (limit.due()) throw MachineStopped{limit.message()};
    }

    // Trace lines are formatted by hand, not with printf: a run may trace millions of port
    // accesses. "op port value": the port in lower-case hexadecimal, the value in `digits`.
    void emit(std::string_view op, unsigned port, unsigned value, int digits) {
        TraceLine line;
        line.text(op).hex(port, 1).text(" ").hex(value, digits);
        trace(line.view());
    }
    void emit_interrupt(int vector, const CpuRegs& in, bool served) {
        TraceLine line;
        line.text("int ").hex(unsigned(vector) & 0xFF, 2);
        line.text(" ax=").hex(in.ax, 4).text(" bx=").hex(in.bx, 4);
        line.text(" cx=").hex(in.cx, 4).text(" dx=").hex(in.dx, 4);
        if (!served) line.text(" (not served)");
        trace(line.view());
    }
    void store_ticks(uint32_t ticks) {
        for (int i = 0; i < 4; ++i) ram[kBdaTicks + i] = static_cast<uint8_t>(ticks >> (8 * i));
    }
    bool handle_int1a(Machine& machine, CpuRegs& regs);
};

namespace {
std::string hex_byte(uint8_t value) {
    const char digits[] = "0123456789ABCDEF";
    return {digits[value >> 4], digits[value & 0xF]};
}

// The calls that read the clock: a run of them is one timed pause.
bool reads_clock(int vector, const CpuRegs& regs) {
    return (vector == 0x21 && (regs.ax >> 8) == 0x2C) || (vector == 0x1A && (regs.ax >> 8) == 0x00);
}
}  // namespace

namespace {
// The DOS functions that work on files (by handle or by name): what a power failure or a failing
// drive interrupts.
bool is_file_call(uint8_t function) {
    return (function >= 0x3C && function <= 0x43) || function == 0x56;
}

// The DOS error a failing drive gives for a call.
uint16_t drive_error(uint8_t function) {
    switch (function) {
        case 0x3F:
            return doserr::kReadFault;
        case 0x40:
            return doserr::kWriteFault;
        default:
            return doserr::kGeneralFailure;
    }
}
}  // namespace

bool Machine::Impl::cut_file_call(CpuRegs& regs) {
    const uint8_t function = hi(regs.ax);
    if (!is_file_call(function)) return false;
    ++file_calls;
    if (file_calls == config.dos_fault_at) {
        regs.ax = drive_error(function);
        regs.carry = true;
        return true;
    }
    if (file_calls != config.power_off_at) return false;
    std::string what = "function " + hex_byte(function) + "h";
    if (function == 0x40 && regs.cx > 1) {
        // The power fails in the middle of the write: the first half of it is on the drive.
        const uint16_t asked = regs.cx;
        regs.cx = static_cast<uint16_t>(asked / 2);
        dos.handle_int21(regs);
        what +=
            ", " + std::to_string(asked / 2) + " of " + std::to_string(asked) + " bytes written";
    }
    throw MachineStopped{"the PC lost power at DOS file call " + std::to_string(file_calls) + " (" +
                         what + ")"};
}

// The BIOS time services: AH=00h reads the tick count (CX:DX) and the midnight flag (AL).
bool Machine::Impl::handle_int1a(Machine& machine, CpuRegs& regs) {
    if ((regs.ax >> 8) != 0x00) return false;
    uint32_t ticks = machine.read_tick_count();
    regs.cx = static_cast<uint16_t>(ticks >> 16);
    regs.dx = static_cast<uint16_t>(ticks);
    regs.ax = ram[kBdaMidnight];
    ram[kBdaMidnight] = 0;
    return true;
}

Machine::Machine(const MachineConfig& config)
    : impl_(std::make_unique<Impl>(*this, config)), board_(&impl_->board), ram_(impl_->ram.data()) {
    impl_->bios.power_on();
    impl_->dos.power_on();
    impl_->store_ticks(impl_->clock.now());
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
TickCount& Machine::clock() {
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
    impl_->count_call();
    impl_->in_clock_run = false;
    uint8_t v = impl_->board.in8(port);
    if (impl_->tracing) impl_->emit("in ", port, v, 2);
    return v;
}

void Machine::out8(uint16_t port, uint8_t value) {
    impl_->count_call();
    impl_->in_clock_run = false;
    if (impl_->tracing) impl_->emit("out ", port, value, 2);
    impl_->board.out8(port, value);
}

uint16_t Machine::in16(uint16_t port) {
    impl_->count_call();
    impl_->in_clock_run = false;
    uint16_t v = impl_->board.in16(port);
    if (impl_->tracing) impl_->emit("inw ", port, v, 4);
    return v;
}

void Machine::out16(uint16_t port, uint16_t value) {
    impl_->count_call();
    impl_->in_clock_run = false;
    if (impl_->tracing) impl_->emit("outw ", port, value, 4);
    impl_->board.out16(port, value);
}

void Machine::write_block(uint32_t linear, const uint8_t* bytes, size_t count) {
    linear &= 0xFFFFF;
    if (linear + count <= kConventionalBytes) {
        std::memcpy(ram_ + linear, bytes, count);
    } else if (Board::decodes_memory(linear) && Board::decodes_memory(linear + count - 1)) {
        board_->mem_write_block(linear, bytes, count);
    } else {
        for (size_t i = 0; i < count; ++i) write8(linear + static_cast<uint32_t>(i), bytes[i]);
    }
}

void Machine::read_block(uint32_t linear, uint8_t* bytes, size_t count) {
    linear &= 0xFFFFF;
    if (linear + count <= kConventionalBytes) {
        std::memcpy(bytes, ram_ + linear, count);
    } else if (Board::decodes_memory(linear) && Board::decodes_memory(linear + count - 1)) {
        board_->mem_read_block(linear, bytes, count);
    } else {
        for (size_t i = 0; i < count; ++i) bytes[i] = read8(linear + static_cast<uint32_t>(i));
    }
}

bool Machine::interrupt(int vector, CpuRegs& regs) {
    impl_->count_call();
    if (!reads_clock(vector, regs)) impl_->in_clock_run = false;
    const CpuRegs in = regs;
    bool served = false;
    try {
        switch (vector) {
            case 0x10:
                served = impl_->bios.handle_int10(regs);
                break;
            case 0x16:
                served = impl_->keyboard.handle_int16(regs);
                break;
            case 0x1A:
                served = impl_->handle_int1a(*this, regs);
                break;
            case 0x20:  // DOS's program end
            case 0x27:  // the end that keeps a part resident: nothing stays on this PC
                throw ProgramExit{0};
            case 0x21:
                served = impl_->cut_file_call(regs) || impl_->dos.handle_int21(regs);
                break;
            case 0x7A:
                served = impl_->bios.handle_int7a(regs);
                break;
            default:
                break;  // nothing is installed there: the registers come back as they went in
        }
    } catch (...) {
        // The call ended the run (exit, no key left, the PC stopped): it was made all the same.
        if (impl_->tracing) impl_->emit_interrupt(vector, in, true);
        throw;
    }
    if (impl_->tracing) impl_->emit_interrupt(vector, in, served);
    return served;
}

uint32_t Machine::read_tick_count() {
    impl_->count_call();
    if (!impl_->in_clock_run) {
        impl_->in_clock_run = true;
        impl_->observer->on_timed_pause();
    }
    impl_->observer->on_idle();
    TickCount& clock = impl_->clock;
    uint32_t ticks = clock.read_ticks();
    impl_->store_ticks(ticks);
    if (clock.take_midnight()) impl_->ram[kBdaMidnight] = 1;
    if (clock.missed_ticks() > kStalledTicks)
        throw MachineStopped{
            "the PC stopped: the program polls the clock with interrupts disabled, where the "
            "clock cannot advance"};
    return ticks;
}

TimeOfDay Machine::time_of_day() {
    return TickCount::from_ticks(read_tick_count());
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

void Machine::set_time_limit(uint32_t seconds) {
    impl_->limit.set(seconds);
}
void Machine::check_time_limit() {
    if (impl_->limit.passed()) throw MachineStopped{impl_->limit.message()};
}
uint64_t Machine::time_limit_left_us() const {
    return impl_->limit.microseconds_left();
}

bool Machine::interrupts_enabled() const {
    return impl_->interrupts_enabled;
}
void Machine::set_interrupts_enabled(bool enabled) {
    impl_->in_clock_run = false;
    impl_->interrupts_enabled = enabled;
    impl_->clock.set_interrupts_enabled(enabled);
    // The count as the timer left it: standing still from the CLI, moved on at the STI.
    if (enabled) impl_->store_ticks(impl_->clock.now());
    trace_line(enabled ? "sti" : "cli");
}

}  // namespace z7x
