// The video memory test and the palette (RAMDAC) test.
#include <stdint.h>

#include "chip/REGISTERS.h"
#include "maintest/MAINTEST.h"
#include "maintest/REPORT.h"
#include "platform/PLATFORM.h"

// Error windows of these tests: Left, Top, Right, Bottom, FrameSet, FrameColor, Shadow,
// BackGround. Two entries per line, so 36 entries each.
static const FRAME MemoryTestFrame = {2, 2, 77, 20, 2, 0x4F, FALSE, ' '};
static const FRAME RAMDACTestFrame = {10, 2, 70, 20, 2, 0x4F, FALSE, ' '};
static const MESSAGE MemoryTestMessage = {"", 0x4E};
static const MESSAGE RAMDACTestMessage = {"", 0x4E};

static const char MemoryTestError[] = " Memory R/W Error : Seg ";
static const char MemoryTestOffset[] = " , Offset ";
static const char RAMDACTestError[] = " RAMDAC R/W Error : Entry ";

// The report is sized for the longest of these reports (see MAINTEST.h).
static_assert(ERROR_MESSAGE_SIZE >=
                  36 * (sizeof MemoryTestError - 1 + 4 + sizeof MemoryTestOffset - 1 + 4) + 18 +
                      23 + 1,
              "the report must hold 36 memory entries and the closing line");

// ---- Video memory ----------------------------------------------------------------------------

static const uint16_t VIDEO_SEGMENT = 0xA000;
static const uint16_t BYTES_TESTED_PER_SEGMENT = 2;  // one word at the start of each 64 KB

static const unsigned int pattern[2] = {0x55AA, 0xAA55};

// 64 KB segments to test for each value of the memory-size field. Field value 0 is the 4 MB
// board, as the start-up memory-size reading takes it, so all 64 of its segments are tested.
static const int SegmentsOfSizeField[4] = {64, 8, 16, 32};

void MemoryTest(Window* cWCallingWindow, int iArgument) {
    Diagnostic Test(&MemoryTestFrame, &MemoryTestMessage, MemoryTestError);

    GcWrite(GC_PROTECT, PROTECT_ALL);
    int SegmentCnt = SegmentsOfSizeField[GcRead(GC_MEMORY_FEATURE) & GC_MEMORY_SIZE_BITS];

    if (!Test.EnterTestMode(iArgument)) return;
    GcWrite(GC_PROTECT, PROTECT_OPEN);
    DisableInterrupts();
    for (int p = 0; p < 2; p++) {
        uint16_t wPattern = (uint16_t)pattern[p];
        for (int i = 0; i < SegmentCnt; i++) {
            // The A000h window shows segment i for writes and for reads.
            GcWrite(GC_BANK_WRITE, (uint8_t)(GC_BANK_ON | i));
            GcWrite(GC_BANK_READ, (uint8_t)(GC_BANK_ON | i));
            for (uint16_t wOffset = 0; wOffset < BYTES_TESTED_PER_SEGMENT; wOffset += 2) {
                MemWriteW(VIDEO_SEGMENT, wOffset, wPattern);
            }
            for (uint16_t wOffset = 0; wOffset < BYTES_TESTED_PER_SEGMENT; wOffset += 2) {
                if (MemReadW(VIDEO_SEGMENT, wOffset) != wPattern) {
                    Test.RecordPair((unsigned)i, MemoryTestOffset, wOffset / 2u);
                }
            }
        }
    }
    EnableInterrupts();
    Test.Finish(cWCallingWindow, iArgument);
}

// ---- Palette -------------------------------------------------------------------------------

// Red, green, blue of the two fills, 6-bit DAC values.
static const unsigned char pattern_6[2][3] = {{0x15, 0x2A, 0x15}, {0x2A, 0x15, 0x2A}};

static const int PALETTE_ENTRIES = 256;

void RAMDACTest(Window* cWCallingWindow, int iArgument) {
    Diagnostic Test(&RAMDACTestFrame, &RAMDACTestMessage, RAMDACTestError);
    if (!Test.EnterTestMode(iArgument)) return;
    DisableInterrupts();
    for (int p = 0; p < 2; p++) {
        const unsigned char* pColor = pattern_6[p];
        // The index is set again for every entry rather than left to auto-increment.
        for (int iEntry = 0; iEntry < PALETTE_ENTRIES; iEntry++) {
            PortOut(DAC_WRITE_INDEX, (uint8_t)iEntry);
            for (int c = 0; c < 3; c++) PortOut(DAC_DATA, pColor[c]);
        }
        for (int iEntry = 0; iEntry < PALETTE_ENTRIES; iEntry++) {
            PortOut(DAC_READ_INDEX, (uint8_t)iEntry);
            uint8_t bRead[3];
            for (int c = 0; c < 3; c++) bRead[c] = PortIn(DAC_DATA);
            if (bRead[0] != pColor[0] || bRead[1] != pColor[1] || bRead[2] != pColor[2]) {
                Test.RecordNumber((unsigned)iEntry);
            }
        }
    }
    EnableInterrupts();
    Test.Finish(cWCallingWindow, iArgument);
}
