// The test patterns: the character table and colour bars of the text modes, the fixed CGA,
// monochrome and 256-colour patterns, the 16-colour planar bars, the 256-colour grid and the
// hi-colour / true-colour walk with its ROM-font caption. The graphics patterns go into video
// memory by rows, in block copies; the renderers switch the chip's 64 KB banks themselves.

#include "center/CENTER.h"
#include "modetest/MODEIO.h"
#include "modetest/MODETEST.h"
#include "runtime/CSTRING.h"
#include "runtime/FORMAT.h"

namespace {

const uint8_t BIOS_WRITE_CHAR_ATTR = 0x09;
const uint8_t BIOS_WRITE_CHAR = 0x0A;
const uint8_t FULL_BLOCK = 0xDB;
const int FONT_HEIGHT = 14;

// A position in video memory seen through the bank window, counted from the start of bank 0.
// Moving past offset FFFFh of a bank selects the next bank, whether a byte was written there or
// skipped, so the banks change at exactly the bytes where a byte-by-byte loop changes them.
// Bytes go to memory in block copies, each within one bank.
struct BANKPOS {
    uint32_t at;
    unsigned char bank;
};

void StartAt(BANKPOS* pos, uint16_t offset) {
    pos->at = offset;
    pos->bank = 0;
}

// Moves on, selecting a bank at every 64 KB boundary passed.
void Skip(BANKPOS* pos, uint32_t count) {
    uint32_t end = pos->at + count;
    while ((pos->at | 0xFFFF) < end) {
        pos->at = (pos->at | 0xFFFF) + 1;
        setbank(++pos->bank);
    }
    pos->at = end;
}

void PutBytes(BANKPOS* pos, const uint8_t* bytes, uint32_t count) {
    while (count > 0) {
        uint32_t inBank = 0x10000 - (pos->at & 0xFFFF);
        uint32_t n = count < inBank ? count : inBank;
        MemCopyTo(SEG_GRAPHICS, (uint16_t)(pos->at & 0xFFFF), bytes, (uint16_t)n);
        bytes += n;
        count -= n;
        Skip(pos, n);
    }
}

// `count` bytes of `value` from `address` of the bank window; after offset FFFFh the next bank.
void PutRun(uint16_t address, int count, uint8_t value, unsigned char* bank) {
    static uint8_t fill[256];
    while (count > 0) {
        long toWrap = 0x10000L - address;
        int n = count;
        if (n > (int)sizeof fill) n = (int)sizeof fill;
        if (n > toWrap) n = (int)toWrap;
        MemSet(fill, value, (size_t)n);
        MemCopyTo(SEG_GRAPHICS, address, fill, (uint16_t)n);
        count -= n;
        address = (uint16_t)(address + n);
        if (address == 0) setbank(++*bank);
    }
}

// The colour walk around the edges of the colour cube (red, yellow, green, cyan, blue,
// magenta and back to red); the first rule whose condition holds applies.
struct COLORWALK {
    int r, g, b;
    int top, gtop, inc;
};

void StepColor(COLORWALK* w) {
    if (w->r == w->top && w->g < w->gtop && w->b == 0)
        w->g += w->inc;
    else if (w->r > 0 && w->g == w->gtop && w->b == 0)
        w->r -= w->inc;
    else if (w->r == 0 && w->g == w->gtop && w->b < w->top)
        w->b += w->inc;
    else if (w->r == 0 && w->g > 0 && w->b == w->top)
        w->g -= w->inc;
    else if (w->r < w->top && w->g == 0 && w->b == w->top)
        w->r += w->inc;
    else if (w->r == w->top && w->g == 0 && w->b > 0)
        w->b -= w->inc;
}

// The CGA graphics modes: 80 bytes per line, even lines from B800:0000, odd ones from B800:2000.
// Pattern rows 0 to 169 start at line 24.
void CgaBars(const uint8_t* table, int divisor, int mask) {
    uint8_t line[80];
    for (int c = 0; c < 80; c++) line[c] = table[(c / divisor) & mask];
    for (int r = 0; r < 170; r++) {
        uint16_t address = (uint16_t)(0x03C0 + (r / 2) * 80 + ((r & 1) ? 0x2000 : 0));
        MemCopyTo(SEG_CGA, address, line, sizeof line);
    }
}

}  // namespace

void ShowChar(int Row, int Col) {
    int FixCol = Col;
    for (int code = 0; code < 256; code++) {
        if (Col > FixCol + 16) {
            Row++;
            Col = FixCol;
        }
        BiosSetCursor(Row, Col);
        BiosWriteChar(BIOS_WRITE_CHAR, (uint8_t)code, 0x0F);
        Col++;
    }
}

void TextBar(int Row, int Col, int Width, int Height, int FixCol) {
    int HeadCol = Col;
    int Color = 0;
    for (int pass = 0; pass < 2; pass++) {
        for (int line = 0; line < Height; line++) {
            for (int bar = 0; bar < 8; bar++) {
                for (int cell = 0; cell < Width; cell++) {
                    if (Col >= FixCol) {
                        Row++;
                        Col = HeadCol;
                    }
                    BiosSetCursor(Row, Col);
                    BiosWriteChar(BIOS_WRITE_CHAR_ATTR, FULL_BLOCK, (uint8_t)Color);
                    Col++;
                }
                Color++;
            }
            Color -= 8;
        }
        Color += 8;
    }
}

