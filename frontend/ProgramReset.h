// Puts the program's own state back to how it is when the program loads, so that the program can
// run many times in one process: the boot runs of --boot before the program's own run, and the
// in-process tests and fuzz targets. The menu tree unlinked, the Information text empty, the
// refresh listing without marks, the timing-table cache empty, the start-up globals at their load
// values.
#pragma once

namespace z7x {

void reset_program_state();

}  // namespace z7x
