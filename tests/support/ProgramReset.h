// Puts the program's own state back to how it is when the program loads, so that in-process
// tests and fuzz targets can run the program's entry points many times in one process: the menu
// tree unlinked, the Information text empty, the refresh listing without marks, the timing-table
// cache empty, the start-up globals at their load values.
#pragma once

namespace z7x::test {

void reset_program_state();

}  // namespace z7x::test