// One line of a pattern, built once and written many times: a line of a row of 256-colour
// cells (up to 4096 bytes) or a row of the hi-colour walk (up to 1600 pixels of 3 bytes). One
// buffer serves both, as the DOS program's data segment has no room for two.
enum { CELL_LINE_BYTES = 4096, WALK_ROW_BYTES = 3 * 1600 };
static uint8_t gPatternLine[CELL_LINE_BYTES > WALK_ROW_BYTES ? CELL_LINE_BYTES : WALK_ROW_BYTES];

// Every line of a row of cells is the same: each cell `Width` bytes of its colour. Rows follow
// one another, and the whole grid again, until the colours reach 256.
void GraphicShow(PACKAGE* pack) {
    if (pack->Row <= 0 || pack->Col <= 0) return;  // no cells: the colours would never advance
    uint8_t* const line = gPatternLine;
    long lineBytes = (long)pack->Col * pack->Width;
    if (lineBytes > CELL_LINE_BYTES || pack->Width < 0) return;
    BANKPOS pos;
    StartAt(&pos, (uint16_t)(pack->IniRow * pack->ScrWidth + pack->IniCol));
    int color = 0;
    while (color < 256) {
        for (int row = 0; row < pack->Row; row++) {
            for (int cell = 0; cell < pack->Col; cell++)
                MemSet(line + cell * pack->Width, (uint8_t)(color + cell), (size_t)pack->Width);
            for (int l = 0; l < pack->Height; l++) PutBytes(&pos, line, (uint32_t)lineBytes);
            color += pack->Col;
        }
    }
}

void PlaneShow(PLANE* plane) {
    int step = (plane->EndCol - plane->StartCol) / 16;
    if (step <= 0) return;  // narrower than 16 bytes: no bar to draw
    unsigned char bank = 0;
    for (int line = plane->StartRow; line < plane->EndRow; line++) {
        for (int col = plane->StartCol; col < plane->EndCol; col += step) {
            // The mode set cleared all planes: map mask c turns each byte into colour c.
            SeqWrite(SEQ_MAP_MASK, (uint8_t)((col - plane->StartCol) / step));
            PutRun((uint16_t)(line * plane->Bpr + col), step, 0xFF, &bank);
        }
    }
}

void setbank(unsigned char bank) {
    GcWrite(GC_PROTECT, PROTECT_ALL);  // open the extended registers
    GcWrite(GC_BANK_WRITE, (uint8_t)(bank | GC_BANK_ON));
    GcWrite(GC_BANK_READ, (uint8_t)(bank | GC_BANK_ON));
}

// How a hi-colour record's pixels are laid out, from its colour levels.
struct HICOLORLAYOUT {
    int bpp, deltaScan, inc;
    const char* colorWord;
};

static HICOLORLAYOUT HiColorLayout(const HICOLOR* hicolor) {
    if (hicolor->Color == 32 && hicolor->ExtColor == 0) return {15, 2 * hicolor->Width, 1, "32K"};
    if (hicolor->Color == 32 && hicolor->ExtColor == 32) return {16, 2 * hicolor->Width, 1, "64K"};
    return {24, hicolor->Width == 682 ? 2048 : 3 * hicolor->Width, 3, "16M"};
}

static void DrawHiColorWalk(const HICOLOR* hicolor, const HICOLORLAYOUT& layout) {
    const int bpp = layout.bpp, deltaScan = layout.deltaScan;
    // Every row walks the same colours from pure red: one row of pixels serves them all. In the
    // hi-colour modes each row starts one pixel right of the row above.
    uint8_t* const rowBytes = gPatternLine;
    const int pixelBytes = bpp == 24 ? 3 : 2;
    if (hicolor->Width < 0 || hicolor->Width * pixelBytes > WALK_ROW_BYTES) return;
    COLORWALK walk = {
        hicolor->Color - 1, 0, 0, hicolor->Color - 1, hicolor->Color + hicolor->ExtColor - 1,
        layout.inc};
    uint8_t* p = rowBytes;
    for (int x = 0; x < hicolor->Width; x++) {
        if (bpp == 15) {
            *p++ = (uint8_t)(((walk.g & 7) << 5) + walk.b);
            *p++ = (uint8_t)((walk.r << 2) + ((walk.g & 0x18) >> 3));
        } else if (bpp == 16) {
            *p++ = (uint8_t)(((walk.g & 7) << 5) + walk.b);
            *p++ = (uint8_t)((walk.r << 3) + ((walk.g & 0x38) >> 3));
        } else {
            *p++ = (uint8_t)walk.b;
            *p++ = (uint8_t)walk.g;
            *p++ = (uint8_t)walk.r;
        }
        StepColor(&walk);
    }
    const uint32_t written = (uint32_t)(p - rowBytes);

    BANKPOS pos;
    StartAt(&pos, (uint16_t)(deltaScan * 20));  // line 20
    setbank(0);
    for (int row = 0; row < hicolor->Height; row++) {
        if (bpp != 24) Skip(&pos, 2);
        PutBytes(&pos, rowBytes, written);
        if (bpp == 24 && deltaScan > (int)written) Skip(&pos, (uint32_t)deltaScan - written);
    }
    setbank(0);
}

