// Repeated string instructions (REP MOVS, REP STOS), which the emulated processor may do as a
// whole: each case runs once as the REP instruction and once as the same step in a LOOP, which
// the engine runs step by step, and the two must leave the same memory, board and registers.
#include <gtest/gtest.h>

#include <algorithm>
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

struct StringCase {
    const char* name;
    std::vector<uint8_t> setup;  // registers, mode, direction flag
    std::vector<uint8_t> step;   // the string instruction without its REP prefix
    std::vector<uint8_t> rep;    // the REP form (prefixes in the order given)
};

// Runs the program and keeps what a case compares: the program's segment from 0F00h on (its
// data, the saved registers and the stack) and the two segments after it, and the board.
struct Result {
    std::string stop;
    std::vector<uint8_t> memory, vram;
};

Result run_case(const std::vector<uint8_t>& program) {
    SimPc pc;
    auto parsed = parse_executable(program);
    Processor cpu(pc.machine());
    auto loaded = load_program(pc.machine(), std::get<Executable>(parsed), "C:\\Z7X.EXE",
                               std::get<0>(command_tail({})));
    const ProgramStart start = std::get<ProgramStart>(loaded);
    Result r;
    try {
        cpu.run(start);
    } catch (const ProgramExit&) {
    } catch (const MachineStopped& e) {
        r.stop = e.message;
    }
    const auto& ram = pc.machine().conventional_memory();
    const auto from = ram.begin() + real_address(start.psp, 0x0F00);
    r.memory.assign(from, from + 0x30000 - 0x0F00);
    r.vram.assign(pc.board().vram().begin(), pc.board().vram().end());
    return r;
}

// The case's setup, then the string step (`loop` false: the REP form, padded to the LOOP
// form's length so that both programs have the same layout), then CX, SI and DI saved at
// CS:0F00h and the exit. A pattern lies at 2000h.
std::vector<uint8_t> program(const StringCase& c, bool loop) {
    Code code;
    code({0xFC});  // cld
    for (uint8_t b : c.setup) code({b});
    const auto step_bytes = static_cast<uint8_t>(c.step.size());
    if (loop) {
        code({0xE3, static_cast<uint8_t>(step_bytes + 2)});     // jcxz done
        for (uint8_t b : c.step) code({b});                     // L: the step
        code({0xE2, static_cast<uint8_t>(-(step_bytes + 2))});  // loop L
    } else {
        for (size_t i = c.rep.size(); i < c.step.size() + 4; ++i) code({0x90});  // nop
        for (uint8_t b : c.rep) code({b});
    }
    code({0x2E, 0x89, 0x0E, 0x00, 0x0F})  // done: mov cs:[0F00h], cx
        ({0x2E, 0x89, 0x36, 0x02, 0x0F})  // mov cs:[0F02h], si
        ({0x2E, 0x89, 0x3E, 0x04, 0x0F})  // mov cs:[0F04h], di
        ({0xB8, 0x00, 0x4C, 0xCD, 0x21})  // mov ax, 4C00h; int 21h
            .at(0x2000);
    for (int i = 0; i < 0x400; ++i) code({static_cast<uint8_t>(i * 7 + 3)});
    return code.bytes();
}

std::vector<uint8_t> join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Pieces of set-up.
const std::vector<uint8_t> kMode13 = {0xB8, 0x13, 0x00, 0xCD, 0x10};  // mov ax, 13h; int 10h
const std::vector<uint8_t> kMode12 = {0xB8, 0x12, 0x00, 0xCD, 0x10};  // mov ax, 12h; int 10h
const std::vector<uint8_t> kEsNext = {0x8C, 0xC8, 0x05, 0x00, 0x10,   // mov ax, cs; add ax, 1000h
                                      0x8E, 0xC0};                    // mov es, ax
