// The program's state as loaded, for tests that run its entry points many times in one process
// (the same reset the host's boot runs use).
#pragma once

#include "frontend/ProgramReset.h"

namespace z7x::test {

using z7x::reset_program_state;

}  // namespace z7x::test
