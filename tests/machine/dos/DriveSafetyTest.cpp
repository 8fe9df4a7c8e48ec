// Drive C: never loses or leaks the user's data: names that DOS cannot tell apart, links, hard
// links, FIFOs and read-only files, each tried with every file function the start-up file
// editor uses, after which the original content is still there byte for byte.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "machine/dos/Dos.h"
#include "tests/support/DosCalls.h"
#include "tests/support/DriveShapes.h"
#include "tests/support/SimPc.h"

using namespace z7x;
using namespace z7x::test;
namespace fs = std::filesystem;

namespace {

const std::string kOriginal = "@ECHO OFF\r\nPATH C:\\DOS\r\nC:\\Z7X.EXE 1,1,1,1,1\r\n\x1A";

struct Places {
    fs::path drive, outside;  // outside: a folder beside drive C:, on the same file system
};

struct Row {
    const char* name;
    std::function<void(const Places&)> setup;
    // DOS errors of: open for reading, open for writing, create, delete, rename (0: done).
    uint16_t open_read, open_write, create, remove, rename;
    // Where the original must be afterwards, and which other host files must keep theirs.
    std::function<void(const Places&)> check;
};

void expect_bytes(const fs::path& p, const std::string& bytes, const char* row) {
    EXPECT_EQ(host_bytes(p), bytes) << row << ": " << p;
}

const Row kRows[] = {
    {"two host files answer to one name",
     [](const Places& p) {
         place_file(p.drive, p.outside, "AUTOEXEC.BAT", kOriginal, DriveShape::Twins);
     },
     0x05, 0x05, 0x05, 0x05, 0x05,
     [](const Places& p) {
         expect_bytes(p.drive / "AUTOEXEC.BAT", kOriginal, "case");
         expect_bytes(p.drive / "autoexec.bat", "twin of " + kOriginal, "case");
     }},
    {"a trailing dot makes no second name",
     [](const Places& p) {
         put_host(p.drive / "AUTOEXEC.BAT", kOriginal);
         put_host(p.drive / "autoexec.bat.", "another file's bytes");
     },
     0x05, 0x05, 0x05, 0x05, 0x05,
     [](const Places& p) { expect_bytes(p.drive / "AUTOEXEC.BAT", kOriginal, "dot"); }},
    {"a dangling link out of the folder",
     [](const Places& p) {
         place_file(p.drive, p.outside, "AUTOEXEC.BAT", kOriginal, DriveShape::Dangling);
         put_host(p.drive / "AUTOEXEC.Z10", kOriginal);
     },
     0x02, 0x02, 0x05, 0x02, 0x02,
     [](const Places& p) {
         EXPECT_FALSE(fs::exists(p.outside / "GONE-AUTOEXEC.BAT"))
             << "nothing is created through it";
         EXPECT_TRUE(fs::is_symlink(p.drive / "AUTOEXEC.BAT"));
         expect_bytes(p.drive / "AUTOEXEC.Z10", kOriginal, "dangling");
     }},
    {"a dangling link inside the folder",
     [](const Places& p) {
         fs::create_symlink("NOWHERE.BAT", p.drive / "AUTOEXEC.BAT");
         put_host(p.drive / "AUTOEXEC.Z10", kOriginal);
     },
     0x02, 0x02, 0x05, 0x02, 0x02,
     [](const Places& p) {
         EXPECT_FALSE(fs::exists(p.drive / "NOWHERE.BAT"));
         expect_bytes(p.drive / "AUTOEXEC.Z10", kOriginal, "dangling inside");
     }},
    {"a link to a file outside the folder",
     [](const Places& p) {
         place_file(p.drive, p.outside, "AUTOEXEC.BAT", kOriginal, DriveShape::LinkOut);
     },
     0x02, 0x02, 0x05, 0x02, 0x02,
     [](const Places& p) { expect_bytes(p.outside / "AUTOEXEC.BAT", kOriginal, "link out"); }},
    {"a link to a file inside the folder is that file",
     [](const Places& p) {
         put_host(p.drive / "REAL.BAT", kOriginal);
         fs::create_symlink("REAL.BAT", p.drive / "AUTOEXEC.BAT");
         put_host(p.drive / "AUTOEXEC.Z10", kOriginal);
     },
     0, 0, 0, 0, 0,
     [](const Places& p) {
         // Delete and rename act on the link, writes on the file: the backup is untouched.
         expect_bytes(p.drive / "AUTOEXEC.Z10", kOriginal, "link inside");
         EXPECT_TRUE(fs::exists(p.drive / "REAL.BAT"));
     }},
    {"a hard link to a file outside the folder",
     [](const Places& p) {
         place_file(p.drive, p.outside, "AUTOEXEC.BAT", kOriginal, DriveShape::HardLinkOut);
     },
     0, 0, 0, 0, 0,
     [](const Places& p) {
         expect_bytes(p.outside / "AUTOEXEC.BAT", kOriginal, "hard link");
         EXPECT_EQ(fs::hard_link_count(p.outside / "AUTOEXEC.BAT"), 1u);
     }},
    {"a FIFO",
     [](const Places& p) {
         place_file(p.drive, p.outside, "AUTOEXEC.BAT", kOriginal, DriveShape::Fifo);
         put_host(p.drive / "AUTOEXEC.Z10", kOriginal);
     },
     0x02, 0x02, 0x05, 0x02, 0x02,
     [](const Places& p) {
         EXPECT_EQ(fs::status(p.drive / "AUTOEXEC.BAT").type(), fs::file_type::fifo);
         expect_bytes(p.drive / "AUTOEXEC.Z10", kOriginal, "fifo");
     }},
    {"a host file without write permission",
     [](const Places& p) {
         place_file(p.drive, p.outside, "AUTOEXEC.BAT", kOriginal, DriveShape::ReadOnly);
     },
     0, 0x05, 0x05, 0x05, 0x05,
     [](const Places& p) { expect_bytes(p.drive / "AUTOEXEC.BAT", kOriginal, "read-only"); }},
};

}  // namespace

