// The DOS start-up code's reading of the command line, on PSPs and environments laid out in
// the simulated PC's memory: what DOS never gives in DOSBox (no environment, a tail without
// its carriage return, a length byte beyond the tail's room) included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/PLATFORM.h"
#include "platform/dos/COMMANDLINE.h"
#include "tests/support/SimPc.h"

using z7x::test::SimPc;

namespace {

constexpr uint16_t kPsp = 0x1000, kEnvironment = 0x0F00;

struct Case {
    const char* name;
    std::string environment;  // the block's bytes; empty: PSP:2Ch is 0
    int length;               // the tail's length byte
    std::string tail;         // the bytes from PSP:81h
    std::vector<std::string> argv;
};

std::vector<std::string> Read(const Case& c) {
    MemWriteW(kPsp, 0x2C, c.environment.empty() ? 0 : kEnvironment);
    MemCopyTo(kEnvironment, 0, c.environment.data(), (uint16_t)c.environment.size());
    MemWriteB(kPsp, 0x80, (uint8_t)c.length);
    MemCopyTo(kPsp, 0x81, c.tail.data(), (uint16_t)c.tail.size());
    DOSCOMMANDLINE line;
    ReadCommandLine(kPsp, &line);
    std::vector<std::string> words;
    for (int i = 0; i < line.argc; i++) words.emplace_back((const char*)line.argv[i]);
    EXPECT_EQ(line.argv[line.argc], nullptr);
    return words;
}

const char kEnvBytes[] = "PATH=Z:\\\0COMSPEC=Z:\\COMMAND.COM\0\0\x01\0C:\\TOOLS\\Z7X.EXE";
const std::string kEnv(kEnvBytes, sizeof kEnvBytes);  // with the path's zero byte

}  // namespace

TEST(DosCommandLine, SplitsTheTailAndNamesTheProgram) {
    SimPc pc;
    const std::string long_tail(130, 'x');
    const Case cases[] = {
        {"words and quotes",
         kEnv,
         23,
         " MODE  101\t\"a b\"c \"\"\r",
         {"C:\\TOOLS\\Z7X.EXE", "MODE", "101", "a bc", ""}},
        {"empty tail", kEnv, 0, "\r", {"C:\\TOOLS\\Z7X.EXE"}},
        {"tail ends at its length without a carriage return",
         kEnv,
         3,
         "1,2xyz",
         {"C:\\TOOLS\\Z7X.EXE", "1,2"}},
        {"carriage return before the length's end",
         kEnv,
         20,
         "ab\rcd",
         {"C:\\TOOLS\\Z7X.EXE", "ab"}},
        {"length byte beyond the tail's 127 places",
         kEnv,
         255,
         long_tail,
         {"C:\\TOOLS\\Z7X.EXE", std::string(127, 'x')}},
        {"no environment", "", 4, " /?\r", {"C:\\Z7X.EXE", "/?"}},
        {"environment without a program path",
         std::string("A=1\0\0\0\0", 8),
         0,
         "\r",
         {"C:\\Z7X.EXE"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c), c.argv) << c.name;
}
