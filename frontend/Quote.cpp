// Escaping and cutting outside bytes for messages. See Quote.h.
#include "frontend/Quote.h"

namespace z7x {

std::string shown(std::string_view text, size_t max) {
    std::string out;
    size_t count = 0;
    for (unsigned char c : text) {
        if (count == max) return out + "...";
        if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            static const char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
        ++count;
    }
    return out;
}

bool has_control(std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

}  // namespace z7x
