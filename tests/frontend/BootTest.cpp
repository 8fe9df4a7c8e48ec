// --boot: which lines of a start-up file run the program, and with which arguments.
#include "frontend/Boot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace z7x {
namespace {

using Runs = std::vector<std::vector<std::string>>;

struct BootCase {
    const char* autoexec;
    const char* exe_path;
    Runs runs;
};

TEST(Boot, ProgramLinesOfTheStartUpFile) {
    const BootCase cases[] = {
        {"C:\\Z7X.EXE 1,0,0,0,0\r\nPATH C:\\DOS\r\n", "C:\\Z7X.EXE", {{"1,0,0,0,0"}}},
        // Without regard to case, with or without .EXE, after LH, LOADHIGH (and its switches)
        // or CALL, and after the @ that hides the line.
        {"c:\\z7x 2\nLH C:\\Z7X.EXE 3\nLOADHIGH /L:1 C:\\Z7X 4\ncall C:\\Z7X.exe 5\n@C:\\Z7X 6",
         "C:\\Z7X.EXE",
         {{"2"}, {"3"}, {"4"}, {"5"}, {"6"}}},
        // Other programs, other paths, comments and blank lines are skipped.
        {"REM C:\\Z7X.EXE 1\nZ7X.EXE 1\nC:\\TOOLS\\Z7X.EXE 1\n\n   \nC:\\Z7XX.EXE 1\n",
         "C:\\Z7X.EXE",
         {}},
        // Another DOS path for the program; several arguments and blanks between them.
        {"C:\\TOOLS\\Z7.EXE\t/NA   1,1 \r\n", "C:\\TOOLS\\Z7.EXE", {{"/NA", "1,1"}}},
        // A Ctrl-Z ends the text.
        {"C:\\Z7X.EXE 1\r\n\x1A"
         "C:\\Z7X.EXE 2\r\n",
         "C:\\Z7X.EXE",
         {{"1"}}},
        {"LH\nCALL\n", "C:\\Z7X.EXE", {}},
    };
    for (const BootCase& c : cases)
        EXPECT_EQ(boot_commands(c.autoexec, c.exe_path), c.runs) << c.autoexec;
}

}  // namespace
}  // namespace z7x
