// Key scripts: names, characters, text, separators and bad tokens.
#include "frontend/KeyScript.h"

#include <gtest/gtest.h>

#include <variant>

namespace z7x {
namespace {

std::vector<uint16_t> keys_of(std::string_view script) {
    auto r = parse_key_script(script);
    if (auto* e = std::get_if<KeyScriptError>(&r)) {
        ADD_FAILURE() << script << ": " << e->message;
        return {};
    }
    return std::get<std::vector<uint16_t>>(r);
}

TEST(KeyScript, EveryKeyNameGivesItsBiosWord) {
    struct Case {
        const char* token;
        uint16_t word;
    };
    const Case cases[] = {
        {"Esc", 0x011B},
        {"Enter", 0x1C0D},
        {"Home", 0x4700},
        {"End", 0x4F00},
        {"Up", 0x4800},
        {"Down", 0x5000},
        {"Left", 0x4B00},
        {"Right", 0x4D00},
        {"PgUp", 0x4900},
        {"PgDn", 0x5100},
        {"Tab", 0x0F09},
        {"Backspace", 0x0E08},
        {"Space", 0x3920},
        {"F1", 0x3B00},
        {"F2", 0x3C00},
        {"F5", 0x3F00},
        {"F9", 0x4300},
        {"F10", 0x4400},
        {"Ctrl+Enter", 0x1C0A},
        {"KP1", 0x4F00},
        {"KP2", 0x5000},
        {"KP3", 0x5100},
        {"KP4", 0x4B00},
        {"KP5", 0x4C00},
        {"KP6", 0x4D00},
        {"KP7", 0x4700},
        {"KP8", 0x4800},
        {"KP9", 0x4900},
        {"esc", 0x011B},
        {"ENTER", 0x1C0D},
        {"pgdn", 0x5100},
        {"ctrl+ENTER", 0x1C0A},
        {"kp8", 0x4800},
        {"f10", 0x4400},
        // Single characters keep their case and get the scan code of their key.
        {"Y", 0x1559},
        {"y", 0x1579},
        {"N", 0x314E},
        {"n", 0x316E},
        {"5", 0x0635},
        {"0", 0x0B30},
        {"1", 0x0231},
        {"/", 0x352F},
        {"?", 0x353F},
        {"!", 0x0221},
        {"=", 0x0D3D},
        {"+", 0x0D2B},
        {"-", 0x0C2D},
        {"_", 0x0C5F},
        {"\\", 0x2B5C},
        {"|", 0x2B7C},
        {"~", 0x297E},
        {"`", 0x2960},
        {"[", 0x1A5B},
        {"}", 0x1B7D},
        {";", 0x273B},
        {":", 0x273A},
        {"'", 0x2827},
        {".", 0x342E},
        {"<", 0x333C},
        {"a", 0x1E61},
        {"Z", 0x2C5A},
        {"m", 0x326D},
        {"\"", 0x2822},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keys_of(c.token), std::vector<uint16_t>{c.word}) << c.token;
    }
}

TEST(KeyScript, SeparatorsAndText) {
    EXPECT_EQ(keys_of("Enter,Down  Enter\tEsc\n,,Y"),
              (std::vector<uint16_t>{0x1C0D, 0x5000, 0x1C0D, 0x011B, 0x1559}));
    EXPECT_EQ(keys_of("\"a, b\""), (std::vector<uint16_t>{0x1E61, 0x332C, 0x3920, 0x3062}));
    EXPECT_EQ(keys_of("Esc,\"101\",Enter"),
              (std::vector<uint16_t>{0x011B, 0x0231, 0x0B30, 0x0231, 0x1C0D}));
    EXPECT_EQ(keys_of("\"\" Esc"), std::vector<uint16_t>{0x011B}) << "empty text gives no key";
    EXPECT_EQ(keys_of("Esc \""), (std::vector<uint16_t>{0x011B, 0x2822})) << "a lone quote key";
    EXPECT_TRUE(keys_of("").empty());
    EXPECT_TRUE(keys_of(" , ").empty());
}

TEST(KeyScript, BadTokensAreNamed) {
    struct Case {
        const char* script;
        const char* named;
    };
    const Case cases[] = {
        {"Enter,Escape", "Escape"},
        {"F11", "F11"},
        {"KP0", "KP0"},
        {"Ctrl+X", "Ctrl+X"},
        {"\"abc", "\"abc"},
        {"\"ab\"c", "\"ab\"c"},
        {"yes", "yes"},
        {"\xC3\xA9", "\xC3\xA9"},
        {"\"tab\there\"", "\"tab\\x09here\""},  // a control character shown escaped
        {"Up Dwn", "Dwn"},
    };
    for (const Case& c : cases) {
        auto r = parse_key_script(c.script);
        ASSERT_TRUE(std::holds_alternative<KeyScriptError>(r)) << c.script << " was accepted";
        const std::string& m = std::get<KeyScriptError>(r).message;
        EXPECT_NE(m.find(c.named), std::string::npos) << m;
    }
}

}  // namespace
}  // namespace z7x
