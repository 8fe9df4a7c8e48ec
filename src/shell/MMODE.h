// The application shell: start-up, command line, help screen, menu tree and menu run.
#ifndef Z7X_MMODE_H
#define Z7X_MMODE_H

#include <stdint.h>

#include "chip/CHIP.h"
#include "window/WINDOW.h"

extern char MessageString256[256];  // the Information text

// The program's entry point (the DOS build's main calls it).
void Z7xMain(int argc, unsigned char** argv);

// Every variable of the program back to its value as DOS loads the program (the run-time library
// has its own, ResetRuntime), so that a host can run the program many times in one process, as
// DOS runs it once per load.
void ResetProgram(void);

int atoi(const unsigned char* pszString);
void ShowHelpMessage();

// The tree builder's own items unlinked and the Information text empty, as loaded.
void ResetMenuTree(void);
void Prolog(int iArgument);
void SelectByMenu(unsigned char* pszString, int iArgument);
void ShowAboutMessage(Window* cWCallingWindow, int iArgument);
void ShowCurrentStatusMessage(Window* cWCallingWindow, int iArgument);

#endif
