// The DOS release disk in DOSBox, as a user installs it: the image in drive A:, INSTALL run
// there, Z7X run from C:\, its start-up file edit, and the next boot running AUTOEXEC.BAT.
// DOSBox takes the adapter for a Z7710 with 4 MB whose refresh fields read 0,0,0,0,3 after a
// mode set (docs/dos-executable.md, Z7xDosBoxTest.cpp).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/dosbox/DosBox.h"

using namespace z7x::test;
namespace fs = std::filesystem;

namespace {

#define SKIP_WITHOUT_RELEASE()                                                                    \
    do {                                                                                          \
        if (std::string why = DosBoxUnavailable("SCREEN.EXE"); !why.empty()) GTEST_SKIP() << why; \
        if (std::string(Z7X_DOS_DISK_IMAGE).empty() || !fs::exists(Z7X_DOS_DISK_IMAGE))           \
            GTEST_SKIP() << "the build made no release disk (mtools or zip missing)";             \
    } while (0)

// DOSBox knows no PROMPT command: only lines it runs, so that its screen shows no complaint.
const std::string kAutoexec = "@ECHO OFF\r\nPATH C:\\DOS;C:\\\r\nSET TEMP=C:\\\r\n";

// The shipped profile as it is on the disk.
std::string ShippedProfile() {
    std::string text;
    for (char c : slurp(fs::path(Z7X_SOURCE_DIR) / "data/z77xx.ini"))
        text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return text;
}

DosBoxOptions WithDisk() {
    DosBoxOptions options;
    options.timeout_seconds = 120;
    options.floppy_image = Z7X_DOS_DISK_IMAGE;
    return options;
}

bool Shows(const DosBoxResult& r, size_t screen, const std::string& text) {
    return screen < r.text_screens.size() && r.text_screens[screen].find(text) != std::string::npos;
}

}  // namespace

// A PC with an ordinary AUTOEXEC.BAT: INSTALL from A: copies both files and says so; Z7X from
// C:\ with Esc and Y puts its line first in AUTOEXEC.BAT; at the next boot that line runs
// C:\Z7X.EXE with the rates and returns to the batch file without waiting for a key.
TEST(ReleaseInDosBox, InstallRunEditAndTheNextBoot) {
    SKIP_WITHOUT_RELEASE();
    Z7xRun pc;
    pc.write_file("AUTOEXEC.BAT", kAutoexec);
    DosBoxResult install = RunDosBox(
        pc, {"A:", "CLS", "CALL INSTALL", kKeepScreen, "C:", "CD \\", KeysCommand("Esc Y"), "Z7X"},
        WithDisk());
    ASSERT_TRUE(install.finished) << install.log;
    EXPECT_EQ(install.statuses, std::vector<std::string>(8, "0")) << install.log;
    EXPECT_TRUE(Shows(install, 0, "Copied Z7X.EXE to C:\\Z7X.EXE."));
    EXPECT_TRUE(Shows(install, 0, "Copied the timing profile Z77XX.INI to C:\\Z77XX.INI."));
    EXPECT_TRUE(Shows(install, 0, "Z7x is installed")) << install.text_screens.at(0);
    EXPECT_TRUE(pc.read_file("Z7X.EXE") == slurp(Z7X_DOS_EXE));
    EXPECT_EQ(pc.read_file("Z77XX.INI"), ShippedProfile());
    EXPECT_EQ(pc.read_file("AUTOEXEC.BAT"), "C:\\Z7X.EXE 0,0,0,0,3\r\n" + kAutoexec);
    EXPECT_EQ(pc.read_file("AUTOEXEC.Z10"), kAutoexec);
    EXPECT_FALSE(fs::exists(pc.drive_c() / "Z7XINST.$$$"));

    // The next boot: no key is waiting, so a program that waited would never end.
    DosBoxResult boot = RunDosBox(pc, {"CLS", "CALL C:\\AUTOEXEC.BAT", kKeepScreen}, WithDisk());
    ASSERT_TRUE(boot.finished) << boot.log;
    EXPECT_EQ(boot.statuses, std::vector<std::string>(3, "0")) << boot.log;
    ASSERT_EQ(boot.text_screens.size(), 1u) << boot.log;
    EXPECT_EQ(boot.text_screens[0].find("Illegal command"), std::string::npos)
        << boot.text_screens[0];
    EXPECT_EQ(boot.text_screens[0].find("not found"), std::string::npos) << boot.text_screens[0];
    EXPECT_EQ(pc.read_file("AUTOEXEC.BAT"), "C:\\Z7X.EXE 0,0,0,0,3\r\n" + kAutoexec);
}

