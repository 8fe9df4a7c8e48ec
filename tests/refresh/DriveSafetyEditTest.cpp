// The start-up file editor on a drive whose start-up file or backup stands in a shape DOS must
// guard against: the user's original start-up file is always recoverable byte for byte, nothing
// outside drive C: changes, and a name DOS may not use or replace stays as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "refresh/REFRESH.h"
#include "tests/refresh/RefreshPc.h"
#include "tests/support/DriveShapes.h"

using namespace z7x;
using namespace z7x::test;
namespace fs = std::filesystem;

namespace {

const std::string kOriginal = "@ECHO OFF\r\nPATH C:\\DOS\r\n";
const std::string kOldBackup = "REM an older backup\r\n";
const std::string kLine = "C:\\Z7X.EXE 1,2,3,1,0\r\n";  // with the codes set below

struct Row {
    const char* name;
    DriveShape bat, backup;  // backup Plain: no AUTOEXEC.Z10 at all
    bool with_backup;
    bool edited;  // the edit goes through; otherwise AUTOEXEC.BAT stays as it was
};

const Row kRows[] = {
    {"plain", DriveShape::Plain, DriveShape::Plain, false, true},
    {"start-up file in lower case", DriveShape::MixedCase, DriveShape::Plain, false, true},
    {"two start-up files", DriveShape::Twins, DriveShape::Plain, false, false},
    {"start-up file links out", DriveShape::LinkOut, DriveShape::Plain, false, false},
    {"start-up file links nowhere", DriveShape::Dangling, DriveShape::Plain, true, false},
    {"start-up file linked outside", DriveShape::HardLinkOut, DriveShape::Plain, false, true},
    {"start-up file a FIFO", DriveShape::Fifo, DriveShape::Plain, true, false},
    {"start-up file read-only", DriveShape::ReadOnly, DriveShape::Plain, false, false},
    {"start-up file private", DriveShape::Private, DriveShape::Plain, false, true},
    {"two backups", DriveShape::Plain, DriveShape::Twins, true, false},
    {"backup links out", DriveShape::Plain, DriveShape::LinkOut, true, false},
    {"backup linked outside", DriveShape::Plain, DriveShape::HardLinkOut, true, true},
    {"backup in lower case", DriveShape::Plain, DriveShape::MixedCase, true, true},
    // The backup is the program's own file: a read-only one is made writable and replaced.
    {"backup read-only", DriveShape::Plain, DriveShape::ReadOnly, true, true},
};

}  // namespace

TEST(EditorDriveSafety, TheOriginalIsAlwaysRecoverable) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        RefreshPc pc;
        pc.set_gc(0x13, 0x5B);
        pc.set_gc(0x28, 0x00);
        const fs::path drive = pc.drive_c(), outside = drive.parent_path() / "outside";
        fs::create_directory(outside);
        place_file(drive, outside, "AUTOEXEC.BAT", kOriginal, row.bat);
        if (row.with_backup) place_file(drive, outside, "AUTOEXEC.Z10", kOldBackup, row.backup);
        const auto outside_before = snapshot(outside);
        const auto bat_before = snapshot(drive, "AUTOEXEC.BAT");
        const auto backup_before = snapshot(drive, "AUTOEXEC.Z10");
        const unsigned mode_before = dos_visible_mode(drive, "AUTOEXEC.BAT");

        std::string path = "C:\\Z7X.EXE";
        ModifyBat(reinterpret_cast<unsigned char*>(path.data()));

        EXPECT_EQ(snapshot(outside), outside_before);
        if (unusable(row.backup)) {
            EXPECT_EQ(snapshot(drive, "AUTOEXEC.Z10"), backup_before);
        }
        if (row.edited) {
            EXPECT_EQ(dos_visible(drive, "AUTOEXEC.BAT").value_or("(none)"), kLine + kOriginal);
            EXPECT_EQ(dos_visible(drive, "AUTOEXEC.Z10").value_or("(none)"), kOriginal);
            // The new start-up file is as private as the old one was.
            EXPECT_EQ(dos_visible_mode(drive, "AUTOEXEC.BAT"), mode_before);
        } else {
            EXPECT_EQ(snapshot(drive, "AUTOEXEC.BAT"), bat_before);
        }
        EXPECT_FALSE(dos_visible(drive, "AUTOEXEC.TMP")) << "no working file is left behind";
    }
}
