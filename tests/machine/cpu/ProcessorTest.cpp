// The emulated processor runs small hand-assembled programs against the simulated PC: the
// interrupts reach the machine's BIOS and DOS, ports and memory windows reach the board, and the
// machine's conventional memory is the program's.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "machine/Machine.h"
#include "machine/dos/Executable.h"
#include "machine/cpu/Processor.h"
#include "machine/dos/ProgramLoader.h"
#include "tests/machine/dos/ExecutableImages.h"
#include "tests/support/SimPc.h"

namespace z7x::test {
namespace {

struct Outcome {
    std::optional<int> status;        // the program's exit status
    std::optional<std::string> stop;  // the machine stopped: its message
};

Outcome run_program(SimPc& pc, const std::vector<uint8_t>& file,
                    const std::vector<std::string>& args = {},
                    Processor::Layout layout = Processor::Layout::DataByCallbacks) {
    auto parsed = parse_executable(file);
    auto tail = command_tail(args);
    Processor cpu(pc.machine(), layout);
    auto loaded =
        load_program(pc.machine(), std::get<Executable>(parsed), "C:\\Z7X.EXE", std::get<0>(tail));
    Outcome out;
    try {
        cpu.run(std::get<ProgramStart>(loaded));
    } catch (const ProgramExit& e) {
        out.status = e.status;
    } catch (const MachineStopped& e) {
        out.stop = e.message;
    }
    return out;
}

constexpr uint8_t kExit[] = {0xB4, 0x4C, 0xCD, 0x21};  // mov ah, 4Ch; int 21h

TEST(Processor, WritesTheCommandTailThroughDos) {
    SimPc pc;
    pc.start_trace();
    const std::vector<uint8_t> program =
        Code()({0xB4, 0x40})        // mov ah, 40h        write to a handle
        ({0xBB, 0x01, 0x00})        // mov bx, 1          standard output
        ({0x8A, 0x0E, 0x80, 0x00})  // mov cl, [80h]      the tail's length
        ({0x30, 0xED})              // xor ch, ch
        ({0xBA, 0x81, 0x00})        // mov dx, 81h        the tail
        ({0xCD, 0x21})              // int 21h
        ({0xB8, 0x07, 0x4C})        // mov ax, 4C07h
        ({0xCD, 0x21})              // int 21h
            .bytes();
    const Outcome out = run_program(pc, program, {"REFRESH", "two words"});
    ASSERT_FALSE(out.stop) << *out.stop;
    EXPECT_EQ(out.status, 7);
    EXPECT_EQ(pc.text_row(1).substr(0, 20), " REFRESH \"two words\"");
    const std::vector<std::string> expected = {
        "int 21 ax=4000 bx=0001 cx=0014 dx=0081",
        "int 21 ax=4c07 bx=0001 cx=0014 dx=0081",
    };
    EXPECT_EQ(pc.trace(), expected);
}

TEST(Processor, RunsARelocatedExe) {
    SimPc pc;
    const std::vector<uint8_t> module =
        Code(0)({0xB8, 0x02, 0x00})  // mov ax, seg message  (relocated: paragraph 2 of the module)
        ({0x8E, 0xD8})               // mov ds, ax
        ({0xBA, 0x00, 0x00})         // mov dx, 0
        ({0xB4, 0x09})               // mov ah, 09h          write up to '$'
        ({0xCD, 0x21})               // int 21h
        ({0xB8, 0x00, 0x4C})         // mov ax, 4C00h        (09h leaves AL = '$')
        ({0xCD, 0x21})               // int 21h
            .at(0x20)
            .text("Relocated$")
            .bytes();
    const Outcome out = run_program(
        pc, mz_file(module, {.ss = 3, .sp = 0x100, .min_extra = 0x10, .relocations = {{1, 0}}}));
    ASSERT_FALSE(out.stop) << *out.stop;
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(pc.text_row(1).substr(0, 10), "Relocated ");
}

TEST(Processor, EntersAHandlerTheProgramInstalled) {
    SimPc pc;
    const std::vector<uint8_t> program =
        Code()({0x31, 0xC0})                          // xor ax, ax
        ({0x8E, 0xC0})                                // mov es, ax
        ({0x26, 0xC7, 0x06, 0x80, 0x01, 0x40, 0x01})  // mov word es:[60h*4], 0140h
        ({0x26, 0x8C, 0x0E, 0x82, 0x01})              // mov es:[60h*4+2], cs
        ({0xCD, 0x60})                                // int 60h
        ({0xB4, 0x4C})                                // mov ah, 4Ch (AL from the handler)
        ({0xCD, 0x21})                                // int 21h
            .at(0x140)({0xB0, 0x2A})                  // mov al, 2Ah
        ({0xCF})                                      // iret
            .bytes();
    const Outcome out = run_program(pc, program);
    ASSERT_FALSE(out.stop) << *out.stop;
    EXPECT_EQ(out.status, 0x2A);
}

TEST(Processor, TracesPortsInterruptsAndTheInterruptFlag) {
    SimPc pc;
    pc.start_trace();
    const std::vector<uint8_t> program =
        Code()({0xFA})        // cli
        ({0xBA, 0xCE, 0x03})  // mov dx, 3CEh
        ({0xB0, 0x06})        // mov al, 06h
        ({0xEE})              // out dx, al
        ({0x42})              // inc dx
        ({0xEC})              // in al, dx
        ({0xFB})              // sti
        ({0xB8, 0x06, 0x05})  // mov ax, 0506h
        ({0x4A})              // dec dx
        ({0xEF})              // out dx, ax
        ({0xED})              // in ax, dx
        ({0xB4, 0x35})        // mov ah, 35h        (a DOS function not served here)
        ({0xCD, 0x21})        // int 21h
        ({0x19, 0xC0})        // sbb ax, ax         AX = -1 when carry is set
        ({0x24, 0x01})        // and al, 1
        ({0xB4, 0x4C})        // mov ah, 4Ch
        ({0xCD, 0x21})        // int 21h
            .bytes();
    const Outcome out = run_program(pc, program);
    ASSERT_FALSE(out.stop) << *out.stop;
    EXPECT_EQ(out.status, 1) << "an unserved DOS function answers with carry set";
    const std::vector<std::string>& t = pc.trace();
    ASSERT_GE(t.size(), 8u);
    EXPECT_EQ(t[0], "cli");
    EXPECT_EQ(t[1], "out 3ce 06");
    EXPECT_EQ(t[2].substr(0, 7), "in 3cf ");
    EXPECT_EQ(t[3], "sti");
    EXPECT_EQ(t[4], "outw 3ce 0506");
    EXPECT_EQ(t[5].substr(0, 8), "inw 3ce ");
    EXPECT_EQ(t[6].substr(0, 12), "int 21 ax=35") << t[6];
    EXPECT_NE(t[6].find("dx=03ce (not served)"), std::string::npos) << t[6];
    EXPECT_EQ(pc.board().reg(RegBlock::Gc, 0x06), 0x05);
}

// Programs that set a mode, write through a memory window and read back through it; the exit
// status is the byte read back.
struct WindowCase {
    const char* name;
    std::vector<uint8_t> program;
    uint32_t vram_offset;  // where the written byte lands in the board's memory
    uint8_t value;
};

std::vector<uint8_t> window_program(std::initializer_list<uint8_t> setup, uint16_t segment,
                                    uint8_t value) {
    return Code()(setup)(
               {0xB8, static_cast<uint8_t>(segment), static_cast<uint8_t>(segment >> 8)})  // mov ax
        ({0x8E, 0xC0})                           // mov es, ax
        ({0x26, 0xC6, 0x06, 0x00, 0x00, value})  // mov byte es:[0], value
        ({0x26, 0xA0, 0x00, 0x00})               // mov al, es:[0]
        ({0xB4, 0x4C, 0xCD, 0x21})               // exit with AL
            .bytes();
}

TEST(Processor, SeesEveryCliAndStiOfAnImageMadeOfThem) {
    // Each byte of the image may begin a CLI or STI: the hooks stay a handful all the same.
    SimPc pc;
    pc.start_trace();
    constexpr int kPairs = 20000;
    Code code;
    for (int i = 0; i < kPairs; ++i) code({0xFA, 0xFB});  // cli; sti
    const Outcome out = run_program(pc, code(kExit).bytes());
    ASSERT_FALSE(out.stop) << *out.stop;
    const std::vector<std::string> trace = pc.trace();
    ASSERT_EQ(trace.size(), 2u * kPairs + 1);
    for (int i = 0; i < 2 * kPairs; ++i) ASSERT_EQ(trace[i], i % 2 ? "sti" : "cli") << i;
}

TEST(Processor, ReachesTheBoardThroughEveryMemoryWindow) {
    const WindowCase cases[] = {
        {"text at B800h", window_program({}, 0xB800, 'Z'), 0, 'Z'},
        {"mode 13h, chained", window_program({0xB8, 0x13, 0x00, 0xCD, 0x10}, 0xA000, 0x2A), 0,
         0x2A},
        {"mode 12h, plane 2 only",
         window_program({0xB8, 0x12, 0x00, 0xCD, 0x10,        // mov ax, 0012h; int 10h
                         0xBA, 0xC4, 0x03, 0xB8, 0x02, 0x04,  // mov dx, 3C4h; mov ax, 0402h
                         0xEF,                                // out dx, ax  (map mask: 2)
                         0xBA, 0xCE, 0x03, 0xB8, 0x04, 0x02,  // mov dx, 3CEh; mov ax, 0204h
                         0xEF},                               // out dx, ax  (read map 2)
                        0xA000, 0xC3),
         2, 0xC3},
        {"VESA 101h, bank 3",
         window_program({0xB8, 0x02, 0x4F, 0xBB, 0x01, 0x01, 0xCD, 0x10,  // 4F02h, BX=0101h
                         0xBA, 0xCE, 0x03,                                // mov dx, 3CEh
                         0xB8, 0xFF, 0x07, 0xEF,                          // GC FFh = 07h
                         0xB8, 0x10, 0x83, 0xEF,                          // GC 10h = 83h
                         0xB8, 0x11, 0x83, 0xEF},                         // GC 11h = 83h
                        0xA000, 0x5A),
         3 * 0x10000, 0x5A},
    };
    for (const WindowCase& c : cases) {
        SimPc pc;
        const Outcome out = run_program(pc, c.program);
        ASSERT_FALSE(out.stop) << c.name << ": " << *out.stop;
        EXPECT_EQ(out.status, c.value) << c.name;
        EXPECT_EQ(pc.board().vram()[c.vram_offset], c.value) << c.name;
    }
}

TEST(Processor, ReadsTheOptionRom) {
    SimPc pc;
    const Outcome out = run_program(pc, Code()({0xB8, 0x00, 0xC0})  // mov ax, C000h
                                        ({0x8E, 0xC0})              // mov es, ax
                                        ({0x26, 0xA0, 0x00, 0x00})  // mov al, es:[0]
                                        (kExit)
                                            .bytes());
    ASSERT_FALSE(out.stop) << *out.stop;
    EXPECT_EQ(out.status, pc.board().rom()[0]);
}

TEST(Processor, BothMemoryLayoutsRunTheSameProgram) {
    // A loop that keeps a count on the stack and in a variable: data written by the program
    // through either layout is in the machine's memory, where DOS reads it.
    const std::vector<uint8_t> program = Code()({0xB9, 0x00, 0x01})  // mov cx, 256
                                         ({0x51})                    // L: push cx
                                         ({0xFE, 0x06, 0x00, 0x02})  // inc byte [200h]
                                         ({0x59})                    // pop cx
                                         ({0xE2, 0xF8})              // loop L
                                         ({0xA0, 0x00, 0x02})        // mov al, [200h]
                                         ({0x04, 0x05})              // add al, 5
                                         (kExit)
                                             .at(0x200)({0x00})
                                             .bytes();
    for (Processor::Layout layout :
         {Processor::Layout::DataByCallbacks, Processor::Layout::AllPlain}) {
        SimPc pc;
        const Outcome out = run_program(pc, program, {}, layout);
        ASSERT_FALSE(out.stop) << *out.stop;
        EXPECT_EQ(out.status, 5);  // the byte wrapped once
    }
}

}  // namespace
}  // namespace z7x::test
