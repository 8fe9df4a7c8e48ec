// Placeholder: does nothing until this module is built.
#include "modetest/MODETEST.h"

void SetMode(int) {}
