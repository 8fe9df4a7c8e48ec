// The runtime's string, memory and character functions against the host C library's.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "runtime/CSTRING.h"

namespace {

int Sign(int v) {
    return (v > 0) - (v < 0);
}

TEST(CString, ComparesAndSearchesLikeTheHost) {
    const char* const words[] = {"", "a", "ab", "abc", "abd", "b", "\xff", "Mode 12h", "Mode"};
    for (const char* a : words)
        for (const char* b : words) {
            SCOPED_TRACE(std::string(a) + " / " + b);
            EXPECT_EQ(Sign(StrCmp(a, b)), Sign(std::strcmp(a, b)));
            for (size_t n : {0, 1, 2, 3, 10})
                EXPECT_EQ(Sign(StrNCmp(a, b, n)), Sign(std::strncmp(a, b, n)));
            EXPECT_EQ(StrStr(a, b), std::strstr(a, b));
            size_t n = std::min(std::strlen(a), std::strlen(b)) + 1;
            EXPECT_EQ(Sign(MemCompare(a, b, n)), Sign(std::memcmp(a, b, n)));
        }
    for (const char* a : words) {
        EXPECT_EQ(StrLen(a), std::strlen(a));
        for (int c : {int('a'), int('b'), int('h'), 0, 0xff, int(' ')})
            EXPECT_EQ(StrChr(a, c), std::strchr(a, c)) << a << " " << c;
    }
}

TEST(CString, CopiesFillsAndAppends) {
    char buffer[16] = "0123456789";
    MemMove(buffer + 2, buffer, 5);  // overlapping, forwards
    EXPECT_STREQ(buffer, "0101234789");
    MemMove(buffer, buffer + 3, 5);  // overlapping, backwards
    EXPECT_STREQ(buffer, "1234734789");
    MemSet(buffer, 'x', 3);
    MemCopy(buffer + 3, "ab", 2);
    EXPECT_STREQ(buffer, "xxxab34789");
    char text[12] = "Mode";
    EXPECT_EQ(StrNCat(text, " 101h and more", 5), text);
    EXPECT_STREQ(text, "Mode 101h");
    StrNCat(text, "", 4);
    EXPECT_STREQ(text, "Mode 101h");
}

// Every byte: the upper case and hexadecimal digit value of the C locale, bytes above 7Fh
// unchanged and no digit.
TEST(CString, UpperCaseAndHexDigitsOfTheCLocale) {
    for (int c = 0; c < 256; c++) {
        SCOPED_TRACE(c);
        EXPECT_EQ(ToUpper(c), c < 0x80 ? std::toupper(c) : c);
        const int expected = c < 0x80 && std::isxdigit(c)
                                 ? (std::isdigit(c) ? c - '0' : std::toupper(c) - 'A' + 10)
                                 : -1;
        EXPECT_EQ(HexDigitValue(c), expected);
    }
}

TEST(CString, CharacterClassesOfTheCLocale) {
    for (int c = 0; c < 256; c++) {
        EXPECT_EQ(IsSpace(c) != 0, std::isspace(c) != 0) << c;
        EXPECT_EQ(IsDigit(c) != 0, std::isdigit(c) != 0) << c;
    }
}

}  // namespace
