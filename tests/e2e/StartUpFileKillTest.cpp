// The start-up file editor cut short at every DOS file call of an edit, then followed by one and
// by two more edits. An edit is cut short either by a power failure at that call (a write puts
// half its bytes on the drive first) or by a drive that fails that one call. At every point
// C:\AUTOEXEC.BAT or C:\AUTOEXEC.Z10 holds the user's file, or the edit of it, byte for byte; the
// edits after it end as an uninterrupted edit does. The calls are counted in the trace of the
// uninterrupted edit. On the second pass of the end-to-end tests every run is made with the
// built-in program and with Z7X.EXE, and the drives they leave must be the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/RunZ7x.h"

namespace z7x::test {
namespace {

struct UserFile {
    const char* name;
    std::optional<std::string> bat;     // the user's C:\AUTOEXEC.BAT; nullopt: there is none
    std::optional<std::string> backup;  // an older C:\AUTOEXEC.Z10, which stands for a missing file
    bool pieces = false;                // longer than one piece of a copy
};

// Longer than one 4 KB piece of a copy, so that a copy takes two reads and two writes.
std::string long_file() {
    std::string text;
    for (int i = 0; text.size() <= 4200; ++i)
        text += "SET LINE" + std::to_string(i) + "=" + std::string(180, 'a' + i % 26) + "\r\n";
    return text;
}

const UserFile kFiles[] = {
    {"CrLf", "@ECHO OFF\r\nPATH C:\\DOS\r\nSET TEMP=C:\\TEMP\r\n", std::nullopt},
    {"LfOnly", "@ECHO OFF\nPATH C:\\DOS\n", std::nullopt},
    {"NoFinalLineEnd", "@ECHO OFF\r\nPATH C:\\DOS", std::nullopt},
    {"CtrlZAndTextAfterIt", "@ECHO OFF\r\n\x1aPATH C:\\NOT-TEXT\r\n", std::nullopt},
    {"StartsTheProgramAlready", "C:\\Z7X.EXE 1,2,3,1,0\r\n@ECHO OFF\r\nREM Z7x.exe stays\r\n",
     std::nullopt},
    {"Empty", "", std::nullopt},
    {"NoStartUpFile", std::nullopt, "@ECHO OFF\r\nPATH C:\\OLD\r\n"},
    {"LongerThanOneCopyPiece", long_file(), std::nullopt, true},
};

enum class Cut { PowerOff, DriveFault };

// One test: the points of one user file and one way of cutting, or every `parts`-th of them
// (from `part` on) for a file with many points, so that its share runs beside the others.
struct Point {
    const UserFile* file;
    Cut cut;
    int part = 0, parts = 1;
};

std::string Name(const ::testing::TestParamInfo<Point>& info) {
    return std::string(info.param.file->name) +
           (info.param.cut == Cut::PowerOff ? "PowerOff" : "DriveFault") +
           (info.param.parts > 1 ? "Part" + std::to_string(info.param.part + 1) : "");
}

// The DOS file calls (INT 21h 3Ch to 43h and 56h) of a trace.
int FileCalls(const std::vector<std::string>& trace) {
    int n = 0;
    for (const std::string& line : trace) {
        if (line.rfind("int 21 ax=", 0) != 0) continue;
        const int function = std::stoi(line.substr(10, 2), nullptr, 16);
        if ((function >= 0x3C && function <= 0x43) || function == 0x56) ++n;
    }
    return n;
}

std::optional<std::string> FileOf(const Z7xRun& run, const std::string& name) {
    if (!run.has_file(name)) return std::nullopt;
    return run.read_file(name);
}

void PlaceUserFile(const Z7xRun& run, const UserFile& f) {
    if (f.bat) run.write_file("AUTOEXEC.BAT", *f.bat);
    if (f.backup) run.write_file("AUTOEXEC.Z10", *f.backup);
}

class StartUpFileKill : public ::testing::TestWithParam<Point> {};

TEST_P(StartUpFileKill, EveryPointKeepsTheUsersLines) {
    const UserFile& file = *GetParam().file;
    const bool power = GetParam().cut == Cut::PowerOff;
    const std::string user = file.bat ? *file.bat : *file.backup;

    // The uninterrupted edit: what it makes of the user's file, and how many file calls it takes.
    std::string edited;
    int calls;
    {
        Z7xRun run;
        PlaceUserFile(run, file);
        RunResult r = run.run({"--keys=Esc,Y"}, RunFlags{.trace = true});
        ASSERT_EQ(r.status, 0) << r.err;
        edited = run.read_file("AUTOEXEC.BAT");
        ASSERT_EQ(edited.rfind("C:\\Z7X.EXE 0,0,0,0,0\r\n", 0), 0u) << edited;
        ASSERT_EQ(run.read_file("AUTOEXEC.Z10"), user);
        calls = FileCalls(r.trace);
        ASSERT_GT(calls, 10);
    }
    // Held byte for byte by AUTOEXEC.BAT or AUTOEXEC.Z10: the user's file, or its edit.
    auto kept = [&](const std::optional<std::string>& f) { return f == user || f == edited; };

    int lost = 0, points = 0;
    for (int n = 1 + GetParam().part; n <= calls; n += GetParam().parts) {
        ++points;
        SCOPED_TRACE("cut at DOS file call " + std::to_string(n) + " of " + std::to_string(calls));
        Z7xRun run;
        PlaceUserFile(run, file);
        const std::string cut = power ? "--power-off=" : "--fault=dos:";
        RunResult r = run.run({cut + std::to_string(n), "--keys=Esc,Y"});
        if (power) {
            EXPECT_EQ(r.status, 5) << r.err;
            EXPECT_NE(r.err.find("lost power at DOS file call " + std::to_string(n)),
                      std::string::npos)
                << r.err;
        } else {
            EXPECT_EQ(r.status, 0) << r.err;
        }
        const bool held = kept(FileOf(run, "AUTOEXEC.BAT")) || kept(FileOf(run, "AUTOEXEC.Z10"));
        EXPECT_TRUE(held) << "AUTOEXEC.BAT: " << run.read_file("AUTOEXEC.BAT")
                          << "\nAUTOEXEC.Z10: " << run.read_file("AUTOEXEC.Z10");
        bool lost_here = !held;
        for (int after = 1; after <= 2; ++after) {
            SCOPED_TRACE("edit " + std::to_string(after) + " after it");
            r = run.run({"--keys=Esc,Y"});
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_FALSE(r.last().contains("error!")) << r.last().dump();
            const std::optional<std::string> bat = FileOf(run, "AUTOEXEC.BAT");
            const std::optional<std::string> backup = FileOf(run, "AUTOEXEC.Z10");
            EXPECT_EQ(bat, edited);
            EXPECT_TRUE(kept(backup)) << backup.value_or("(none)");
            EXPECT_FALSE(run.has_file("AUTOEXEC.TMP"));
            lost_here = lost_here || (!kept(bat) && !kept(backup));
        }
        lost += lost_here;
    }
    std::printf(
        "%s, %s: %d points cut short, each followed by 1 and 2 edits; the user's lines "
        "lost at %d\n",
        file.name, power ? "power failure" : "drive fault", points, lost);
}

TEST(StartUpFileKill, APowerFailureInAWriteLeavesHalfOfIt) {
    // File calls of an edit: is a working copy left (1), is there an AUTOEXEC.BAT (2), is the
    // backup read-only (3); the copy opens (4), creates (5), reads (6) and writes (7).
    Z7xRun run;
    const std::string bat = "@ECHO OFF\r\nPATH C:\\DOS\r\n";
    run.write_file("AUTOEXEC.BAT", bat);
    RunResult r = run.run({"--power-off=7", "--keys=Esc,Y"});
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.err,
              "z7x: the PC lost power at DOS file call 7 (function 40h, 12 of 24 bytes written)\n");
    EXPECT_EQ(run.read_file("AUTOEXEC.Z10"), bat.substr(0, 12));
    EXPECT_EQ(run.read_file("AUTOEXEC.BAT"), bat);
}

TEST(StartUpFileKill, AFailedReadOfTheBackupStopsTheEdit) {
    // After the checks (1-3), the copy (4-10), the comparison (11-18), the read-only check (19),
    // the opens of the backup, the working copy and the backup again (20-22) and the program's
    // line (23, 24), call 25 is the first read of the backup. A read that fails must not pass for
    // the end of the file: the new file would hold the program's line alone.
    Z7xRun run;
    const std::string bat = "@ECHO OFF\r\nPATH C:\\DOS\r\n";
    run.write_file("AUTOEXEC.BAT", bat);
    RunResult r = run.run({"--fault=dos:25", "--keys=Esc,Y"}, RunFlags{.trace = true});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(std::find(r.trace.begin(), r.trace.end(), "int 21 ax=3f00 bx=0007 cx=0200 dx=0000"),
              r.trace.end());
    EXPECT_TRUE(r.last().contains("Read autoexec.z10 error!")) << r.last().dump();
    EXPECT_EQ(run.read_file("AUTOEXEC.BAT"), bat);
    EXPECT_EQ(run.read_file("AUTOEXEC.Z10"), bat);
    EXPECT_FALSE(run.has_file("AUTOEXEC.TMP"));
}

std::vector<Point> AllPoints() {
    std::vector<Point> points;
    for (const UserFile& f : kFiles) {
        if (!f.pieces) {
            points.push_back({&f, Cut::PowerOff});
            points.push_back({&f, Cut::DriveFault});
            continue;
        }
        // The long file is there for the power failing between the pieces of a copy; its drive
        // faults would repeat the short files' at every one of its many line writes.
        constexpr int kParts = 3;
        for (int part = 0; part < kParts; ++part)
            points.push_back({&f, Cut::PowerOff, part, kParts});
    }
    return points;
}

INSTANTIATE_TEST_SUITE_P(Files, StartUpFileKill, ::testing::ValuesIn(AllPoints()), Name);

}  // namespace
}  // namespace z7x::test
