// The DOS loader: executable files, the command tail, and what a started program finds in
// memory (environment, PSP, memory blocks, the relocated load module).
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "machine/dos/Dos.h"
#include "machine/dos/Executable.h"
#include "machine/dos/ProgramLoader.h"
#include "tests/machine/dos/ExecutableImages.h"
#include "tests/support/SimPc.h"

namespace z7x::test {
namespace {

struct BadFile {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;  // a part of the message
};

std::vector<uint8_t> header_with(size_t at, uint16_t value) {
    std::vector<uint8_t> f = mz_file(std::vector<uint8_t>(32, 0x90), {});
    f[at] = static_cast<uint8_t>(value), f[at + 1] = static_cast<uint8_t>(value >> 8);
    return f;
}

TEST(Executable, RefusesFilesThatAreNoProgram) {
    std::vector<uint8_t> cut = mz_file(std::vector<uint8_t>(600, 0x90), {});
    cut.resize(500);
    const BadFile cases[] = {
        {"empty", {}, "empty"},
        {"header cut short", {'M', 'Z', 1, 0}, "cut short"},
        {"no pages", header_with(0x04, 0), "impossible file size"},
        {"last page too long", header_with(0x02, 600), "impossible file size"},
        {"header larger than the file", header_with(0x08, 0x40), "header's size"},
        {"file shorter than the header says", cut, "shorter (500 bytes)"},
        {"relocation table outside the header", header_with(0x06, 9), "relocation table"},
        {"relocation outside the module",
         mz_file(std::vector<uint8_t>(16, 0), {.relocations = {{15, 0}}}), "relocation 1"},
        {"too large a .COM", std::vector<uint8_t>(kMaxComBytes + 1, 0x90), "at most 65278"},
    };
    for (const BadFile& c : cases) {
        auto parsed = parse_executable(c.bytes);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.name;
        EXPECT_NE(std::get<std::string>(parsed).find(c.message), std::string::npos)
            << c.name << ": " << std::get<std::string>(parsed);
    }
}

TEST(Executable, ReadsTheMzHeader) {
    const std::vector<uint8_t> module(1000, 0x90);
    auto parsed = parse_executable(mz_file(module, {.cs = 1,
                                                    .ip = 2,
                                                    .ss = 3,
                                                    .sp = 4,
                                                    .min_extra = 5,
                                                    .max_extra = 6,
                                                    .relocations = {{7, 8}, {9, 10}}}));
    ASSERT_TRUE(std::holds_alternative<Executable>(parsed));
    const Executable& e = std::get<Executable>(parsed);
    EXPECT_TRUE(e.exe);
    EXPECT_EQ(e.image, module);
    EXPECT_EQ(e.cs, 1);
    EXPECT_EQ(e.ip, 2);
    EXPECT_EQ(e.ss, 3);
    EXPECT_EQ(e.sp, 4);
    EXPECT_EQ(e.min_extra, 5);
    EXPECT_EQ(e.max_extra, 6);
    ASSERT_EQ(e.relocations.size(), 2u);
    EXPECT_EQ(e.relocations[1].offset, 9);
    EXPECT_EQ(e.relocations[1].segment, 10);
}

TEST(CommandTail, CarriesEveryWordAsDosHandsItOver) {
    struct Case {
        std::vector<std::string> args;
        std::string tail;  // empty with `error`
        const char* error;
    };
    const Case cases[] = {
        {{}, "", nullptr},
        {{"/?"}, " /?", nullptr},
        {{"REFRESH", "60"}, " REFRESH 60", nullptr},
        {{"two words"}, " \"two words\"", nullptr},
        {{""}, " \"\"", nullptr},
        {{"say\"what"}, "", "double quote"},
        {{"cr\r"}, "", "carriage return"},
        {{std::string(125, 'x')}, " " + std::string(125, 'x'), nullptr},
        {{std::string(126, 'x')}, "", "at most 126"},
    };
    for (const Case& c : cases) {
        auto tail = command_tail(c.args);
        const std::string what = c.args.empty() ? "(none)" : c.args[0];
        if (c.error) {
            ASSERT_EQ(tail.index(), 1u) << what;
            EXPECT_NE(std::get<1>(tail).find(c.error), std::string::npos) << std::get<1>(tail);
        } else {
            ASSERT_EQ(tail.index(), 0u) << what << ": " << std::get<1>(tail);
            EXPECT_EQ(std::get<0>(tail), c.tail);
        }
    }
}

// Memory as a loaded program sees it.
struct Memory {
    const std::vector<uint8_t>& ram;
    uint32_t at(uint16_t seg, uint16_t off) const { return (uint32_t{seg} << 4) + off; }
    uint8_t byte(uint16_t seg, uint16_t off) const { return ram[at(seg, off)]; }
    uint16_t word(uint16_t seg, uint16_t off) const {
        return static_cast<uint16_t>(byte(seg, off) | (byte(seg, off + 1) << 8));
    }
    std::string string(uint16_t seg, uint16_t off, size_t n) const {
        return std::string(ram.begin() + at(seg, off), ram.begin() + at(seg, off) + n);
    }
};

ProgramStart load(SimPc& pc, const std::vector<uint8_t>& file, std::string_view tail,
                  std::string_view path = "C:\\Z7X.EXE") {
    auto parsed = parse_executable(file);
    EXPECT_TRUE(std::holds_alternative<Executable>(parsed));
    auto loaded = load_program(pc.machine(), std::get<Executable>(parsed), path, tail);
    if (auto* why = std::get_if<std::string>(&loaded)) ADD_FAILURE() << *why;
    return std::get<ProgramStart>(loaded);
}

TEST(ProgramLoader, GivesAComProgramItsPspEnvironmentAndAllMemory) {
    SimPc pc;
    const std::vector<uint8_t> program = Code()({0xB4, 0x4C, 0xCD, 0x21}).bytes();
    const ProgramStart s = load(pc, program, " A \"b c\"", "C:\\TOOLS\\Z7X.EXE");
    const Memory m{pc.machine().conventional_memory()};

    EXPECT_EQ(s.cs, s.psp);
    EXPECT_EQ(s.ss, s.psp);
    EXPECT_EQ(s.ip, 0x100);
    EXPECT_EQ(s.sp, 0xFFFE);
    EXPECT_EQ(m.word(s.psp, 0xFFFE), 0) << "a near RET reaches the PSP's INT 20h";
    EXPECT_EQ(m.string(s.psp, 0x100, program.size()), std::string(program.begin(), program.end()));

    // The PSP: INT 20h, the memory top, the environment, the handle table, the tail.
    EXPECT_EQ(m.word(s.psp, 0x00), 0x20CD);
    EXPECT_EQ(m.word(s.psp, 0x02), Dos::kMemoryTop);
    EXPECT_EQ(m.word(s.psp, 0x2C), s.environment);
    EXPECT_EQ(m.string(s.psp, 0x18, 5), std::string("\x01\x01\x01\x00\x02", 5));
    EXPECT_EQ(m.byte(s.psp, 0x80), 8);
    EXPECT_EQ(m.string(s.psp, 0x81, 9), " A \"b c\"\r");

    // The environment: its strings, an empty one, a count of 1 and the program's path.
    const std::string env = m.string(s.environment, 0, 64);
    const size_t end = env.find(std::string("\0\0", 2));
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(env.substr(0, end + 1), std::string("COMSPEC=C:\\COMMAND.COM\0PATH=C:\\\0", 32));
    EXPECT_EQ(m.word(s.environment, static_cast<uint16_t>(end + 2)), 1);
    EXPECT_EQ(env.substr(end + 4, 17), std::string("C:\\TOOLS\\Z7X.EXE\0", 17));

    // Memory blocks: the environment's and the program's, both the program's own; the
    // program's block is the last and reaches the top of conventional memory.
    const uint16_t env_mcb = static_cast<uint16_t>(s.environment - 1);
    EXPECT_EQ(m.byte(env_mcb, 0), 'M');
    EXPECT_EQ(m.word(env_mcb, 1), s.psp);
    EXPECT_EQ(env_mcb + 1 + m.word(env_mcb, 3), s.psp - 1);
    const uint16_t mcb = static_cast<uint16_t>(s.psp - 1);
    EXPECT_EQ(m.byte(mcb, 0), 'Z');
    EXPECT_EQ(m.word(mcb, 1), s.psp);
    EXPECT_EQ(s.psp + m.word(mcb, 3), Dos::kMemoryTop);
    EXPECT_EQ(m.string(mcb, 8, 4), std::string("Z7X\0", 4));
}

TEST(ProgramLoader, RelocatesAnExeAndGivesItTheMemoryItAsksFor) {
    SimPc pc;
    // mov ax, seg (relocated); mov bx, 1234h (a word that must stay as it is)
    const std::vector<uint8_t> module = Code(0)({0xB8, 0x02, 0x00, 0xBB, 0x34, 0x12}).bytes();
    const ProgramStart s = load(pc,
                                mz_file(module, {.cs = 0,
                                                 .ip = 3,
                                                 .ss = 1,
                                                 .sp = 0x80,
                                                 .min_extra = 0x20,
                                                 .max_extra = 0x20,
                                                 .relocations = {{1, 0}}}),
                                "");
    const Memory m{pc.machine().conventional_memory()};
    const uint16_t load_segment = static_cast<uint16_t>(s.psp + 0x10);
    EXPECT_EQ(m.word(load_segment, 1), load_segment + 2);
    EXPECT_EQ(m.word(load_segment, 4), 0x1234);
    EXPECT_EQ(s.cs, load_segment);
    EXPECT_EQ(s.ip, 3);
    EXPECT_EQ(s.ss, load_segment + 1);
    EXPECT_EQ(s.sp, 0x80);
    EXPECT_EQ(m.byte(s.psp, 0x80), 0);
    EXPECT_EQ(m.byte(s.psp, 0x81), '\r');
    // PSP, one paragraph of module, the extra paragraphs; then a free block to the top.
    const uint16_t mcb = static_cast<uint16_t>(s.psp - 1);
    EXPECT_EQ(m.byte(mcb, 0), 'M');
    EXPECT_EQ(m.word(mcb, 3), 0x10 + 1 + 0x20);
    EXPECT_EQ(m.word(s.psp, 0x02), s.psp + 0x31);
    const uint16_t free = static_cast<uint16_t>(s.psp + 0x31);
    EXPECT_EQ(m.byte(free, 0), 'Z');
    EXPECT_EQ(m.word(free, 1), 0);
}

TEST(ProgramLoader, RefusesAProgramThatDoesNotFit) {
    SimPc pc;
    auto parsed = parse_executable(mz_file({0x90}, {.min_extra = 0xA000, .relocations = {}}));
    auto loaded = load_program(pc.machine(), std::get<Executable>(parsed), "C:\\Z7X.EXE", "");
    ASSERT_TRUE(std::holds_alternative<std::string>(loaded));
    EXPECT_NE(std::get<std::string>(loaded).find("bytes of conventional memory"),
              std::string::npos);
}

}  // namespace
}  // namespace z7x::test
