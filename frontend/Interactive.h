// The front end for a person: where keys come from and who shows the screen when no key
// script is given. The terminal front end plugs in here (make_interactive_front_end).
#pragma once

#include <memory>

#include "machine/Machine.h"

namespace z7x {

class InteractiveFrontEnd {
  public:
    virtual ~InteractiveFrontEnd() = default;
    virtual KeySource& keys() = 0;
    // Hears every key wait, timed pause and idle moment after the recorder; null for none.
    virtual MachineObserver* observer() { return nullptr; }
    // The run is over (the program ended or no key will come): give the terminal back.
    virtual void finish() {}
};

// The interactive front end for this machine. Until the terminal view is in place, keys are
// read from standard input, one line of key script at a time, and the screen is not shown.
std::unique_ptr<InteractiveFrontEnd> make_interactive_front_end(Machine& machine);

}  // namespace z7x
