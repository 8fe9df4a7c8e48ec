// The display adapter's I/O ports, by name, for every module that programs the adapter.
#ifndef Z7X_PORTS_H
#define Z7X_PORTS_H

#include <stdint.h>

const uint16_t ATT_INDEX = 0x3C0;        // attribute controller: index and data writes
const uint16_t ATT_DATA_READ = 0x3C1;    // attribute controller: data reads
const uint16_t MISC_WRITE = 0x3C2;       // Miscellaneous Output, write
const uint16_t SEQ_INDEX = 0x3C4;        // sequencer
const uint16_t SEQ_DATA = 0x3C5;         //
const uint16_t DAC_MASK = 0x3C6;         // pixel mask; the pixel-format register while GC 18h bit 7
const uint16_t DAC_READ_INDEX = 0x3C7;   // palette entry to read
const uint16_t DAC_WRITE_INDEX = 0x3C8;  // palette entry to write
const uint16_t DAC_DATA = 0x3C9;         // red, green, blue in turn
const uint16_t MISC_READ = 0x3CC;        // Miscellaneous Output, read
const uint16_t GC_INDEX = 0x3CE;         // graphics controller, with the chip's extended indices
const uint16_t GC_DATA = 0x3CF;          //
const uint16_t CRTC_INDEX = 0x3D4;       // CRT controller, with the chip's extended indices
const uint16_t CRTC_DATA = 0x3D5;        //
const uint16_t INPUT_STATUS_1 =
    0x3DA;  // reading it puts the attribute controller into the index state

// The chip's protect register (graphics controller index FFh): opens the extended indices.
const uint8_t GC_PROTECT = 0xFF;

#endif
