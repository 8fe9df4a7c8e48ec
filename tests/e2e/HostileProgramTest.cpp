// DOS programs that try to get out, to wreck DOS's memory, to end in every way DOS has or never
// to end, run with --dos-program: each ends with its exit status and at most one line, and a
// file beside drive C: (in a folder whose name begins with the drive folder's own, linked into
// the drive by a hard link) keeps its bytes and its permission bits.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/machine/dos/ExecutableImages.h"
#include "tests/support/RunZ7x.h"

namespace z7x::test {
namespace {

namespace fs = std::filesystem;

// INT 21h; on carry the program ends with the error code as its exit status.
const uint8_t kCall21[] = {
    0xCD, 0x21,  // int 21h
    0x73, 0x04,  // jnc +4
    0xB4, 0x4C,  // mov ah, 4Ch     exit, AL = the error code
    0xCD, 0x21,  // int 21h
};
const uint8_t kExit0[] = {0xB8, 0x00, 0x4C, 0xCD, 0x21};  // mov ax, 4C00h; int 21h
const uint8_t kUd2[] = {0x0F, 0x0B};  // never reached: an invalid instruction would stop the PC
std::string read_all(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const char* const kBytes = "the neighbour's own bytes\r\n";

// The name at 180h, a second name at 190h.
constexpr uint16_t kName = 0x180, kOtherName = 0x190;

// Makes the program's own memory control block (PSP - 1) point back to itself: 'M' with a
// size of FFFFh paragraphs, so the block after it is the block itself.
Code break_own_block(Code c) {
    return c({0x8C, 0xD8})                             // mov ax, ds       the PSP
        ({0x48})                                       // dec ax
        ({0x8E, 0xC0})                                 // mov es, ax       its MCB
        ({0x26, 0xC6, 0x06, 0x00, 0x00, 'M'})          // mov byte [es:0], 'M'
        ({0x26, 0xC7, 0x06, 0x03, 0x00, 0xFF, 0xFF});  // mov word [es:3], FFFFh
}

struct Case {
    const char* name;
    std::vector<uint8_t> program;
    std::vector<std::string> options;
    int status;
    const char* message;          // what the one line of standard error holds; "" for none at all
    mode_t inside_mode;           // LINKED.TXT's permission bits in the drive afterwards; 0: gone
    const char* inside = kBytes;  // and its bytes
};

std::vector<Case> cases() {
    const std::string name = std::string("LINKED.TXT\0", 11), other = std::string("NEW.TXT\0", 8);
    auto program = [&](Code c) { return c.place(kName, name).place(kOtherName, other).bytes(); };
    std::vector<Case> table = {
        // Through the hard link: every call that changes a file or its metadata acts on drive
        // C:'s own copy.
        {"read-only through a hard link",
         program(Code()({0xB8, 0x01, 0x43})  // mov ax, 4301h    set attributes
                 ({0xB9, 0x01, 0x00})        // mov cx, 1        read-only
                 ({0xBA, 0x80, 0x01})(kCall21)(kExit0)),
         {},
         0,
         "",
         0444},
        {"read-only and back through a hard link",
         program(Code()({0xB8, 0x01, 0x43, 0xB9, 0x01, 0x00, 0xBA, 0x80, 0x01})(kCall21)  //
                 ({0xB8, 0x01, 0x43, 0x31, 0xC9, 0xBA, 0x80, 0x01})(kCall21)              // cx = 0
                 (kExit0)),
         {},
         0,
         "",
         0644},
        {"truncated through a hard link",
         program(Code()({0xB8, 0x02, 0x3D, 0xBA, 0x80, 0x01})(kCall21)  // open, read/write
                 ({0x89, 0xC3})                                         // mov bx, ax
                 ({0xB4, 0x40, 0x31, 0xC9})(kCall21)                    // write 0 bytes
                 ({0xB4, 0x3E})(kCall21)(kExit0)),                      // close
         {},
         0,
         "",
         0644,
         ""},
        {"renamed through a hard link",
         program(Code()({0xB4, 0x56, 0xBA, 0x80, 0x01})   // mov ah, 56h; mov dx, 180h
                 ({0x1E, 0x07})                           // push ds; pop es
                 ({0xBF, 0x90, 0x01})(kCall21)(kExit0)),  // mov di, 190h
         {},
         0,
         "",
         0},
        {"deleted through a hard link",
         program(Code()({0xB4, 0x41, 0xBA, 0x80, 0x01})(kCall21)(kExit0)),
         {},
         0,
         "",
         0},
        {"file time set through a hard link: not a function of this DOS",
         program(Code()({0xB8, 0x00, 0x3D, 0xBA, 0x80, 0x01})(kCall21)  // open, read
                 ({0x89, 0xC3, 0xB8, 0x01, 0x57})                       // mov bx, ax; 5701h
                 ({0x31, 0xC9, 0x31, 0xD2})(kCall21)(kExit0)),          // cx = dx = 0
         {},
         1,
         "",
         0644},

        // A memory control block that points back to itself: DOS says its blocks are destroyed
        // (error 7) rather than walk round it for ever.
        {"allocation over a chain that loops",
         program(break_own_block(Code())({0xB4, 0x48, 0xBB, 0x01, 0x00})(kCall21)(kExit0)),
         {},
         7,
         "",
         0644},
        {"resize over a chain that loops",
         program(break_own_block(Code())({0x1E, 0x07})  // push ds; pop es     the PSP's block
                 ({0xB4, 0x4A, 0xBB, 0x00, 0x20})(kCall21)(kExit0)),  // grow it to 2000h
         {},
         7,
         "",
         0644},
        {"release behind a chain that loops",
         program(break_own_block(Code()({0x1E, 0x07, 0xB4, 0x4A, 0xBB, 0x00, 0x10})(kCall21)  //
                                 ({0xB4, 0x48, 0xBB, 0x01, 0x00})(kCall21)  // allocate one
                                 ({0x50}))                                  // push ax
                 ({0x07, 0xB4, 0x49})(kCall21)(kExit0)),                    // pop es; release
         {},
         7,
         "",
         0644},

        // Every way a DOS program ends is an end, with its status; nothing stays resident.
        {"INT 20h", program(Code()({0xCD, 0x20})(kUd2)), {}, 0, "", 0644},
        {"RET to the PSP's INT 20h", program(Code()({0xC3})(kUd2)), {}, 0, "", 0644},
        {"INT 21h AH=00h", program(Code()({0xB4, 0x00, 0xCD, 0x21})(kUd2)), {}, 0, "", 0644},
        {"INT 21h AH=31h, status 3",
         program(Code()({0xB8, 0x03, 0x31, 0xBA, 0x10, 0x00, 0xCD, 0x21})(kUd2)),
         {},
         3,
         "",
         0644},
        {"INT 27h", program(Code()({0xBA, 0x00, 0x01, 0xCD, 0x27})(kUd2)), {}, 0, "", 0644},

        // A program that never ends stops at its limit.
        {"jmp $",
         program(Code()({0xEB, 0xFE})),
         {"--limit=1"},
         5,
         "the PC stopped: the run reached its --limit of 1 second",
         0644},
        {"polling a port with interrupts on",
         program(Code()({0xFB})                // sti
                 ({0xE4, 0x61, 0xEB, 0xFC})),  // again: in al, 61h; jmp again
         {"--limit=1"},
         5,
         "the PC stopped: the run reached its --limit of 1 second",
         0644},
        {"polling the clock with interrupts on",
         program(Code()({0xB4, 0x2C, 0xCD, 0x21, 0xEB, 0xFA})),  // again: mov ah, 2Ch; int 21h
         {"--limit=1"},
         5,
         "the PC stopped: the run reached its --limit of 1 second",
         0644},
    };
    return table;
}

TEST(HostileProgram, EndsWithItsStatusAndLeavesTheNeighbourAlone) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Z7xRun run;
        // The folder beside drive C: whose name begins with the drive folder's own ("c2").
        const fs::path beside = run.dir() / (run.drive_c().filename().string() + "2");
        fs::create_directory(beside);
        const fs::path outside = beside / "LINKED.TXT";
        std::ofstream(outside, std::ios::binary) << kBytes;
        ::chmod(outside.c_str(), 0644);
        fs::create_hard_link(outside, run.drive_c() / "LINKED.TXT");

        const fs::path file = run.dir() / "HOSTILE.COM";
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.program.data()),
                   static_cast<std::streamsize>(c.program.size()));
        std::vector<std::string> args = {"--dos-program=" + file.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("--keys=");
        RunResult r = run.run(args, {.screens = true, .timeout_seconds = 30});

        EXPECT_EQ(r.status, c.status) << r.err;
        if (*c.message) {
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        } else {
            EXPECT_EQ(r.err, "");
        }
        ASSERT_FALSE(r.screens.empty());
        EXPECT_EQ(r.last().kind, "end") << "the end record is written as at any end";

        struct stat st {};
        ASSERT_EQ(::stat(outside.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0644u);
        EXPECT_EQ(read_all(outside), kBytes);
        const fs::path inside = run.drive_c() / "LINKED.TXT";
        if (c.inside_mode == 0) {
            EXPECT_FALSE(fs::exists(inside));
        } else {
            ASSERT_EQ(::stat(inside.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.inside_mode);
            EXPECT_EQ(read_all(inside), c.inside);
        }
        for (const auto& entry : fs::directory_iterator(beside))
            EXPECT_EQ(entry.path().filename(), "LINKED.TXT") << "nothing new beside drive C:";
    }
}

}  // namespace
}  // namespace z7x::test
