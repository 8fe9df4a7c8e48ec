#include "machine/Clock.h"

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
}  // namespace

TimeOfDay Clock::from_ms(int64_t ms) {
    ms %= kDayMs;
    if (ms < 0) ms += kDayMs;
    TimeOfDay t;
    t.hour = static_cast<int>(ms / 3600000);
    t.minute = static_cast<int>(ms / 60000 % 60);
    t.second = static_cast<int>(ms / 1000 % 60);
    t.hundredths = static_cast<int>(ms / 10 % 100);
    return t;
}

TimeOfDay Clock::read() {
    if (!virtual_) return from_ms(host_ms_since_midnight());
    TimeOfDay t = from_ms(now_ms_);
    now_ms_ = (now_ms_ + kTickMs) % kDayMs;
    return t;
}

}  // namespace z7x
