// Escaping and cutting outside bytes for messages. See Quote.h.
#include "frontend/Quote.h"

namespace z7x {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `s` for a character from U+00A0
// on (the C1 controls below it are controls too); 0 when there is none.
size_t printable_utf8(std::string_view s) {
    const auto b = [&s](size_t i) { return static_cast<unsigned char>(s[i]); };
    size_t n = 0;
    char32_t c = 0;
    if (b(0) >= 0xC2 && b(0) <= 0xDF)
        n = 2, c = b(0) & 0x1F;
    else if (b(0) >= 0xE0 && b(0) <= 0xEF)
        n = 3, c = b(0) & 0x0F;
    else if (b(0) >= 0xF0 && b(0) <= 0xF4)
        n = 4, c = b(0) & 0x07;
    else
        return 0;
    if (s.size() < n) return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b(i) & 0x3F);
    }
    const char32_t least[] = {0, 0, 0xA0, 0x800, 0x10000};
    if (c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

std::string shown(std::string_view text, size_t max) {
    std::string out;
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++count) {
        if (count == max) return out + "...";
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (size_t n = printable_utf8(text.substr(i)); n > 0) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        } else {
            static const char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
        ++i;
    }
    return out;
}

bool has_control(std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

}  // namespace z7x
