// The test patterns: the character table and colour bars of the text modes, the fixed CGA,
// monochrome and 256-colour patterns, the 16-colour planar bars, the 256-colour grid and the
// hi-colour / true-colour walk with its ROM-font caption. All graphics patterns are written
// byte by byte into video memory; the renderers switch the chip's 64 KB banks themselves.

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

// A write position in the bank window: a 16-bit offset and the bank counter. Passing offset
// FFFFh selects the next bank and continues at offset 0.
struct BANKPOS {
    uint16_t offset;
    unsigned char bank;
};

void Advance(BANKPOS* pos) {
    if (pos->offset == 0xFFFF) {
        pos->bank++;
        setbank(pos->bank);
        pos->offset = 0;
    } else {
        pos->offset++;
    }
}

void PutByte(BANKPOS* pos, uint8_t value) {
    MemWriteB(SEG_GRAPHICS, pos->offset, value);
    Advance(pos);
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
    for (int r = 0; r < 170; r++) {
        for (int c = 0; c < 80; c++) {
            uint16_t address = (uint16_t)(0x03C0 + (r / 2) * 80 + c + ((r & 1) ? 0x2000 : 0));
            MemWriteB(SEG_CGA, address, table[(c / divisor) & mask]);
        }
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

void GraphicShow(PACKAGE* pack) {
    if (pack->Row <= 0 || pack->Col <= 0) return;  // no cells: the colours would never advance
    BANKPOS pos = {(uint16_t)(pack->IniRow * pack->ScrWidth + pack->IniCol), 0};
    int color = 0;
    while (color < 256) {
        for (int row = 0; row < pack->Row; row++) {
            for (int line = 0; line < pack->Height; line++) {
                for (int cell = 0; cell < pack->Col; cell++) {
                    for (int x = 0; x < pack->Width; x++) PutByte(&pos, (uint8_t)color);
                    color++;
                }
                color -= pack->Col;
            }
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
            for (int i = 0; i < step; i++) {
                uint16_t address = (uint16_t)(line * plane->Bpr + col + i);
                MemWriteB(SEG_GRAPHICS, address, 0xFF);
                if (address == 0xFFFF) setbank(++bank);
            }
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
    BANKPOS pos = {(uint16_t)(deltaScan * 20), 0};  // line 20
    setbank(0);
    COLORWALK walk = {0,         0, 0, hicolor->Color - 1, hicolor->Color + hicolor->ExtColor - 1,
                      layout.inc};
    for (int row = 0; row < hicolor->Height; row++) {
        walk.r = walk.top, walk.g = 0, walk.b = 0;  // every row starts pure red
        if (bpp != 24) {
            // Skipping one pixel makes each row start one pixel right of the row above.
            Advance(&pos);
            Advance(&pos);
        }
        for (int x = 0; x < hicolor->Width; x++) {
            if (bpp == 15) {
                PutByte(&pos, (uint8_t)(((walk.g & 7) << 5) + walk.b));
                PutByte(&pos, (uint8_t)((walk.r << 2) + ((walk.g & 0x18) >> 3)));
            } else if (bpp == 16) {
                PutByte(&pos, (uint8_t)(((walk.g & 7) << 5) + walk.b));
                PutByte(&pos, (uint8_t)((walk.r << 3) + ((walk.g & 0x38) >> 3)));
            } else {
                PutByte(&pos, (uint8_t)walk.b);
                PutByte(&pos, (uint8_t)walk.g);
                PutByte(&pos, (uint8_t)walk.r);
            }
            StepColor(&walk);
        }
        if (bpp == 24)
            for (int skip = deltaScan - 3 * hicolor->Width; skip > 0; skip--) Advance(&pos);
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
    for (int band = 0; band < 16; band++)
        for (int line = 0; line < 10; line++)
            for (int run = 0; run < 16; run++)
                for (int x = 0; x < 20; x++)
                    MemWriteB(SEG_GRAPHICS, offset++, (uint8_t)(16 * band + run));
}
