// A block of 8-bit indexed registers described by a table: per index, which bits exist, which
// the CPU cannot change, which lock guards it and its power-on value. The board's port handlers
// decide whether a lock is closed; the file only stores and masks.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace z7x {

// What guards a register against the CPU.
enum class Lock : uint8_t {
    None,
    CrtcProtect,   // CRTC 11h bit 7 set: writes ignored, except the `lock_keep` bits
    CrtcExtended,  // CRTC FFh bit 0 clear: reads 00h, writes ignored
    GcExtended,    // GC FFh low two bits not both set: reads 00h, writes ignored
};

// One row of a register table; `first`..`last` share the row (a range of plain registers).
struct RegDef {
    unsigned first, last;
    uint8_t implemented;  // bits that exist; the others read 0
    uint8_t read_only;    // bits the CPU cannot change (the board may)
    Lock lock;
    uint8_t lock_keep;  // bits still writable while a CrtcProtect lock is closed
    uint8_t power_on;
};

class RegisterFile {
  public:
    RegisterFile(std::initializer_list<RegDef> rows) {
        for (const RegDef& row : rows)
            for (unsigned i = row.first; i <= row.last; ++i) {
                def_[i] = row;
                exists_.set(i);
                value_[i] = row.power_on & row.implemented;
            }
    }

    bool has(unsigned index) const { return index < 256 && exists_.test(index); }
    const RegDef& def(unsigned index) const { return def_[index & 0xFF]; }
    std::vector<unsigned> indices() const {
        std::vector<unsigned> out;
        for (unsigned i = 0; i < 256; ++i)
            if (exists_.test(i)) out.push_back(i);
        return out;
    }

    // Raw view: what the register holds, no lock, no fault. An index the block does not have
    // holds 0 and has no bit that exists, so the hot paths below need not look it up.
    uint8_t get(unsigned index) const { return index < 256 ? value_[index] : 0; }
    void set(unsigned index, uint8_t value) {
        if (has(index)) value_[index] = value & def_[index].implemented;
    }

    // CPU write of the bits in `writable` (the caller removes what a closed lock protects).
    void write(unsigned index, uint8_t value, uint8_t writable = 0xFF) {
        if (index >= 256) return;
        const uint8_t bits = writable & def_[index].implemented & ~def_[index].read_only;
        value_[index] = (value_[index] & ~bits) | (value & bits);
    }
    // CPU read: the value with the bits of a broken register inverted.
    uint8_t read(unsigned index) const {
        return has(index) ? static_cast<uint8_t>(value_[index] ^ fault_[index]) : 0;
    }

    void add_fault(unsigned index, uint8_t bits) {
        if (index < 256) fault_[index] ^= bits;
    }

  private:
    std::array<RegDef, 256> def_{};
    std::bitset<256> exists_;
    std::array<uint8_t, 256> value_{};
    std::array<uint8_t, 256> fault_{};
};

// The graphics engine's 16-bit registers. Indexed ports keep the register number in the top
// four bits of the word: a write selects register (word >> 12) and stores the word; a read
// returns the stored word of the register selected last.
class GeRegisterFile {
  public:
    explicit GeRegisterFile(unsigned count, bool indexed) : count_(count), indexed_(indexed) {}

    unsigned count() const { return count_; }
    uint16_t get(unsigned n) const { return n < count_ ? value_[n] : 0; }
    void set(unsigned n, uint16_t value) {
        if (n < count_) value_[n] = value;
    }
    void write(uint16_t word) {
        const unsigned n = indexed_ ? word >> 12 : 0;
        if (n >= count_) return;  // no such register: nothing selected, nothing stored
        selected_ = n;
        value_[n] = word;
    }
    uint16_t read() const { return value_[selected_] ^ fault_[selected_]; }
    void add_fault(unsigned n, uint16_t bits) {
        if (n < count_) fault_[n] ^= bits;
    }

  private:
    unsigned count_;
    bool indexed_;
    unsigned selected_ = 0;
    std::array<uint16_t, 16> value_{};
    std::array<uint16_t, 16> fault_{};
};

// The tables of the blocks (one file each).
RegisterFile make_sequencer();
RegisterFile make_crtc();
RegisterFile make_graphics_controller();
RegisterFile make_attribute_controller();
RegisterFile make_misc_output();

}  // namespace z7x
