// Sleeping where the program would spin. See Pacing.h.
#include "frontend/Pacing.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "machine/bios/TickCount.h"

namespace z7x {

namespace {
// Two waits closer than this are a program spinning on the clock or the keyboard status.
constexpr auto kSpinGap = std::chrono::milliseconds(1);
// The PC's timer tick: 65536 periods of the 1.193182 MHz timer clock.
constexpr double kTickMs = 65536.0 / 1193.182;
}  // namespace

int ms_to_next_tick() {
    using namespace std::chrono;
    const double now = duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
    const double into = std::fmod(now, kTickMs);
    return std::max(1, static_cast<int>(std::ceil(kTickMs - into)));
}

int Pacing::sleep_ms() const {
    if (machine_.clock().is_virtual()) return 0;
    if (std::chrono::steady_clock::now() - last_ >= kSpinGap) return 0;
    return ms_to_next_tick();
}

void PacingObserver::on_idle() {
    if (int ms = pacing_.sleep_ms()) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    pacing_.woke();
}

}  // namespace z7x
