// The register read/write tests: Miscellaneous Output, sequencer, attribute controller, CRT
// controller, graphics controller and the graphics engine.
//
// Each test is a description (REGTEST) made of register groups (REGGROUP); one piece of code
// writes every test value into every register of a group, reads it back and compares. What
// differs between the tests is data (ports, masks, forced bits, test values, the entry shape)
// or a small hook (saves, restores, the CRTC unlock, the engine's base).
#include <stdint.h>

#include "chip/CHIP.h"
#include "chip/REGISTERS.h"
#include "maintest/MAINTEST.h"
#include "maintest/REPORT.h"
#include "platform/PLATFORM.h"

// ---- Test values ---------------------------------------------------------------------------

static const uint16_t pattern[2] = {0x55, 0xAA};
static const uint16_t GEpattern[2] = {0x0555, 0x0AAA};
static const uint16_t GE23c6pattern[2] = {0x5555, 0x5555};  // the same word twice
static const uint16_t ExtendedEnable[1] = {CRTC_EXT_ON};
static const uint16_t ProtectOpen[1] = {PROTECT_ALL};

// ---- Masks: which bits of each register are testable, by index from the group's first ------

static const uint16_t MISC_rev[1] = {0xEF};
static const uint16_t SQU_rev[5] = {0x03, 0x3D, 0x0F, 0x3F, 0x0E};
static const uint16_t ATC_rev[21] = {
    0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,  // 00h-07h palette
    0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,  // 08h-0Fh palette
    0xEF, 0xFF, 0x3F, 0x0F, 0x0F                     // 10h-14h
};
static const uint16_t CRT_rev[25] = {
    0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF,  // 00h-07h
    0x7F, 0xFF, 0x3F, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF,  // 08h-0Fh
    0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xEF,  // 10h-17h
    0xFF                                             // 18h
};
static const uint16_t CRT_E_rev[3] = {0x3B, 0x1F, 0x3F};  // 81h-83h
static const uint16_t CRT_FF_rev[1] = {0x01};
static const uint16_t GRA_rev[8] = {0x0F, 0x0F, 0x0F, 0x1F, 0x03, 0x7B, 0x0F, 0x0F};
static const uint16_t GRA_FF_rev[1] = {0x07};
// Extended graphics-controller registers 09h-1Ah: the mask, and the bits forced on in the value
// written and in the value read (GRA_E_or). 0Ch is not testable: it is written 0.
static const uint16_t GRA_E_rev[18] = {
    0xFA, 0xFF, 0xBF, 0x00, 0xF7, 0xF6,  // 09h-0Eh
    0xFF, 0x9F, 0x9F, 0xFF, 0xFF, 0xFE,  // 0Fh-14h
    0xE7, 0x77, 0xFE, 0xC3, 0xFF, 0x1F   // 15h-1Ah
};
static const uint16_t GRA_E_or[18] = {
    0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // 09h-0Eh
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0Fh-14h
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00   // 15h-1Ah
};
static const uint16_t GE23c6_rev[1] = {0xFFFF};
static const uint16_t GE23c4_rev[15] = {0xF7FF, 0xF7FF, 0xF7FF, 0xF7FF, 0xFFFF,
                                        0xF7FF, 0xF0FF, 0xF0FF, 0xF0FF, 0xF0FF,
                                        0xF0FF, 0xF0FF, 0xF7FF, 0xF7FF, 0xF0FF};
static const uint16_t GE23cc_rev[12] = {0xF007, 0xF7FF, 0xF7FF, 0xF03F, 0xF03F, 0xF0FF,
                                        0xF0FF, 0xF0FF, 0xF0FF, 0xF0FF, 0xF0FF, 0xF7FF};

// ---- State of a run ------------------------------------------------------------------------

static unsigned char tempbuf[256];  // registers saved by the MISC and 3CE tests
static int iGEAddress = 0x2300;     // I/O base of the graphics engine

static const int GC_SAVED_FIRST = 0x09, GC_SAVED_LAST = 0x1A;

// ---- Hooks ---------------------------------------------------------------------------------

static void SaveMisc() {
    tempbuf[0] = PortIn(MISC_READ);
}
static void RestoreMisc() {
    PortOut(MISC_WRITE, tempbuf[0]);
}

// Disable CRTC write protection of indices 0-7.
static void UnlockCrtc(int) {
    CrtcMask(CRTC_VRETRACE_END, CRTC_PROTECT_0_7, 0);
}

// The extended graphics-controller registers come back as they were, whatever the test found.
static void SaveExtendedGC(int iPass) {
    if (iPass != 0) return;
    for (int i = GC_SAVED_FIRST; i <= GC_SAVED_LAST; i++) tempbuf[i] = GcRead((uint8_t)i);
}
static void RestoreExtendedGC() {
    for (int i = GC_SAVED_FIRST; i <= GC_SAVED_LAST; i++) GcWrite((uint8_t)i, tempbuf[i]);
}

