// Chip identification from the video BIOS ROM, the memory size, the character-set environment
// probe, and the start-up facts they yield, which every module reads.
#ifndef Z7X_CHIP_H
#define Z7X_CHIP_H

#include <stdint.h>

// What findchip returns.
enum { FINDCHIP_NONE = 0x00, FINDCHIP_Z7730 = 0x20, FINDCHIP_Z7710 = 0x40 };
// What iWhatChip holds.
enum { CHIP_Z7710 = 0, CHIP_Z7730 = 1 };
// The isdbs code for which the menus run in text mode 2.
enum { DBCS_START_MODE_2 = 5 };

int findchip(void);  // FINDCHIP_Z7730, FINDCHIP_Z7710 (also: no PCI data structure), or NONE
int isdbs(void);     // 0, 1, 3 or 5

// The start-up facts, set once by the entry point.
extern int16_t iWhatChip;        // CHIP_Z7710 or CHIP_Z7730
extern int16_t iCurrentRAMSize;  // 0..3 = 512 KB, 1 MB, 2 MB, 4 MB
extern int16_t ChkDbs;           // code of isdbs()

extern const char* const ChipID[2];   // by iWhatChip
extern const char* const RAMSize[4];  // by iCurrentRAMSize; the memory tags of the mode titles

int GetChip();     // identifies the chip into iWhatChip (an unknown chip counts as a Z7730)
int GetRAMSize();  // reads the memory-size field into iCurrentRAMSize

// The chip module's state as the program loads: the start-up facts, the timing-table cache and
// the cursor flag. For a host that runs the program more than once in one process.
void ResetChipState(void);

#endif
