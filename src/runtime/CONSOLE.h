// The console: key reads and standard output through DOS, direct writes with the cursor
// through the video BIOS, and the text page's cells through memory.
#ifndef Z7X_RUNTIME_CONSOLE_H
#define Z7X_RUNTIME_CONSOLE_H

#include <stdint.h>

// Character read without echo (DOS function 07h): an extended key gives 0 on one call and its
// scan code on the next.
int ConsoleGetch(void);

// Rectangles of the 80 x 25 text page (1-based columns and rows, inclusive), two bytes a cell
// (character, attribute), row by row. Cells off the page keep their place in the buffer: saved
// as a blank in attribute 07h, never restored.
void ConsoleSaveRect(int left, int top, int right, int bottom, unsigned char* buffer);
// The bytes that the whole page takes in such a buffer.
const int SCREEN_BYTES = 80 * 25 * 2;
void ConsoleRestoreRect(int left, int top, int right, int bottom, const unsigned char* buffer);

void ConsoleClear(void);  // blank page in attribute 07h, cursor to the top left corner
// Direct string write at the cursor in the console attribute: BEL is ignored, BS, CR and LF
// move the cursor, a tab moves to the next multiple of eight columns, the line wraps at the
// right edge and the screen scrolls up at the bottom.
void ConsoleWrite(const char* text);
void ConsoleSetAttribute(uint8_t attribute);  // 07h at the start of a run

// Formatted write to standard output through DOS, each line feed sent as CR LF; returns the
// number of characters formatted.
int ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The console attribute back to 07h.
void ResetConsole(void);

#endif
