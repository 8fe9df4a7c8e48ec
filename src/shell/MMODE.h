// The application shell: start-up, command line, help screen, menu tree and menu run.
#ifndef Z7X_MMODE_H
#define Z7X_MMODE_H

#include <stdint.h>

#include "window/WINDOW.h"

// Start-up globals.
extern int16_t iWhatChip;        // 0 = Z7710, 1 = Z7730
extern int16_t iCurrentRAMSize;  // 0..3 = 512 KB, 1 MB, 2 MB, 4 MB
extern int16_t ChkDbs;           // code of isdbs()
extern int16_t CRTCTable;        // 1 but while a BIOS menu run lasts
extern int16_t Center;           // 0 but while a CENTER menu run lasts

extern const char* const ChipID[2];
extern const char* const RAMSize[4];

extern char MessageString256[256];  // the Information text
extern char gTempString128[128];    // number-to-text scratch

// The program's entry point (the DOS build's main calls it).
void Z7xMain(int argc, unsigned char** argv);

int GetChip();
int GetRAMSize();
int MemoryRequire(MESSAGE* TempMessage, int iTempRAMSize);
void UpperCase(unsigned char* pszString);
int atoi(const unsigned char* pszString);
void ShowHelpMessage();

void Prolog(int iArgument);
void SelectByMenu(unsigned char* pszString, int iArgument);
void ShowAboutMessage(Window* cWCallingWindow, int iArgument);
void ShowCurrentStatusMessage(Window* cWCallingWindow, int iArgument);

#endif
