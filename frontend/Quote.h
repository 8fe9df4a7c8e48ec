// Outside bytes (file names, key-script tokens, TERM) shown in a message: escaped so that they
// cannot send terminal controls, and cut so that one message stays one line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace z7x {

// `text` with printable ASCII and well-formed UTF-8 characters (from U+00A0 on) as they are, a
// backslash as \\ and every other byte as \xNN; longer than `max` shown characters, it is cut
// and "..." follows.
std::string shown(std::string_view text, size_t max = 80);

// True when `text` holds a control character (00h-1Fh or 7Fh).
bool has_control(std::string_view text);

}  // namespace z7x
