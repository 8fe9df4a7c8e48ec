// Placeholder machine: a board and nothing else yet.
#include "machine/Machine.h"

namespace z7x {

struct Machine::Impl {
    MachineConfig config;
    Board board;
    MachineObserver null_observer;
    MachineObserver* observer = &null_observer;
    explicit Impl(const MachineConfig& c) : config(c), board(c.board) {}
};

Machine::Machine(const MachineConfig& config) : impl_(std::make_unique<Impl>(config)) {}
Machine::~Machine() = default;
Board& Machine::board() { return impl_->board; }
const MachineConfig& Machine::config() const { return impl_->config; }
void Machine::set_key_source(KeySource*) {}
void Machine::set_observer(MachineObserver* observer) {
    impl_->observer = observer ? observer : &impl_->null_observer;
}
MachineObserver& Machine::observer() { return *impl_->observer; }
void Machine::set_trace(std::function<void(std::string_view)>) {}
uint8_t Machine::in8(uint16_t port) { return impl_->board.in8(port); }
void Machine::out8(uint16_t port, uint8_t value) { impl_->board.out8(port, value); }
uint16_t Machine::in16(uint16_t port) { return impl_->board.in16(port); }
void Machine::out16(uint16_t port, uint16_t value) { impl_->board.out16(port, value); }
uint8_t Machine::read8(uint32_t) { return 0xFF; }
void Machine::write8(uint32_t, uint8_t) {}
void Machine::interrupt(int, CpuRegs&) {}
void Machine::trace_line(std::string_view) {}

}  // namespace z7x