// INSTALL never replaces a profile that is there without being asked to (INSTALL NEW), and
// then keeps the old one; it copies nothing when it is not run from the disk's directory, and
// a run cut short leaves nothing that stops the next one.
TEST(ReleaseInDosBox, InstallKeepsAProfileThatIsThere) {
    SKIP_WITHOUT_RELEASE();
    const std::string own = "; my monitor's own timings\r\n[Z7710_101_08_CRTC]\r\nNumber=0\r\n";
    const std::string older = "; an older backup\r\n";
    const std::string shipped = ShippedProfile();
    struct Case {
        const char* what;
        std::map<std::string, std::string> before;  // drive C:
        std::vector<std::string> commands;
        std::map<std::string, std::string> after;  // "" for a file that must not be there
        const char* says;
    };
    const Case cases[] = {
        {"a profile of the user's own is kept",
         {{"Z77XX.INI", own}},
         {"A:", "CLS", "CALL INSTALL"},
         {{"Z77XX.INI", own}, {"Z77XX.OLD", ""}},
         "Kept C:\\Z77XX.INI"},
        {"INSTALL NEW replaces it and keeps the old one",
         {{"Z77XX.INI", own}},
         {"A:", "CLS", "CALL INSTALL NEW"},
         {{"Z77XX.INI", shipped}, {"Z77XX.OLD", own}},
         "Kept the old C:\\Z77XX.INI as C:\\Z77XX.OLD."},
        {"INSTALL NEW never overwrites an older backup",
         {{"Z77XX.INI", own}, {"Z77XX.OLD", older}},
         {"A:", "CLS", "CALL INSTALL NEW"},
         {{"Z77XX.INI", own}, {"Z77XX.OLD", older}},
         "C:\\Z77XX.INI was not replaced"},
        {"a run cut short after its check of drive C: leaves a mark the next run clears",
         {{"Z7XINST.$$$", "Z7X \r\n"}},
         {"A:", "CLS", "CALL INSTALL"},
         {{"Z77XX.INI", shipped}, {"Z77XX.OLD", ""}},
         "Copied the timing profile Z77XX.INI to C:\\Z77XX.INI."},
        {"run from another directory it copies nothing",
         {{"Z77XX.INI", own}},
         {"CLS", "CALL A:\\INSTALL NEW"},
         {{"Z77XX.INI", own}, {"Z77XX.OLD", ""}, {"Z7X.EXE", ""}},
         "are not in the current directory"},
    };
    for (const Case& c : cases) {
        Z7xRun pc;
        for (const auto& [name, text] : c.before) pc.write_file(name, text);
        std::vector<std::string> commands = c.commands;
        commands.push_back(kKeepScreen);
        DosBoxResult r = RunDosBox(pc, commands, WithDisk());
        ASSERT_TRUE(r.finished) << c.what << "\n" << r.log;
        EXPECT_TRUE(Shows(r, 0, c.says)) << c.what << "\n"
                                         << (r.text_screens.empty() ? "" : r.text_screens[0]);
        for (const auto& [name, text] : c.after) {
            if (text.empty())
                EXPECT_FALSE(fs::exists(pc.drive_c() / name)) << c.what << ": " << name;
            else
                EXPECT_EQ(pc.read_file(name), text) << c.what << ": " << name;
        }
        EXPECT_FALSE(fs::exists(pc.drive_c() / "Z7XINST.$$$")) << c.what;
    }
}

// Run on drive C: itself, from the files copied there by hand, INSTALL says they are in place.
TEST(ReleaseInDosBox, InstallRunInCItselfSaysSo) {
    SKIP_WITHOUT_RELEASE();
    Z7xRun pc;
    DosBoxResult copy =
        RunDosBox(pc, {"COPY A:\\*.* C:\\", "CLS", "CALL INSTALL", kKeepScreen}, WithDisk());
    ASSERT_TRUE(copy.finished) << copy.log;
    EXPECT_TRUE(Shows(copy, 0, "This directory is C:\\ itself")) << copy.log;
    EXPECT_EQ(pc.read_file("Z77XX.INI"), ShippedProfile());
    EXPECT_FALSE(fs::exists(pc.drive_c() / "Z7XINST.$$$"));
}
