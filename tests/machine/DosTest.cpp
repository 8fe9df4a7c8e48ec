#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "machine/Dos.h"
#include "platform/PLATFORM.h"
#include "tests/support/SimPc.h"

using namespace z7x;
using z7x::test::SimPc;

namespace {

std::string read_all(DOSFILE* f, int size = 256) {
    std::string text;
    std::vector<char> line(static_cast<size_t>(size));
    while (DosGets(line.data(), size, f)) text += std::string(line.data()) + "|";
    return text;
}

INTREGS int21(uint16_t ax) {
    return z7x::test::call_int(0x21, ax);
}

}  // namespace

TEST(DosNames, MapIntoDriveCWithoutRegardToCase) {
    SimPc pc;
    pc.write_file("AUTOEXEC.BAT", "x");
    std::filesystem::create_directory(pc.drive_c() / "Sub");
    pc.write_file("Sub/z77xx.ini", "y");
    Dos& dos = pc.machine().dos();
    struct Case {
        const char* name;
        const char* host;  // relative to drive C:, "" when refused
    };
    for (Case c : {Case{"c:\\autoexec.bat", "AUTOEXEC.BAT"}, Case{"C:AUTOEXEC.BAT", "AUTOEXEC.BAT"},
                   Case{"autoexec.bat", "AUTOEXEC.BAT"}, Case{"\\Autoexec.Bat", "AUTOEXEC.BAT"},
                   Case{"sub\\Z77XX.INI", "Sub/z77xx.ini"}, Case{"z10.log", "Z10.LOG"},
                   Case{".\\z10.log", "Z10.LOG"}, Case{"..\\x", ""}, Case{"sub\\..\\..\\x", ""},
                   Case{"d:\\x", ""}, Case{"NUL", ""}, Case{"con.txt", ""}, Case{"LPT1", ""},
                   Case{"*.bat", ""}, Case{"a?b", ""}, Case{"", ""}, Case{"c:\\", ""},
                   Case{"/etc/passwd", ""}, Case{"TEXT.TXT.", "TEXT.TXT"}}) {
        auto p = dos.resolve(c.name);
        if (!*c.host) {
            EXPECT_FALSE(p) << c.name;
        } else {
            ASSERT_TRUE(p) << c.name;
            EXPECT_EQ(std::filesystem::relative(*p, pc.drive_c()), std::filesystem::path(c.host))
                << c.name;
        }
    }
    EXPECT_EQ(DosOpen("..\\..\\etc\\passwd", "r"), nullptr);
}

TEST(DosNames, ALinkLeadingOutOfTheFolderIsRefused) {
    SimPc pc;
    std::filesystem::create_directory_symlink("/tmp", pc.drive_c() / "OUT");
    EXPECT_FALSE(pc.machine().dos().resolve("out\\x"));
}

TEST(DosFiles, ReadWithDosTextSemantics) {
    SimPc pc;
    pc.write_file("A.TXT",
                  "one\r\ntwo\rx\nthree\r\n\x1A"
                  "after");
    DOSFILE* f = DosOpen("a.txt", "r");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_all(f), "one\n|two\rx\n|three\n|");
    EXPECT_EQ(DosClose(f), 0);
}

TEST(DosFiles, LineReadsAreBoundedLikeFgets) {
    SimPc pc;
    pc.write_file("A.TXT", "abcdefgh\nij");
    DOSFILE* f = DosOpen("a.txt", "r");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_all(f, 4), "abc|def|gh\n|ij|");
    DosClose(f);
    char tiny[1];
    f = DosOpen("a.txt", "r");
    EXPECT_NE(DosGets(tiny, 1, f), nullptr);  // room for the terminator only
    EXPECT_EQ(tiny[0], '\0');
    DosClose(f);
}

TEST(DosFiles, WriteTurnsLineFeedsIntoCrLf) {
    SimPc pc;
    DOSFILE* f = DosOpen("C:\\OUT.TXT", "w");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(DosPuts("line 1\nline 2\n", f), 0);
    EXPECT_EQ(DosClose(f), 0);
    EXPECT_EQ(pc.read_file("OUT.TXT"), "line 1\r\nline 2\r\n");
}

TEST(DosFiles, MissingFilesAndBadModesAndHandles) {
    SimPc pc;
    EXPECT_EQ(DosOpen("nothere.txt", "r"), nullptr);
    EXPECT_EQ(DosOpen("x.txt", "a"), nullptr);
    EXPECT_EQ(DosOpen("c:\\", "w"), nullptr);
    DOSFILE* f = DosOpen("x.txt", "w");
    ASSERT_NE(f, nullptr);
    char buf[8];
    EXPECT_EQ(DosGets(buf, 8, f), nullptr);  // not open for reading
    EXPECT_EQ(DosClose(f), 0);
    EXPECT_NE(DosClose(f), 0);  // closed twice
    EXPECT_NE(DosPuts("x", f), 0);
}

TEST(DosFaults, EachFaultIsReportedToTheCaller) {
    SimPc pc;
    pc.write_file("A.TXT", "a\n");
    DriveFaults faults;
    faults.fail_open_nth = 2;
    pc.machine().set_drive_faults(faults);
    DOSFILE* first = DosOpen("a.txt", "r");
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(DosOpen("a.txt", "r"), nullptr);
    DOSFILE* third = DosOpen("a.txt", "r");
    EXPECT_NE(third, nullptr);
    DosClose(first);
    DosClose(third);

    faults = {};
    faults.fail_writes = true;
    pc.machine().set_drive_faults(faults);
    DOSFILE* f = DosOpen("b.txt", "w");
    ASSERT_NE(f, nullptr);
    EXPECT_NE(DosPuts("x\n", f), 0);
    EXPECT_NE(DosClose(f), 0);
    EXPECT_EQ(pc.read_file("B.TXT"), "");

    faults = {};
    faults.fail_close = true;
    pc.machine().set_drive_faults(faults);
    f = DosOpen("c.txt", "w");
    EXPECT_EQ(DosPuts("x\n", f), 0);
    EXPECT_NE(DosClose(f), 0);

    faults = {};
    faults.disk_full_after = 5;
    pc.machine().set_drive_faults(faults);
    f = DosOpen("d.txt", "w");
    EXPECT_EQ(DosPuts("ab\n", f), 0);  // 4 bytes
    EXPECT_NE(DosPuts("cd\n", f), 0);  // only one more byte fits
    EXPECT_NE(DosClose(f), 0);
    EXPECT_EQ(pc.read_file("D.TXT"), "ab\r\nc");
}

