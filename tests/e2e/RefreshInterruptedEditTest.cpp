// The start-up file editor after an edit that was cut short, as the user meets it: the next Y
// puts the user's file back together before it takes a new backup, and a backup that an earlier
// version left read-only does not block the edit.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "tests/support/RunZ7x.h"

namespace z7x::test {
namespace {

const std::string kOriginal = "@ECHO OFF\r\nPATH C:\\DOS\r\nSET TEMP=C:\\TEMP\r\n";
const std::string kLine = "C:\\Z7X.EXE 0,0,0,0,0\r\n";  // the power-on codes

TEST(RefreshInterruptedEdit, AnEmptiedStartUpFileGetsTheBackupBack) {
    // Power failed while AUTOEXEC.BAT was rewritten: the original is safe in AUTOEXEC.Z10, the
    // whole new text in AUTOEXEC.TMP, AUTOEXEC.BAT empty.
    Z7xRun run;
    run.write_file("AUTOEXEC.Z10", kOriginal);
    run.write_file("AUTOEXEC.BAT", "");
    run.write_file("AUTOEXEC.TMP", "C:\\Z7X.EXE 1,1,1,1,1\r\n" + kOriginal);
    RunResult r = run.run({"--keys=Esc,Y"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(run.read_file("AUTOEXEC.BAT"), kLine + kOriginal);
    EXPECT_EQ(run.read_file("AUTOEXEC.Z10"), kOriginal);
    EXPECT_FALSE(run.has_file("AUTOEXEC.TMP"));
    // The edit after it keeps the user's lines too, with this edit's file as its backup.
    r = run.run({"--keys=Esc,Y"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(run.read_file("AUTOEXEC.BAT"), kLine + kOriginal);
    EXPECT_EQ(run.read_file("AUTOEXEC.Z10"), kLine + kOriginal);
}

TEST(RefreshInterruptedEdit, AReadOnlyBackupIsReplaced) {
    Z7xRun run;
    run.write_file("AUTOEXEC.BAT", kOriginal);
    run.write_file("AUTOEXEC.Z10", "REM left read-only by an earlier version\r\n");
    ::chmod((run.drive_c() / "AUTOEXEC.Z10").c_str(), 0444);
    RunResult r = run.run({"--keys=Esc,Y"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(r.last().contains("error!")) << r.last().dump();
    EXPECT_EQ(run.read_file("AUTOEXEC.BAT"), kLine + kOriginal);
    EXPECT_EQ(run.read_file("AUTOEXEC.Z10"), kOriginal);
}

TEST(RefreshInterruptedEdit, AStaleBackupThatDiffersAtTheEndIsNotTakenForCurrent) {
    // The new backup cannot be made (the drive fails call 5, its creation): the backup an earlier
    // edit left differs from AUTOEXEC.BAT only at its end, and must not pass for a copy of it.
    struct Case {
        const char* name;
        std::string bat, stale;
    };
    const Case cases[] = {
        {"the last line", "A\r\nB\r\nLAST\r\n", "A\r\nB\r\nLOST\r\n"},
        {"the last byte", "A\r\nB\r\nLAST\r\n", "A\r\nB\r\nLAST\r\r"},
        {"after a Ctrl-Z", "A\r\n\x1a" + std::string("NEW"), "A\r\n\x1a" + std::string("OLD")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Z7xRun run;
        run.write_file("AUTOEXEC.BAT", c.bat);
        run.write_file("AUTOEXEC.Z10", c.stale);
        RunResult r = run.run({"--fault=dos:5", "--keys=Esc,Y"}, RunFlags{.trace = true});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(
            std::find(r.trace.begin(), r.trace.end(), "int 21 ax=3c00 bx=0000 cx=0000 dx=0000"),
            r.trace.end());
        EXPECT_TRUE(r.last().contains("Copy autoexec.z10 error!")) << r.last().dump();
        EXPECT_EQ(run.read_file("AUTOEXEC.BAT"), c.bat);
        EXPECT_EQ(run.read_file("AUTOEXEC.Z10"), c.stale);
    }
}

}  // namespace
}  // namespace z7x::test
