// Puts the program's own state back to how it is when the program loads, so that the program can
// run many times in one process: the boot runs of --boot before the program's own run, and the
// in-process tests and fuzz targets. Each module that keeps state has its own reset: the chip's
// start-up facts, timing-table cache and cursor flag; the refresh listing's marks and the start-up
// file edit's message; the mode tests' run flags; the shell's menu tree, the diagnostics' verdicts
// in their titles and the Information text.
#pragma once

namespace z7x {

void reset_program_state();

}  // namespace z7x
