// Code page 437: the glyph of every character byte as a Unicode character.
#pragma once

#include <cstdint>
#include <string>

namespace z7x {

// The Unicode character that shows the code page 437 glyph of `c` (00h as a blank, 01h as ☺,
// B2h as ▓, C9h as ╔, FFh as a no-break space).
char32_t cp437_to_unicode(uint8_t c);

// Appends `c` to `out` in UTF-8.
void append_utf8(std::string& out, char32_t c);

}  // namespace z7x
