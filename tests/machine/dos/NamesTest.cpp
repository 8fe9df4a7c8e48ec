// DOS names are matched as DOS matches them: 8.3, letter case and a trailing dot or blank
// ignored, so that "TEXT.TXT." and "text.txt" are one file.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "machine/dos/Names.h"
#include "tests/support/DosCalls.h"
#include "tests/support/SimPc.h"

using namespace z7x;
using namespace z7x::test;

TEST(DosNameRules, EachComponentAsDosStoresIt) {
    struct Case {
        const char* given;
        const char* dos;   // dos_component: nullptr when it is no name
        const char* host;  // host_dos_name of a host file so named: nullptr when DOS cannot see it
    };
    const Case cases[] = {
        {"text.txt", "TEXT.TXT", "TEXT.TXT"},
        {"TEXT.TXT.", "TEXT.TXT", "TEXT.TXT"},
        {"Text.Txt ", "TEXT.TXT", "TEXT.TXT"},
        {"text. . ", "TEXT", "TEXT"},
        {"autoexec", "AUTOEXEC", "AUTOEXEC"},
        {"longfilename.txt", "LONGFILE.TXT", nullptr},  // DOS cuts a name it is given
        {"file.text", "FILE.TEX", nullptr},
        // Both sides of the 8.3 limits: a base of 8 and 9 characters, an extension of 3 and 4.
        {"abcdefgh.txt", "ABCDEFGH.TXT", "ABCDEFGH.TXT"},
        {"abcdefghi.txt", "ABCDEFGH.TXT", nullptr},
        {"abcdefgh.text", "ABCDEFGH.TEX", nullptr},
        {"abcdefghi.text", "ABCDEFGH.TEX", nullptr},
        {"abcdefgh", "ABCDEFGH", "ABCDEFGH"},
        {"abcdefghi", "ABCDEFGH", nullptr},
        {"abcdefgh.", "ABCDEFGH", "ABCDEFGH"},
        {"abcdefghi.", "ABCDEFGH", nullptr},
        {"a.b.c", nullptr, nullptr},
        {"", nullptr, nullptr},
        {".", nullptr, nullptr},
        {"..", nullptr, nullptr},
        {".profile", nullptr, nullptr},
        {"a b.txt", nullptr, nullptr},
        {"*.bat", nullptr, nullptr},
        {"a?.bat", nullptr, nullptr},
        {"a+b", nullptr, nullptr},
        {"x[1]", nullptr, nullptr},
        {"con", nullptr, nullptr},
        {"NUL.TXT", nullptr, nullptr},
        {"lpt1", nullptr, nullptr},
        {"com9.x", nullptr, nullptr},
        {"com0", "COM0", "COM0"},
        {"clock$", nullptr, nullptr},
        {"$1~ok!#.%&@", "$1~OK!#.%&@", "$1~OK!#.%&@"},
        {"\x82t\x82.txt", "\x82T\x82.TXT", "\x82T\x82.TXT"},  // code page characters stay
    };
    for (const Case& c : cases) {
        std::optional<std::string> dos = dos_component(c.given);
        std::optional<std::string> host = host_dos_name(c.given);
        EXPECT_EQ(dos.value_or("(none)"), c.dos ? c.dos : "(none)") << c.given;
        EXPECT_EQ(host.value_or("(none)"), c.host ? c.host : "(none)") << c.given;
    }
}

TEST(DosNameRules, PathsOnDriveC) {
    struct Case {
        const char* path;
        const char* joined;  // components joined with '\', nullptr when refused
    };
    const Case cases[] = {
        {"c:\\autoexec.bat", "AUTOEXEC.BAT"},
        {"C:AUTOEXEC.BAT", "AUTOEXEC.BAT"},
        {"/sub/./x.txt.", "SUB\\X.TXT"},
        {"c:\\", ""},
        {"d:\\x", nullptr},
        {"sub\\..\\x", nullptr},
        {"c:\\sub\\con\\x", nullptr},
        {"sub\\\\x", "SUB\\X"},
    };
    for (const Case& c : cases) {
        auto parts = dos_path(c.path);
        ASSERT_EQ(parts.has_value(), c.joined != nullptr) << c.path;
        if (!parts) continue;
        std::string joined;
        for (const std::string& p : *parts) joined += (joined.empty() ? "" : "\\") + p;
        EXPECT_EQ(joined, c.joined) << c.path;
    }
}

TEST(DosNameRules, OneFileAnswersToEveryWayOfWritingItsName) {
    struct Case {
        const char* host;   // the host file in drive C:
        const char* asked;  // the name a program opens
        bool found;
    };
    const Case cases[] = {
        {"text.txt", "TEXT.TXT.", true},
        {"TEXT.TXT", "text.txt", true},
        {"Text.Txt", "c:\\TEXT.TXT ", true},
        {"text.txt", "textfile.txt", false},
        {"longname.text", "LONGNAME.TEX", false},  // a host name DOS cannot see
        {"TEXTFILE.TXT", "textfile.txtx", true},   // cut to 8.3, as DOS does
        {"readme", "README.", true},
        {"readme", "README.TXT", false},
        // Both sides of the 8.3 limits, as the host names a file and as a program asks for it.
        {"abcdefgh.txt", "ABCDEFGH.TXT", true},
        {"abcdefgh.txt", "abcdefghi.txt", true},  // the program's name is cut to the file's
        {"abcdefgh.txt", "abcdefgh.txtx", true},
        {"abcdefghi.txt", "abcdefghi.txt", false},  // a host name past 8.3: no DOS file
        {"abcdefghi.txt", "ABCDEFGH.TXT", false},
        {"abcdefgh.text", "abcdefgh.text", false},
        {"abcdefgh.text", "ABCDEFGH.TEX", false},
    };
    for (const Case& c : cases) {
        SimPc pc;
        pc.write_file(c.host, "bytes");
        uint16_t error = 0;
        std::string text = dos_slurp(c.asked, &error);
        EXPECT_EQ(text, c.found ? "bytes" : "") << c.host << " as " << c.asked;
        EXPECT_EQ(error, c.found ? 0 : 0x02) << c.host << " as " << c.asked;
    }
}

// A host name one past 8.3 is no DOS name, so it never makes a second file for the cut name.
TEST(DosNameRules, AHostNamePast83IsNoTwinOfTheCutName) {
    SimPc pc;
    pc.write_file("abcdefgh.txt", "eight");
    pc.write_file("abcdefghi.txt", "nine");
    pc.write_file("abcdefgh.text", "four");
    uint16_t error = 0xFFFF;
    EXPECT_EQ(dos_slurp("C:\\ABCDEFGHI.TXT", &error), "eight");
    EXPECT_EQ(error, 0);
    EXPECT_EQ(dos_slurp("C:\\ABCDEFGH.TEXT", &error), "");
    EXPECT_EQ(error, 0x02) << "the cut name ABCDEFGH.TEX names no file";
    DosResult r = dos_create("ABCDEFGH.TXT");
    ASSERT_TRUE(r.ok());
    dos_write(r.ax, "new");
    dos_close(r.ax);
    EXPECT_EQ(pc.read_file("abcdefgh.txt"), "new");
    EXPECT_EQ(pc.read_file("abcdefghi.txt"), "nine");
    EXPECT_EQ(pc.read_file("abcdefgh.text"), "four");
}
