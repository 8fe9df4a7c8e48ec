// Z7X.EXE's entry point: the program on a fresh run-time library, ended through DOS with
// status 0 when it returns, as in the host build.
#include "platform/dos/STARTUP.h"
#include "runtime/START.h"
#include "shell/MMODE.h"

void DosMain(int argc, unsigned char** argv) {
    RunProgram(Z7xMain, argc, argv);
}