std::vector<uint8_t> es(uint16_t s) {                                 // mov ax, s; mov es, ax
    return {0xB8, static_cast<uint8_t>(s), static_cast<uint8_t>(s >> 8), 0x8E, 0xC0};
}
std::vector<uint8_t> ds(uint16_t s) {  // mov ax, s; mov ds, ax
    return {0xB8, static_cast<uint8_t>(s), static_cast<uint8_t>(s >> 8), 0x8E, 0xD8};
}
std::vector<uint8_t> regs(uint16_t si, uint16_t di, uint16_t cx) {  // mov si; mov di; mov cx
    return {0xBE, static_cast<uint8_t>(si), static_cast<uint8_t>(si >> 8),
            0xBF, static_cast<uint8_t>(di), static_cast<uint8_t>(di >> 8),
            0xB9, static_cast<uint8_t>(cx), static_cast<uint8_t>(cx >> 8)};
}
std::vector<uint8_t> ax(uint16_t v) {  // mov ax, v
    return {0xB8, static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
}

TEST(StringInstruction, TheWholeLoopLeavesWhatItsStepsLeave) {
    const std::vector<uint8_t> movsb = {0xA4}, movsw = {0xA5}, stosb = {0xAA}, stosw = {0xAB};
    const StringCase cases[] = {
        {"conventional memory to mode 13h",
         join({kMode13, es(0xA000), regs(0x2000, 0x100, 0x300)}),
         movsb,
         {0xF3, 0xA4}},
        {"words into the text window",
         join({es(0xB800), ax(0x1F41), regs(0, 6, 300)}),
         stosw,
         {0xF3, 0xAB}},
        {"the text window to conventional memory",
         join({kEsNext, ds(0xB800), regs(0, 0x10, 0x200)}),
         movsb,
         {0xF3, 0xA4}},
        {"the option ROM to conventional memory",
         join({kEsNext, ds(0xC000), regs(3, 0, 0x300)}),
         movsb,
         {0xF2, 0xA4}},
        {"words within conventional memory",
         join({kEsNext, regs(0x2000, 0x4001, 0x180)}),
         movsw,
         {0xF3, 0xA5}},
        {"onto its own source, one byte on",
         join({{0x0E, 0x07}, regs(0x2000, 0x2001, 0x100)}),
         movsb,
         {0xF3, 0xA4}},  // push cs; pop es
        {"direction flag set",
         join({kEsNext, regs(0x20FF, 0x40FF, 0x100), {0xFD}}),
         movsb,
         {0xF3, 0xA4}},  // std
        {"destination offset wraps",
         join({kEsNext, ax(0x5A5A), regs(0, 0xFFF0, 0x20)}),
         stosb,
         {0xF3, 0xAA}},
        {"source offset wraps", join({kEsNext, regs(0xFFF8, 0x100, 0x20)}), movsb, {0xF3, 0xA4}},
        {"board to board",
         join({kMode13, es(0xA000), ds(0xA000), regs(0, 0x8000, 0x100)}),
         movsb,
         {0xF3, 0xA4}},
        {"mode 12h through the map mask",
         join({kMode12,
               {0xBA, 0xC4, 0x03, 0xB8, 0x02, 0x05, 0xEF},  // sequencer map mask 5
               es(0xA000),
               ax(0x00C3),
               regs(0, 0x40, 0x200)}),
         stosb,
         {0xF3, 0xAA}},
        {"doublewords",
         join({kEsNext, {0x66, 0xB8, 0x11, 0x22, 0x33, 0x44}, regs(0, 2, 0x41)}),
         {0x66, 0xAB},
         {0x66, 0xF3, 0xAB}},
        {"source override after REP",
         join({kEsNext, ds(0xB800), regs(0, 0x100, 0x80)}),
         {0x26, 0xA4},
         {0xF3, 0x26, 0xA4}},
        {"source override before REP",
         join({kEsNext, ds(0xB800), regs(0, 0x100, 0x80)}),
         {0x26, 0xA4},
         {0x26, 0xF3, 0xA4}},
        {"a count of zero", join({kEsNext, regs(0x2000, 0, 0)}), movsb, {0xF3, 0xA4}},
        {"a count of one", join({kEsNext, regs(0x2000, 0, 1)}), movsb, {0xF3, 0xA4}},
        {"the whole segment", join({kEsNext, ax(0x6B6B), regs(0, 0, 0xFFFF)}), stosb, {0xF3, 0xAA}},
    };
    for (const StringCase& c : cases) {
        const Result steps = run_case(program(c, true));
        const Result whole = run_case(program(c, false));
        ASSERT_EQ(steps.stop, "") << c.name;
        EXPECT_EQ(whole.stop, "") << c.name;
        EXPECT_TRUE(whole.memory == steps.memory) << c.name << ": conventional memory differs";
        EXPECT_TRUE(whole.vram == steps.vram) << c.name << ": video memory differs";
    }
}

}  // namespace
}  // namespace z7x::test
