// The display adapter's registers by name, for every module that programs the adapter: the I/O
// ports of each register block, one name per register index, the bits the program tests or
// sets, the protect register's keys, and the read / write / mask calls of each block.
//
// The calls hide the index/data dance; each makes exactly the port accesses its comment names,
// in that order, because the order is what the board sees.
#ifndef Z7X_REGISTERS_H
#define Z7X_REGISTERS_H

#include <stdint.h>

#include "platform/PLATFORM.h"

// ---- Ports ---------------------------------------------------------------------------------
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
const uint16_t CRTC_INDEX_MONO = 0x3B4;  // the same while Miscellaneous Output bit 0 is clear
// Reading it puts the attribute controller into the index state.
const uint16_t INPUT_STATUS_1 = 0x3DA;

// ---- Miscellaneous Output ------------------------------------------------------------------
const uint8_t MISC_IO_COLOUR = 0x01;     // bit 0: CRTC at 3D4h (set) or 3B4h (clear)
const uint8_t MISC_CLOCK_SELECT = 0x0C;  // bits 2-3: the clock

// ---- Sequencer -----------------------------------------------------------------------------
const uint8_t SEQ_CLOCKING_MODE = 0x01;
const uint8_t SEQ_SCREEN_OFF = 0x20;  // bit 5 of the clocking mode: display blanked
const uint8_t SEQ_MAP_MASK = 0x02;    // planes written

// ---- Attribute controller ------------------------------------------------------------------
const uint8_t ATT_OVERSCAN = 0x11;        // the border colour
const uint8_t ATT_PALETTE_SOURCE = 0x20;  // index bit 5: the display shows the palette

// ---- Graphics controller, with the chip's extended indices ---------------------------------
const uint8_t GC_OFFSET_UNIT = 0x0A;       // bit 7: the CRTC offset counts 8-byte units
const uint8_t GC_OFFSET_BY_8 = 0x80;       //
const uint8_t GC_BANK_WRITE = 0x10;        // 64 KB bank of the A000h window for writes
const uint8_t GC_BANK_READ = 0x11;         // and for reads
const uint8_t GC_BANK_ON = 0x80;           // bit 7 of both: banking on
const uint8_t GC_MEMORY_FEATURE = 0x12;    // bits 0-1 memory size code, bits 4-6 feature enables
const uint8_t GC_MEMORY_SIZE_BITS = 0x03;  //
const uint8_t GC_FEATURE_BITS = 0x70;      //
const uint8_t GC_REFRESH = 0x13;           // refresh codes: 640x480, 800x600, 1024x768, 1280x1024
const uint8_t GC_PIXEL_CLOCKS = 0x15;      // bits 0-2: VCLK cycles per pixel minus one
const uint8_t GC_PIXEL_CLOCK_BITS = 0x07;  //
const uint8_t GC_FIFO = 0x16;              // memory fetch setting
const uint8_t GC_DAC_EXTENSION = 0x18;     // bits 6 and 7 below
const uint8_t GC_DAC_16BIT = 0x40;         // bit 6: 16-bit pixel path
const uint8_t GC_DAC_ACCESS = 0x80;        // bit 7: DAC extension (pixel format, clock) reachable
const uint8_t GC_ENGINE_BASE = 0x22;       // Z7730: the graphics engine's I/O base, high byte
const uint8_t GC_REFRESH2 = 0x28;          // 1600x1200 refresh code in bits 0-1, bits 2-6 Z7730
const uint8_t GC_PROTECT = 0xFF;           // the protect register: opens the extended indices

// Keys written into the protect register.
const uint8_t PROTECT_LOCKED = 0x00;  // the program's end
const uint8_t PROTECT_OPEN = 0x03;    // refresh fields, start-up, the memory test while it runs
const uint8_t PROTECT_ALL = 0x07;     // all three enable bits: memory size, timings, diagnostics

// ---- CRT controller, with the chip's extended indices ---------------------------------------
const uint8_t CRTC_HBLANK_START = 0x02;
const uint8_t CRTC_HRETRACE_START = 0x04;
const uint8_t CRTC_HRETRACE_END = 0x05;
const uint8_t CRTC_VTOTAL = 0x06;
const uint8_t CRTC_OVERFLOW = 0x07;
const uint8_t CRTC_VRETRACE_START = 0x10;
const uint8_t CRTC_VRETRACE_END = 0x11;
const uint8_t CRTC_PROTECT_0_7 = 0x80;  // bit 7 of the vertical retrace end: 00h-07h read-only
const uint8_t CRTC_OFFSET = 0x13;
const uint8_t CRTC_LAST_STANDARD = 0x18;
const uint8_t CRTC_EXT_FIRST = 0x80;     // the extended indices 80h-83h
const uint8_t CRTC_EXT_OVERFLOW = 0x81;  // bit 0: offset bit 8
const uint8_t CRTC_OFFSET_BIT8 = 0x01;   //
const uint8_t CRTC_EXT_HORIZONTAL = 0x82;
const uint8_t CRTC_EXT_VERTICAL = 0x83;
const uint8_t CRTC_EXT_ENABLE = 0xFF;  // bit 0: the extended indices are reachable
const uint8_t CRTC_EXT_ON = 0x01;      //

// ---- Calls ---------------------------------------------------------------------------------

// Index out, data in.
inline uint8_t IndexedRead(uint16_t indexPort, uint8_t index) {
    PortOut(indexPort, index);
    return PortIn((uint16_t)(indexPort + 1));
}
// Index out, data out.
inline void IndexedWrite(uint16_t indexPort, uint8_t index, uint8_t value) {
    PortOut(indexPort, index);
    PortOut((uint16_t)(indexPort + 1), value);
}
// Index out, data in, data out with the bits `off` cleared and `on` set.
inline void IndexedMask(uint16_t indexPort, uint8_t index, uint8_t off, uint8_t on) {
    PortOut(indexPort, index);
    uint8_t value = PortIn((uint16_t)(indexPort + 1));
    PortOut((uint16_t)(indexPort + 1), (uint8_t)((value & ~off) | on));
}
// One word out to the index port: the index in the low byte, the value in the high byte.
inline void IndexedWriteWord(uint16_t indexPort, uint8_t index, uint8_t value) {
    PortOutW(indexPort, (uint16_t)((value << 8) | index));
}

inline uint8_t SeqRead(uint8_t index) {
    return IndexedRead(SEQ_INDEX, index);
}
inline void SeqWrite(uint8_t index, uint8_t value) {
    IndexedWrite(SEQ_INDEX, index, value);
}
inline void SeqMask(uint8_t index, uint8_t off, uint8_t on) {
    IndexedMask(SEQ_INDEX, index, off, on);
}

inline uint8_t GcRead(uint8_t index) {
    return IndexedRead(GC_INDEX, index);
}
inline void GcWrite(uint8_t index, uint8_t value) {
    IndexedWrite(GC_INDEX, index, value);
}
inline void GcMask(uint8_t index, uint8_t off, uint8_t on) {
    IndexedMask(GC_INDEX, index, off, on);
}

inline uint8_t CrtcRead(uint8_t index) {
    return IndexedRead(CRTC_INDEX, index);
}
inline void CrtcWrite(uint8_t index, uint8_t value) {
    IndexedWrite(CRTC_INDEX, index, value);
}
inline void CrtcWriteWord(uint8_t index, uint8_t value) {
    IndexedWriteWord(CRTC_INDEX, index, value);
}
inline void CrtcMask(uint8_t index, uint8_t off, uint8_t on) {
    IndexedMask(CRTC_INDEX, index, off, on);
}

#endif
