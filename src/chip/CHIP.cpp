// Placeholder: does nothing until this module is built.
#include "chip/CHIP.h"

int findchip(void) { return 0; }
int isdbs(void) { return 0; }
