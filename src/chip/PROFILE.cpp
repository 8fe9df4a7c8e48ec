// Placeholder: does nothing until this module is built.
#include "chip/PROFILE.h"

int MYPRIVATEPROFILESTRING(const char*, const char*, const char*, char*, int, const char*) { return 0; }
int MYPRIVATEPROFILEINT(const char*, const char*, int, const char*) { return 0; }
