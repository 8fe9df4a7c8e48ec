// The chip's CRTC timing tables: after a VESA mode set, the timing that the video BIOS
// programmed is replaced by a table from "z77xx.ini", chosen by the chip model, the mode, (on
// the Z7710) the pixel-depth tag and the refresh code in force for the mode's resolution.
//
// A section per model and mode ("Z7710_101_08_CRTC", "Z7730_101_CRTC") holds "Number" tables,
// items "0" to Number - 1; each table is 72 hexadecimal digits, 36 bytes. A missing file,
// section or table, or a table that is not 72 hexadecimal digits, leaves the BIOS timing.
#include "chip/CRTC.h"

#include "chip/PROFILE.h"
#include "chip/RATECODE.h"
#include "chip/REGISTERS.h"
#include "platform/PLATFORM.h"
#include "runtime/CSTRING.h"
#include "runtime/FORMAT.h"

static const uint8_t PALETTE_CLOCK = 3;  // palette index of the clock synthesiser

static const char PROFILE_FILE[] = "z77xx.ini";

enum {
    TABLE_BYTES = 36,
    TABLE_DIGITS = 2 * TABLE_BYTES,
    TABLE_BUFFER = TABLE_DIGITS + 1,
    SECTION_SIZE = 32
};

// The last table loaded, per chip model. A key is recorded only after its table has loaded.
struct CRTCCACHE {
    int iMode;
    uint16_t uRefresh;
    int iFlags;
    uint8_t Table[TABLE_BYTES];
    int iLastItem;   // Number - 1
    int bAnyTiming;  // Z7710: one of bytes 0 to 31 is non-zero
};
static CRTCCACHE Cache7710, Cache7730;

// The resolution whose refresh field a mode uses; every mode not listed uses the 1024x768
// field. The 1280x1024 hi-colour modes 119h and 11Ah follow the 1280x1024 rate like 106h and
// 107h: with the 1024x768 field they would run at the rate chosen for another resolution.
struct MODERESOLUTION {
    int iMode;
    int iResolution;
};
static const MODERESOLUTION ModeResolution[] = {
    {0x101, REFRESH_640x480},   {0x110, REFRESH_640x480},   {0x111, REFRESH_640x480},
    {0x112, REFRESH_640x480},   {0x102, REFRESH_800x600},   {0x103, REFRESH_800x600},
    {0x113, REFRESH_800x600},   {0x114, REFRESH_800x600},   {0x115, REFRESH_800x600},
    {0x104, REFRESH_1024x768},  {0x105, REFRESH_1024x768},  {0x116, REFRESH_1024x768},
    {0x117, REFRESH_1024x768},  {0x106, REFRESH_1280x1024}, {0x107, REFRESH_1280x1024},
    {0x119, REFRESH_1280x1024}, {0x11A, REFRESH_1280x1024}, {0x120, REFRESH_1600x1200},
};

static const REFRESHFIELD* ModeRefreshField(int mode) {
    for (size_t i = 0; i < sizeof(ModeResolution) / sizeof(ModeResolution[0]); i++)
        if (ModeResolution[i].iMode == mode) return &RefreshField[ModeResolution[i].iResolution];
    return &RefreshField[REFRESH_1024x768];
}

// The refresh code of a mode: the resolution's 2-bit field, and on the Z7730 its third bit.
// uRefresh holds register 13h in its low byte and 28h in its high byte (zero on the Z7710).
static int RefreshCode(int mode, uint16_t uRefresh) {
    const REFRESHFIELD* pField = ModeRefreshField(mode);
    uint8_t field = (uint8_t)(pField->Index == GC_REFRESH ? uRefresh : uRefresh >> 8);
    uint8_t extra = (uint8_t)(uRefresh >> 8);
    return ((field >> pField->Shift) & 3) | (((extra >> pField->ThirdBit) & 1) << 2);
}