TEST(DosCommands, CopyAndDelAreDoneByTheDosLayer) {
    SimPc pc;
    pc.write_file("AUTOEXEC.BAT", "@echo off\r\npath c:\\dos\r\n");
    EXPECT_EQ(DosSystem("copy c:\\autoexec.bat c:\\autoexec.z10 >NUL"), 0);
    EXPECT_EQ(pc.read_file("AUTOEXEC.Z10"), "@echo off\r\npath c:\\dos\r\n");
    EXPECT_EQ(DosSystem("del c:\\autoexec.z10>nul"), 0);
    EXPECT_FALSE(pc.file_exists("AUTOEXEC.Z10"));
    EXPECT_NE(DosSystem("del c:\\autoexec.z10 >NUL"), 0);
    EXPECT_NE(DosSystem("copy c:\\missing.bat c:\\x.bat >NUL"), 0);
    EXPECT_NE(DosSystem("copy c:\\autoexec.bat c:\\AUTOEXEC.BAT >NUL"), 0);
    EXPECT_EQ(pc.read_file("AUTOEXEC.BAT"), "@echo off\r\npath c:\\dos\r\n");
}

TEST(DosCommands, CopyIntoAFolderKeepsTheName) {
    SimPc pc;
    std::filesystem::create_directory(pc.drive_c() / "SUB");
    pc.write_file("SUB/A.BAT", "a");
    EXPECT_EQ(DosSystem("copy sub\\a.bat c:\\ >NUL"), 0);
    EXPECT_EQ(pc.read_file("A.BAT"), "a");
    EXPECT_NE(DosSystem("copy a.bat . >NUL"), 0);  // onto itself
    EXPECT_EQ(DosSystem("copy a.bat sub >NUL"), 0);
}

TEST(DosCommands, NothingElseRunsAndNothingLeavesTheDrive) {
    SimPc pc;
    pc.write_file("A.BAT", "a");
    struct Case {
        const char* command;
    };
    for (Case c : {Case{"echo hi >NUL"}, Case{"rm -rf /"}, Case{"copy a.bat ..\\a.bat >NUL"},
                   Case{"copy a.bat /tmp/x; rm a.bat"}, Case{"del ..\\..\\x"},
                   Case{"copy a.bat NUL"}, Case{"copy"}, Case{"del"}, Case{"copy a b c"}}) {
        EXPECT_NE(DosSystem(c.command), 0) << c.command;
    }
    EXPECT_EQ(pc.read_file("A.BAT"), "a");
    EXPECT_EQ(DosSystem(""), 0);
}

TEST(DosCommands, MessagesGoToTheScreenUnlessRedirected) {
    SimPc pc;
    pc.write_file("A.BAT", "a");
    EXPECT_EQ(DosSystem("copy a.bat b.bat"), 0);
    EXPECT_NE(pc.text_row(1).find("1 file(s) copied"), std::string::npos);
    EXPECT_EQ(DosSystem("copy a.bat c.bat >LOG.TXT"), 0);
    EXPECT_NE(pc.read_file("LOG.TXT").find("1 file(s) copied"), std::string::npos);
}

TEST(DosCommands, AFailedCopyLeavesNoPartialFile) {
    SimPc pc;
    pc.write_file("A.BAT", std::string(100, 'a'));
    DriveFaults faults;
    faults.disk_full_after = 10;
    pc.machine().set_drive_faults(faults);
    EXPECT_NE(DosSystem("copy a.bat b.bat >NUL"), 0);
    EXPECT_FALSE(pc.file_exists("B.BAT"));
    faults = {};
    faults.fail_open_nth = 1;
    pc.machine().set_drive_faults(faults);
    EXPECT_NE(DosSystem("copy a.bat b.bat >NUL"), 0);
    EXPECT_FALSE(pc.file_exists("B.BAT"));
}

TEST(DosServices, CodePageAsConfigured) {
    {
        SimPc pc;
        INTREGS r = int21(0x6601);
        EXPECT_EQ(r.cflag, 0);
        EXPECT_EQ(r.bx, 437);
    }
    {
        SimPc pc([](MachineConfig& c) { c.codepage = 932; });
        EXPECT_EQ(int21(0x6601).bx, 932);
    }
    {
        SimPc pc([](MachineConfig& c) { c.codepage = std::nullopt; });
        EXPECT_NE(int21(0x6601).cflag, 0);
    }
}

TEST(DosServices, HeapFaultFailsTheNthAllocationAndAllLater) {
    SimPc pc([](MachineConfig& c) { c.heap_fail_from = 3; });
    void* a = HeapAlloc(4000);
    void* b = HeapAlloc(10);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(HeapAlloc(1), nullptr);
    EXPECT_EQ(HeapAlloc(1), nullptr);
    HeapFree(a);
    HeapFree(b);
}

TEST(DosServices, ExitEndsTheProgramWithItsStatus) {
    SimPc pc;
    try {
        DosExit(7);
        FAIL();
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.status, 7);
    }
}
