// Formatted print, as the C library's printf family does it, for the conversions the program
// uses and their relatives: %d %i %u %x %X %o %c %s %%, the flags - 0 + blank #, a width and a
// precision (digits or *), and the length modifiers h, hh, l and z (size_t, as wide as long).
#ifndef Z7X_RUNTIME_FORMAT_H
#define Z7X_RUNTIME_FORMAT_H

#include <stdarg.h>
#include <stddef.h>

// Where formatted characters go: Put is called once per character.
struct FORMATSINK {
    void (*Put)(FORMATSINK* sink, char c);
};

// Formats into the sink; returns the number of characters produced.
int FormatTo(FORMATSINK* sink, const char* format, va_list args);

// Like snprintf: at most size - 1 characters and a terminator go into buffer (nothing when size
// is 0); returns the length the whole text would have.
int StrPrintf(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int StrVPrintf(char* buffer, size_t size, const char* format, va_list args);

#endif
