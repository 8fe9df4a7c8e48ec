// The start-up file editor over a table of start-up files: the program's line goes first, the
// earlier lines that start the program go, every other byte stays; and whatever goes wrong on
// the drive, C:\AUTOEXEC.BAT keeps its old contents.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "machine/dos/Dos.h"
#include "refresh/REFRESH.h"
#include "tests/refresh/RefreshPc.h"

using namespace z7x;
using namespace z7x::test;

namespace {

const std::string kLine = "C:\\Z7X.EXE 1,2,3,1,0\r\n";  // with the codes the fixture sets

// Sets the five fields to 1, 2, 3, 1, 0.
void set_codes(RefreshPc& pc) {
    pc.set_gc(0x13, 0x5B);
    pc.set_gc(0x28, 0x00);
}

// What the program printed on the text page (the messages have no line end).
std::string screen_text(RefreshPc& pc) {
    std::string text;
    for (int row = 1; row <= 25; ++row) text += pc.text_row(row) + "\n";
    return text;
}

void edit(const std::string& path) {
    std::string argument = path;
    ModifyBat(reinterpret_cast<unsigned char*>(argument.data()));
}

struct BatCase {
    const char* name;
    std::optional<std::string> bat;       // C:\AUTOEXEC.BAT before; nullopt: missing
    std::optional<std::string> backup;    // C:\AUTOEXEC.Z10 before
    std::optional<std::string> expected;  // C:\AUTOEXEC.BAT after
    const char* message;                  // printed, or "" for none
};

const std::string k100(100, 'x');
const std::string kPieces = std::string(79, 'a') + std::string(60, 'b') + "Z7X.EXE" +
                            std::string(12, 'b') + std::string(30, 'c');  // 188 characters

const BatCase kBats[] = {
    {"keeps other lines in order", "@ECHO OFF\r\nPATH C:\\DOS\r\n", std::nullopt,
     kLine + "@ECHO OFF\r\nPATH C:\\DOS\r\n", ""},
    {"drops the program's lines wherever they stand",
     "C:\\Z7X.EXE 0,0,0,0,0\r\nPATH C:\\DOS\r\nc:\\z7x.exe 3,3,3,3,3\r\nREM runs z7x.exe\r\n"
     "LH D:\\UTIL\\Z7X.EXE\r\nREM Z7x.exe stays\r\nC:\\Z7X.EXEC\r\n",
     std::nullopt, kLine + "PATH C:\\DOS\r\nREM Z7x.exe stays\r\n", ""},
    {"drops a line starting with the path in any case", "C:\\z7X.ExE\r\nECHO\r\n", std::nullopt,
     kLine + "ECHO\r\n", ""},
    {"reads CRLF and stops at Ctrl-Z", "A\r\nB\r\n\x1aGARBAGE", std::nullopt, kLine + "A\r\nB\r\n",
     ""},
    {"keeps a last line without line end", "A\r\nB", std::nullopt, kLine + "A\r\nB", ""},
    {"an empty file", "", std::nullopt, kLine, ""},
    {"a long line comes through whole", "SET A=" + k100 + "\r\nB\r\n", std::nullopt,
     kLine + "SET A=" + k100 + "\r\nB\r\n", ""},
    {"a long line that names the program goes whole", kPieces + "\r\nB\r\n", std::nullopt,
     kLine + "B\r\n", ""},
    {"keeps a zero byte inside a line", std::string("A\0B\r\nC\r\n", 7), std::nullopt,
     kLine + std::string("A\0B\r\nC\r\n", 7), ""},
    {"missing, no backup", std::nullopt, std::nullopt, std::nullopt, "Open autoexec.z10 error!"},
    {"missing, an old backup stands for it", std::nullopt, "OLD\r\n", kLine + "OLD\r\n", ""},
};

TEST(ModifyBat, RewritesTheStartUpFile) {
    for (const BatCase& c : kBats) {
        SCOPED_TRACE(c.name);
        RefreshPc pc;
        set_codes(pc);
        if (c.bat) pc.write_file("AUTOEXEC.BAT", *c.bat);
        if (c.backup) pc.write_file("AUTOEXEC.Z10", *c.backup);
        edit("C:\\Z7X.EXE");
        EXPECT_EQ(pc.file_exists("AUTOEXEC.BAT"), c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(pc.read_file("AUTOEXEC.BAT"), *c.expected);
        }
        if (c.bat) {
            EXPECT_EQ(pc.read_file("AUTOEXEC.Z10"), *c.bat);  // the backup, byte for byte
        }
        if (c.backup && !c.bat) {
            EXPECT_EQ(pc.read_file("AUTOEXEC.Z10"), *c.backup);
        }
        EXPECT_FALSE(pc.file_exists("AUTOEXEC.TMP"));
        if (*c.message) {
            EXPECT_NE(screen_text(pc).find(c.message), std::string::npos);
        }
    }
}

TEST(ModifyBat, EditingTwiceLeavesOneLineWithTheLaterCodes) {
    RefreshPc pc;
    const std::string old = "@ECHO OFF\r\nREM Z7x.exe stays\r\nPATH C:\\DOS\r\n";
    pc.write_file("AUTOEXEC.BAT", old);
    set_codes(pc);
    edit("C:\\VGA\\Z7X.EXE");
    pc.set_gc(0x13, 0x00);
    pc.set_gc(0x28, 0x01);
    edit("C:\\VGA\\Z7X.EXE");
    EXPECT_EQ(pc.read_file("AUTOEXEC.BAT"), "C:\\VGA\\Z7X.EXE 0,0,0,0,1\r\n" + old);
    EXPECT_EQ(pc.read_file("AUTOEXEC.Z10"), "C:\\VGA\\Z7X.EXE 1,2,3,1,0\r\n" + old);
}

TEST(ModifyBat, ProgramPathsAtTheEdgesOfTheLine) {
    const std::string old = "ECHO ONE\r\nC:\\Z7X.EXE 0,0,0,0,0\r\n";
    {
        SCOPED_TRACE("an empty path drops no line by its prefix");
        RefreshPc pc;
        set_codes(pc);
        pc.write_file("AUTOEXEC.BAT", "ECHO ONE\r\nPATH C:\\\r\n");
        edit("");
        EXPECT_EQ(pc.read_file("AUTOEXEC.BAT"), " 1,2,3,1,0\r\nECHO ONE\r\nPATH C:\\\r\n");
    }
    {
        SCOPED_TRACE("a path of 70 characters fits the line");
        RefreshPc pc;
        set_codes(pc);
        pc.write_file("AUTOEXEC.BAT", old);
        const std::string path = "C:\\" + std::string(59, 'D') + "\\Z7X.EXE";
        ASSERT_EQ(path.size(), 70u);
        edit(path);
        EXPECT_EQ(pc.read_file("AUTOEXEC.BAT"), path + " 1,2,3,1,0\r\nECHO ONE\r\n");
    }
    {
        SCOPED_TRACE("a longer path is refused and nothing is touched");
        RefreshPc pc;
        set_codes(pc);
        pc.write_file("AUTOEXEC.BAT", old);
        edit("C:\\" + std::string(200, 'D') + "\\Z7X.EXE");
        EXPECT_EQ(pc.read_file("AUTOEXEC.BAT"), old);
        EXPECT_FALSE(pc.file_exists("AUTOEXEC.Z10"));
        EXPECT_NE(screen_text(pc).find("Program path too long!"), std::string::npos);
    }
}

struct FaultCase {
    const char* name;
    DriveFaults faults;
    const char* message;
    bool read_only_bat = false;  // AUTOEXEC.BAT without write permission on the host
};

// The opens of one edit, counted by the drive: the copy's source (1) and target (2), the check
// that the backup is current (3: AUTOEXEC.BAT, 4: AUTOEXEC.Z10), then AUTOEXEC.Z10 (5) and
// AUTOEXEC.TMP for writing (6), the backup read ahead (7), then the working copy (8) and
// AUTOEXEC.BAT (9) for writing it over the file.
DriveFaults open_fails(int nth) {
    DriveFaults f;
    f.fail_open_nth = nth;
    return f;
}

TEST(ModifyBat, AFailingDriveLeavesTheOldContents) {
    const std::string old = "@ECHO OFF\r\nPATH C:\\DOS\r\nSET TEMP=C:\\TEMP\r\n";
    DriveFaults writes_fail;
    writes_fail.fail_writes = true;
    DriveFaults close_fails;
    close_fails.fail_close = true;
    DriveFaults full_in_work_copy;
    full_in_work_copy.disk_full_after = old.size() + 10;  // the backup fits, the working copy not
    const FaultCase cases[] = {
        {"the backup cannot be written", writes_fail, "Copy autoexec.z10 error!"},
        {"the backup copy fails, a stale backup is left", open_fails(2),
         "Copy autoexec.z10 error!"},
        {"the backup cannot be read", open_fails(5), "Open autoexec.z10 error!"},
        {"the working copy cannot be made", open_fails(6), "open autoexec.tmp error!"},
        {"AUTOEXEC.BAT cannot be opened to check the backup", open_fails(3),
         "Copy autoexec.z10 error!"},
        {"AUTOEXEC.BAT is read-only", {}, "Open autoexec.bat error!", true},
        {"the disk fills up", full_in_work_copy, "Write autoexec.tmp error!"},
        {"closing reports an error", close_fails, "error!"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        RefreshPc pc;
        set_codes(pc);
        pc.write_file("AUTOEXEC.BAT", old);
        pc.write_file("AUTOEXEC.Z10", "STALE\r\n");
        if (c.read_only_bat)
            std::filesystem::permissions(pc.drive_c() / "AUTOEXEC.BAT",
                                         std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::remove);
        pc.machine().dos().set_faults(c.faults);
        edit("C:\\Z7X.EXE");
        pc.machine().dos().set_faults({});
        EXPECT_EQ(pc.read_file("AUTOEXEC.BAT"), old);
        EXPECT_FALSE(pc.file_exists("AUTOEXEC.TMP"));
        EXPECT_NE(screen_text(pc).find(c.message), std::string::npos) << screen_text(pc);
    }
}

}  // namespace

namespace {

TEST(ModifyBat, ADiskThatFillsWhileTheNewFileIsWrittenLeavesTheOldOne) {
    // The backup fits, the new contents do not: AUTOEXEC.BAT keeps its old contents, byte for
    // byte, and so does the backup.
    const std::string old = "@ECHO OFF\r\nPATH C:\\DOS\r\nSET TEMP=C:\\TEMP\r\n";
    RefreshPc pc;
    set_codes(pc);
    pc.write_file("AUTOEXEC.BAT", old);
    DriveFaults full;
    full.disk_full_after = 2 * old.size() + 10;
    pc.machine().dos().set_faults(full);
    edit("C:\\Z7X.EXE");
    pc.machine().dos().set_faults({});
    EXPECT_EQ(pc.read_file("AUTOEXEC.BAT"), old);
    EXPECT_EQ(pc.read_file("AUTOEXEC.Z10"), old);
    EXPECT_FALSE(pc.file_exists("AUTOEXEC.TMP"));
    EXPECT_NE(screen_text(pc).find("Write autoexec.tmp error!"), std::string::npos);
}

}  // namespace

namespace {

TEST(ModifyBat, WhenTheNewFileCannotTakeItsNameTheOldOneKeepsIt) {
    // Found by fuzzing: the last rename fails and so does the copy that could have put the old
    // contents back; the old file gets its name back by a rename.
    const std::string old = "@ECHO OFF\r\nPATH C:\\DOS\r\n";
    RefreshPc pc;
    set_codes(pc);
    pc.write_file("AUTOEXEC.BAT", old);
    DriveFaults faults;
    faults.read_only = "c:\\autoexec.tmp";
    faults.fail_open_nth = 8;
    pc.machine().dos().set_faults(faults);
    edit("C:\\Z7X.EXE");
    pc.machine().dos().set_faults({});
    EXPECT_EQ(pc.read_file("AUTOEXEC.BAT"), old);
    EXPECT_NE(screen_text(pc).find("Open autoexec.bat error!"), std::string::npos);
}

}  // namespace

namespace {

TEST(ModifyBat, ADiskThatFillsWhileAutoexecBatIsRewrittenGivesTheOldContentsBack) {
    // The backup and the working copy fit, the new AUTOEXEC.BAT does not: its old contents come
    // back from the backup.
    const std::string old = "@ECHO OFF\r\nPATH C:\\DOS\r\n";
    const std::string line = "C:\\Z7X.EXE 1,2,3,1,0\r\n";
    RefreshPc pc;
    set_codes(pc);
    pc.write_file("AUTOEXEC.BAT", old);
    DriveFaults full;
    full.disk_full_after = old.size() + (line.size() + old.size()) + 5;
    pc.machine().dos().set_faults(full);
    edit("C:\\Z7X.EXE");
    pc.machine().dos().set_faults({});
    EXPECT_EQ(pc.read_file("AUTOEXEC.BAT"), old);
    EXPECT_FALSE(pc.file_exists("AUTOEXEC.TMP"));
    EXPECT_NE(screen_text(pc).find("Open autoexec.bat error!"), std::string::npos);
}

TEST(ModifyBat, TheRewrittenFileKeepsItsPermissions) {
    RefreshPc pc;
    set_codes(pc);
    pc.write_file("AUTOEXEC.BAT", "@ECHO OFF\r\n");
    const auto bat = pc.drive_c() / "AUTOEXEC.BAT";
    std::filesystem::permissions(bat, std::filesystem::perms(0640));
    edit("C:\\Z7X.EXE");
    EXPECT_EQ(pc.read_file("AUTOEXEC.BAT"), "C:\\Z7X.EXE 1,2,3,1,0\r\n@ECHO OFF\r\n");
    EXPECT_EQ(std::filesystem::status(bat).permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(pc.read_file("AUTOEXEC.Z10"), "@ECHO OFF\r\n");
    EXPECT_FALSE(pc.file_exists("AUTOEXEC.TMP"));
}

}  // namespace

namespace {

// What an edit cut short leaves on the drive, and what the next edit makes of it: the backup's
// bytes go back into AUTOEXEC.BAT before a new backup is taken, whatever the working copy holds.
struct LeftCase {
    const char* name;
    std::optional<std::string> bat, backup, work;  // before; nullopt: missing
};

const std::string kOld = "@ECHO OFF\r\nREM Z7x.exe stays\r\nPATH C:\\DOS\r\n";
const std::string kNew = "C:\\Z7X.EXE 0,0,0,0,0\r\n" + kOld;  // an earlier edit's new file

const LeftCase kLeft[] = {
    {"cut while AUTOEXEC.BAT was emptied", "", kOld, kNew},
    {"cut while AUTOEXEC.BAT was rewritten", kNew.substr(0, 30), kOld, kNew},
    {"cut before the working copy was deleted", kNew, kOld, kNew},
    {"cut while the working copy was written", kOld, kOld, kNew.substr(0, 5)},
    {"cut while the backup was put back", kOld.substr(0, 12), kOld, kNew},
    {"cut before the new file took its name", std::nullopt, kOld, kNew},
    {"cut after the backup took the file's name", kOld, std::nullopt, kNew},
};

TEST(ModifyBat, AnEditCutShortIsUndoneFirst) {
    for (const LeftCase& c : kLeft) {
        SCOPED_TRACE(c.name);
        RefreshPc pc;
        set_codes(pc);
        if (c.bat) pc.write_file("AUTOEXEC.BAT", *c.bat);
        if (c.backup) pc.write_file("AUTOEXEC.Z10", *c.backup);
        pc.write_file("AUTOEXEC.TMP", *c.work);
        edit("C:\\Z7X.EXE");
        EXPECT_EQ(pc.read_file("AUTOEXEC.BAT"), kLine + kOld);
        EXPECT_EQ(pc.read_file("AUTOEXEC.Z10"), kOld);
        EXPECT_FALSE(pc.file_exists("AUTOEXEC.TMP"));
        EXPECT_EQ(screen_text(pc).find("error!"), std::string::npos) << screen_text(pc);
    }
}

TEST(ModifyBat, AnEditCutShortThatCannotBeUndoneTouchesNothing) {
    // The damaged start-up file was made read-only since: nothing to put the backup into.
    RefreshPc pc;
    set_codes(pc);
    pc.write_file("AUTOEXEC.BAT", "");
    pc.write_file("AUTOEXEC.Z10", kOld);
    pc.write_file("AUTOEXEC.TMP", kNew);
    std::filesystem::permissions(pc.drive_c() / "AUTOEXEC.BAT", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    edit("C:\\Z7X.EXE");
    EXPECT_EQ(pc.read_file("AUTOEXEC.BAT"), "");
    EXPECT_EQ(pc.read_file("AUTOEXEC.Z10"), kOld);
    EXPECT_EQ(pc.read_file("AUTOEXEC.TMP"), kNew);  // the mark stays for the next edit
    EXPECT_NE(screen_text(pc).find("Open autoexec.bat error!"), std::string::npos);
}

// A backup left by an earlier edit that differs from AUTOEXEC.BAT only at its very end. When
// the new backup cannot be written, the old one must not pass for current.
struct StaleCase {
    const char* name;
    std::string bat, stale;
};

const StaleCase kStale[] = {
    {"in the last line", "A\r\nB\r\nLAST\r\n", "A\r\nB\r\nLOST\r\n"},
    {"in the last byte", "A\r\nB\r\nLAST\r\n", "A\r\nB\r\nLAST\r\r"},
    {"one byte longer", "A\r\nB\r\n", "A\r\nB\r\n\n"},
    {"one byte shorter", "A\r\nB\r\n", "A\r\nB\r"},
    {"a last line without its line end", "A\r\nB", "A\r\nB\r\n"},
    {"after a Ctrl-Z", "A\r\n\x1aNEW", "A\r\n\x1aOLD"},
    {"only a Ctrl-Z", "A\r\n\x1a", "A\r\n"},
};

TEST(ModifyBat, AStaleBackupIsNeverTakenForCurrent) {
    for (const StaleCase& c : kStale) {
        SCOPED_TRACE(c.name);
        {
            SCOPED_TRACE("the backup cannot be replaced");
            RefreshPc pc;
            set_codes(pc);
            pc.write_file("AUTOEXEC.BAT", c.bat);
            pc.write_file("AUTOEXEC.Z10", c.stale);
            pc.machine().dos().set_faults(open_fails(2));  // the copy's target
            edit("C:\\Z7X.EXE");
            pc.machine().dos().set_faults({});
            EXPECT_EQ(pc.read_file("AUTOEXEC.BAT"), c.bat);
            EXPECT_EQ(pc.read_file("AUTOEXEC.Z10"), c.stale);
            EXPECT_NE(screen_text(pc).find("Copy autoexec.z10 error!"), std::string::npos);
        }
        {
            SCOPED_TRACE("the backup is replaced");
            RefreshPc pc;
            set_codes(pc);
            pc.write_file("AUTOEXEC.BAT", c.bat);
            pc.write_file("AUTOEXEC.Z10", c.stale);
            edit("C:\\Z7X.EXE");
            EXPECT_EQ(pc.read_file("AUTOEXEC.Z10"), c.bat);
            EXPECT_EQ(pc.read_file("AUTOEXEC.BAT").substr(0, kLine.size()), kLine);
        }
    }
}

}  // namespace
