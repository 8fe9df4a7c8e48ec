// Chip identification from the video BIOS ROM's PCI data structure, and the probe of the
// double-byte character-set environment.
#include "chip/CHIP.h"

#include "chip/CRTC.h"
#include "chip/REGISTERS.h"
#include "chip/SESSION.h"
#include "platform/PLATFORM.h"

int16_t iWhatChip;
int16_t iCurrentRAMSize;
int16_t ChkDbs;
const char* const ChipID[2] = {"Z7710A", "Z7730V"};
const char* const RAMSize[4] = {"Memory 512K", "Memory 1M", "Memory 2M", "Memory 4M"};

static const uint16_t ROM_SEGMENT = 0xC000;
static const uint16_t ROM_SIGNATURE = 0xAA55;  // bytes 55h, AAh
static const uint16_t ROM_PCI_POINTER = 0x18;  // offset of the PCI data structure
static const uint16_t PCIR_LOW = 0x4350;       // "PC"
static const uint16_t PCIR_HIGH = 0x5249;      // "IR"
static const uint16_t PCIR_VENDOR = 0x04;
static const uint16_t PCIR_DEVICE = 0x06;
static const uint16_t PCIR_BASE_CLASS = 0x0F;
static const uint8_t CLASS_DISPLAY = 0x03;
static const uint16_t VENDOR_ID = 0x1E6D;
static const uint16_t DEVICE_Z7730 = 0x7730;

int findchip(void) {
    if (MemReadW(ROM_SEGMENT, 0) != ROM_SIGNATURE) return FINDCHIP_NONE;

    uint16_t pcir = MemReadW(ROM_SEGMENT, ROM_PCI_POINTER);
    if (MemReadW(ROM_SEGMENT, pcir) != PCIR_LOW ||
        MemReadW(ROM_SEGMENT, (uint16_t)(pcir + 2)) != PCIR_HIGH)
        return FINDCHIP_Z7710;  // no PCI data structure: taken as the older chip

    if (MemReadB(ROM_SEGMENT, (uint16_t)(pcir + PCIR_BASE_CLASS)) != CLASS_DISPLAY)
        return FINDCHIP_NONE;
    if (MemReadW(ROM_SEGMENT, (uint16_t)(pcir + PCIR_VENDOR)) != VENDOR_ID) return FINDCHIP_NONE;
    if (MemReadW(ROM_SEGMENT, (uint16_t)(pcir + PCIR_DEVICE)) == DEVICE_Z7730)
        return FINDCHIP_Z7730;
    return FINDCHIP_Z7710;
}

static const uint16_t CODEPAGE_US = 437;
static const uint16_t CODEPAGE_JAPAN = 932;
static const uint16_t DBCS_VIDEO_CODE = 0x51;
static const uint8_t DBCS_PRESENT = 0xAA;

int isdbs(void) {
    // The video BIOS's own character-set service: when it exists its answer is final.
    INTREGS regs = {};
    regs.ax = 0x5001;
    CallInterrupt(0x10, &regs);
    if (RegLow(regs.ax) == 0) return regs.bx == DBCS_VIDEO_CODE ? 1 : 0;

    // DOS's global code page.
    regs = INTREGS();
    regs.ax = 0x6601;
    CallInterrupt(0x21, &regs);
    if (!regs.cflag) {
        if (regs.bx == CODEPAGE_US) return 0;
        if (regs.bx == CODEPAGE_JAPAN) return 5;
    }

    // A double-byte video service with its own interrupt.
    regs = INTREGS();
    regs.ax = 0x4B80;
    CallInterrupt(0x10, &regs);
    if (RegLow(regs.ax) != DBCS_PRESENT) return 0;
    regs = INTREGS();
    regs.ax = 0x0008;
    CallInterrupt(0x7A, &regs);
    return RegLow(regs.ax) != 0 ? 3 : 0;
}

void ResetChipState(void) {
    iWhatChip = 0;
    iCurrentRAMSize = 0;
    ChkDbs = 0;
    ResetSession();
    ForgetCRTCTables();
}

int GetChip() {
    iWhatChip = findchip() == FINDCHIP_Z7710 ? CHIP_Z7710 : CHIP_Z7730;
    return iWhatChip;
}

int GetRAMSize() {
    // Memory size code 0 1 2 3 -> 4 MB, 512 KB, 1 MB, 2 MB.
    static const int16_t SizeIndexOfCode[4] = {3, 0, 1, 2};
    GcWrite(GC_PROTECT, PROTECT_ALL);
    iCurrentRAMSize = SizeIndexOfCode[GcRead(GC_MEMORY_FEATURE) & GC_MEMORY_SIZE_BITS];
    return iCurrentRAMSize;
}
