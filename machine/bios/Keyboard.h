// The keyboard: the BIOS keyboard buffer (read and status) and the DOS console read without
// echo, both fed by a KeySource. The observer hears of every key just before it is taken.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>

#include "machine/Machine.h"

namespace z7x {

// BIOS key words (scan code << 8 | character) of the keys the program looks at.
namespace keys {
inline constexpr uint16_t Esc = 0x011B;
inline constexpr uint16_t Enter = 0x1C0D;
inline constexpr uint16_t Home = 0x4700;
inline constexpr uint16_t Up = 0x4800;
inline constexpr uint16_t Left = 0x4B00;
inline constexpr uint16_t Right = 0x4D00;
inline constexpr uint16_t End = 0x4F00;
inline constexpr uint16_t Down = 0x5000;
inline constexpr uint16_t Space = 0x3920;
}  // namespace keys

// Keys from a queue, with key-script semantics: once the queue is empty no key will ever come,
// so any wait or poll on an empty queue throws KeyScriptExhausted.
class QueueKeySource : public KeySource {
  public:
    QueueKeySource() = default;
    QueueKeySource(std::initializer_list<uint16_t> keys) : keys_(keys) {}
    void push(uint16_t key) { keys_.push_back(key); }
    void push(std::initializer_list<uint16_t> keys) { keys_.insert(keys_.end(), keys); }
    size_t size() const { return keys_.size(); }
    void clear() { keys_.clear(); }
    std::optional<uint16_t> next_key(bool wait) override;

  private:
    std::deque<uint16_t> keys_;
};

class Keyboard {
  public:
    explicit Keyboard(Machine& machine) : machine_(machine) {}

    void set_source(KeySource* source) { source_ = source; }

    // INT 16h AH=00h/10h: waits for a key and takes it out of the buffer.
    uint16_t bios_read();
    // INT 16h AH=01h/11h: the key at the head of the buffer, left there; nullopt when none.
    std::optional<uint16_t> bios_status();
    // Console read without echo: the character; an extended key (character 00h or E0h)
    // gives 0 on one call and its scan code on the next.
    int getch();
    // Whether the console read would find a character without waiting (INT 21h AH=06h/0Bh).
    bool getch_ready() { return pending_scan_ || bios_status(); }
    bool handle_int16(CpuRegs& regs);  // false for a function the BIOS does not have

  private:
    // Fills the one-key buffer from the source; with `wait` blocks until there is a key.
    bool fill(bool wait);
    uint16_t take(KeyRead kind);

    Machine& machine_;
    KeySource* source_ = nullptr;
    std::optional<uint16_t> buffered_;     // key seen by a status poll, not taken yet
    std::optional<uint8_t> pending_scan_;  // second half of an extended key for getch
};

}  // namespace z7x
