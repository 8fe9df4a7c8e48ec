// The start and end of a run, as a DOS C library's start-up code does them.
#ifndef Z7X_RUNTIME_START_H
#define Z7X_RUNTIME_START_H

// Every piece of the runtime to its state at load: no open files, the whole heap free, no
// transfer buffer yet, the console attribute 07h.
void ResetRuntime(void);

// Runs the program's entry point on a fresh runtime, then ends the program with status 0
// through DOS, as returning from main does.
[[noreturn]] void RunProgram(void (*entry)(int argc, unsigned char** argv), int argc,
                             unsigned char** argv);

#endif
