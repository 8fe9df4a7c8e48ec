// MODETEST, the mode tests. The module is split by part:
//   SETMODE.cpp   the video mode set
//   FRAME.cpp     the test frame (prolog, epilog, the pauses, the ROM font lookup)
//   PATTERNS.cpp  the pattern renderers and the fixed patterns
//   TESTS.cpp     the 55 test functions, one table and one skeleton per family
//   AUTORUN.cpp   the automatic and scripted runs
// MODEIO.h holds the few BIOS and port calls these parts share.
#include "modetest/MODETEST.h"
