// The host run: options, the simulated PC, the program, the recorders, the exit status.
#pragma once

namespace z7x {

// Runs z7x with the host's argument vector; returns the process exit status.
int run_host(int argc, char** argv);

}  // namespace z7x
