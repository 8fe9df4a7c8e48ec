/*
 * Runs INT 16h calls and ConsoleGetch against a simulated machine fed with scripted keys, and
 * checks which calls consume a key, how a poll reports that none is ready, and which reads reach
 * the observer. The calls take no machine argument, so each test builds its SimPc first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "machine/bios/Keyboard.h"
#include "platform/PLATFORM.h"
#include "runtime/CONSOLE.h"
#include "tests/support/SimPc.h"

using namespace z7x;
using z7x::test::SimPc;

namespace {

// Records what the machine tells its observer, in order.
struct Recorder : MachineObserver {
    std::vector<std::string> events;
    void before_key(KeyRead kind) override {
        events.push_back(kind == KeyRead::Bios ? "key" : "getch");
    }
    void on_timed_pause() override { events.push_back("pause"); }
};

INTREGS int16(uint16_t ax) {
    return z7x::test::call_int(0x16, ax);
}

}  // namespace

TEST(Keyboard, BiosReadTakesKeysInOrder) {
    SimPc pc;
    pc.keys().push({keys::Enter, keys::Up});
    EXPECT_EQ(int16(0x0000).ax, keys::Enter);
    EXPECT_EQ(int16(0x1000).ax, keys::Up);
    EXPECT_THROW(int16(0x0000), KeyScriptExhausted);
}

TEST(Keyboard, StatusLeavesTheKeyAndSetsZeroFlagWhenNone) {
    SimPc pc;
    pc.keys().push(keys::Esc);
    INTREGS r = int16(0x0100);
    EXPECT_EQ(r.zflag, 0);
    EXPECT_EQ(r.ax, keys::Esc);
    EXPECT_EQ(int16(0x0100).ax, keys::Esc);  // still there
    EXPECT_EQ(int16(0x0000).ax, keys::Esc);
    // A poll that finds nothing with the script exhausted ends the run.
    EXPECT_THROW(int16(0x0100), KeyScriptExhausted);
}

// A key source that has nothing ready yet but is not exhausted (a terminal).
struct SlowSource : KeySource {
    int polls = 0;
    std::optional<uint16_t> next_key(bool wait) override {
        // The short circuit counts only calls that do not wait: the first of them finds nothing,
        // while later polls and any waiting read get Enter.
        if (!wait && polls++ < 1) return std::nullopt;
        return keys::Enter;
    }
};

TEST(Keyboard, StatusWithNothingReadySetsZeroFlag) {
    SimPc pc;
    SlowSource source;
    pc.machine().set_key_source(&source);
    EXPECT_NE(int16(0x0100).zflag, 0);
    INTREGS r = int16(0x0100);
    EXPECT_EQ(r.zflag, 0);
    EXPECT_EQ(r.ax, keys::Enter);
    // source is destroyed before pc, so the machine must not be left pointing at it.
    pc.machine().set_key_source(&pc.keys());
}

TEST(Keyboard, GetchGivesExtendedKeysInTwoCallsEachRecorded) {
    SimPc pc;
    Recorder rec;
    pc.machine().set_observer(&rec);
    // Y has a character in its low byte and takes one call. The other two give 0 and then the scan
    // code, even though 0x48E0 has a nonzero low byte, so three keys take five calls.
    pc.keys().push({0x1559 /* Y */, keys::Down, 0x48E0 /* enhanced Up */});
    EXPECT_EQ(ConsoleGetch(), 'Y');
    EXPECT_EQ(ConsoleGetch(), 0);
    EXPECT_EQ(ConsoleGetch(), 0x50);
    EXPECT_EQ(ConsoleGetch(), 0);
    EXPECT_EQ(ConsoleGetch(), 0x48);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"getch", "getch", "getch", "getch", "getch"}));
    pc.machine().set_observer(nullptr);
}

TEST(Keyboard, BiosReadIsRecordedOnceAndPollsAreNot) {
    SimPc pc;
    Recorder rec;
    pc.machine().set_observer(&rec);
    pc.keys().push(keys::Enter);
    int16(0x0100);
    int16(0x0100);
    int16(0x0000);
    EXPECT_EQ(rec.events, std::vector<std::string>{"key"});
    pc.machine().set_observer(nullptr);
}

TEST(Keyboard, ClassicReadReportsEnhancedPrefixAsZero) {
    SimPc pc;
    pc.keys().push({0x48E0, 0x48E0});
    // AH=00h clears the E0h low byte, while AH=10h returns the same key word unchanged.
    EXPECT_EQ(int16(0x0000).ax, 0x4800);
    EXPECT_EQ(int16(0x1000).ax, 0x48E0);
}