// Opens the extended registers, sets the 8-bit pixel path and finds the engine: at 2300h, or
// on the Z7730 wherever GC 22h puts it.
static void SetUpEngine() {
    GcWrite(GC_PROTECT, PROTECT_ALL);
    GcWrite(GC_PIXEL_CLOCKS, 0x00);
    iGEAddress = 0x2300;
    if (iWhatChip == CHIP_Z7730) iGEAddress = GcRead(GC_ENGINE_BASE) << 8;
}

// ---- The description -----------------------------------------------------------------------

// How one register is written and read back.
enum REGACCESS {
    ACCESS_PORTS,      // value to wPort, read from wDataPort (no index)
    ACCESS_INDEXED,    // index to wPort, value to wDataPort, read wDataPort at once
    ACCESS_ATTRIBUTE,  // 3DAh, index and value to 3C0h; 3DAh, index to 3C0h; read 3C1h
    ACCESS_ENGINE      // 16-bit word at the engine's base OR wPort; the register number is put
                       // into bits 12-15 of the word before the mask is applied
};

// What an entry shows after the prefix.
enum REGENTRY {
    ENTRY_WRITE_READ,  // the value written, " , R ", the value read (unmasked)
    ENTRY_INDEX,       // the register index
    ENTRY_LABEL        // pszLabel
};

// One group of registers tested in passes, one pass per test value.
//   Access, wPort, wDataPort     how a register is reached
//   iFirst, iCount               the registers: iFirst, iFirst + 1, ... (iCount of them)
//   pMask, pOr                   per register: testable bits, bits forced on (pOr may be null)
//   bMaskRead                    1: the value read gets the same mask and forced bits before
//                                it is compared; 0: it is compared as read
//   pValue, iValues              the test values, one pass each
//   Entry, pszLabel              what an entry shows
//   BeforePass                   called with the pass number before each pass, or null
struct REGGROUP {
    REGACCESS Access;
    uint16_t wPort, wDataPort;
    int iFirst, iCount;
    const uint16_t* pMask;
    const uint16_t* pOr;
    int bMaskRead;
    const uint16_t* pValue;
    int iValues;
    REGENTRY Entry;
    const char* pszLabel;
    void (*BeforePass)(int iPass);
};

// One register test.
//   pFrame, pMessage, pszPrefix  its error window and entry prefix
//   pGroup, iGroups              its groups, in order
//   bFirstPassStop               the second test value is tried only when the first found
//                                nothing; the report then holds the second pass alone
//   Start, End                   called after interrupts are disabled, and after they are
//                                enabled again; or null
struct REGTEST {
    const FRAME* pFrame;
    const MESSAGE* pMessage;
    const char* pszPrefix;
    const REGGROUP* pGroup;
    int iGroups;
    int bFirstPassStop;
    void (*Start)();
    void (*End)();
};

#define Z7X_COUNT(array) ((int)(sizeof(array) / sizeof((array)[0])))

// Error windows: Left, Top, Right, Bottom, FrameSet, FrameColor, Shadow, BackGround.
static const FRAME MISCErrorFrame = {15, 5, 70, 8, 2, 0x4F, FALSE, ' '};
static const FRAME SEQErrorFrame = {2, 5, 77, 10, 2, 0x4F, FALSE, ' '};
static const FRAME ATTErrorFrame = {5, 2, 75, 10, 2, 0x4F, FALSE, ' '};
static const FRAME CRTCErrorFrame = {5, 2, 75, 10, 2, 0x4F, FALSE, ' '};
static const FRAME R3CEErrorFrame = {10, 2, 70, 10, 2, 0x4F, FALSE, ' '};
static const FRAME GEErrorFrame = {10, 2, 70, 10, 2, 0x4F, FALSE, ' '};
static const MESSAGE RegisterErrorMessage = {"", 0x4E};

static const char SeparatorRead[] = " , R ";

