// The DOS start-up code and the platform primitives in a real DOS (DOSBox's): the command
// line, static constructors, BSS, jump tables, interrupt registers and flags, memory and ports.
#include <gtest/gtest.h>

#include "tests/dosbox/DosBox.h"

using namespace z7x::test;

TEST(DosStartup, GivesTheProgramWhatDosHandsOver) {
    if (std::string why = DosBoxUnavailable(); !why.empty()) GTEST_SKIP() << why;
    Z7xRun folder;
    CopyDosProgram(folder, "STARTTST.EXE");
    // Blanks and tabs separate words, quotes group them (and an empty pair is an empty word).
    DosBoxResult r = RunDosBox(folder, {"STARTTST  one\t\"two words\"  \"\" 1,2,3,1,0 >OUT.TXT"});
    ASSERT_TRUE(r.finished) << r.log;
    EXPECT_EQ(r.statuses, std::vector<std::string>{"0"}) << r.log;
    EXPECT_EQ(folder.read_file("OUT.TXT"),
              "argc 0005\r\n"
              "[C:\\STARTTST.EXE]\r\n"
              "[one]\r\n"
              "[two words]\r\n"
              "[]\r\n"
              "[1,2,3,1,0]\r\n"
              "argv ends with null\r\n"
              "constructor 04D2\r\n"
              "bss 0000\r\n"
              "switch 0033\r\n"
              "open carry 0001\r\n"
              "open error 0002\r\n"
              "no key zero flag 0001\r\n"
              "font segment nonzero 0001\r\n"
              "font height 0010\r\n"
              "rotate 2222 3333 4444 5555 6666 7777 8888 9999 1100 0000 0000\r\n"
              "rotate 2222 3333 4444 5555 6666 7777 8888 9999 1101 0001 0000\r\n"
              "rotate 2222 3333 4444 5555 6666 7777 8888 9999 1140 0000 0001\r\n"
              "rotate 2222 3333 4444 5555 6666 7777 8888 9999 1141 0001 0001\r\n"
              "crtc port 03D4\r\n"
              "text page 0004\r\n"
              "crtc index 0013\r\n"
              "done\r\n")
        << r.log;
}

TEST(DosStartup, KeysGoIntoTheBiosKeyboardBufferFifteenAtMost) {
    if (std::string why = DosBoxUnavailable(); !why.empty()) GTEST_SKIP() << why;
    Z7xRun folder;
    // 16 keys do not fit the 15 places of the buffer: KEYS says so with its exit status.
    DosBoxResult r = RunDosBox(folder, {KeysCommand("Esc Y"), KeysCommand("\"abcdefghijklmnop\"")});
    ASSERT_TRUE(r.finished) << r.log;
    EXPECT_EQ(r.statuses, (std::vector<std::string>{"0", "not 0"})) << r.log;
}
