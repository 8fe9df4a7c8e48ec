// The profile reader's line rules, case by case: what counts as a header and an item, which
// section wins, and how long lines and values are cut.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "chip/PROFILE.h"
#include "tests/support/SimPc.h"

using namespace z7x::test;

namespace {

// The defaulted fields come last so that an ordinary row lists five values. buffer_size may be at
// most 256, the size of the array the reading test passes.
struct ReadCase {
    const char* name;
    std::string file;  // the profile's bytes; "" with no_file for a missing file
    const char* section;
    const char* item;
    std::string expected;  // the default is "DEF"
    int buffer_size = 256;
    bool no_file = false;
};

// These three, together with the line pieces, must stay above kReads: globals of one file are
// initialised in order, and the table copies their text and keeps the pointer from k130.c_str().
// k510 fills the first piece of an overlong line exactly, so what follows it starts the next
// piece. k200 and k130 both exceed the 127-character limit.
const std::string k200(200, 'v');
const std::string k510(510, 'x');
const std::string k130(130, 's');

// Several rows read one file twice to show both sides of a rule: ";Number=3" gives DEF for Number
// but 3 for ;Number. The rows with repeated [S] pin down that the header ending a section is used
// up by that section. With [S] three times, the second ends the first and is passed over, so the
// search goes on to the third.
const ReadCase kReads[] = {
    {"blanks inside the brackets and lower case", "[  z7710_101_08_crtc  ]\nNumber=3\n",
     "Z7710_101_08_CRTC", "Number", "3"},
    {"text around the brackets", "ab [Z7710_101_08_CRTC] cd\nNumber=3\n", "Z7710_101_08_CRTC",
     "Number", "3"},
    {"blanks around the equals sign", "[S]\nNumber   =   3\n", "S", "Number", "3"},
    {"the key in capitals", "[S]\nNUMBER=3\n", "S", "number", "3"},
    {"an indented key is another key", "[S]\n  Number=3\n", "S", "Number", "DEF"},
    {"a tab is no blank", "[S]\n\tNumber=3\n", "S", "Number", "DEF"},
    {"no comment syntax: ;Number is a key", "[S]\n;Number=3\n", "S", "Number", "DEF"},
    {"no comment syntax: the key ;Number", "[S]\n;Number=3\n", "S", ";Number", "3"},
    {"a value with brackets is a header and ends the section", "[S]\nNote=[x]\nNumber=3\n", "S",
     "Number", "DEF"},
    {"the header named by Note=[x]", "[S]\nNote=[x]\nNumber=3\n", "x", "Number", "3"},
    {"the first matching section wins", "[S]\nNumber=1\n[S]\nNumber=2\n", "S", "Number", "1"},
    {"a same-named second section is never searched", "[S]\nOther=1\n[S]\nNumber=2\n", "S",
     "Number", "DEF"},
    {"a third section of the name is", "[S]\nOther=1\n[S]\nNumber=2\n[S]\nNumber=3\n", "S",
     "Number", "3"},
    {"lines before the first header are skipped", "Number=9\n[S]\nNumber=3\n", "S", "Number", "3"},
    {"an item of another section", "[T]\nNumber=9\n[S]\nOther=3\n", "S", "Number", "DEF"},
    {"trailing blanks belong to the value", "[S]\nA=  v w  \n", "S", "A", "v w  "},
    {"CRLF line ends", "[S]\r\nNumber=3\r\n", "S", "Number", "3"},
    {"a value of 200 characters is cut to 127", "[S]\nA=" + k200 + "\n", "S", "A",
     std::string(127, 'v')},
    {"and further to the buffer, terminated", "[S]\nA=" + k200 + "\n", "S", "A",
     std::string(49, 'v'), 50},
    {"the second piece of a 600-character line is an item", "[S]\n" + k510 + "Number=5\n", "S",
     "Number", "5"},
    {"or a header", "[S]\n" + k510 + "[T]\nNumber=7\n", "T", "Number", "7"},
    {"a missing file gives the default", "", "S", "Number", "DEF", 256, true},
    {"a missing section gives the default", "[S]\nNumber=3\n", "T", "Number", "DEF"},
    {"an empty section name matches an empty header", "[ ]\nNumber=3\n", "", "Number", "3"},
    {"a section name beyond 127 characters matches nothing", "[" + k130 + "]\nNumber=3\n",
     k130.c_str(), "Number", "DEF"},
};

TEST(ProfileReader, ReadsStringsByTheLineRules) {
    for (const ReadCase& c : kReads) {
        SCOPED_TRACE(c.name);
        // A new PC for each row keeps one row's profile from answering for the next, above all for
        // the row without a file.
        SimPc pc;
        if (!c.no_file) pc.write_file("TEST.INI", c.file);
        char buffer[256];
        // The filler makes a missing terminator visible: the string built from the buffer would
        // run on into '#' instead of ending on a zero that happened to be there.
        memset(buffer, '#', sizeof buffer);
        // The profile is written as TEST.INI and asked for as test.ini, so each row also needs
        // file names to match whatever their case.
        int length =
            MYPRIVATEPROFILESTRING(c.section, c.item, "DEF", buffer, c.buffer_size, "test.ini");
        EXPECT_EQ(std::string(buffer), c.expected);
        // The returned length leaves out the terminating zero: the row with a buffer of 50 expects
        // 49.
        EXPECT_EQ(length, static_cast<int>(c.expected.size()));
    }
}

struct IntCase {
    const char* value_line;  // the item line of section S
    int expected;            // with the default -1
};

// An empty or blank value counts as absent and gives the default, but text without digits gives 0.
// Numbers wrap to signed 16 bits: 70000 - 65536 = 4464, and -32769 + 65536 = 32767. Digits are
// read up to the first other character, so 42xyz is 42.
const IntCase kInts[] = {
    {"Number=3", 3},          {"Number=", -1},    {"Number=    ", -1},  {"Number=abc", 0},
    {"Number= -5", -5},       {"Number=+12", 12}, {"Number=42xyz", 42}, {"Number=70000", 4464},
    {"Number=-32769", 32767}, {"Other=3", -1},    {"Number=\t7", 7},
};

TEST(ProfileReader, ReadsNumbersAsSixteenBits) {
    for (const IntCase& c : kInts) {
        SCOPED_TRACE(c.value_line);
        SimPc pc;
        pc.write_file("TEST.INI", std::string("[S]\n") + c.value_line + "\n");
        EXPECT_EQ(MYPRIVATEPROFILEINT("S", "Number", -1, "test.ini"), c.expected);
    }
    SimPc pc;
    // The default here is 9, not the -1 used above, which shows that the caller's own value comes
    // back.
    EXPECT_EQ(MYPRIVATEPROFILEINT("S", "Number", 9, "missing.ini"), 9);
}

}  // namespace