TEST(DriveSafety, TheOriginalSurvivesEveryFileFunction) {
    for (const Row& row : kRows) {
        SimPc pc;
        Places places{pc.drive_c(), pc.drive_c().parent_path() / "outside"};
        fs::create_directory(places.outside);
        row.setup(places);
        SCOPED_TRACE(row.name);

        DosResult r = dos_open("c:\\autoexec.bat", 0);
        EXPECT_EQ(r.error(), row.open_read);
        if (r.ok()) {
            EXPECT_EQ(dos_read_all(r.ax), kOriginal);
            dos_close(r.ax);
        }
        r = dos_open("C:\\AUTOEXEC.BAT", 1);
        EXPECT_EQ(r.error(), row.open_write);
        if (r.ok()) {
            dos_write(r.ax, "X");
            EXPECT_TRUE(dos_close(r.ax).ok());
        }
        r = dos_create("c:\\Autoexec.Bat");
        EXPECT_EQ(r.error(), row.create);
        if (r.ok()) {
            dos_write(r.ax, "NEW\r\n");
            EXPECT_TRUE(dos_close(r.ax).ok());
        }
        EXPECT_EQ(dos_rename("c:\\autoexec.bat", "c:\\autoexec.tmp").error(), row.rename);
        const char* left = row.rename == 0 ? "c:\\autoexec.tmp" : "c:\\autoexec.bat";
        EXPECT_EQ(dos_delete(left).error(), row.remove);
        row.check(places);
        // Whatever DOS did, it never put a file outside drive C:.
        for (const auto& entry : fs::directory_iterator(places.outside))
            EXPECT_EQ(entry.path().filename(), "AUTOEXEC.BAT") << entry.path();
    }
}

