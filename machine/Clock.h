// The time of day: virtual (advances only when read, so delays end at once but count
// correctly) or the host's real time.
#pragma once

#include <cstdint>

namespace z7x {

struct TimeOfDay {
    int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class Clock {
  public:
    // Each read of the virtual clock moves it on by one BIOS timer tick (about 55 ms).
    static constexpr int64_t kTickMs = 55;

    explicit Clock(bool virtual_time, int64_t start_ms = 12 * 3600 * 1000)
        : virtual_(virtual_time), now_ms_(start_ms) {}

    TimeOfDay read();
    bool is_virtual() const { return virtual_; }
    // Milliseconds since midnight of the virtual clock (the next read returns this).
    int64_t virtual_ms() const { return now_ms_; }
    void set_virtual_ms(int64_t ms) { now_ms_ = ms; }

    static TimeOfDay from_ms(int64_t ms_since_midnight);

  private:
    bool virtual_;
    int64_t now_ms_;
};

}  // namespace z7x