namespace {

// Profiles of random lines made of the characters that matter to the reader: whatever the file
// holds, the value fits the buffer with its terminating zero and nothing beyond it is written.
TEST(ProfileReader, AnyFileStaysWithinTheBuffer) {
    // The fixed seed gives the same 200 profiles on each run, so a failure can be repeated.
    std::mt19937 random(7710);
    const std::string alphabet = "[]= \t\r\nSsAa1;x";
    for (int round = 0; round < 200; ++round) {
        std::string file;
        const int lines = static_cast<int>(random() % 12);
        for (int l = 0; l < lines; ++l) {
            // About one line in four has 400 to 799 characters, which falls on both sides of the
            // 510-character piece; the others have 0 to 39. The alphabet itself holds a newline,
            // so a line may be broken up further.
            const size_t length = random() % 4 == 0 ? 400 + random() % 400 : random() % 40;
            for (size_t i = 0; i < length; ++i) file += alphabet[random() % alphabet.size()];
            file += '\n';
        }
        SimPc pc;
        pc.write_file("TEST.INI", file);
        // Sizes run from 1, with room for the zero alone, to 140, beyond the 127-character cut.
        // The array of 160 leaves at least 20 filler bytes after the largest size.
        const int size = 1 + static_cast<int>(random() % 140);
        char buffer[160];
        memset(buffer, '#', sizeof buffer);
        const char* sections[] = {"S", "s a", "", "x"};
        const char* items[] = {"A", "a1", ";x", "S"};
        int length = MYPRIVATEPROFILESTRING(sections[random() % 4], items[random() % 4], "D",
                                            buffer, size, "test.ini");
        // The length must be strictly below the size, since the terminating zero needs a place
        // too. The profile is printed because its random text is the only record of the failing
        // case.
        ASSERT_LT(length, size) << file;
        ASSERT_EQ(length, static_cast<int>(strlen(buffer)));
        for (size_t i = static_cast<size_t>(size); i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], '#') << "written beyond the buffer at " << i;
    }
}

}  // namespace
