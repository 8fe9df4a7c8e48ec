// Outside bytes in messages: nothing that a terminal takes as a control gets through.
#include "frontend/Quote.h"

#include <gtest/gtest.h>

namespace z7x {
namespace {

TEST(Quote, ControlsAreEscapedAndLongTextIsCut) {
    struct Case {
        std::string_view in;
        size_t max;
        const char* out;
    };
    const Case cases[] = {
        {"plain.txt", 80, "plain.txt"},
        {"C:\\Z7X.EXE", 80, "C:\\\\Z7X.EXE"},
        {"\x1b[31mred", 80, "\\x1b[31mred"},
        {"line\nfeed\r", 80, "line\\x0afeed\\x0d"},
        {"caf\xC3\xA9", 80, "caf\xC3\xA9"},  // UTF-8 text stays readable
        {"\xC2\x9B"
         "31m",
         80, "\\xc2\\x9b31m"},                    // but not the C1 control CSI
        {"\xC3", 80, "\\xc3"},                    // a cut sequence
        {"\xE0\x80\xAF", 80, "\\xe0\\x80\\xaf"},  // an overlong one
        {"\xED\xA0\x80", 80, "\\xed\\xa0\\x80"},  // a surrogate
        {std::string_view("a\0b", 3), 80, "a\\x00b"},
        {"abcdef", 4, "abcd..."},
        {"\x01\x02\x03", 2, "\\x01\\x02..."},
    };
    for (const Case& c : cases) EXPECT_EQ(shown(c.in, c.max), c.out) << c.out;
    EXPECT_TRUE(has_control("a\nb"));
    EXPECT_TRUE(has_control("\x7f"));
    EXPECT_FALSE(has_control("C:\\Z7X.EXE caf\xC3\xA9"));
}

}  // namespace
}  // namespace z7x