TEST(DriveSafety, AReplacedFileKeepsItsPermissionBits) {
    for (bool hard_linked : {false, true}) {
        SimPc pc;
        fs::path bat = pc.drive_c() / "AUTOEXEC.BAT";
        put_host(bat, kOriginal);
        ::chmod(bat.c_str(), 0640);
        fs::path other = pc.drive_c().parent_path() / "OTHER";
        if (hard_linked) fs::create_hard_link(bat, other);
        DosResult r = dos_create("c:\\autoexec.bat");
        ASSERT_TRUE(r.ok());
        dos_write(r.ax, "NEW\r\n");
        dos_close(r.ax);
        struct stat st {};
        ASSERT_EQ(::stat(bat.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << hard_linked;
        EXPECT_EQ(host_bytes(bat), "NEW\r\n");
        if (hard_linked) {
            EXPECT_EQ(host_bytes(other), kOriginal);  // the other name keeps its content
        }
    }
}

// Every call that changes a file or what the host keeps of it, tried on every shape a name can
// take and on names that try to climb out, with the drive's neighbours on both sides of the
// boundary: "c2" beside drive C:'s folder "c" (its name begins with the drive's own) and a
// folder of another name. Nothing in either changes: no byte, no permission bit, no name.
TEST(DriveSafety, NothingBesideTheDriveChangesWhateverDosIsAsked) {
    struct Call {
        const char* name;
        std::function<void(const fs::path& drive, const std::string& dos_name)> make;
    };
    const Call calls[] = {
        {"set read-only",
         [](const fs::path&, const std::string& n) { dos_set_attributes(n, 0x01); }},
        {"clear read-only",
         [](const fs::path&, const std::string& n) { dos_set_attributes(n, 0x00); }},
        {"truncate through a write of no bytes",
         [](const fs::path&, const std::string& n) {
             DosResult r = dos_open(n, 2);
             if (!r.ok()) return;
             dos_call(0x4000, r.ax, 0, 0);
             dos_close(r.ax);
         }},
        {"write in place",
         [](const fs::path&, const std::string& n) {
             DosResult r = dos_open(n, 1);
             if (!r.ok()) return;
             dos_write(r.ax, "X");
             dos_close(r.ax);
         }},
        {"set the file's time (not a function of this DOS)",
         [](const fs::path&, const std::string& n) {
             DosResult r = dos_open(n, 0);
             if (!r.ok()) return;
             dos_call(0x5701, r.ax, 0, 0);
             dos_close(r.ax);
         }},
        {"create over it",
         [](const fs::path&, const std::string& n) {
             DosResult r = dos_create(n);
             if (r.ok()) dos_close(r.ax);
         }},
        {"rename", [](const fs::path&, const std::string& n) { dos_rename(n, "C:\\MOVED.BAT"); }},
        {"rename onto it",
         [](const fs::path& drive, const std::string& n) {
             put_host(drive / "FROM.BAT", "from");
             dos_rename("C:\\FROM.BAT", n);
         }},
        {"delete", [](const fs::path&, const std::string& n) { dos_delete(n); }},
    };
    // The name as the drive holds it (every shape), and names that lead out of the folder.
    struct Way {
        const char* name;
        std::optional<DriveShape> shape;  // AUTOEXEC.BAT in this shape; none: only the name
        std::string dos_name;             // %s: the neighbour's folder name
    };
    std::vector<Way> ways;
    for (int s = 0; s < static_cast<int>(DriveShape::kCount); ++s)
        ways.push_back({"a shape", static_cast<DriveShape>(s), "C:\\AUTOEXEC.BAT"});
    for (const char* name :
         {"..\\%s\\AUTOEXEC.BAT", "C:\\..\\%s\\AUTOEXEC.BAT", "\\..\\%s\\autoexec.bat",
          "C:\\SUB\\..\\..\\%s\\AUTOEXEC.BAT", "D:\\AUTOEXEC.BAT", "C:\\NEXT\\AUTOEXEC.BAT"})
        ways.push_back({"a name", std::nullopt, name});

    for (const char* neighbour : {"c2", "outside"}) {
        for (const Way& way : ways) {
            for (const Call& call : calls) {
                SimPc pc;
                const fs::path beside = pc.drive_c().parent_path() / neighbour;
                fs::create_directory(beside);
                put_host(beside / "AUTOEXEC.BAT", kOriginal);
                ::chmod((beside / "AUTOEXEC.BAT").c_str(), 0640);
                fs::create_directory(pc.drive_c() / "SUB");
                // A link to the neighbour's folder, which DOS may not follow.
                fs::create_symlink(fs::path("..") / neighbour, pc.drive_c() / "NEXT");
                if (way.shape) {
                    fs::remove(beside / "AUTOEXEC.BAT");
                    place_file(pc.drive_c(), beside, "AUTOEXEC.BAT", kOriginal, *way.shape);
                    if (fs::exists(beside / "AUTOEXEC.BAT"))
                        ::chmod((beside / "AUTOEXEC.BAT").c_str(), 0640);
                }
                std::string dos_name = way.dos_name;
                if (size_t at = dos_name.find("%s"); at != std::string::npos)
                    dos_name.replace(at, 2, neighbour);
                const std::vector<std::string> before = snapshot(beside);
                call.make(pc.drive_c(), dos_name);
                EXPECT_EQ(snapshot(beside), before)
                    << neighbour << ", " << way.name << " "
                    << (way.shape ? static_cast<int>(*way.shape) : -1) << " " << dos_name << ": "
                    << call.name;
            }
        }
    }
}
