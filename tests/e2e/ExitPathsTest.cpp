// Every way the program ends gives the PC back as it found it: the extended registers locked
// (protect register 00h) and, when the menus hid the text cursor, the cursor shown again and the
// menu screen cleared. Read from the trace and the register state of the binary's runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/RunZ7x.h"

namespace z7x::test {
namespace {

struct ExitCase {
    const char* name;
    std::vector<std::string> args;
    bool menus;         // the menus were on the screen when the program ended
    const char* shown;  // a text the run showed before it ended (empty: none)
};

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

TEST_P(ExitPaths, LockTheRegistersAndShowTheCursor) {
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

    // A cursor hidden for the menus (CX 0100h) is shown again before the end.
    std::vector<unsigned> shapes = CursorShapes(r);
    if (c.menus) {
        ASSERT_FALSE(shapes.empty());
        EXPECT_EQ(shapes.front(), 0x0100u);
        EXPECT_EQ(shapes.back(), 0x1212u);
        EXPECT_EQ(state["crtc"]["0x0a"], 0x12);
        const Screen& end = r.last();
        for (int row = 1; row <= end.height(); row++)
            EXPECT_EQ(end.text(row), std::string(80, ' ')) << "row " << row;
    } else {
        EXPECT_TRUE(shapes.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ExitPaths,
    ::testing::Values(ExitCase{"MenusLeftWithEsc", {"--keys=Esc", "/NA"}, true, ""},
                      ExitCase{"ModeSet", {"--keys=", "MODE", "12"}, false, ""},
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
