// z7x --dos-program as a user runs it: the program's exit status, processor faults that stop
// the PC (exit status 5, one line naming CS:IP), and the option's own errors.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/machine/dos/ExecutableImages.h"
#include "tests/support/RunZ7x.h"

namespace z7x::test {
namespace {

std::string write_program(const Z7xRun& run, const std::vector<uint8_t>& bytes,
                          const char* name = "PROG.COM") {
    const std::filesystem::path file = run.dir() / name;
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return "--dos-program=" + file.string();
}

// Creates C:\OUT.TXT and writes "kept" into it, then does what a fault case adds at 115h.
Code writes_a_file_first() {
    return Code()({0xB4, 0x3C})  // 100: mov ah, 3Ch     create
        ({0x31, 0xC9})           // 102: xor cx, cx
        ({0xBA, 0x80, 0x01})     // 104: mov dx, 180h    the name
        ({0xCD, 0x21})           // 107: int 21h
        ({0x89, 0xC3})           // 109: mov bx, ax      the handle
        ({0xB4, 0x40})           // 10B: mov ah, 40h     write
        ({0xB9, 0x04, 0x00})     // 10D: mov cx, 4
        ({0xBA, 0x90, 0x01})     // 110: mov dx, 190h    the bytes
        ({0xCD, 0x21});          // 113: int 21h
}

std::vector<uint8_t> with_data(Code code) {
    return code.place(0x180, std::string("OUT.TXT\0", 8)).place(0x190, "kept").bytes();
}

struct FaultCase {
    const char* name;
    std::vector<uint8_t> program;
    const char* where;  // CS:IP, with PSP for the program's own segment
    const char* what;
};

TEST(DosProgramRun, AProcessorFaultStopsThePcAndKeepsWhatWasWritten) {
    const FaultCase cases[] = {
        {"invalid opcode", with_data(writes_a_file_first()({0x0F, 0x0B})),  // ud2
         "PSP:0115", "invalid instruction"},
        {"far jump into unmapped memory",
         with_data(writes_a_file_first()({0xEA, 0x00, 0x00, 0x00, 0xD0})),  // jmp D000:0000
         "D000:0000", "execution from unmapped memory at D0000h"},
        {"read from unmapped memory",
         with_data(writes_a_file_first()({0xB8, 0x00, 0xE0})  // mov ax, E000h
                   ({0x8E, 0xD8})                             // mov ds, ax
                   ({0xA0, 0x10, 0x00})),                     // mov al, [10h]
         "PSP:011A", "read from unmapped memory at E0010h"},
        {"repeated store into unmapped memory",
         with_data(writes_a_file_first()({0xB8, 0x00, 0xD0})  // mov ax, D000h
                   ({0x8E, 0xC0})                             // mov es, ax
                   ({0x31, 0xFF})                             // xor di, di
                   ({0xB9, 0x10, 0x00})                       // mov cx, 16
                   ({0xF3, 0xAA})),                           // rep stosb
         "PSP:011F", "write to unmapped memory at D0000h"},
        {"write to the BIOS ROM",
         with_data(writes_a_file_first()({0xB8, 0x00, 0xF0})  // mov ax, F000h
                   ({0x8E, 0xD8})                             // mov ds, ax
                   ({0xC6, 0x06, 0x00, 0x00, 0x01})),         // mov byte [0], 1
         "PSP:011A", "write to the system BIOS ROM at F0000h"},
        {"unserved interrupt", with_data(writes_a_file_first()({0xCD, 0x33})),  // int 33h
         "PSP:0115", "interrupt 33h, which nothing serves"},
        {"divide error",
         with_data(writes_a_file_first()({0x31, 0xC9})  // xor cx, cx
                   ({0xF7, 0xF1})),                     // div cx
         "PSP:0117", "divide error (interrupt 00h), which nothing serves"},
        // An .EXE whose stack segment lies apart from its code, which the pushes never reach.
        {"stack overflow",
         mz_file(Code(0)({0x8C, 0xC8})             // 00: mov ax, cs
                 ({0x8E, 0xD8})                    // 02: mov ds, ax
                 ({0xB4, 0x3C, 0x31, 0xC9})        // 04: mov ah, 3Ch; xor cx, cx
                 ({0xBA, 0x80, 0x00})              // 08: mov dx, 80h
                 ({0xCD, 0x21, 0x89, 0xC3})        // 0B: int 21h; mov bx, ax
                 ({0xB4, 0x40, 0xB9, 0x04, 0x00})  // 0F: mov ah, 40h; mov cx, 4
                 ({0xBA, 0x90, 0x00})              // 14: mov dx, 90h
                 ({0xCD, 0x21})                    // 17: int 21h
                 ({0xE8, 0xFD, 0xFF})              // 19: call 19h
                     .place(0x80, std::string("OUT.TXT\0", 8))
                     .place(0x90, "kept")
                     .bytes(),
                 {.ss = 0x100, .sp = 0x400, .min_extra = 0x140, .relocations = {}}),
         "PSP:0019", "the stack ran out"},
        // A 386 in real mode ends the segment at FFFFh (the loader's zero word at FFFEh is an
        // ADD that ends there).
        {"execution past the end of the segment",
         with_data(writes_a_file_first()({0xE9, 0xE4, 0xFE})  // jmp FFFCh
                       .at(0xFFFC)({0x90, 0x90})),            // nop; nop
         "PSP:0000", "general protection fault (interrupt 0Dh), which nothing serves"},
        {"an instruction across the end of the segment",
         with_data(writes_a_file_first()({0xE9, 0xE4, 0xFE})  // jmp FFFCh
                       .at(0xFFFC)({0x66, 0xB8})),            // mov eax, (2 bytes beyond)
         "PSP:FFFC", "general protection fault (interrupt 0Dh), which nothing serves"},
        {"halt with interrupts off", with_data(writes_a_file_first()({0xFA, 0xF4})),  // cli; hlt
         "PSP:0117", "HLT with nothing to wake the processor"},
    };
    for (const FaultCase& c : cases) {
        Z7xRun run;
        RunResult r = run.run({write_program(run, c.program), "--keys="});
        EXPECT_EQ(r.status, 5) << c.name << ": " << r.err;
        std::smatch m;
        const std::string err = r.err;
        const std::regex line(
            "^z7x: the PC stopped: the processor faulted at ([0-9A-F]{4}):([0-9A-F]{4}): (.*)\n$");
        ASSERT_TRUE(std::regex_match(err, m, line)) << c.name << ": " << r.err;
        std::string where = c.where;
        if (where.rfind("PSP:", 0) == 0) where = m[1].str() + where.substr(3);
        EXPECT_EQ(m[1].str() + ":" + m[2].str(), where) << c.name;
        EXPECT_EQ(m[3].str().substr(0, std::string(c.what).size()), c.what) << c.name;
        EXPECT_EQ(run.read_file("OUT.TXT"), "kept") << c.name;
    }
}

TEST(DosProgramRun, EndsWithTheProgramsExitStatusAndItsRecords) {
    Z7xRun run;
    const std::vector<uint8_t> program =
        Code()({0xB4, 0x00})  // mov ah, 0       wait for a key
        ({0xCD, 0x16})        // int 16h
        ({0xB4, 0x4C})        // mov ah, 4Ch     exit with the key's character
        ({0xCD, 0x21})        // int 21h
            .bytes();
    RunResult r = run.run({write_program(run, program), "--keys=Y"}, {.trace = true});
    EXPECT_EQ(r.status, 'Y') << r.err;
    ASSERT_EQ(r.screens.size(), 2u);
    EXPECT_EQ(r.screens[0].kind, "key");
    EXPECT_EQ(r.screens[1].kind, "end");
    const std::vector<std::string> trace = {"int 16 ax=0000 bx=0000 cx=0000 dx=0000",
                                            "int 21 ax=4c59 bx=0000 cx=0000 dx=0000"};
    EXPECT_EQ(r.trace, trace);

    RunResult again = run.run({write_program(run, program), "--keys="});
    EXPECT_EQ(again.status, 3) << "the key script ran out";
}

TEST(DosProgramRun, RefusesWhatItCannotRun) {
    struct Case {
        const char* name;
        std::vector<uint8_t> program;
        std::vector<std::string> more;
        const char* message;
    };
    const std::vector<uint8_t> exit = Code()({0xB4, 0x4C, 0xCD, 0x21}).bytes();
    const Case cases[] = {
        {"an empty file", {}, {}, "not a DOS executable: the file is empty"},
        {"a heap fault", exit, {"--fault=heap:1"}, "a heap fault cannot reach inside"},
        {"a word DOS cannot carry", exit, {"--", "a\"b"}, "cannot carry the word"},
    };
    for (const Case& c : cases) {
        Z7xRun run;
        std::vector<std::string> args = {write_program(run, c.program)};
        args.insert(args.end(), c.more.begin(), c.more.end());
        RunResult r = run.run(args);
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
        EXPECT_TRUE(r.screens.empty()) << c.name << ": nothing ran";
    }
    RunResult missing = RunZ7x({"--dos-program=/nonexistent/PROG.EXE"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("no such file"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace z7x::test
