/*
 * Checks how DOS file names are turned into places in the host folder that stands for drive C:,
 * and how the code page service answers. Each test builds a SimPc, which supplies the machine and
 * the folder. The name tests put host files, folders or a link there and pass DOS names straight
 * to Drive::lookup, while the code page test goes through INT 21h. int21 takes no machine
 * argument, and each call here is made while a SimPc is alive.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "machine/dos/Dos.h"
#include "platform/PLATFORM.h"
#include "tests/support/SimPc.h"

using namespace z7x;
using z7x::test::SimPc;

namespace {

INTREGS int21(uint16_t ax) {
    return z7x::test::call_int(0x21, ax);
}

}  // namespace

TEST(DosNames, MapIntoDriveCWithoutRegardToCase) {
    SimPc pc;
    pc.write_file("AUTOEXEC.BAT", "x");
    std::filesystem::create_directory(pc.drive_c() / "Sub");
    pc.write_file("Sub/z77xx.ini", "y");
    const Drive& drive = pc.machine().dos().drive();
    using Kind = Drive::Entry::Kind;
    struct Case {
        const char* name;
        Kind kind;
        const char* host;  // relative to drive C:, for a file, a folder or a name to create
    };
    // Names that exist are found under their host spelling, while a name still to be created comes
    // out in upper case, so z10.log gives Z10.LOG. A trailing dot is dropped, and sub\..\..\x is
    // refused because its second .. climbs above the root.
    for (Case c : {Case{"c:\\autoexec.bat", Kind::File, "AUTOEXEC.BAT"},
                   Case{"C:AUTOEXEC.BAT", Kind::File, "AUTOEXEC.BAT"},
                   Case{"autoexec.bat", Kind::File, "AUTOEXEC.BAT"},
                   Case{"\\Autoexec.Bat", Kind::File, "AUTOEXEC.BAT"},
                   Case{"TEXT.TXT.", Kind::Absent, "TEXT.TXT"},
                   Case{"sub\\Z77XX.INI", Kind::File, "Sub/z77xx.ini"},
                   Case{"SUB", Kind::Folder, "Sub"},
                   Case{"z10.log", Kind::Absent, "Z10.LOG"},
                   Case{".\\z10.log", Kind::Absent, "Z10.LOG"},
                   Case{"c:\\", Kind::Folder, "."},
                   Case{"..\\x", Kind::Refused, ""},
                   Case{"sub\\..\\..\\x", Kind::Refused, ""},
                   Case{"d:\\x", Kind::Refused, ""},
                   Case{"NUL", Kind::Refused, ""},
                   Case{"con.txt", Kind::Refused, ""},
                   Case{"LPT1", Kind::Refused, ""},
                   Case{"*.bat", Kind::Refused, ""},
                   Case{"a?b", Kind::Refused, ""},
                   Case{"", Kind::Refused, ""},
                   Case{"/etc/passwd", Kind::Refused, ""}}) {
        Drive::Entry e = drive.lookup(c.name);
        EXPECT_EQ(e.kind, c.kind) << c.name;
        if (c.kind != Kind::Refused) {
            EXPECT_EQ(std::filesystem::relative(e.real, pc.drive_c()),
                      std::filesystem::path(c.host))
                << c.name;
        }
    }
}

TEST(DosNames, ALinkLeadingOutOfTheFolderIsRefused) {
    SimPc pc;
    std::filesystem::create_directory_symlink("/tmp", pc.drive_c() / "OUT");
    Drive::Entry e = pc.machine().dos().drive().lookup("out\\x");
    EXPECT_EQ(e.kind, Drive::Entry::Refused);
    EXPECT_EQ(e.error, 0x03);  // the folder on the way is not there for DOS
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
        // With no code page configured the call fails with carry set, so BX is not looked at.
        SimPc pc([](MachineConfig& c) { c.codepage = std::nullopt; });
        EXPECT_NE(int21(0x6601).cflag, 0);
    }
}
