// Key scripts: key names and characters to the BIOS key words a PC keyboard gives for them.
#include "frontend/KeyScript.h"

#include <cctype>

#include "frontend/Quote.h"

namespace z7x {

namespace {

struct NamedKey {
    const char* name;
    uint16_t word;
};

// Key names and their BIOS words (INT 16h AH=00h). The keypad digits are those of NumLock off,
// which the BIOS reports like the cursor keys (KP5 as the bare keypad-centre scan code).
constexpr NamedKey kNamedKeys[] = {
    {"esc", 0x011B},   {"enter", 0x1C0D}, {"home", 0x4700}, {"end", 0x4F00},
    {"up", 0x4800},    {"down", 0x5000},  {"left", 0x4B00}, {"right", 0x4D00},
    {"pgup", 0x4900},  {"pgdn", 0x5100},  {"tab", 0x0F09},  {"backspace", 0x0E08},
    {"space", 0x3920}, {"f1", 0x3B00},    {"f2", 0x3C00},   {"f3", 0x3D00},
    {"f4", 0x3E00},    {"f5", 0x3F00},    {"f6", 0x4000},   {"f7", 0x4100},
    {"f8", 0x4200},    {"f9", 0x4300},    {"f10", 0x4400},  {"ctrl+enter", 0x1C0A},
    {"kp1", 0x4F00},   {"kp2", 0x5000},   {"kp3", 0x5100},  {"kp4", 0x4B00},
    {"kp5", 0x4C00},   {"kp6", 0x4D00},   {"kp7", 0x4700},  {"kp8", 0x4800},
    {"kp9", 0x4900},
};

// Scan codes of the printable characters 20h-7Eh on a US keyboard (shifted or not).
constexpr uint8_t kScanCodes[0x5F] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

std::optional<uint16_t> char_word(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7E) return std::nullopt;
    return static_cast<uint16_t>((kScanCodes[u - 0x20] << 8) | u);
}

bool is_separator(char c) {
    return c == ',' || std::isspace(static_cast<unsigned char>(c));
}

}  // namespace

std::optional<uint16_t> key_word(std::string_view token) {
    if (token.size() == 1) {
        if (token[0] == ' ' || token[0] == ',') return std::nullopt;
        return char_word(token[0]);
    }
    std::string name;
    for (char c : token) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const NamedKey& k : kNamedKeys)
        if (name == k.name) return k.word;
    return std::nullopt;
}

std::variant<std::vector<uint16_t>, KeyScriptError> parse_key_script(std::string_view script) {
    std::vector<uint16_t> words;
    size_t i = 0;
    while (i < script.size()) {
        if (is_separator(script[i])) {
            ++i;
            continue;
        }
        const size_t start = i;
        if (script[i] == '"') {
            const size_t close = script.find('"', i + 1);
            const bool lone = i + 1 == script.size() || is_separator(script[i + 1]);
            if (close == std::string_view::npos && lone) {
                words.push_back(*char_word('"'));  // the double quote key itself
                ++i;
                continue;
            }
            if (close == std::string_view::npos)
                return KeyScriptError{"unterminated text " + shown(script.substr(start)) +
                                      " in the key script"};
            for (size_t k = i + 1; k < close; ++k) {
                auto w = char_word(script[k]);
                if (!w)
                    return KeyScriptError{"text " + shown(script.substr(start, close + 1 - start)) +
                                          " in the key script holds a character that is no key"};
                words.push_back(*w);
            }
            i = close + 1;
            if (i < script.size() && !is_separator(script[i])) {
                size_t end = i;
                while (end < script.size() && !is_separator(script[end])) ++end;
                return KeyScriptError{"bad key script token " +
                                      shown(script.substr(start, end - start)) +
                                      ": text must be followed by a blank or a comma"};
            }
            continue;
        }
        while (i < script.size() && !is_separator(script[i])) ++i;
        const std::string_view token = script.substr(start, i - start);
        auto w = key_word(token);
        if (!w) return KeyScriptError{"unknown key '" + shown(token) + "' in the key script"};
        words.push_back(*w);
    }
    return words;
}

}  // namespace z7x
