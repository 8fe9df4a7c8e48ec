// The host side of the platform boundary: which simulated PC the program's calls reach, and
// how the program's own exit leaves it.
#pragma once

#include "machine/Machine.h"

namespace z7x {

// DosExit throws ProgramExit (machine/Machine.h): the program ends at once with that status.

// The platform boundary's calls go to this machine from now on (null: none). Without a bound
// machine, port and memory reads give FFh, writes do nothing, key reads throw
// KeyScriptExhausted and files cannot be opened.
void bind_machine(Machine* machine);
Machine* bound_machine();

// Frees every heap block the program still holds: after a run that ended in the middle
// (DosExit, KeyScriptExhausted), whose blocks the program never got to free.
void release_program_heap();

// The attribute of the console's direct string write (07h after binding a machine).
void set_console_attribute(uint8_t attr);

}  // namespace z7x
