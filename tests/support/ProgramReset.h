// The program's state as loaded, for tests that run its entry points many times in one process
// (the same reset the host's boot runs use).
#pragma once

#include "shell/MMODE.h"

namespace z7x::test {

inline void reset_program_state() {
    ResetProgram();
}

}  // namespace z7x::test
