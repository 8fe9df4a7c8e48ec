// The host side of the platform boundary: which simulated PC the program's calls reach.
// The program's exit (INT 21h AH=4Ch) throws ProgramExit out of the machine (machine/Machine.h).
#pragma once

#include "machine/Machine.h"

namespace z7x {

// The platform boundary's calls go to this machine from now on (null: none). Without a bound
// machine, port and memory reads give all ones and writes and interrupts do nothing.
void bind_machine(Machine* machine);
Machine* bound_machine();

}  // namespace z7x
