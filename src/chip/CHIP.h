// Chip identification from the video BIOS ROM and the character-set environment probe.
#ifndef Z7X_CHIP_H
#define Z7X_CHIP_H

int findchip(void);  // 0x20 Z7730, 0x40 Z7710 or no PCI data structure, 0x00 no ROM / other
int isdbs(void);     // 0, 1, 3 or 5

#endif
