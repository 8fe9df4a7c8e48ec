// The register indices and bit fields that the board, the display and the video BIOS read, by
// name: one field type per meaning, so the code says `seq::ScreenOff::test(v)` where it would
// otherwise say `v & 0x20`.
#pragma once

#include <cstdint>

namespace z7x {

// A field of `Width` bits from bit `Pos` of an 8-bit register.
template <unsigned Pos, unsigned Width = 1>
struct BitView {
    static_assert(Width >= 1 && Pos + Width <= 8, "a field lies inside its byte");
    static constexpr uint8_t mask = static_cast<uint8_t>(((1u << Width) - 1) << Pos);

    static constexpr unsigned get(uint8_t reg) { return (reg & mask) >> Pos; }
    static constexpr bool test(uint8_t reg) { return (reg & mask) != 0; }
    // The register with the field replaced by `value` (cut to the field's width).
    static constexpr uint8_t put(uint8_t reg, unsigned value) {
        return static_cast<uint8_t>((reg & ~mask) | ((value << Pos) & mask));
    }
    static constexpr uint8_t clear(uint8_t reg) { return static_cast<uint8_t>(reg & ~mask); }
    static constexpr uint8_t set(uint8_t reg) { return static_cast<uint8_t>(reg | mask); }
};

// Ports of the blocks (colour addresses; the CRT controller and input status 1 move to the
// monochrome ones while Miscellaneous Output bit 0 is clear).
namespace port {
constexpr uint16_t kAttr = 0x3C0, kMiscWrite = 0x3C2, kSeq = 0x3C4, kDacMask = 0x3C6,
                   kDacWriteIndex = 0x3C8, kDacData = 0x3C9, kMiscRead = 0x3CC, kGc = 0x3CE,
                   kGcData = 0x3CF, kCrtc = 0x3D4, kCrtcData = 0x3D5, kStatus = 0x3DA;
constexpr uint16_t kCrtcMono = 0x3B4, kStatusMono = 0x3BA;
}  // namespace port

namespace misc {
using ColourIo = BitView<0, 1>;     // I/O address select: CRTC at 3D4h (1) or 3B4h (0)
using ClockSelect = BitView<2, 2>;  // 0 25 MHz, 1 28 MHz, 2 and 3 the clock synthesiser
}  // namespace misc

namespace seq {
constexpr uint8_t kReset = 0x00, kClockingMode = 0x01, kMapMask = 0x02, kCharMapSelect = 0x03,
                  kMemoryMode = 0x04;
using EightDots = BitView<0>;   // clocking mode: 8-dot characters (else 9)
using HalfClock = BitView<3>;   // clocking mode: dot clock is VCLK / 2
using ScreenOff = BitView<5>;   // clocking mode: display blanked
using Planes = BitView<0, 4>;   // map mask: planes written
using OddEvenOff = BitView<2>;  // memory mode: odd/even addressing off
using Chain4 = BitView<3>;      // memory mode: chain-4 addressing
}  // namespace seq

namespace crtc {
constexpr uint8_t kHTotal = 0x00, kHDisplayEnd = 0x01, kHBlankStart = 0x02, kHBlankEnd = 0x03,
                  kHSyncStart = 0x04, kHSyncEnd = 0x05, kVTotal = 0x06, kStartHigh = 0x0C,
                  kStartLow = 0x0D, kVSyncStart = 0x10, kVDisplayEnd = 0x12, kVBlankStart = 0x15,
                  kVBlankEnd = 0x16;
constexpr uint8_t kOverflow = 0x07, kMaxScan = 0x09, kCursorStart = 0x0A, kCursorEnd = 0x0B,
                  kVRetraceEnd = 0x11, kOffset = 0x13, kUnderline = 0x14, kModeControl = 0x17,
                  kLastStandard = 0x18, kExtFirst = 0x80, kExtHTotal = 0x80, kExtOverflow = 0x81,
                  kExtHorizontal = 0x82, kExtVertical = 0x83, kExtEnable = 0xFF;
using Protect = BitView<7>;             // vertical retrace end: 00h-07h write-protected
using LineCompare9 = BitView<4>;        // overflow: line compare bit 8, writable under protection
using MaxScanLine = BitView<0, 5>;      // maximum scan line: lines per character row minus one
using VBlankStart9 = BitView<5>;        // maximum scan line: vertical blank start bit 9
using DoubleScan = BitView<7>;          // maximum scan line: every line twice
using UnderlineRow = BitView<0, 5>;     // underline location
using DoubleWord = BitView<6>;          // underline location: double-word addressing
using InterleaveA = BitView<0>;         // mode control: clear puts row-scan bit 0 on address bit 13
using InterleaveB = BitView<1>;         // mode control: clear puts row-scan bit 1 on address bit 14
using ByteMode = BitView<6>;            // mode control: byte (else word) addressing
using OffsetBit8 = BitView<0>;          // extended overflow 81h
using Interlaced = BitView<1>;          // extended overflow 81h
using CursorStartLine = BitView<0, 6>;  // cursor start: the line, and bit 5 cursor off
using CursorEndLine = BitView<0, 5>;    // cursor end
using StartHigh = BitView<3, 3>;        // extended overflow 81h: start address bits 16-18
using ExtOn = BitView<0>;               // extended enable: 80h-83h reachable
}  // namespace crtc

namespace gc {
constexpr uint8_t kSetReset = 0x00, kEnableSetReset = 0x01, kColourCompare = 0x02, kRotate = 0x03,
                  kReadMap = 0x04, kMode = 0x05, kMisc = 0x06, kColourDontCare = 0x07,
                  kBitMask = 0x08, kOffsetUnit = 0x0A, kPacked = 0x0F, kBankWrite = 0x10,
                  kBankRead = 0x11, kRefresh = 0x13, kPixelClocks = 0x15, kDacExt = 0x18,
                  kRefresh2 = 0x28, kProtect = 0xFF, kMemoryFeature = 0x12, kEngineBase = 0x22;
using WriteMode = BitView<0, 2>;    // mode
using ReadMode = BitView<3>;        // mode: colour compare
using OddEven = BitView<4>;         // mode: odd/even reads
using ShiftCga = BitView<5>;        // mode: CGA shift register (2 bits a pixel)
using Shift256 = BitView<6>;        // mode: 256-colour shift
using MemoryMap = BitView<2, 2>;    // miscellaneous: the CPU window
using RotateCount = BitView<0, 3>;  // rotate
using Function = BitView<3, 2>;     // rotate: replace, AND, OR, XOR
using ReadPlane = BitView<0, 2>;    // read map select
using OffsetBy8 = BitView<7>;       // offset unit: the packed pitch counts 8-byte units
using Linear = BitView<0>;          // packed: the extended packed display
using BankOn = BitView<7>;          // bank registers: banking on
using Bank = BitView<0, 6>;         // bank registers: 64 KB bank
using Cycles = BitView<0, 3>;       // pixel clocks: VCLK cycles per pixel minus one
using Path16 = BitView<6>;          // DAC extension: 16-bit pixel path
using DacAccess = BitView<7>;       // DAC extension: pixel format and synthesiser reachable
using Unlock = BitView<0, 2>;       // protect: both set opens the extended indices
constexpr uint8_t kOpenRefresh = 0x03, kOpenAll = 0x07;  // keys written into the protect register
}  // namespace gc

namespace attr {
constexpr uint8_t kMode = 0x10, kOverscan = 0x11, kPlaneEnable = 0x12, kColourSelect = 0x14,
                  kPaletteSource = 0x20;
using Graphics = BitView<0>;      // mode: graphics (else text)
using LineGraphics = BitView<2>;  // mode: 9th dot of C0h-DFh repeats the 8th
using Blink = BitView<3>;         // mode: attribute bit 7 blinks (else background intensity)
using P54Select = BitView<7>;     // mode: colour select bits 5-4 replace palette bits 5-4
using PlanesOn = BitView<0, 4>;   // colour plane enable
}  // namespace attr

}  // namespace z7x
