// The BIOS tick count: the count of timer interrupts since midnight, kept at 0040:006Ch, which
// the time of day (INT 21h AH=2Ch, INT 1Ah AH=00h) is computed from. The timer interrupt comes
// about 18.2 times a second, but only while the program has interrupts enabled: after a CLI the
// count stands still until the STI.
//
// Virtual time advances by one tick at each read, so that delays end at once but count
// correctly; real time follows the host's clock, less the ticks lost while interrupts were off.
#pragma once

#include <cstdint>

namespace z7x {

struct TimeOfDay {
    int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class TickCount {
  public:
    // Timer input 1,193,180 Hz divided by 65,536: a tick is about 54.9 ms.
    static constexpr int64_t kTimerHz = 1193180;
    static constexpr int64_t kTicksPerDay = 0x1800B0;
    // About one tick, in milliseconds.
    static constexpr int64_t kTickMs = 55;

    explicit TickCount(bool virtual_time, int64_t start_ms = 12 * 3600 * 1000);

    // The tick count as a program reading the clock sees it now. The virtual clock moves on by
    // one tick after each read while interrupts are enabled.
    uint32_t read_ticks();
    // The count as it stands, without reading it (the BIOS data area's copy).
    uint32_t now() const;
    // The time of day of a read (read_ticks as hours, minutes, seconds and hundredths).
    TimeOfDay read() { return from_ticks(read_ticks()); }
    // Whether the count passed midnight since the last call (the BIOS's midnight flag).
    bool take_midnight();

    // CLI and STI: the timer interrupt is taken only while enabled.
    void set_interrupts_enabled(bool enabled);
    // Ticks the timer would have counted since interrupts were disabled (0 while enabled):
    // the reads of the virtual clock, the host's time of the real one.
    int64_t missed_ticks() const;

    bool is_virtual() const { return virtual_; }
    // Milliseconds since midnight of the virtual clock (the next read returns this).
    int64_t virtual_ms() const { return ticks_to_ms(ticks_); }
    void set_virtual_ms(int64_t ms);

    static TimeOfDay from_ms(int64_t ms_since_midnight);
    static TimeOfDay from_ticks(uint32_t ticks) { return from_ms(ticks_to_ms(ticks)); }
    static int64_t ticks_to_ms(int64_t ticks) { return ticks * 65536 * 1000 / kTimerHz; }

  private:
    int64_t host_ticks() const;

    bool virtual_;
    int64_t ticks_ = 0;  // virtual: the count; real: unused
    int64_t lost_ = 0;   // real: ticks not counted because interrupts were off
    bool enabled_ = true;
    int64_t frozen_at_ = 0;  // real: host ticks at the CLI; virtual: the count at the CLI
    int64_t missed_ = 0;     // virtual: reads since the CLI
    bool midnight_ = false;
};

}  // namespace z7x
