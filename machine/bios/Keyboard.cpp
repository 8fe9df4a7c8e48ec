/*
 * Serves BIOS keyboard calls and the console read from one shared one-key buffer. fill() loads it
 * from the source, a status poll leaves the key there, and take() empties it, so a polled key is
 * the next one read. The scan half of an extended key waits in separate state that only the
 * console read uses up.
 */
#include "machine/bios/Keyboard.h"

namespace z7x {

std::optional<uint16_t> QueueKeySource::next_key(bool) {
    if (keys_.empty()) throw KeyScriptExhausted{};
    uint16_t key = keys_.front();
    keys_.pop_front();
    return key;
}

bool Keyboard::fill(bool wait) {
    // A polled key must survive until it is taken; asking the source again would overwrite it.
    if (buffered_) return true;
    // Without a source no key will ever come: the same as an exhausted script.
    if (!source_) throw KeyScriptExhausted{};
    if (wait) machine_.observer().on_idle();
    buffered_ = source_->next_key(wait);
    if (!buffered_ && !wait) machine_.observer().on_idle();
    // A source may return nothing even when told to wait, so idle is reported before each retry.
    while (!buffered_ && wait) {
        machine_.observer().on_idle();
        buffered_ = source_->next_key(true);
    }
    return buffered_.has_value();
}

uint16_t Keyboard::take(KeyRead kind) {
    // Filling first means the observer hears of a key only once one exists, and the dereference
    // below has a value.
    fill(true);
    machine_.observer().before_key(kind);
    uint16_t key = *buffered_;
    buffered_.reset();
    return key;
}

uint16_t Keyboard::bios_read() {
    return take(KeyRead::Bios);
}

std::optional<uint16_t> Keyboard::bios_status() {
    if (!fill(false)) return std::nullopt;
    return buffered_;
}

int Keyboard::getch() {
    if (pending_scan_) {
        machine_.observer().before_key(KeyRead::Getch);
        int scan = *pending_scan_;
        pending_scan_.reset();
        return scan;
    }
    uint16_t key = take(KeyRead::Getch);
    uint8_t ch = key & 0xFF;
    if (ch == 0x00 || ch == 0xE0) {
        // Up, 4800h, gives 0 now and 48h on the next call.
        pending_scan_ = static_cast<uint8_t>(key >> 8);
        return 0;
    }
    return ch;
}

namespace {
// The original keyboard functions report the enhanced keys' E0h prefix as 00h.
uint16_t classic(uint16_t key) {
    // 48E0h becomes 4800h, but 00E0h has no scan code and stays a character.
    return (key & 0xFF) == 0xE0 && (key >> 8) != 0 ? static_cast<uint16_t>(key & 0xFF00) : key;
}
}  // namespace

bool Keyboard::handle_int16(CpuRegs& regs) {
    switch (regs.ax >> 8) {
        case 0x00:
            regs.ax = classic(bios_read());
            break;
        case 0x10:
            regs.ax = bios_read();
            break;
        case 0x01:
        case 0x11:
            if (auto key = bios_status()) {
                regs.ax = (regs.ax >> 8) == 0x01 ? classic(*key) : *key;
                regs.zero = false;
            } else {
                regs.zero = true;
            }
            break;
        case 0x02:
        case 0x12:
            regs.ax = regs.ax & 0xFF00;  // no shift key is held
            break;
        default:
            return false;
    }
    return true;
}

}  // namespace z7x
