// Every way the program ends gives the PC back as it found it: the extended registers locked
// (protect register 00h), the text cursor in the shape the PC had at power-on (read before the
// program's first mode set, put back at the end) and, when the menus were up, their screen
// cleared. Read from the trace, the screen record and the register state of the binary's runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/RunZ7x.h"
#include "tests/support/SimPc.h"

namespace z7x::test {
namespace {

struct ExitCase {
    const char* name;
    std::vector<std::string> args;
    bool menus;             // the menus were on the screen when the program ended
    const char* shown;      // a text the run showed before it ended (empty: none)
    bool graphics = false;  // the run leaves a graphics mode for the prompt
};

// The PC as it powers on: the cursor shape the video BIOS reports and the CRTC's cursor lines.
struct PowerOn {
    unsigned shape;
    int start, end;
};
PowerOn PowerOnCursor() {
    SimPc pc;
    return {int10(0x0300).cx, pc.board().reg(RegBlock::Crtc, 0x0A),
            pc.board().reg(RegBlock::Crtc, 0x0B)};
}

// The CX of every cursor-shape call (video BIOS function 01h), in order.
std::vector<unsigned> CursorShapes(const RunResult& r) {
    std::vector<unsigned> shapes;
    for (const std::string& line : r.trace) {
        unsigned ax = 0, bx = 0, cx = 0;
        if (std::sscanf(line.c_str(), "int 10 ax=%x bx=%x cx=%x", &ax, &bx, &cx) == 3 &&
            (ax >> 8) == 0x01)
            shapes.push_back(cx);
    }
    return shapes;
}

class ExitPaths : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitPaths, LockTheRegistersAndLeaveTheCursorAsItWas) {
    const ExitCase& c = GetParam();
    RunResult r = RunZ7x(c.args, {}, RunFlags{.trace = true, .state = true});
    ASSERT_EQ(r.status, 0) << r.err;
    if (*c.shown) {
        bool seen = false;
        for (const Screen& s : r.screens) seen = seen || s.contains(c.shown);
        EXPECT_TRUE(seen) << "never showed \"" << c.shown << "\"";
    }

    // The protect register ends at 00h, written by the program's last port accesses before
    // its exit through DOS.
    nlohmann::json state = nlohmann::json::parse(r.state);
    EXPECT_EQ(state["gc"]["0xff"], 0);
    ASSERT_GE(r.trace.size(), 3u);
    EXPECT_EQ(r.trace[r.trace.size() - 3], "out 3ce ff");
    EXPECT_EQ(r.trace[r.trace.size() - 2], "out 3cf 00");
    EXPECT_EQ(r.trace.back(), "int 21 ax=4c00 bx=0000 cx=0000 dx=0000");

    // The shape in force is read before the first mode set and set again at the end, in the
    // menus after they hid the cursor (CX 0100h).
    const PowerOn power_on = PowerOnCursor();
    size_t read = 0, first_set = 0;
    for (size_t i = r.trace.size(); i-- > 0;) {
        if (r.trace[i].rfind("int 10 ax=0300 bx=0000", 0) == 0) read = i;
        if (r.trace[i].rfind("int 10 ax=00", 0) == 0 || r.trace[i].rfind("int 10 ax=4f02", 0) == 0)
            first_set = i;
    }
    EXPECT_GT(read, 0u) << "no function 03h call";
    EXPECT_LT(read, first_set) << "function 03h after the first mode set";
    std::vector<unsigned> shapes = CursorShapes(r);
    ASSERT_FALSE(shapes.empty());
    EXPECT_EQ(shapes.back(), power_on.shape);
    if (c.menus) {
        EXPECT_EQ(shapes.front(), 0x0100u);
        const Screen& end = r.last();
        for (int row = 1; row <= end.height(); row++)
            EXPECT_EQ(end.text(row), std::string(80, ' ')) << "row " << row;
    } else {
        EXPECT_EQ(shapes.size(), 1u);
    }
    // What the prompt shows: in text, the board's cursor lines as at power-on.
    EXPECT_EQ(r.last().caret, c.graphics ? "off" : "13-14/16 on");
    if (c.graphics) return;
    EXPECT_EQ(state["crtc"]["0x0a"], power_on.start);
    EXPECT_EQ(state["crtc"]["0x0b"], power_on.end);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ExitPaths,
    ::testing::Values(ExitCase{"MenusLeftWithEsc", {"--keys=Esc", "/NA"}, true, ""},
                      ExitCase{"ModeSet", {"--keys=", "MODE", "12"}, false, "", true},
                      ExitCase{"ModeSetText", {"--keys=", "MODE", "3"}, false, ""},
                      ExitCase{"RatesFromTheCommandLine", {"--keys=", "1,2,3,1,0"}, false, ""},
                      ExitCase{"AutotestDelay", {"--keys=", "AUTOTEST", "DELAY", "-1"}, false, ""},
                      ExitCase{"MenusAfterAModeTest",
                               {"--keys=Down,Enter,Enter,Enter,Space,Esc,Esc,Esc", "/NA"},
                               true,
                               ""},
                      ExitCase{"ModeWithABadDigit",
                               {"--keys=Space", "MODE", "1G"},
                               false,
                               "No support for this mode !!"},
                      // The fifth allocation of a menu run is the screen copy of the automatic run.
                      ExitCase{"AutoTextTestWithoutMemory",
                               {"--fault=heap:5", "--keys=Down,Down,Enter,Space", "/NA"},
                               true,
                               "Allocation Failed ..."},
                      ExitCase{"AutoGraphicTestWithoutMemory",
                               {"--fault=heap:5", "--keys=Down,Down,Down,Enter,Space", "/NA"},
                               true,
                               "Allocation Failed ..."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace z7x::test
