/*
 * Checks the time of day a bare TickCount gives, then reads it through GetTimeOfDay on a simulated
 * machine, where the reads themselves move virtual time and an unbroken run of them must reach the
 * observer as one pause.
 */
#include <gtest/gtest.h>

#include <vector>

#include "machine/bios/TickCount.h"
#include "platform/PLATFORM.h"
#include "runtime/CLOCK.h"
#include "tests/support/SimPc.h"

using namespace z7x;
using z7x::test::SimPc;

TEST(Clock, VirtualTimeAdvancesOneTickPerRead) {
    TickCount clock(true, 0);
    TimeOfDay a = clock.read();
    TimeOfDay b = clock.read();
    EXPECT_EQ(a.second, 0);
    EXPECT_EQ(a.hundredths, 0);
    EXPECT_EQ(b.hundredths, 5);  // 55 ms
    // Two reads came before and 17 follow here, so the read checked next is the twentieth, with 19
    // ticks behind it.
    for (int i = 0; i < 17; ++i) clock.read();
    EXPECT_EQ(clock.read().second, 1);  // 19 ticks = 1.045 s
}

TEST(Clock, VirtualTimeWrapsAtMidnight) {
    TickCount clock(true, 24LL * 3600 * 1000 - 100);  // before the day's last tick
    TimeOfDay t = clock.read();
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.minute, 59);
    EXPECT_EQ(t.second, 59);
    t = clock.read();
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.second, 0);
}

TEST(Clock, RealTimeIsAValidTimeOfDay) {
    TickCount clock(false);
    TimeOfDay t = clock.read();
    EXPECT_GE(t.hour, 0);
    EXPECT_LT(t.hour, 24);
    EXPECT_LT(t.second, 60);
    EXPECT_LT(t.hundredths, 100);
}

namespace {
struct PauseCounter : MachineObserver {
    int pauses = 0;
    void on_timed_pause() override { ++pauses; }
};

// A delay as the program writes it: poll until the seconds field has moved on `seconds` times.
void delay(int seconds) {
    TIMEOFDAY t;
    GetTimeOfDay(&t);
    int start = t.second, passed = 0;
    while (passed < seconds) {
        GetTimeOfDay(&t);
        // Adding 60 keeps the difference from going negative across a minute change: from 58 to 1
        // gives (1 - 58 + 60) % 60 = 3. The result never exceeds 59, so seconds must stay below
        // 60.
        passed = (t.second - start + 60) % 60;
    }
}
}  // namespace

TEST(Clock, EachRunOfClockReadsIsOneTimedPause) {
    SimPc pc;
    PauseCounter counter;
    pc.machine().set_observer(&counter);
    delay(3);
    EXPECT_EQ(counter.pauses, 1);
    PortIn(0x3DA);  // anything else the program does ends the run
    delay(2);
    EXPECT_EQ(counter.pauses, 2);
    pc.machine().set_observer(nullptr);
}

TEST(Clock, VirtualDelayCountsWholeSeconds) {
    SimPc pc;
    int64_t before = pc.machine().clock().virtual_ms();
    delay(5);
    int64_t elapsed = pc.machine().clock().virtual_ms() - before;
    // The delay can start late in a second, so five changes of the field may take little more than
    // 4 s.
    EXPECT_GE(elapsed, 4000);
    EXPECT_LE(elapsed, 5100);
}
