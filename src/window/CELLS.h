// Helpers of the window module for writing rows of cells on the colour text page.
#ifndef Z7X_CELLS_H
#define Z7X_CELLS_H

#include <stdint.h>

#include "window/WINDOW.h"

static const unsigned TEXT_SEGMENT = 0xB800;
static const int TEXT_COLUMNS = 80;
static const int FORCE_WHITE = 0x0F00;          // v_poke attrib: foreground forced to 0xF
static const unsigned SHADOW_MASK = 0x78FF;     // shadow keeps character, background, intensity
static const unsigned HIGHLIGHT_BITS = 0x7800;  // light grey bar with the intensity bit

// Byte offset of the cell at 1-based column x, row y.
inline unsigned TextCellOffset(int x, int y) {
    return (unsigned)(((y - 1) * TEXT_COLUMNS + (x - 1)) * 2);
}

// The border characters of a frame (set 0 for an index outside the table).
const FRAMESET* FrameSetOf(const FRAME* pFrame);

// Columns iLeft to iRight of row y get character cFill (v_poke's attrib and color).
void FillRow(int y, int iLeft, int iRight, unsigned char cFill, int attrib, int color);

// Writes a one-line text on row y from column (iLeft + iRight - length) / 2.
void WriteCentred(const char* pszText, int y, int iLeft, int iRight, int color);

#endif
