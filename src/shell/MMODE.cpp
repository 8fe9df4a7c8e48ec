// Placeholder: the start-up globals and an entry point that does nothing yet.
#include "shell/MMODE.h"

int16_t iWhatChip;
int16_t iCurrentRAMSize;
int16_t ChkDbs;
int16_t CRTCTable = 1;
int16_t Center;
const char* const ChipID[2] = {"Z7710A", "Z7730V"};
const char* const RAMSize[4] = {"Memory 512K", "Memory 1M", "Memory 2M", "Memory 4M"};
char MessageString256[256];
char gTempString128[128];

void Z7xMain(int, unsigned char**) {}
int GetChip() { return 0; }
int GetRAMSize() { return 0; }
int MemoryRequire(MESSAGE*, int) { return 1; }
void UpperCase(unsigned char*) {}
int atoi(const unsigned char*) { return 0; }
void ShowHelpMessage() {}
void Prolog(int) {}
void SelectByMenu(unsigned char*, int) {}
void ShowAboutMessage(Window*, int) {}
void ShowCurrentStatusMessage(Window*, int) {}
