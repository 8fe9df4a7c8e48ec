#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "machine/Dos.h"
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
}

TEST(DosNames, ALinkLeadingOutOfTheFolderIsRefused) {
    SimPc pc;
    std::filesystem::create_directory_symlink("/tmp", pc.drive_c() / "OUT");
    EXPECT_FALSE(pc.machine().dos().resolve("out\\x"));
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
