// Placeholder: does nothing until this module is built.
#include "maintest/MAINTEST.h"

int ROMCheckSum() { return 0; }