// clang-format off
// Two lines a group:
//   Access            wPort       wDataPort      iFirst      iCount  pMask     pOr       bMaskRead
//                     pValue      iValues        Entry              pszLabel  BeforePass
static const REGGROUP MISCGroups[] = {
    {ACCESS_PORTS,     MISC_WRITE, MISC_READ,     0x00,          1, MISC_rev,   0,        1,
                       pattern,       2, ENTRY_WRITE_READ, 0,      0},
};
static const REGGROUP SEQGroups[] = {
    {ACCESS_INDEXED,   SEQ_INDEX,  SEQ_DATA,      0x00,          5, SQU_rev,    0,        1,
                       pattern,       2, ENTRY_WRITE_READ, 0,      0},
};
static const REGGROUP ATTGroups[] = {
    {ACCESS_ATTRIBUTE, ATT_INDEX,  ATT_DATA_READ, 0x00,         21, ATC_rev,    0,        1,
                       pattern,       2, ENTRY_INDEX,      0,      0},
};
static const REGGROUP CRTCGroups[] = {
    {ACCESS_INDEXED,   CRTC_INDEX, CRTC_DATA,     0x00,         25, CRT_rev,    0,        1,
                       pattern,       2, ENTRY_INDEX,      0,      UnlockCrtc},
    {ACCESS_INDEXED,   CRTC_INDEX, CRTC_DATA,     CRTC_EXT_ENABLE, 1, CRT_FF_rev, 0,      1,
                       ExtendedEnable, 1, ENTRY_INDEX,     0,      0},
    {ACCESS_INDEXED,   CRTC_INDEX, CRTC_DATA,     CRTC_EXT_OVERFLOW, 3, CRT_E_rev, 0,     1,
                       pattern,       2, ENTRY_INDEX,      0,      0},
};
static const REGGROUP R3CEGroups[] = {
    {ACCESS_INDEXED,   GC_INDEX,   GC_DATA,       0x00,          8, GRA_rev,    0,        1,
                       pattern,       2, ENTRY_INDEX,      0,      0},
    {ACCESS_INDEXED,   GC_INDEX,   GC_DATA,       GC_PROTECT,    1, GRA_FF_rev, 0,        1,
                       ProtectOpen,   1, ENTRY_INDEX,      0,      0},
    {ACCESS_INDEXED,   GC_INDEX,   GC_DATA,       GC_SAVED_FIRST, 18, GRA_E_rev, GRA_E_or, 1,
                       pattern,       2, ENTRY_INDEX,      0,      SaveExtendedGC},
};
// The labels name the ports at the usual base, wherever the engine answers.
static const REGGROUP GEGroups[] = {
    {ACCESS_ENGINE,    0xC6,       0xC6,          0,             1, GE23c6_rev, 0,        0,
                       GE23c6pattern, 2, ENTRY_LABEL,      "23c6", 0},
    {ACCESS_ENGINE,    0xC4,       0xC4,          0,            15, GE23c4_rev, 0,        0,
                       GEpattern,     2, ENTRY_LABEL,      "23c4", 0},
    {ACCESS_ENGINE,    0xCC,       0xCC,          0,            12, GE23cc_rev, 0,        0,
                       GEpattern,     2, ENTRY_LABEL,      "23cc", 0},
};

static_assert(Z7X_COUNT(ATC_rev) == 21 && Z7X_COUNT(CRT_rev) == 25 && Z7X_COUNT(GRA_E_rev) == 18 &&
              Z7X_COUNT(GRA_E_or) == 18 && Z7X_COUNT(GE23c4_rev) == 15 &&
              Z7X_COUNT(GE23cc_rev) == 12, "one mask per register");

static const char MISCTestError[] = " MISC. Register R/W Error : W ";
static const char SEQTestError[] = " SEQ. Register R/W Error : W ";
static const char ATTTestError[] = " ATT. Register R/W Error : Index ";
static const char CRTCTestError[] = " CRTC Register R/W Error : Index ";
static const char R3CETestError[] = " 3CE Register R/W Error : ";
static const char GETestError[] = " GE Register R/W Error : ";

// frame, message, prefix; groups; first-pass stop, Start, End
static const REGTEST MISCTest = {&MISCErrorFrame, &RegisterErrorMessage, MISCTestError,
                                 MISCGroups, Z7X_COUNT(MISCGroups), 1, SaveMisc, RestoreMisc};
static const REGTEST SEQTest  = {&SEQErrorFrame, &RegisterErrorMessage, SEQTestError,
                                 SEQGroups, Z7X_COUNT(SEQGroups), 1, 0, 0};
static const REGTEST ATTTest  = {&ATTErrorFrame, &RegisterErrorMessage, ATTTestError,
                                 ATTGroups, Z7X_COUNT(ATTGroups), 1, 0, 0};
static const REGTEST CRTCTest = {&CRTCErrorFrame, &RegisterErrorMessage, CRTCTestError,
                                 CRTCGroups, Z7X_COUNT(CRTCGroups), 0, 0, 0};
static const REGTEST R3CETest = {&R3CEErrorFrame, &RegisterErrorMessage, R3CETestError,
                                 R3CEGroups, Z7X_COUNT(R3CEGroups), 0, 0, RestoreExtendedGC};
static const REGTEST GETest   = {&GEErrorFrame, &RegisterErrorMessage, GETestError,
                                 GEGroups, Z7X_COUNT(GEGroups), 0, SetUpEngine, 0};
