// Waiting without spinning. A program waits out a delay by reading the time of day in a loop,
// and waits for a key by polling the keyboard status; on the real clock nothing it reads can
// change before the timer's next tick (or a key), so the host sleeps until then instead of
// running the loop flat out.
#pragma once

#include <chrono>

#include "machine/Machine.h"

namespace z7x {

class Pacing {
  public:
    explicit Pacing(Machine& machine) : machine_(machine) {}
    // At a wait of the program: how long to sleep, in milliseconds, when the program spins on
    // the real clock (this wait follows the last one at once); 0 when it does not.
    int sleep_ms() const;
    // The wait is over (after any sleep).
    void woke() { last_ = std::chrono::steady_clock::now(); }

  private:
    Machine& machine_;
    std::chrono::steady_clock::time_point last_{};
};

// Milliseconds until the PC timer's next tick (at least 1).
int ms_to_next_tick();

// The pacing of a run without a terminal (key lines from standard input, or a key script on the
// real clock): it sleeps where the program would spin.
class PacingObserver : public MachineObserver {
  public:
    explicit PacingObserver(Machine& machine) : pacing_(machine) {}
    void on_idle() override;

  private:
    Pacing pacing_;
};

}  // namespace z7x
