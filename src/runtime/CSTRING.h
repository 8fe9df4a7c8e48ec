// The small C subset the program uses: strings, memory blocks, character classes. Written here
// because the DOS target has no C library; the host build uses these too, so both targets run
// the same code (block copies and fills through the platform, a string instruction on DOS).
#ifndef Z7X_RUNTIME_CSTRING_H
#define Z7X_RUNTIME_CSTRING_H

#include <stddef.h>

size_t StrLen(const char* s);
int StrCmp(const char* a, const char* b);
int StrNCmp(const char* a, const char* b, size_t n);
char* StrChr(const char* s, int c);  // the terminator counts as part of the string
char* StrStr(const char* haystack, const char* needle);
// Appends at most n characters of source and a terminator to dest.
char* StrNCat(char* dest, const char* source, size_t n);

void* MemCopy(void* dest, const void* source, size_t n);
void* MemMove(void* dest, const void* source, size_t n);  // the blocks may overlap
void* MemSet(void* dest, int value, size_t n);
int MemCompare(const void* a, const void* b, size_t n);

// Character classes of the C locale.
int IsSpace(int c);  // blank, tab, line feed, vertical tab, form feed, carriage return
int IsDigit(int c);
// ASCII only: a to z become A to Z, every other byte (those above 7Fh too) stays.
int ToUpper(int c);
void StrUpper(unsigned char* s);
// The value of a hexadecimal digit (0-9, a-f, A-F), -1 for any other character.
int HexDigitValue(int c);

#endif
