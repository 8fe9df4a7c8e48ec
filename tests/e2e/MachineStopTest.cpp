// A program that polls the clock with interrupts disabled would wait for ever on a PC: the run
// ends with exit status 5 and a one-line message.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/RunZ7x.h"

using namespace z7x::test;

TEST(MachineStop, PollingTheClockWithInterruptsOffStopsThePc) {
    Z7xRun run;
    // CLI; again: MOV AH,2Ch; INT 21h; JMP again
    run.write_file("STALL.COM", std::string("\xFA\xB4\x2C\xCD\x21\xEB\xFA", 7));
    RunResult r = run.run({"--dos-program=" + (run.drive_c() / "STALL.COM").string(),
                           "--clock=virtual", "--keys=Esc"});
    EXPECT_EQ(r.status, 5) << r.err;
    EXPECT_NE(r.err.find("the PC stopped: the program polls the clock with interrupts disabled"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
}
