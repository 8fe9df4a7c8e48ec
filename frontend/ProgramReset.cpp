#include "frontend/ProgramReset.h"

#include "chip/CHIP.h"
#include "modetest/MODETEST.h"
#include "refresh/REFRESH.h"
#include "shell/CATALOG.h"

namespace z7x {

void reset_program_state() {
    // One reset per module that keeps state from one run to the next.
    static void (*const kModuleResets[])(void) = {
        ResetChipState,
        ResetRefreshState,
        ResetModeTestState,
        ResetShellState,
    };
    for (auto reset : kModuleResets) reset();
}

}  // namespace z7x
