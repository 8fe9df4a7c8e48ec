#include "runtime/START.h"

#include "runtime/CONSOLE.h"
#include "runtime/DOSCALL.h"
#include "runtime/HEAP.h"
#include "runtime/TEXTFILE.h"

void ResetRuntime(void) {
    ResetTextFiles();
    ResetHeap();
    ResetDosCalls();
    ResetConsole();
}

void RunProgram(void (*entry)(int argc, unsigned char** argv), int argc, unsigned char** argv) {
    ResetRuntime();
    entry(argc, argv);
    DosExit(0);
}
