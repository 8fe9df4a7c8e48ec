// The start-up file editor of the binary, judged line by line: a line that starts the program
// goes whole (however many pieces it is read in, with or without the program's extension, in any
// letter case of its path), a lone carriage return ends a line, and every other byte stays in
// order. The backup keeps the old file byte for byte.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/support/RunZ7x.h"

namespace z7x::test {
namespace {

struct BatCase {
    const char* name;
    std::string before;
    std::string after;  // after the program's new first line
};

const std::string kLong(90, 'x');  // longer than one read of 79 characters

class StartUpFile : public ::testing::TestWithParam<BatCase> {};

TEST_P(StartUpFile, KeepsEveryLineButTheProgramsWhole) {
    const BatCase& c = GetParam();
    Z7xRun run;
    run.write_file("AUTOEXEC.BAT", c.before);
    RunResult r = run.run({"--exe-path=C:\\VGA\\Z7X.EXE", "--keys=Esc,Y"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string bat = run.read_file("AUTOEXEC.BAT");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(bat, m, std::regex(R"(^C:\\VGA\\Z7X\.EXE \d,\d,\d,\d,\d\r\n)")))
        << bat;
    EXPECT_EQ(bat.substr(m.length(0)), c.after);
    EXPECT_EQ(run.read_file("AUTOEXEC.Z10"), c.before);
    EXPECT_FALSE(run.has_file("AUTOEXEC.TMP"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, StartUpFile,
    ::testing::Values(
        BatCase{"LongLineNamingTheProgramGoesWhole",
                "REM Z7X.EXE " + kLong + " pter; see README.TXT\r\nPATH C:\\DOS\r\n",
                "PATH C:\\DOS\r\n"},
        BatCase{"NameAcrossTwoReadsGoesWhole",
                std::string(76, 'a') + "Z7X.EXE" + kLong + "\r\nPATH C:\\DOS\r\n",
                "PATH C:\\DOS\r\n"},
        BatCase{"LongLineWithoutTheNameStaysWhole", "SET A=" + kLong + kLong + "\r\nB\r\n",
                "SET A=" + kLong + kLong + "\r\nB\r\n"},
        BatCase{"MixedCaseNameInALongLineStays", "REM Z7x.exe " + kLong + "\r\n",
                "REM Z7x.exe " + kLong + "\r\n"},
        BatCase{"PathWithoutExtensionGoes", "C:\\VGA\\Z7X 1,1,1,1,1\r\nECHO\r\n", "ECHO\r\n"},
        BatCase{"PathWithoutExtensionInLowerCaseGoes", "c:\\vga\\z7x 1,1,1,1,1\r\nECHO\r\n",
                "ECHO\r\n"},
        BatCase{"PathInMixedCaseGoes", "C:\\Vga\\Z7x.Exe 1,1,1,1,1\r\nc:\\vga\\z7x\r\n", ""},
        BatCase{"LongerNamesStay", "C:\\VGA\\Z7XTOOL 1\r\nC:\\VGA\\Z7X.BAT\r\n",
                "C:\\VGA\\Z7XTOOL 1\r\nC:\\VGA\\Z7X.BAT\r\n"},
        BatCase{"LoneCarriageReturnsEndLines",
                "REM one\rC:\\VGA\\Z7X.EXE 1,1,1,1,1\rPATH C:\\DOS\r", "REM one\rPATH C:\\DOS\r"},
        BatCase{"LoneCarriageReturnsBesideCrLf", "A\rREM z7x.exe\rB\r\nC\r\n", "A\rB\r\nC\r\n"},
        BatCase{"LastLineWithoutLineEnd", "PATH C:\\DOS\r\nC:\\VGA\\Z7X 2,2,2,2,2",
                "PATH C:\\DOS\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace z7x::test
