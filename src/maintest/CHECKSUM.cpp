// The video BIOS checksum: the first 32 KB of the ROM summed into 16 bits.
#include "maintest/MAINTEST.h"
#include "platform/PLATFORM.h"

static const uint16_t ROM_SEGMENT = 0xC000;
static const uint32_t ROM_BYTES = 0x8000;

int ROMCheckSum() {
    uint16_t SumWord = 0;
    DisableInterrupts();
    for (uint32_t offset = 0; offset < ROM_BYTES; ++offset)
        SumWord = (uint16_t)(SumWord + MemReadB(ROM_SEGMENT, (uint16_t)offset));
    EnableInterrupts();
    return SumWord;
}
