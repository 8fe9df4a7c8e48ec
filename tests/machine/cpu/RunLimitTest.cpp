// The run's limit of host time stops whatever the program does: the built-in program at a port
// access, an interrupt or a clock read, the emulated processor also in a loop that calls
// nothing, each with the one line that names the limit.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "machine/Machine.h"
#include "machine/cpu/Processor.h"
#include "machine/dos/Executable.h"
#include "machine/dos/ProgramLoader.h"
#include "tests/machine/dos/ExecutableImages.h"
#include "tests/support/SimPc.h"

namespace z7x::test {
namespace {

const std::string kMessage = "the PC stopped: the run reached its --limit of 1 second of host time";

// Runs `step` until it throws MachineStopped, for at most a minute of host time.
std::string stopped_by(const std::function<void()>& step) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    try {
        while (std::chrono::steady_clock::now() < give_up) step();
    } catch (const MachineStopped& e) {
        return e.message;
    }
    return "(it went on for a minute)";
}

TEST(RunLimit, StopsTheProgramsCallsOfEveryKind) {
    struct Case {
        const char* name;
        std::function<void(Machine&)> step;
    };
    const Case cases[] = {
        {"port reads", [](Machine& m) { m.in8(0x3DA); }},
        {"port writes", [](Machine& m) { m.out16(0x3CE, 0x0005); }},
        {"interrupts",
         [](Machine& m) {
             CpuRegs regs;
             regs.ax = 0x3000;
             m.interrupt(0x21, regs);
         }},
        {"clock reads", [](Machine& m) { m.read_tick_count(); }},
    };
    for (const Case& c : cases) {
        SimPc pc;
        pc.machine().set_time_limit(1);
        EXPECT_EQ(stopped_by([&] { c.step(pc.machine()); }), kMessage) << c.name;
    }
}

TEST(RunLimit, NoneUnlessOneIsSet) {
    SimPc pc;
    EXPECT_EQ(pc.machine().time_limit_left_us(), 0u);
    pc.machine().check_time_limit();  // nothing to reach
    pc.machine().set_time_limit(5);
    EXPECT_GT(pc.machine().time_limit_left_us(), 0u);
    EXPECT_LE(pc.machine().time_limit_left_us(), 5'000'000u);
    pc.machine().set_time_limit(0);
    EXPECT_EQ(pc.machine().time_limit_left_us(), 0u);
}

TEST(RunLimit, StopsTheProcessorInALoopThatCallsNothing) {
    struct Case {
        const char* name;
        std::vector<uint8_t> program;
    };
    const Case cases[] = {
        {"jmp $", Code()({0xEB, 0xFE}).bytes()},
        {"a loop with interrupts off", Code()({0xFA, 0x40, 0xEB, 0xFD}).bytes()},  // cli; inc ax
    };
    for (const Case& c : cases) {
        SimPc pc;
        Processor cpu(pc.machine());
        auto loaded = load_program(pc.machine(), std::get<Executable>(parse_executable(c.program)),
                                   "C:\\LOOP.COM", "");
        pc.machine().set_time_limit(1);
        EXPECT_EQ(stopped_by([&] { cpu.run(std::get<ProgramStart>(loaded)); }), kMessage) << c.name;
    }
}

}  // namespace
}  // namespace z7x::test