// Reads the table of the mode's refresh code from section pszSection into pCache and records
// its key; 0 (and pCache unchanged) when the section, its Number or the table is missing or the
// table is not 72 hexadecimal digits.
static int LoadTable(const char* pszSection, int mode, uint16_t uRefresh, int flags,
                     CRTCCACHE* pCache) {
    int iNumber = MYPRIVATEPROFILEINT(pszSection, "Number", 0, PROFILE_FILE);
    if (iNumber <= 0) return 0;
    int iCode = RefreshCode(mode, uRefresh);
    if (iCode > iNumber - 1) iCode = iNumber - 1;
    char szItem[2] = {(char)('0' + iCode), 0};

    char szTable[TABLE_BUFFER];
    MYPRIVATEPROFILESTRING(pszSection, szItem, pszSection, szTable, TABLE_BUFFER, PROFILE_FILE);
    if (StrNCmp(szTable, pszSection, StrLen(pszSection)) == 0) return 0;  // no such item

    uint8_t Table[TABLE_BYTES];
    for (int i = 0; i < TABLE_BYTES; i++) {
        int iHigh = HexDigitValue((unsigned char)szTable[2 * i]);
        int iLow = iHigh < 0 ? -1 : HexDigitValue((unsigned char)szTable[2 * i + 1]);
        if (iLow < 0) return 0;  // short or not hexadecimal: keep the BIOS timing
        Table[i] = (uint8_t)(iHigh * 16 + iLow);
    }
    MemCopy(pCache->Table, Table, TABLE_BYTES);
    pCache->iLastItem = iNumber - 1;
    pCache->bAnyTiming = 0;
    for (int i = 0; i < 32; i++)
        if (Table[i] != 0) pCache->bAnyTiming = 1;
    pCache->iMode = mode;
    pCache->uRefresh = uRefresh;
    pCache->iFlags = flags;
    return 1;
}

static int CacheHolds(const CRTCCACHE* pCache, int mode, uint16_t uRefresh, int flags) {
    return pCache->iMode == mode && pCache->uRefresh == uRefresh && pCache->iFlags == flags;
}

// Writes bytes 0 to 24 to CRTC 00h-18h and the next three or four bytes from CRTC index
// iExtendedFirst on.
static void WriteCrtcBytes(const uint8_t* Table, uint8_t iExtendedFirst, int iExtended) {
    for (int i = 0; i <= CRTC_LAST_STANDARD; i++) CrtcWriteWord((uint8_t)i, Table[i]);
    for (int i = 0; i < iExtended; i++) CrtcWriteWord((uint8_t)(iExtendedFirst + i), Table[25 + i]);
}

static void UnprotectCrtc(void) {
    // Disable CRTC write protection of indices 00h-07h.
    CrtcWriteWord(CRTC_VRETRACE_END, (uint8_t)(CrtcRead(CRTC_VRETRACE_END) & ~CRTC_PROTECT_0_7));
}

static void SetClockSelect(uint8_t uMisc, uint8_t uCycles) {
    PortOut(MISC_WRITE, (uint8_t)((PortIn(MISC_READ) & ~MISC_CLOCK_SELECT) | uMisc));
    GcWrite(GC_PIXEL_CLOCKS, (uint8_t)((GcRead(GC_PIXEL_CLOCKS) & ~GC_PIXEL_CLOCK_BITS) | uCycles));
}

// The clock synthesiser: palette index 3 while the DAC extension is open.
static void WriteSynthesiser(uint8_t uN, uint8_t uMP) {
    PortOut(DAC_WRITE_INDEX, PALETTE_CLOCK);
    if (uN != 0) {
        PortOut(DAC_DATA, uN);
        PortOut(DAC_DATA, uMP);
    }
}

void SetCRTC7710(int mode, int flags) {
    GcWrite(GC_PROTECT, PROTECT_ALL);
    uint16_t uRefresh = GcRead(GC_REFRESH);
    if (!CacheHolds(&Cache7710, mode, uRefresh, flags)) {
        const char* pszDepth = (GcRead(GC_DAC_EXTENSION) & GC_DAC_16BIT) ? "16" : "08";
        char szSection[SECTION_SIZE];
        StrPrintf(szSection, sizeof(szSection), "Z7710_%03x_%s_CRTC", (unsigned)mode, pszDepth);
        if (!LoadTable(szSection, mode, uRefresh, flags, &Cache7710)) return;
    }
    const uint8_t* Table = Cache7710.Table;

    uint8_t uProtect = GcRead(GC_PROTECT);
    GcWrite(GC_PROTECT, PROTECT_ALL);
    uint8_t uExtended = CrtcRead(CRTC_EXT_ENABLE);
    CrtcWriteWord(CRTC_EXT_ENABLE, CRTC_EXT_ON);

    // Non-interlaced 1024x768 hi-colour counts its offset in 16-byte units.
    if ((mode == 0x116 || mode == 0x117) && (uRefresh & 3) != 0)
        GcWrite(GC_OFFSET_UNIT, (uint8_t)(GcRead(GC_OFFSET_UNIT) & ~GC_OFFSET_BY_8));
    UnprotectCrtc();

    if (Cache7710.bAnyTiming) {
        WriteCrtcBytes(Table, CRTC_EXT_OVERFLOW, 3);
        SetClockSelect(Table[28], Table[29]);
        if (Table[30] != 0 || Table[31] != 0) {
            uint8_t uDac = GcRead(GC_DAC_EXTENSION);
            GcWrite(GC_DAC_EXTENSION, (uint8_t)(uDac | GC_DAC_ACCESS));
            WriteSynthesiser(Table[30], Table[31]);
            GcWrite(GC_DAC_EXTENSION, uDac);
        }
    }

    CrtcWriteWord(CRTC_EXT_ENABLE, uExtended);
    GcWrite(GC_PROTECT, uProtect);
}

