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
    // The run is over: give the terminal back. `program_ended` when the program itself ended
    // (not Ctrl+C, not a fault): what it printed stays on the terminal.
    virtual void finish(bool program_ended) { (void)program_ended; }
};

// The interactive front end for this machine: the terminal when standard input and output are
// one (throws TerminalUnusable when it cannot show the screens), else key script lines read
// from standard input with nothing shown.
std::unique_ptr<InteractiveFrontEnd> make_interactive_front_end(Machine& machine);

}  // namespace z7x
