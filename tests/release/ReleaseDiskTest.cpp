// The DOS release as a user gets it: the floppy image as a DOS drive reads it (its boot sector
// and root directory, and the files through mtools) and the zip archive through unzip.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/support/RunZ7x.h"

namespace fs = std::filesystem;
using z7x::test::slurp;

namespace {

// The files of the release, in the order INSTALL.BAT and the manual name them.
const std::vector<std::string> kFiles = {"Z7X.EXE",     "Z77XX.INI",   "Z7X.TXT",
                                         "LICENSE.TXT", "FILE_ID.DIZ", "INSTALL.BAT"};

struct Output {
    std::string text;
    int status = -1;
};

Output Shell(const std::string& command) {
    Output out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.text.append(buffer, n);
    out.status = pclose(p);
    return out;
}

std::string Quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

std::string FromImage(const std::string& name) {
    Output out = Shell("mtype -i " + Quoted(Z7X_DOS_DISK_IMAGE) + " ::" + name);
    EXPECT_EQ(out.status, 0) << name;
    return out.text;
}

std::string FromArchive(const std::string& name) {
    Output out = Shell("unzip -p " + Quoted(Z7X_DOS_ARCHIVE) + " " + name);
    EXPECT_EQ(out.status, 0) << name;
    return out.text;
}

std::string WithDosLineEnds(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

unsigned Word(const std::string& bytes, size_t at) {
    return (unsigned char)bytes[at] | (unsigned char)bytes[at + 1] << 8;
}

#define SKIP_WITHOUT_DISK()                                                                    \
    do {                                                                                       \
        if (std::string(Z7X_DOS_DISK_IMAGE).empty() || !fs::exists(Z7X_DOS_DISK_IMAGE))        \
            GTEST_SKIP() << "the build made no release disk (mtools, zip or Z7X.EXE missing)"; \
    } while (0)

}  // namespace

// A 1.44 MB floppy as DOS and a floppy drive expect it: 2,880 sectors of 512 bytes, media byte
// F0h, FAT12, volume label Z7X; the root directory holds the release's files under their 8.3
// names and nothing else (no long-name entries, no folders).
TEST(ReleaseDisk, IsAFat12FloppyLabelledZ7XHoldingTheReleaseFiles) {
    SKIP_WITHOUT_DISK();
    const std::string image = slurp(Z7X_DOS_DISK_IMAGE);
    ASSERT_EQ(image.size(), 1474560u);
    EXPECT_EQ(Word(image, 0x0B), 512u);   // bytes per sector
    EXPECT_EQ(Word(image, 0x13), 2880u);  // sectors
    EXPECT_EQ((unsigned char)image[0x15], 0xF0u);
    EXPECT_EQ(image.substr(0x2B, 11), "Z7X        ");
    EXPECT_EQ(image.substr(0x36, 8), "FAT12   ");
    EXPECT_EQ(Word(image, 0x1FE), 0xAA55u);

    const size_t sector = Word(image, 0x0B);
    const size_t root = (Word(image, 0x0E) + image[0x10] * Word(image, 0x16)) * sector;
    std::set<std::string> names;
    std::string label;
    for (size_t entry = root; entry < root + Word(image, 0x11) * 32u; entry += 32) {
        const unsigned char first = image[entry];
        if (first == 0) break;
        if (first == 0xE5) continue;  // deleted
        const unsigned char attributes = image[entry + 11];
        std::string base = image.substr(entry, 8), extension = image.substr(entry + 8, 3);
        while (!base.empty() && base.back() == ' ') base.pop_back();
        while (!extension.empty() && extension.back() == ' ') extension.pop_back();
        if (attributes == 0x08) {
            label = base + extension;
            continue;
        }
        EXPECT_EQ(attributes & 0x1E, 0) << "not a plain file: " << base << "." << extension;
        names.insert(base + "." + extension);
    }
    EXPECT_EQ(label, "Z7X");
    EXPECT_EQ(names, std::set<std::string>(kFiles.begin(), kFiles.end()));
}

// Z7X.EXE is the build's, byte for byte; the profile and the licence are the project's with
// DOS line ends.
TEST(ReleaseDisk, FilesAreTheProjectsOwn) {
    SKIP_WITHOUT_DISK();
    const fs::path source = Z7X_SOURCE_DIR;
    EXPECT_TRUE(FromImage("Z7X.EXE") == slurp(Z7X_DOS_EXE)) << "Z7X.EXE differs from the build's";
    EXPECT_EQ(FromImage("Z77XX.INI"), WithDosLineEnds(slurp(source / "data/z77xx.ini")));
    EXPECT_EQ(FromImage("LICENSE.TXT"), WithDosLineEnds(slurp(source / "LICENSE")));
}

// Every text reads right with TYPE and in a DOS editor: plain ASCII, every line ended by CR LF,
// within the width the file is read at (the screen's 80 columns; the 10 lines of 45 characters
// that file areas show of FILE_ID.DIZ; the profile reader's lines of 510).
TEST(ReleaseDisk, TextsAreAsciiWithCrLfWithinTheirWidth) {
    SKIP_WITHOUT_DISK();
    struct Text {
        const char* name;
        size_t columns;
        size_t lines;
    };
    const Text texts[] = {
        {"Z77XX.INI", 510, 100000}, {"Z7X.TXT", 80, 100000},     {"LICENSE.TXT", 80, 100000},
        {"FILE_ID.DIZ", 45, 10},    {"INSTALL.BAT", 80, 100000},
    };
    for (const Text& t : texts) {
        const std::string text = FromImage(t.name);
        ASSERT_FALSE(text.empty()) << t.name;
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << t.name << ": the last line has no end";
        EXPECT_EQ(text.find("@VERSION@"), std::string::npos)
            << t.name << ": the version is missing";
        size_t line = 1, column = 0;
        for (size_t i = 0; i < text.size(); i++) {
            const unsigned char c = text[i];
            if (c == '\r') {
                EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n')
                    << t.name << " line " << line << ": CR without LF";
            } else if (c == '\n') {
                EXPECT_TRUE(i > 0 && text[i - 1] == '\r')
                    << t.name << " line " << line << ": LF without CR";
                line++;
                column = 0;
            } else {
                EXPECT_TRUE(c >= 0x20 && c < 0x7F)
                    << t.name << " line " << line << ": byte " << int(c) << " is not ASCII text";
                EXPECT_LE(++column, t.columns) << t.name << " line " << line;
            }
        }
        EXPECT_LE(line - 1, t.lines) << t.name;
    }
}

// The archive holds the same files as the disk, byte for byte, under the same names.
TEST(ReleaseDisk, ArchiveHoldsTheDisksFiles) {
    SKIP_WITHOUT_DISK();
    Output list = Shell("unzip -Z1 " + Quoted(Z7X_DOS_ARCHIVE));
    ASSERT_EQ(list.status, 0) << list.text;
    std::string expected;
    for (const std::string& name : kFiles) expected += name + "\n";
    EXPECT_EQ(list.text, expected);
    for (const std::string& name : kFiles)
        EXPECT_TRUE(FromArchive(name) == FromImage(name)) << name << " differs from the disk's";
}

// INSTALL.BAT runs on DOS 3.3's COMMAND.COM: each line is a label, a remark or a command DOS
// 3.3 has built in (no CHOICE, which came with DOS 6 and which DOSBox has, so that the DOSBox
// tests would not notice), and IF tests only what DOS 3.3 tests.
TEST(ReleaseDisk, InstallUsesOnlyWhatDos33Has) {
    SKIP_WITHOUT_DISK();
    const std::set<std::string> dos33 = {"@ECHO", "ECHO",  "REM",   "IF",  "GOTO", "COPY", "DEL",
                                         "CALL",  "SHIFT", "PAUSE", "CLS", "CD",   "SET",  "FOR"};
    const std::string batch = FromImage("INSTALL.BAT");
    size_t line_number = 0;
    for (size_t start = 0, end; start < batch.size(); start = end + 2) {
        end = batch.find("\r\n", start);
        const std::string line = batch.substr(start, end - start);
        line_number++;
        std::vector<std::string> words;
        for (size_t i = 0, j; i < line.size(); i = j + 1) {
            j = std::min(line.find(' ', i), line.size());
            if (j > i) words.push_back(line.substr(i, j - i));
        }
        if (words.empty() || words[0][0] == ':') continue;  // a label
        // IF [NOT] EXIST name, IF [NOT] ERRORLEVEL n, IF [NOT] a==b: then the command.
        size_t w = 0;
        while (w < words.size() && words[w] == "IF") {
            w++;
            if (w < words.size() && words[w] == "NOT") w++;
            if (w < words.size() && (words[w] == "EXIST" || words[w] == "ERRORLEVEL")) w++;
            w++;
        }
        ASSERT_LT(w, words.size()) << "line " << line_number << ": " << line;
        EXPECT_TRUE(dos33.count(words[w])) << "line " << line_number << ": " << words[w];
    }
}

// The manual names every word of the program's command line, the files it reads and writes, and
// where the profile must be.
TEST(ReleaseDisk, ManualNamesEveryWordAndFile) {
    SKIP_WITHOUT_DISK();
    const std::string manual = FromImage("Z7X.TXT");
    for (const char* word : {"/NA",
                             "MORE",
                             "CENTER",
                             "BIOS",
                             "AUTOTEST",
                             "CHARTEST",
                             "PAUSE",
                             "DELAY",
                             "SVGA",
                             "LOG",
                             "BARTEST",
                             "MODE",
                             "/?",
                             "/H",
                             "/HELP",
                             "x1,x2,x3,x4,x5",
                             "Z10.LOG",
                             "Z77XX.INI",
                             "C:\\AUTOEXEC.BAT",
                             "C:\\AUTOEXEC.Z10",
                             "C:\\AUTOEXEC.TMP",
                             "current directory",
                             "INSTALL NEW",
                             "Home",
                             "End",
                             "Up",
                             "Down",
                             "Enter",
                             "Esc",
                             "386",
                             "DOS 3.3",
                             "110 KB"})
        EXPECT_NE(manual.find(word), std::string::npos) << word;
}