void SetCRTC7730(int mode, int flags) {
    GcWrite(GC_PROTECT, PROTECT_ALL);
    uint16_t uRefresh = (uint16_t)((GcRead(GC_REFRESH2) << 8) | GcRead(GC_REFRESH));
    if (!CacheHolds(&Cache7730, mode, uRefresh, flags)) {
        char szSection[SECTION_SIZE];
        StrPrintf(szSection, sizeof(szSection), "Z7730_%03x_CRTC", (unsigned)mode);
        if (!LoadTable(szSection, mode, uRefresh, flags, &Cache7730)) return;
    }
    const uint8_t* Table = Cache7730.Table;

    CrtcWriteWord(CRTC_EXT_ENABLE, CRTC_EXT_ON);
    UnprotectCrtc();
    WriteCrtcBytes(Table, CRTC_EXT_FIRST, 4);
    SetClockSelect(Table[29], Table[30]);

    uint8_t uDac = (uint8_t)((GcRead(GC_DAC_EXTENSION) & ~GC_DAC_16BIT) | Table[31]);
    GcWrite(GC_DAC_EXTENSION, (uint8_t)(uDac | GC_DAC_ACCESS));
    PortOut(DAC_MASK, Table[32]);
    WriteSynthesiser(Table[33], Table[34]);
    GcWrite(GC_DAC_EXTENSION, uDac);

    GcWrite(GC_OFFSET_UNIT, (uint8_t)((GcRead(GC_OFFSET_UNIT) & ~GC_OFFSET_BY_8) | Table[35]));

    int iMemory = GcRead(GC_MEMORY_FEATURE) & GC_MEMORY_SIZE_BITS;
    SetScanOffset(mode, iMemory == 0 ? 4 : iMemory);
}

// Scan-line pitch of the Z7730's wide modes when the memory allows it: mode, least memory
// code (1 = 512 KB ... 4 = 4 MB), bytes per scan line, memory fetch setting.
struct PITCHROW {
    int iMode;
    int iMinMemory;
    int iBytesPerLine;
    uint8_t uFifo;
};
static const PITCHROW PitchTable[] = {
    {0x112, 2, 2048, 0x33}, {0x113, 2, 1600, 0x20}, {0x114, 2, 1600, 0x20},
    {0x116, 3, 2048, 0x24}, {0x117, 3, 2048, 0x24}, {0x120, 3, 1600, 0x1B},
};

void SetScanOffset(int mode, int memorycode) {
    const PITCHROW* pRow = NULL;
    for (size_t i = 0; i < sizeof(PitchTable) / sizeof(PitchTable[0]); i++) {
        if (PitchTable[i].iMode == mode && PitchTable[i].iMinMemory <= memorycode) {
            pRow = &PitchTable[i];
            break;
        }
    }
    if (pRow == NULL) return;
    int iOffset = pRow->iBytesPerLine / 16;
    if (GcRead(GC_OFFSET_UNIT) & GC_OFFSET_BY_8) iOffset *= 2;
    CrtcWriteWord(CRTC_OFFSET, (uint8_t)(iOffset & 0xFF));
    CrtcWriteWord(CRTC_EXT_OVERFLOW,
                  (uint8_t)((CrtcRead(CRTC_EXT_OVERFLOW) & ~CRTC_OFFSET_BIT8) | (iOffset >> 8)));
    GcWrite(GC_FIFO, pRow->uFifo);
}

void setcrtc7710(int mode, int flags) {
    if (mode < 0x101) return;
    SetCRTC7710(mode, flags);
}

void setcrtc7730(int mode, int flags) {
    if (mode < 0x101) return;
    SetCRTC7730(mode, flags);
}

void ForgetCRTCTables(void) {
    // Mode 0 never reaches the cache, so no later call finds a key.
    Cache7710.iMode = 0;
    Cache7730.iMode = 0;
}