// clang-format on

// ---- The one piece of code -----------------------------------------------------------------

// Writes uValue into register iIndex of the group and returns what reads back.
static unsigned WriteAndRead(const REGGROUP* pGroup, int iIndex, unsigned uValue) {
    switch (pGroup->Access) {
        case ACCESS_PORTS:
            PortOut(pGroup->wPort, (uint8_t)uValue);
            return PortIn(pGroup->wDataPort);
        case ACCESS_INDEXED:
            IndexedWrite(pGroup->wPort, (uint8_t)iIndex, (uint8_t)uValue);
            return PortIn(pGroup->wDataPort);
        case ACCESS_ATTRIBUTE:
            // The bare index keeps the palette-address-source bit 0 during the test.
            PortIn(INPUT_STATUS_1);
            PortOut(pGroup->wPort, (uint8_t)iIndex);
            PortOut(pGroup->wPort, (uint8_t)uValue);
            PortIn(INPUT_STATUS_1);
            PortOut(pGroup->wPort, (uint8_t)iIndex);
            return PortIn(pGroup->wDataPort);
        case ACCESS_ENGINE: {
            uint16_t wPort = (uint16_t)(iGEAddress | pGroup->wPort);
            PortOutW(wPort, (uint16_t)uValue);
            return PortInW(wPort);
        }
    }
    return 0;
}

static void TestGroupPass(Diagnostic* pTest, const REGGROUP* pGroup, unsigned uValue) {
    for (int n = 0; n < pGroup->iCount; n++) {
        int iIndex = pGroup->iFirst + n;
        unsigned uMask = pGroup->pMask[n];
        unsigned uOr = pGroup->pOr ? pGroup->pOr[n] : 0;
        unsigned uNumber = pGroup->Access == ACCESS_ENGINE ? (unsigned)iIndex << 12 : 0;
        unsigned temp = (((uNumber | uValue) & uMask) | uOr) & 0xFFFF;
        unsigned temp1 = WriteAndRead(pGroup, iIndex, temp);
        unsigned uSeen = pGroup->bMaskRead ? ((temp1 & uMask) | uOr) : temp1;
        if (uSeen == temp) continue;
        switch (pGroup->Entry) {
            case ENTRY_WRITE_READ:
                pTest->RecordPair(temp, SeparatorRead, temp1);
                break;
            case ENTRY_INDEX:
                pTest->RecordNumber((unsigned)iIndex);
                break;
            case ENTRY_LABEL:
                pTest->RecordText(pGroup->pszLabel);
                break;
        }
    }
}

static void RunRegisterTest(const REGTEST* pDescription, Window* cWCallingWindow, int iArgument) {
    Diagnostic Test(pDescription->pFrame, pDescription->pMessage, pDescription->pszPrefix);
    if (!Test.EnterTestMode(iArgument)) return;
    DisableInterrupts();
    if (pDescription->Start) pDescription->Start();
    int bStop = 0;
    for (int g = 0; g < pDescription->iGroups && !bStop; g++) {
        const REGGROUP* pGroup = &pDescription->pGroup[g];
        for (int iPass = 0; iPass < pGroup->iValues && !bStop; iPass++) {
            if (pGroup->BeforePass) pGroup->BeforePass(iPass);
            TestGroupPass(&Test, pGroup, pGroup->pValue[iPass]);
            if (!pDescription->bFirstPassStop) continue;
            if (iPass == 0 && Test.iErrorFlag) {
                bStop = 1;
            } else if (iPass == 0) {
                Test.ClearReport();
            } else {
                Test.ErrCnt = 0;
            }
        }
    }
    EnableInterrupts();
    if (pDescription->End) pDescription->End();
    Test.Finish(cWCallingWindow, iArgument);
}

void MISCRegisterTest(Window* cWCallingWindow, int iArgument) {
    RunRegisterTest(&MISCTest, cWCallingWindow, iArgument);
}
void SEQRegisterTest(Window* cWCallingWindow, int iArgument) {
    RunRegisterTest(&SEQTest, cWCallingWindow, iArgument);
}
void ATTRegisterTest(Window* cWCallingWindow, int iArgument) {
    RunRegisterTest(&ATTTest, cWCallingWindow, iArgument);
}
void CRTCRegisterTest(Window* cWCallingWindow, int iArgument) {
    RunRegisterTest(&CRTCTest, cWCallingWindow, iArgument);
}
void R3CERegisterTest(Window* cWCallingWindow, int iArgument) {
    RunRegisterTest(&R3CETest, cWCallingWindow, iArgument);
}
void RegGETest(Window* cWCallingWindow, int iArgument) {
    RunRegisterTest(&GETest, cWCallingWindow, iArgument);
}
