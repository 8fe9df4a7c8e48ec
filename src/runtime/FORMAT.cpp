#include "runtime/FORMAT.h"

#include "runtime/CSTRING.h"

namespace {

enum {
    LEFT = 1,   // '-': pad on the right
    ZERO = 2,   // '0': pad numbers with zeros
    PLUS = 4,   // '+': a sign on every signed number
    SPACE = 8,  // ' ': a blank where a plus sign would go
    ALT = 16    // '#': 0x / 0X before hexadecimal, 0 before octal
};

struct DIRECTIVE {
    int Flags;
    int Width;
    int Precision;  // -1: none given
};

void Repeat(FORMATSINK* sink, int* count, char c, int n) {
    for (; n > 0; n--, ++*count) sink->Put(sink, c);
}

void Emit(FORMATSINK* sink, int* count, const char* text, int n) {
    for (int i = 0; i < n; i++, ++*count) sink->Put(sink, text[i]);
}

void EmitString(FORMATSINK* sink, int* count, const DIRECTIVE& directive, const char* s) {
    if (!s) s = "(null)";
    int n = 0;
    while (s[n] && (directive.Precision < 0 || n < directive.Precision)) n++;
    if (!(directive.Flags & LEFT)) Repeat(sink, count, ' ', directive.Width - n);
    Emit(sink, count, s, n);
    if (directive.Flags & LEFT) Repeat(sink, count, ' ', directive.Width - n);
}

// A number: sign or prefix, zeros up to the precision or the width, digits.
void EmitNumber(FORMATSINK* sink, int* count, const DIRECTIVE& directive, unsigned long value,
                int negative, unsigned base, int upper) {
    char digits[24];
    int n = 0;
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    for (unsigned long v = value; v != 0; v /= base) digits[n++] = set[v % base];
    if (directive.Precision != 0 && n == 0) digits[n++] = '0';  // "%.0d" of 0 prints nothing

    char prefix[3];
    int p = 0;
    if (negative)
        prefix[p++] = '-';
    else if (directive.Flags & PLUS)
        prefix[p++] = '+';
    else if (directive.Flags & SPACE)
        prefix[p++] = ' ';
    if ((directive.Flags & ALT) && base == 16 && value != 0) {
        prefix[p++] = '0';
        prefix[p++] = upper ? 'X' : 'x';
    }
    int zeros = directive.Precision > n ? directive.Precision - n : 0;
    if ((directive.Flags & ALT) && base == 8 && zeros == 0 && (n == 0 || digits[n - 1] != '0'))
        zeros = 1;
    int pad = directive.Width - p - zeros - n;
    if ((directive.Flags & ZERO) && !(directive.Flags & LEFT) && directive.Precision < 0) {
        zeros += pad > 0 ? pad : 0;
        pad = 0;
    }
    if (!(directive.Flags & LEFT)) Repeat(sink, count, ' ', pad);
    Emit(sink, count, prefix, p);
    Repeat(sink, count, '0', zeros);
    while (n > 0) sink->Put(sink, digits[--n]), ++*count;
    if (directive.Flags & LEFT) Repeat(sink, count, ' ', pad);
}

// A count from the format (digits) or from the arguments ('*').
int ReadCount(const char** format, va_list* args) {
    if (**format == '*') {
        ++*format;
        return va_arg(*args, int);
    }
    int n = 0;
    while (IsDigit(**format)) n = n * 10 + (*(*format)++ - '0');
    return n;
}

struct BUFFERSINK {
    FORMATSINK Sink;
    char* Buffer;
    size_t Size;
    size_t Used;
};

void PutInBuffer(FORMATSINK* sink, char c) {
    BUFFERSINK* b = (BUFFERSINK*)sink;
    if (b->Used + 1 < b->Size) b->Buffer[b->Used] = c;
    b->Used++;
}

}  // namespace

int FormatTo(FORMATSINK* sink, const char* format, va_list args) {
    int count = 0;
    va_list ap;
    va_copy(ap, args);
    for (const char* f = format; *f; f++) {
        if (*f != '%') {
            sink->Put(sink, *f);
            count++;
            continue;
        }
        const char* start = f++;
        DIRECTIVE directive = {0, 0, -1};
        for (;; f++) {
            if (*f == '-')
                directive.Flags |= LEFT;
            else if (*f == '0')
                directive.Flags |= ZERO;
            else if (*f == '+')
                directive.Flags |= PLUS;
            else if (*f == ' ')
                directive.Flags |= SPACE;
            else if (*f == '#')
                directive.Flags |= ALT;
            else
                break;
        }
        directive.Width = ReadCount(&f, &ap);
        if (directive.Width < 0) {  // a negative width from '*' means left-justified
            directive.Flags |= LEFT;
            directive.Width = -directive.Width;
        }
        if (*f == '.') {
            f++;
            directive.Precision = ReadCount(&f, &ap);
            if (directive.Precision < 0) directive.Precision = -1;
        }
        int length = 0;  // -2 hh, -1 h, 0 int, 1 long or size_t
        if (*f == 'h') {
            length = -1;
            if (*++f == 'h') length = -2, f++;
        } else if (*f == 'l' || *f == 'z') {
            length = 1;
            f++;
        }
        switch (*f) {
            case 'd':
            case 'i': {
                long v = length == 1 ? va_arg(ap, long) : va_arg(ap, int);
                if (length == -1) v = (short)v;
                if (length == -2) v = (signed char)v;
                unsigned long magnitude = v < 0 ? 0ul - (unsigned long)v : (unsigned long)v;
                EmitNumber(sink, &count, directive, magnitude, v < 0, 10, 0);
                break;
            }
            case 'u':
            case 'x':
            case 'X':
            case 'o': {
                unsigned long v = length == 1 ? va_arg(ap, unsigned long) : va_arg(ap, unsigned);
                if (length == -1) v = (unsigned short)v;
                if (length == -2) v = (unsigned char)v;
                unsigned base = *f == 'o' ? 8 : *f == 'u' ? 10 : 16;
                EmitNumber(sink, &count, directive, v, 0, base, *f == 'X');
                break;
            }
            case 'c': {
                char c = (char)va_arg(ap, int);
                if (!(directive.Flags & LEFT)) Repeat(sink, &count, ' ', directive.Width - 1);
                sink->Put(sink, c);
                count++;
                if (directive.Flags & LEFT) Repeat(sink, &count, ' ', directive.Width - 1);
                break;
            }
            case 's':
                EmitString(sink, &count, directive, va_arg(ap, const char*));
                break;
            case '%':
                sink->Put(sink, '%');
                count++;
                break;
            default:
                // Not a conversion this library knows: the text stands as written.
                Emit(sink, &count, start, (int)(f - start) + (*f ? 1 : 0));
                if (!*f) f--;
                break;
        }
    }
    va_end(ap);
    return count;
}

int StrVPrintf(char* buffer, size_t size, const char* format, va_list args) {
    BUFFERSINK b = {{PutInBuffer}, buffer, size, 0};
    int n = FormatTo(&b.Sink, format, args);
    if (size > 0) buffer[b.Used < size ? b.Used : size - 1] = 0;
    return n;
}

int StrPrintf(char* buffer, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = StrVPrintf(buffer, size, format, args);
    va_end(args);
    return n;
}
