// Each boot run starts from the program as loaded: nothing one run leaves behind shows in the
// next, as on DOS, which loads the program afresh for every line of the start-up file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Two boot runs of the same command see the same PC and so do the same: each run, built in or
// loaded by DOS (the second pass of these tests runs both and compares them), starts from the
// program as loaded. The program's own run after the boot is MODE 3, which takes no key.
struct TwiceCase {
    const char* name;
    const char* command;  // the start-up file's line, twice
    std::string keys;     // the keys of one run
    size_t records;       // the screen records of one run
    const char* call;     // the start of a trace line that each run makes as often as the other
    int calls;            // how often the whole boot makes it, the program's own run included
};

class BootTwice : public ::testing::TestWithParam<TwiceCase> {};

TEST_P(BootTwice, TheSecondRunDoesWhatTheFirstDid) {
    const TwiceCase& c = GetParam();
    Z7xRun run;
    const std::string line = std::string("C:\\Z7X.EXE ") + c.command + "\r\n";
    run.write_file("AUTOEXEC.BAT", line + line);
    RunResult r = run.run({"--boot", "--keys=" + c.keys + "," + c.keys, "MODE", "3"},
                          RunFlags{.trace = true});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.screens.size(), 2 * c.records + 1);  // and the end record
    for (size_t i = 0; i < c.records; i++) {
        const Screen& first = r.screens[i];
        const Screen& second = r.screens[c.records + i];
        EXPECT_TRUE(first.same_picture(second)) << "record " << i + 1 << " of each run\n"
                                                << first.dump() << second.dump();
    }
    int calls = 0;
    for (const std::string& t : r.trace) calls += t.rfind(c.call, 0) == 0;
    EXPECT_EQ(calls, c.calls) << c.call;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, BootTwice,
    ::testing::Values(
        // The caption of a hi-colour test looks its font up once per run.
        TwiceCase{"HiColourTest", "BARTEST 110", "Space", 1, "int 10 ax=1130", 2},
        // A run that leaves the highlight on the third item: the next opens on the first.
        TwiceCase{"MenusLeftAtAnItem", "/NA", "Down,Down,Esc", 3, "int 10 ax=0300", 3},
        // Mode Test, More Graphic Mode Test, its last item's test, back out.
        TwiceCase{"AfterAModeTest", "/NA", "Down,Enter,Down,Down,Enter,End,Enter,Space,Esc,Esc,Esc",
                  11, "int 10 ax=0300", 3},
        // Multi Test, the memory test, its report, back out.
        TwiceCase{"AfterADiagnostic", "MORE", "End,Up,Enter,Enter,Esc,Esc", 6, "int 10 ax=0300",
                  3}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
