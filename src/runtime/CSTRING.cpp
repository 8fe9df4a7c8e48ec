#include "runtime/CSTRING.h"

#include "platform/PLATFORM.h"

size_t StrLen(const char* s) {
    size_t n = 0;
    while (s[n]) n++;
    return n;
}

int StrCmp(const char* a, const char* b) {
    while (*a && *a == *b) a++, b++;
    return (unsigned char)*a - (unsigned char)*b;
}

int StrNCmp(const char* a, const char* b, size_t n) {
    for (; n > 0; n--, a++, b++) {
        if (*a != *b) return (unsigned char)*a - (unsigned char)*b;
        if (!*a) return 0;
    }
    return 0;
}

char* StrChr(const char* s, int c) {
    for (;; s++) {
        if (*s == (char)c) return (char*)s;
        if (!*s) return 0;
    }
}

char* StrStr(const char* haystack, const char* needle) {
    size_t n = StrLen(needle);
    for (; *haystack; haystack++)
        if (StrNCmp(haystack, needle, n) == 0) return (char*)haystack;
    return n == 0 ? (char*)haystack : 0;
}

char* StrNCat(char* dest, const char* source, size_t n) {
    char* end = dest + StrLen(dest);
    while (n > 0 && *source) *end++ = *source++, n--;
    *end = 0;
    return dest;
}

void* MemCopy(void* dest, const void* source, size_t n) {
    NearCopy(dest, source, n);
    return dest;
}

void* MemMove(void* dest, const void* source, size_t n) {
    unsigned char* d = (unsigned char*)dest;
    const unsigned char* s = (const unsigned char*)source;
    if (d < s) {
        while (n--) *d++ = *s++;
    } else if (d > s) {
        while (n--) d[n] = s[n];
    }
    return dest;
}

void* MemSet(void* dest, int value, size_t n) {
    NearFill(dest, (uint8_t)value, n);
    return dest;
}

int MemCompare(const void* a, const void* b, size_t n) {
    const unsigned char* x = (const unsigned char*)a;
    const unsigned char* y = (const unsigned char*)b;
    for (; n > 0; n--, x++, y++)
        if (*x != *y) return *x - *y;
    return 0;
}

int IsSpace(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int IsDigit(int c) {
    return c >= '0' && c <= '9';
}

int ToUpper(int c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

void StrUpper(unsigned char* s) {
    for (; *s; s++) *s = (unsigned char)ToUpper(*s);
}

int HexDigitValue(int c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
