// The host side of the platform boundary: which simulated PC the program's calls reach, and
// how the program's own exit leaves it.
#pragma once

#include "machine/Machine.h"

namespace z7x {

// Thrown by DosExit: the program ends at once with this status. The runner catches it.
struct ProgramExit {
    int status;
};

// The platform boundary's calls go to this machine from now on (null: none).
void bind_machine(Machine* machine);
Machine* bound_machine();

}  // namespace z7x
