#include "machine/bios/TickCount.h"

#include <chrono>
#include <ctime>

namespace z7x {

namespace {
constexpr int64_t kDayMs = 24LL * 3600 * 1000;

int64_t host_ms_since_midnight() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    int64_t ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    return ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * 1000 + ms;
}

// The first tick at or after a time of day.
int64_t ms_to_ticks(int64_t ms) {
    return (ms * TickCount::kTimerHz + 65536 * 1000 - 1) / (65536 * 1000);
}
}  // namespace

TickCount::TickCount(bool virtual_time, int64_t start_ms) : virtual_(virtual_time) {
    set_virtual_ms(start_ms);
}

void TickCount::set_virtual_ms(int64_t ms) {
    ms %= kDayMs;
    if (ms < 0) ms += kDayMs;
    ticks_ = ms_to_ticks(ms) % kTicksPerDay;
}

TimeOfDay TickCount::from_ms(int64_t ms) {
    ms %= kDayMs;
    if (ms < 0) ms += kDayMs;
    TimeOfDay t;
    t.hour = static_cast<int>(ms / 3600000);
    t.minute = static_cast<int>(ms / 60000 % 60);
    t.second = static_cast<int>(ms / 1000 % 60);
    t.hundredths = static_cast<int>(ms / 10 % 100);
    return t;
}

int64_t TickCount::host_ticks() const {
    return host_ms_since_midnight() * kTimerHz / (65536 * 1000);
}

uint32_t TickCount::now() const {
    if (virtual_) return static_cast<uint32_t>(ticks_);
    int64_t host = enabled_ ? host_ticks() : frozen_at_;
    int64_t w = (host - lost_) % kTicksPerDay;
    return static_cast<uint32_t>(w < 0 ? w + kTicksPerDay : w);
}

uint32_t TickCount::read_ticks() {
    if (virtual_) {
        int64_t now = ticks_;
        if (enabled_) {
            if (++ticks_ >= kTicksPerDay) {
                ticks_ = 0;
                midnight_ = true;
            }
        } else {
            ++missed_;
        }
        return static_cast<uint32_t>(now);
    }
    // The real clock: the host's time less what the timer did not count. Standing still while
    // interrupts are off, it resumes from there at the STI.
    return now();
}

bool TickCount::take_midnight() {
    bool passed = midnight_;
    midnight_ = false;
    return passed;
}

void TickCount::set_interrupts_enabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!enabled) {
        frozen_at_ = virtual_ ? ticks_ : host_ticks();
        missed_ = 0;
        return;
    }
    // A timer interrupt that came while interrupts were off is taken at the STI: one tick of
    // those missed is counted, the others are lost.
    if (virtual_) {
        if (missed_ > 0) ticks_ = (ticks_ + 1) % kTicksPerDay;
    } else {
        int64_t missed = host_ticks() - frozen_at_;
        if (missed > 1) lost_ += missed - 1;
    }
    missed_ = 0;
}

int64_t TickCount::missed_ticks() const {
    if (enabled_) return 0;
    return virtual_ ? missed_ : host_ticks() - frozen_at_;
}

}  // namespace z7x
