// Each boot run starts from the program as loaded: nothing one run leaves behind shows in the
// next, as on DOS, which loads the program afresh for every line of the start-up file.
#include <gtest/gtest.h>

#include "tests/support/RunZ7x.h"

using namespace z7x::test;

namespace {

TEST(BootState, AVerdictOfOneRunIsNotInTheNextRunsMenu) {
    Z7xRun run;
    run.write_file("AUTOEXEC.BAT", "C:\\Z7X.EXE MORE\r\nC:\\Z7X.EXE MORE\r\n");
    // First run: Multi Test, the memory test (it passes), out. Second run: Multi Test, out.
    // Then the program's own run: out, no edit.
    RunResult r =
        run.run({"--boot", "--keys=End,Up,Enter,Enter,Esc,Esc,End,Up,Enter,Esc,Esc,Esc,N"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_GE(r.screens.size(), 10u);
    const Screen& marked = r.screens[4];  // the first run, back in Multi Test
    const Screen& second = r.screens[9];  // the second run's Multi Test
    EXPECT_TRUE(marked.contains("Memory Test       : SUCC")) << marked.dump();
    EXPECT_TRUE(second.contains("Memory Test       :      ")) << second.dump();
    EXPECT_FALSE(second.contains("SUCC")) << second.dump();
}

}  // namespace
