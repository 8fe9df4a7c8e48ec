// The runtime's text files and file management over the simulated DOS's handles: the text
// translation, fgets-like line reads, and every drive fault reported to the caller.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "machine/dos/Dos.h"
#include "runtime/FILEOPS.h"
#include "runtime/TEXTFILE.h"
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

std::string read_text(const char* name) {
    DOSFILE* f = DosOpen(name, "r");
    if (!f) return "(cannot open)";
    std::string text;
    char piece[80];
    int n;
    while ((n = DosReadLine(piece, sizeof piece, f)) >= 0)
        text.append(piece, static_cast<size_t>(n));
    DosClose(f);
    return text;
}

TEST(TextFiles, ReadWithDosTextTranslation) {
    struct Case {
        const char* name;
        std::string bytes, text;
    };
    // A CR LF pair split by the runtime's 512-byte reads still reads as one line feed.
    const std::string long_line = std::string(511, 'x') + "\r\n" + "y\r\n";
    const Case cases[] = {
        {"CR LF is LF, a lone CR stays, Ctrl-Z ends the text",
         std::string("one\r\ntwo\rx\nthree\r\n\x1A") + "after", "one\ntwo\rx\nthree\n"},
        {"CR CR LF", "a\r\r\nb", "a\r\nb"},
        {"a CR at the very end", "a\r", "a\r"},
        {"a CR before Ctrl-Z", "a\r\x1A\n", "a\r"},
        {"zero bytes come through", std::string("a\0b\n", 4), std::string("a\0b\n", 4)},
        {"a pair across two reads", long_line, std::string(511, 'x') + "\ny\n"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimPc pc;
        pc.write_file("A.TXT", c.bytes);
        EXPECT_EQ(read_text("a.txt"), c.text);
    }
}

TEST(TextFiles, WriteTurnsLineFeedsIntoCrLfAcrossChunks) {
    SimPc pc;
    DOSFILE* f = DosOpen("C:\\OUT.TXT", "w");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(DosPuts("line 1\nline 2\n", f), 0);
    const std::string many(700, '\n');  // more than one chunk of the runtime's buffer
    EXPECT_EQ(DosWrite(many.data(), static_cast<int>(many.size()), f), 0);
    EXPECT_EQ(DosWrite("z\0z", 3, f), 0);
    EXPECT_EQ(DosClose(f), 0);
    std::string expected = "line 1\r\nline 2\r\n";
    for (int i = 0; i < 700; i++) expected += "\r\n";
    expected += std::string("z\0z", 3);
    EXPECT_EQ(pc.read_file("OUT.TXT"), expected);
}

TEST(TextFiles, LineReadsAreBoundedLikeFgets) {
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
    EXPECT_EQ(read_all(f), "abcdefgh\n|ij|");  // nothing was taken
    DosClose(f);
}

TEST(TextFiles, MissingFilesBadModesAndHandles) {
    SimPc pc;
    EXPECT_EQ(DosOpen("nothere.txt", "r"), nullptr);
    EXPECT_EQ(DosOpen("x.txt", "a"), nullptr);
    EXPECT_EQ(DosOpen("x.txt", "rw"), nullptr);
    EXPECT_EQ(DosOpen("c:\\", "w"), nullptr);
    EXPECT_EQ(DosOpen("..\\..\\etc\\passwd", "r"), nullptr);
    EXPECT_EQ(DosOpen(("c:\\" + std::string(200, 'A')).c_str(), "w"), nullptr);
    DOSFILE* f = DosOpen("x.txt", "w");
    ASSERT_NE(f, nullptr);
    char buf[8];
    EXPECT_EQ(DosGets(buf, 8, f), nullptr);  // not open for reading
    EXPECT_EQ(DosClose(f), 0);
    EXPECT_NE(DosClose(f), 0);  // closed twice
    EXPECT_NE(DosPuts("x", f), 0);
    EXPECT_NE(DosClose(nullptr), 0);
    // Six files at once at most; the seventh open fails and opens nothing.
    std::vector<DOSFILE*> open;
    for (int i = 0; i < 6; i++) open.push_back(DosOpen("x.txt", "r"));
    for (DOSFILE* o : open) EXPECT_NE(o, nullptr);
    EXPECT_EQ(DosOpen("x.txt", "r"), nullptr);
    for (DOSFILE* o : open) EXPECT_EQ(DosClose(o), 0);
}

TEST(TextFiles, EachDriveFaultIsReportedToTheCaller) {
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

TEST(FileOps, AttributesDeleteAndRename) {
    SimPc pc;
    pc.write_file("A.BAT", "a");
    std::filesystem::create_directory(pc.drive_c() / "SUB");
    EXPECT_EQ(DosFileExists("c:\\a.bat"), 1);
    EXPECT_EQ(DosFileExists("c:\\b.bat"), 0);
    EXPECT_EQ(DosFileExists("c:\\sub"), 0);  // a folder is no file
    EXPECT_EQ(DosFileExists("c:\\nowhere\\b.bat"), 0);
    EXPECT_EQ(DosRename("c:\\a.bat", "c:\\b.bat"), 0);
    EXPECT_EQ(pc.read_file("B.BAT"), "a");
    EXPECT_EQ(DosRename("c:\\missing", "c:\\c.bat"), 2);  // file not found
    pc.write_file("C.BAT", "c");
    EXPECT_NE(DosRename("c:\\b.bat", "c:\\c.bat"), 0);  // the new name exists
    EXPECT_EQ(pc.read_file("C.BAT"), "c");
    EXPECT_EQ(DosDelete("c:\\b.bat"), 0);
    EXPECT_FALSE(pc.file_exists("B.BAT"));
    EXPECT_EQ(DosDelete("c:\\b.bat"), 2);

    unsigned attributes = 0;
    std::filesystem::permissions(pc.drive_c() / "C.BAT", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_EQ(DosGetAttributes("c:\\c.bat", &attributes), 0);
    EXPECT_NE(attributes & DOSATTR_READ_ONLY, 0u);
    EXPECT_EQ(DosSetAttributes("c:\\c.bat", 0), 0);
    EXPECT_EQ(DosGetAttributes("c:\\c.bat", &attributes), 0);
    EXPECT_EQ(attributes & DOSATTR_READ_ONLY, 0u);
}

TEST(FileOps, CopiesAreExactAndNeverPartial) {
    SimPc pc;
    std::string bytes;
    for (int i = 0; i < 10000; i++) bytes += static_cast<char>(i * 7);  // several buffers full
    pc.write_file("A.BIN", bytes);
    EXPECT_EQ(DosCopyFile("c:\\a.bin", "c:\\b.bin"), 0);
    EXPECT_EQ(pc.read_file("B.BIN"), bytes);

    // A missing source leaves the target alone.
    pc.write_file("OLD.BAK", "old");
    EXPECT_EQ(DosCopyFile("c:\\missing", "c:\\old.bak"), 2);
    EXPECT_EQ(pc.read_file("OLD.BAK"), "old");

    // A disk that fills up mid-way: no partial copy is left.
    DriveFaults full;
    full.disk_full_after = 5000;
    pc.machine().set_drive_faults(full);
    EXPECT_NE(DosCopyFile("c:\\a.bin", "c:\\c.bin"), 0);
    EXPECT_FALSE(pc.file_exists("C.BIN"));

    // Replacing in place leaves the cut-short target and says that it was touched.
    pc.machine().set_drive_faults(full);
    int touched = 0;
    EXPECT_NE(DosReplaceContents("c:\\a.bin", "c:\\old.bak", &touched), 0);
    EXPECT_EQ(touched, 1);
    EXPECT_EQ(pc.read_file("OLD.BAK"), bytes.substr(0, 5000));
    pc.machine().set_drive_faults({});
    EXPECT_NE(DosReplaceContents("c:\\missing", "c:\\old.bak", &touched), 0);
    EXPECT_EQ(touched, 0);
}

TEST(FileOps, ReplacingInPlaceKeepsTheFilesPermissions) {
    SimPc pc;
    pc.write_file("NEW.TXT", "new");
    pc.write_file("KEEP.TXT", "old");
    const auto target = pc.drive_c() / "KEEP.TXT";
    ::chmod(target.c_str(), 0640);
    int touched = 0;
    EXPECT_EQ(DosReplaceContents("c:\\new.txt", "c:\\keep.txt", &touched), 0);
    EXPECT_EQ(pc.read_file("KEEP.TXT"), "new");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

}  // namespace
