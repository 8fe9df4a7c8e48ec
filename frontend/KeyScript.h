// Key scripts: the keys of a run without a person, as BIOS key words.
//
// Tokens are separated by blanks or commas. A token is a key name without regard to case (Esc,
// Enter, Home, End, Up, Down, Left, Right, PgUp, PgDn, Tab, Backspace, Space, F1 to F10,
// Ctrl+Enter, KP1 to KP9 with NumLock off), a single printable character other than blank and
// comma, or "text" for its characters one after another (blanks and commas included).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace z7x {

struct KeyScriptError {
    std::string message;  // names the token that is wrong
};

// The BIOS key word (scan code << 8 | character) of one key name or printable character.
std::optional<uint16_t> key_word(std::string_view token);

// The key words of a whole script, in order.
std::variant<std::vector<uint16_t>, KeyScriptError> parse_key_script(std::string_view script);

}  // namespace z7x