// The caption is laid out as the pattern was, so mode 112h keeps its 2048-byte lines.
static void ShowCaption(const HICOLOR* hicolor, const HICOLORLAYOUT& layout, int iArgument) {
    // Mode 112h draws 682 pixels a row and names its 640.
    const int width = hicolor->Width == 682 ? 640 : hicolor->Width;
    char caption[200];
    StrPrintf(caption, sizeof caption, "       Mode %Xh Graphic %dx%d %s colors.",
              (unsigned)(uint16_t)hicolor->ModeNo, width, hicolor->Height, layout.colorWord);
    if (iArgument == 0) {
        size_t used = StrLen(caption);
        StrPrintf(caption + used, sizeof caption - used, "%s", "   Press any key to continue...");
        MyShowString((unsigned char*)caption, layout.bpp, layout.deltaScan);
        if (Center)
            CorrectPosition();
        else
            BiosReadKey();
    } else {
        MyShowString((unsigned char*)caption, layout.bpp, layout.deltaScan);
        DelayTime(iArgument == 1 ? 3 : iArgument);
    }
}

void HiColorCaption(const HICOLOR* hicolor, int iArgument) {
    ShowCaption(hicolor, HiColorLayout(hicolor), iArgument);
}

void HiColorShow(HICOLOR* hicolor, int iArgument) {
    const HICOLORLAYOUT layout = HiColorLayout(hicolor);
    DrawHiColorWalk(hicolor, layout);
    if (hicolor->Width == 682) hicolor->Width = 640;
    ShowCaption(hicolor, layout, iArgument);
}

void MyShowString(unsigned char* pszString, int BPP, int DeltaScan) {
    if (gbInitial == 0) {
        gbInitial = 1;
        GetVideoInfo();
    }
    if (BPP == 15 || BPP == 16)
        gBytePerPixel = 2;
    else if (BPP == 24)
        gBytePerPixel = 3;
    gDeltaScan = DeltaScan;
    for (int i = 0; pszString[i]; i++) MyDrawChar(pszString[i], i * 8, 3);
}

// No bank is selected here: the text must lie in bank 0, which HiColorShow has selected.
void MyDrawChar(unsigned char ascii, int x, int y) {
    uint16_t glyph = (uint16_t)(gfpBiosChar.offset + ascii * FONT_HEIGHT);
    uint16_t rowStart = (uint16_t)(gfpVideoBase.offset + y * gDeltaScan + x * gBytePerPixel);
    for (int row = 0; row < FONT_HEIGHT; row++) {
        uint8_t bits = MemReadB(gfpBiosChar.segment, (uint16_t)(glyph + row));
        for (int bit = 0; bit < 8; bit++) {
            if (!(bits & (0x80 >> bit))) continue;
            uint16_t pixel = (uint16_t)(rowStart + bit * gBytePerPixel);
            for (int k = 0; k < gBytePerPixel; k++)
                MemWriteB(gfpVideoBase.segment, (uint16_t)(pixel + k), 0xFF);
        }
        rowStart = (uint16_t)(rowStart + gDeltaScan);
    }
}

// ---- Fixed patterns ----------------------------------------------------------------------

void DrawCgaFourBars() {
    static const uint8_t table[4] = {0x00, 0x55, 0xAA, 0xFF};
    CgaBars(table, 20, 3);
}

void DrawCgaTwoHalves() {
    static const uint8_t table[2] = {0x00, 0xFF};
    CgaBars(table, 40, 1);
}

// 80 bytes per line; the left half is written with no plane enabled and stays black, the
// right half sets plane 0. The map mask is left at 1.
void DrawPlanarHalves(int FirstLine, int LastLine) {
    for (int line = FirstLine; line <= LastLine; line++) {
        for (int c = 0; c < 80; c++) {
            SeqWrite(SEQ_MAP_MASK, (uint8_t)(c / 40));
            MemWriteB(SEG_GRAPHICS, (uint16_t)(line * 80 + c), 0xFF);
        }
    }
}

// From line 30: 16 bands of 10 lines, each line 16 runs of 20 pixels in colours 16b to 16b+15.
void DrawMode13Grid() {
    uint16_t offset = 0x2580;
    uint8_t line[320];
    for (int band = 0; band < 16; band++) {
        for (int run = 0; run < 16; run++) MemSet(line + 20 * run, 16 * band + run, 20);
        for (int l = 0; l < 10; l++, offset = (uint16_t)(offset + sizeof line))
            MemCopyTo(SEG_GRAPHICS, offset, line, sizeof line);
    }
}
