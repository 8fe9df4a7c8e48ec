// The DOS program's entry point, called by the start-up code once the static objects are
// constructed and the command line is read. Each DOS executable defines it; what it returns to
// ends the program with exit status 0.
#ifndef Z7X_DOS_STARTUP_H
#define Z7X_DOS_STARTUP_H

void DosMain(int argc, unsigned char** argv);

#endif
