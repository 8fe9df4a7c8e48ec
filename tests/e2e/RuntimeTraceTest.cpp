// The trace shows every interrupt the program makes, its run-time library's included: the
// start-up file edit's DOS file calls in order, the clock reads of a timed pause, console output,
// the exit; and the diagnostics' interrupts-off phases hold nothing but port accesses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/RunZ7x.h"

namespace z7x::test {
namespace {

// The DOS functions (AH, two hexadecimal digits) of the trace's INT 21h lines, in order,
// without the start-up's code page query.
std::string DosFunctions(const std::vector<std::string>& trace) {
    std::string out;
    for (const std::string& line : trace) {
        if (line.rfind("int 21 ax=", 0) != 0 || line.rfind("int 21 ax=6601", 0) == 0) continue;
        if (!out.empty()) out += ' ';
        out += line.substr(10, 2);
    }
    return out;
}

TEST(RuntimeTrace, TheStartUpFileEditShowsItsDosFileCallsInOrder) {
    struct Case {
        const char* name;
        const char* bat;     // AUTOEXEC.BAT's contents, null for none
        const char* backup;  // AUTOEXEC.Z10's contents, null for none
        const char* calls;
    };
    const Case cases[] = {
        {"an AUTOEXEC.BAT to rewrite", "@ECHO OFF\r\nPATH C:\\DOS\r\n", nullptr,
         "07 48 "                    // the answer Y; the transfer buffer
         "43 "                       // no working copy left by an interrupted edit
         "43 43 "                    // AUTOEXEC.BAT is there; the backup is not read-only
         "3d 3c 3f 40 3f 3e 3e "     // the backup copy
         "3d 3d 3f 3f 3f 3f 3e 3e "  // is the backup current: the bytes of both
         "43 "                       // AUTOEXEC.BAT not read-only
         // the working copy, line by line: the backup read twice, one line ahead of the copy
         "3d 3c 3d 40 40 3f 3f 40 40 3f 3e 3e 3e "
         "3d 3c 3f 40 3f 3e 3e "  // written over AUTOEXEC.BAT
         "41 4c"},                // the working copy deleted; exit
        {"none, but an older backup", nullptr, "OLD\r\n",
         "07 48 "
         "43 "                                   // no working copy left
         "43 "                                   // certainly no AUTOEXEC.BAT
         "3d 3c 3d 40 40 3f 3f 40 3f 3e 3e 3e "  // the working copy from the backup
         "56 4c"},                               // it takes the name AUTOEXEC.BAT; exit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Z7xRun run;
        if (c.bat) run.write_file("AUTOEXEC.BAT", c.bat);
        if (c.backup) run.write_file("AUTOEXEC.Z10", c.backup);
        RunResult r = run.run({"--keys=Esc,y"}, RunFlags{.trace = true});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(DosFunctions(r.trace), c.calls);
        EXPECT_EQ(run.read_file("AUTOEXEC.BAT").substr(0, 11), "C:\\Z7X.EXE ");
    }
}

TEST(RuntimeTrace, ConsoleOutputAndTheEndShowAsInterrupts) {
    // No start-up file and no backup: the editor's message goes to standard output through DOS
    // (handle 1, 24 characters), and the run ends with the exit call.
    Z7xRun run;
    RunResult r = run.run({"--keys=Esc,y"}, RunFlags{.trace = true});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(std::find(r.trace.begin(), r.trace.end(), "int 21 ax=4000 bx=0001 cx=0018 dx=0000"),
              r.trace.end());
    EXPECT_TRUE(r.last().contains("Open autoexec.z10 error!"));
    ASSERT_FALSE(r.trace.empty());
    EXPECT_EQ(r.trace.back(), "int 21 ax=4c00 bx=0000 cx=0000 dx=0000");
    // The key read of the question is the console read through DOS.
    EXPECT_NE(std::find(r.trace.begin(), r.trace.end(), "int 21 ax=0700 bx=0000 cx=0000 dx=0000"),
              r.trace.end());
}

TEST(RuntimeTrace, ATimedPauseShowsItsClockReads) {
    RunResult r = RunZ7x({"--clock=virtual", "--keys=Esc", "CHARTEST"}, {},
                         RunFlags{.screens = false, .trace = true});
    ASSERT_EQ(r.status, 0) << r.err;
    // A pause is a run of time-of-day calls with nothing in between.
    size_t longest = 0, current = 0;
    for (const std::string& line : r.trace) {
        current = line.rfind("int 21 ax=2c00", 0) == 0 ? current + 1 : 0;
        longest = std::max(longest, current);
    }
    EXPECT_GE(longest, 18u);  // a second of ticks at least
}

TEST(RuntimeTrace, InterruptsOffPhasesHoldOnlyPortAccesses) {
    // Every diagnostic of both chips; with interrupts off nothing may read the clock, write to
    // the console or call DOS or the BIOS: the clock would stand still, and a real BIOS might
    // turn them back on.
    for (const char* chip : {"--chip=z7710", "--chip=z7730"}) {
        SCOPED_TRACE(chip);
        RunResult r = RunZ7x({chip, "--vram=4m", "--keys=Esc", "SVGA"}, {},
                             RunFlags{.screens = false, .trace = true});
        ASSERT_EQ(r.status, 0) << r.err;
        int phases = 0;
        bool off = false;
        for (const std::string& line : r.trace) {
            if (line == "cli") {
                EXPECT_FALSE(off) << "cli twice";
                off = true;
                ++phases;
            } else if (line == "sti") {
                off = false;
            } else if (off) {
                const bool port = line.rfind("in ", 0) == 0 || line.rfind("out ", 0) == 0 ||
                                  line.rfind("inw ", 0) == 0 || line.rfind("outw ", 0) == 0;
                EXPECT_TRUE(port) << "with interrupts off: " << line;
            }
        }
        EXPECT_FALSE(off) << "the run ended with interrupts off";
        EXPECT_GT(phases, 0);
    }
}

}  // namespace
}  // namespace z7x::test
