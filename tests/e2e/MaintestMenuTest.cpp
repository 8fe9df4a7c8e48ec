// The diagnostics from the MORE menu on healthy boards, and the SVGA run.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/e2e/MaintestCases.h"

namespace z7x::test::maintest {
namespace {

struct Board {
    const char* chip;
    const char* vram;
};
const Board kBoards[] = {{"z7710", "512k"}, {"z7710", "1m"}, {"z7710", "2m"}, {"z7710", "4m"},
                         {"z7730", "512k"}, {"z7730", "1m"}, {"z7730", "2m"}, {"z7730", "4m"}};

// Every diagnostic of both menus, one after another, then out of the program.
constexpr const char* kWalk =
    "--keys=End,Up,Enter,"                                           // Multi Test
    "Enter,Down,Enter,"                                              // Memory, RAMDAC
    "Down,Enter,Enter,Down,Enter,Down,Enter,Down,Enter,Down,Enter,"  // VGA Register: all five
    "Esc,Down,Enter,"                                                // GE
    "Esc,Esc";
constexpr int kVgaShown = 17;    // record of the Esc that closes VGA Register
constexpr int kMultiShown = 20;  // record of the Esc that closes Multi Test
constexpr int kWalkKeys = 22;

TEST(MaintestMenu, EveryDiagnosticPassesOnEveryHealthyBoard) {
    for (const Board& b : kBoards) {
        SCOPED_TRACE(std::string(b.chip) + " " + b.vram);
        RunResult r = RunZ7x(
            {std::string("--chip=") + b.chip, std::string("--vram=") + b.vram, kWalk, "MORE"});
        ASSERT_EQ(r.status, 0) << r.err;
        // One record per key and the end: no error window took a key.
        ASSERT_EQ(r.screens.size(), static_cast<size_t>(kWalkKeys + 1));
        EXPECT_EQ(
            shell::MenuItems(r.screens[kVgaShown], kVgaRegister),
            (std::vector<std::string>{"MISC. Register Test : SUCC", "SEQ. Register Test  : SUCC",
                                      "ATT. Register Test  : SUCC", "CRTC. Register Test : SUCC",
                                      "3CE  Register Test  : SUCC"}))
            << r.screens[kVgaShown].dump();
        EXPECT_EQ(shell::MenuItems(r.screens[kMultiShown], shell::kMultiTest),
                  (std::vector<std::string>{"Memory Test       : SUCC", "RAMDAC Test       : SUCC",
                                            "VGA Register", "GE Register Test  : SUCC"}))
            << r.screens[kMultiShown].dump();
        EXPECT_EQ(r.last().mode, 0x03u);
    }
}

// In the binary, with the timing tables applied in the test mode as in every menu run: each
// diagnostic blanks the screen and disables interrupts only after the mode is set, calls no
// BIOS while they are off, and turns them on again before the text mode comes back.
TEST(MaintestMenu, InterruptsAreOffOnlyWhileEachDiagnosticTests) {
    RunResult r = RunZ7x({kWalk, "MORE"}, {}, RunFlags{.trace = true});
    ASSERT_EQ(r.status, 0) << r.err;
    int diagnostics = 0;
    for (size_t i = 0; i < r.trace.size(); ++i) {
        if (r.trace[i].rfind("int 10 ax=4f02 bx=0101", 0) != 0) continue;
        ++diagnostics;
        SCOPED_TRACE("diagnostic " + std::to_string(diagnostics));
        size_t cli = 0, sti = 0, text = 0;
        for (size_t j = i + 1; j < r.trace.size() && !text; ++j) {
            const std::string& line = r.trace[j];
            if (line == "cli") {
                EXPECT_EQ(cli, 0u);
                cli = j;
            } else if (line == "sti") {
                EXPECT_EQ(sti, 0u);
                sti = j;
            } else if (line.rfind("int 10 ax=0003", 0) == 0) {
                text = j;
            } else if (line.rfind("int ", 0) == 0) {
                EXPECT_FALSE(cli && !sti) << line << " with interrupts off";
            }
        }
        ASSERT_TRUE(cli && sti && text);
        EXPECT_LT(cli, sti);
        EXPECT_LT(sti, text);
        // The screen-off bit goes on last before the test phase (the memory test opens the
        // extended registers in between).
        size_t off = cli - (diagnostics == 1 ? 5 : 3);
        EXPECT_EQ(r.trace[off], "out 3c4 01");
        unsigned read = 0, written = 0;
        ASSERT_EQ(std::sscanf(r.trace[off + 1].c_str(), "in 3c5 %x", &read), 1);
        ASSERT_EQ(std::sscanf(r.trace[off + 2].c_str(), "out 3c5 %x", &written), 1);
        EXPECT_EQ(written, read | 0x20);
    }
    EXPECT_EQ(diagnostics, 8);
}

// The menu comes back exactly as it was, the new title and the highlight aside.
TEST(MaintestMenu, TheMenuScreenComesBackAfterADiagnostic) {
    RunResult r = RunZ7x({"--keys=End,Up,Enter,Enter,Esc,Esc", "MORE"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.screens.size(), 7u);
    const Screen& before = r.screens[3];  // Enter on Memory Test
    const Screen& after = r.screens[4];   // the Esc after it
    for (int row = 1; row <= 25; ++row) {
        if (row == 12) continue;  // the item with its verdict
        EXPECT_EQ(before.text(row), after.text(row)) << row;
    }
    EXPECT_EQ(shell::Trim(after.text(20, 12, 31)), "Memory Test       : SUCC");
    EXPECT_EQ(after.attr(21, 12), before.attr(21, 12)) << "still highlighted";
}

// SVGA runs every diagnostic with argument 1: on a healthy board no window waits for a key.
TEST(MaintestSvga, AHealthyBoardNeedsNoKey) {
    for (const char* chip : {"z7710", "z7730"}) {
        SCOPED_TRACE(chip);
        RunResult r =
            RunZ7x({std::string("--chip=") + chip, "--keys=", "SVGA"}, {}, RunFlags{.trace = true});
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.screens.size(), 1u);  // only the end record
        int tests = 0;
        for (const std::string& line : r.trace)
            tests += line.rfind("int 10 ax=4f02 bx=0101", 0) == 0;
        EXPECT_EQ(tests, 8) << "all eight diagnostics ran in the test mode";
    }
}

// A failing diagnostic in the SVGA run shows its report and waits for a key.
TEST(MaintestSvga, AFailingDiagnosticShowsItsReport) {
    RunResult r = RunZ7x({"--fault=reg:seq:1:0x04", "--keys=Space", "SVGA"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.screens.size(), 2u);
    const Screen& report = r.screens[0];
    EXPECT_EQ(report.text(2, 5, 38), " SEQ. Register R/W Error : W 15 , R 11") << report.dump();

    RunResult none = RunZ7x({"--fault=reg:seq:1:0x04", "--keys=", "SVGA"});
    EXPECT_EQ(none.status, 3) << "the window waits for a key";
}

}  // namespace
}  // namespace z7x::test::maintest
