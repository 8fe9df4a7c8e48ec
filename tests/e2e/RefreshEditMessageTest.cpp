// A start-up file edit that fails says so where the user sees it: on the cleared screen that
// the program leaves for the DOS prompt, not only over menus that are about to disappear.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/RunZ7x.h"

using namespace z7x::test;

TEST(RefreshEditMessage, AFailedEditIsReportedAtTheDosPrompt) {
    Z7xRun run;
    run.write_file("AUTOEXEC.BAT", "@ECHO OFF\r\n");
    const std::string exe = "--exe-path=C:\\" + std::string(80, 'D') + "\\Z7X.EXE";
    RunResult r = run.run({exe, "--keys=Esc,Y"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(r.screens.empty());
    const Screen& end = r.screens.back();
    EXPECT_EQ(end.kind, "end");
    EXPECT_EQ(end.text(1).rfind("Program path too long!", 0), 0u) << end.dump();
    EXPECT_EQ(run.read_file("AUTOEXEC.BAT"), "@ECHO OFF\r\n");
}

TEST(RefreshEditMessage, ASuccessfulEditLeavesTheScreenClear) {
    Z7xRun run;
    run.write_file("AUTOEXEC.BAT", "@ECHO OFF\r\n");
    RunResult r = run.run({"--keys=Esc,Y"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Screen& end = r.screens.back();
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(end.text(row), std::string(80, ' ')) << row;
}
