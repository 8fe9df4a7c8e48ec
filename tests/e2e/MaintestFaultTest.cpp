// The simulated board's faults, each found by the diagnostic that covers it, run from the MORE
// menu: the report exactly as the error window shows it and the verdict in the menu.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/e2e/MaintestCases.h"

namespace z7x::test::maintest {
namespace {

struct FaultCase {
    std::vector<std::string> board;  // --chip, --vram, --fault options
    const MenuDiagnostic* diagnostic;
    std::vector<std::string> report;  // the report's lines, from the window's first row
};

const FaultCase kCases[] = {
    {{"--vram=2m", "--fault=vram:26"},
     &kMemory,
     {" Memory R/W Error : Seg 1a , Offset 0 Memory R/W Error : Seg 1a , Offset 0"}},
    {{"--chip=z7710", "--vram=4m", "--fault=vram:26"},
     &kMemory,
     {" Memory R/W Error : Seg 1a , Offset 0 Memory R/W Error : Seg 1a , Offset 0"}},
    {{"--vram=512k", "--fault=vram:0x7"},
     &kMemory,
     {" Memory R/W Error : Seg 7 , Offset 0 Memory R/W Error : Seg 7 , Offset 0"}},
    {{"--fault=dac:200"}, &kRamdac, {" RAMDAC R/W Error : Entry c8 RAMDAC R/W Error : Entry c8"}},
    {{"--chip=z7710", "--fault=dac:0x80:R:0x20"},
     &kRamdac,
     {" RAMDAC R/W Error : Entry 80 RAMDAC R/W Error : Entry 80"}},
    {{"--fault=dac:255:b:0x3f"},
     &kRamdac,
     {" RAMDAC R/W Error : Entry ff RAMDAC R/W Error : Entry ff"}},
    {{"--chip=z7710", "--fault=reg:misc:0:0x20"},
     &kMisc,
     {" MISC. Register R/W Error : W 45 , R 65"}},
    {{"--fault=reg:seq:1:0x04"}, &kSeq, {" SEQ. Register R/W Error : W 15 , R 11"}},
    {{"--fault=reg:attr:0x12:0x01"}, &kAtt, {" ATT. Register R/W Error : Index 12"}},
    {{"--chip=z7710", "--fault=reg:crtc:0x0c:0x80"},
     &kCrtc,
     {" CRTC Register R/W Error : Index c CRTC Register R/W Error : Index c"}},
    {{"--fault=reg:crtc:0xff:1"}, &kCrtc, {" CRTC Register R/W Error : Index ff"}},
    {{"--fault=reg:crtc:0x82:0x10"},
     &kCrtc,
     {" CRTC Register R/W Error : Index 82 CRTC Register R/W Error : Index 82"}},
    {{"--fault=reg:gc:5:8"}, &k3ce, {" 3CE Register R/W Error : 5 3CE Register R/W Error : 5"}},
    {{"--chip=z7710", "--fault=reg:gc:0xff:0x04"}, &k3ce, {" 3CE Register R/W Error : ff"}},
    {{"--fault=reg:gc:0x13:0x40"},
     &k3ce,
     {" 3CE Register R/W Error : 13 3CE Register R/W Error : 13"}},
    {{"--fault=reg:ge-c6:0:0x0100"},
     &kGe,
     {" GE Register R/W Error : 23c6 GE Register R/W Error : 23c6"}},
    {{"--chip=z7710", "--fault=reg:ge-c4:3:0x0010"},
     &kGe,
     {" GE Register R/W Error : 23c4 GE Register R/W Error : 23c4"}},
    {{"--fault=reg:ge-cc:11:0x0100"},
     &kGe,
     {" GE Register R/W Error : 23cc GE Register R/W Error : 23cc"}},
};

std::string Describe(const std::vector<std::string>& args) {
    std::string s;
    for (const std::string& a : args) s += a + " ";
    return s;
}

RunResult RunDiagnostic(const std::vector<std::string>& board, const MenuDiagnostic& d,
                        bool failing, const Z7xRun* in = nullptr, RunFlags flags = {}) {
    std::vector<std::string> args = board;
    args.push_back(KeysFor(d, failing).keys);
    args.push_back("MORE");
    if (in) return in->run(args, flags);
    return RunZ7x(args, {}, flags);
}

void ExpectReport(const Screen& s, const MenuDiagnostic& d, const std::vector<std::string>& lines) {
    // A double-line frame in white on red, the report in yellow on red.
    EXPECT_EQ(s.at(d.left - 1, d.top - 1), U'╔');
    EXPECT_EQ(s.at(d.right + 1, d.bottom + 1), U'╝');
    EXPECT_EQ(s.attr(d.left - 1, d.top - 1), 0x4F);
    EXPECT_EQ(s.attr(d.left, d.top), 0x4E);
    for (size_t i = 0; i < lines.size(); ++i) {
        int row = d.top + static_cast<int>(i);
        EXPECT_EQ(s.text(d.left, row, static_cast<int>(lines[i].size())), lines[i])
            << "row " << row << "\n"
            << s.dump();
    }
    // Nothing after the last line.
    int after = d.top + static_cast<int>(lines.size());
    if (after <= d.bottom) {
        EXPECT_EQ(shell::Trim(s.text(d.left, after, 40)), "") << s.dump();
    }
}

TEST(MaintestFaults, EachFaultIsReportedWhereTheBoardIsBroken) {
    for (const FaultCase& c : kCases) {
        SCOPED_TRACE(Describe(c.board) + c.diagnostic->name);
        RunResult r = RunDiagnostic(c.board, *c.diagnostic, true);
        ASSERT_EQ(r.status, 0) << r.err;
        DiagnosticRunKeys k = KeysFor(*c.diagnostic, true);
        ASSERT_GT(r.screens.size(), static_cast<size_t>(k.menu));
        const Screen& report = r.screens[k.report];
        EXPECT_EQ(report.mode, 0x03u);
        ExpectReport(report, *c.diagnostic, c.report);
        // The window's shadow darkens what lies to its right.
        const Screen& menu = r.screens[k.menu];
        const MenuDiagnostic& d = *c.diagnostic;
        EXPECT_EQ(report.attr(d.right + 2, d.top), menu.attr(d.right + 2, d.top) & 0x78);
        EXPECT_EQ(report.at(d.right + 2, d.top), menu.at(d.right + 2, d.top));
        EXPECT_TRUE(r.screens[k.menu].contains(c.diagnostic->failed)) << r.screens[k.menu].dump();
    }
}

// The same board passes every other diagnostic: a fault is found where it is and only there.
TEST(MaintestFaults, NoOtherDiagnosticReportsTheFault) {
    const MenuDiagnostic* all[] = {&kMemory, &kRamdac, &kMisc, &kSeq, &kAtt, &kCrtc, &k3ce, &kGe};
    for (const FaultCase& c : kCases) {
        for (const MenuDiagnostic* d : all) {
            if (d == c.diagnostic) continue;
            SCOPED_TRACE(Describe(c.board) + d->name);
            RunResult r = RunDiagnostic(c.board, *d, false);
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_TRUE(r.screens[KeysFor(*d, false).menu].contains(d->passed));
        }
    }
}

// 38 mismatching words: 36 entries on 18 lines, then the closing line on the window's last row.
TEST(MaintestFaults, TooManyMemoryErrors) {
    std::vector<std::string> board = {"--vram=2m"};
    for (int s = 0; s < 19; ++s) board.push_back("--fault=vram:" + std::to_string(s));
    RunResult r = RunDiagnostic(board, kMemory, true);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines;
    std::vector<std::string> entries;
    char hex[8];
    for (int pass = 0; pass < 2; ++pass)
        for (int s = 0; s < 19; ++s) {
            std::snprintf(hex, sizeof hex, "%x", s);
            entries.push_back(std::string(" Memory R/W Error : Seg ") + hex + " , Offset 0");
        }
    for (int i = 0; i < 36; i += 2) lines.push_back(entries[i] + entries[i + 1]);
    lines.push_back(" == Too Many Errors == ");
    ExpectReport(r.screens[KeysFor(kMemory, true).report], kMemory, lines);
}

// A first-pass sequencer failure: the 0xAA pass is not run.
TEST(MaintestFaults, AFirstPassSequencerFailureEndsTheTest) {
    RunResult r =
        RunDiagnostic({"--fault=reg:seq:0:0x01"}, kSeq, true, nullptr, RunFlags{.trace = true});
    ASSERT_EQ(r.status, 0) << r.err;
    ExpectReport(r.screens[KeysFor(kSeq, true).report], kSeq,
                 {" SEQ. Register R/W Error : W 1 , R 0"});
    int reads = 0;
    bool off = false;
    for (const std::string& line : r.trace) {
        if (line == "cli") off = true;
        if (line == "sti") off = false;
        if (off && line.rfind("in 3c5 ", 0) == 0) ++reads;
    }
    EXPECT_EQ(reads, 5);
}

// On the Z7730 the engine answers where GC 22h puts it; the entries still name 23c4.
TEST(MaintestFaults, TheEngineAtAMovedBase) {
    Z7xRun run;
    run.write_state(R"({"gc": {"0x22": 36}})");
    RunResult r = RunDiagnostic({"--chip=z7730", "--fault=reg:ge-c4:5:0x0001"}, kGe, true, &run,
                                RunFlags{.trace = true, .state = true});
    ASSERT_EQ(r.status, 0) << r.err;
    ExpectReport(r.screens[KeysFor(kGe, true).report], kGe,
                 {" GE Register R/W Error : 23c4 GE Register R/W Error : 23c4"});
    int moved = 0, usual = 0;
    for (const std::string& line : r.trace) {
        moved += line.rfind("outw 24c", 0) == 0;
        usual += line.rfind("outw 23c", 0) == 0;
    }
    EXPECT_EQ(moved, 2 + 30 + 24);
    EXPECT_EQ(usual, 0);
}

// Graphics-controller 09h-1Ah hold what they held before the 3CE test, mismatches or not.
TEST(MaintestFaults, TheExtendedGraphicsRegistersComeBack) {
    for (bool faulty : {false, true}) {
        SCOPED_TRACE(faulty ? "with a fault" : "healthy");
        Z7xRun run;
        run.write_state(
            R"({"gc": {"0x0d": 90, "0x0e": 165, "0x13": 39, "0x19": 195, "0x1a": 19}})");
        std::vector<std::string> board = {"--chip=z7730"};
        if (faulty) board.push_back("--fault=reg:gc:0x16:0x02");
        RunResult r = RunDiagnostic(board, k3ce, faulty, &run, RunFlags{.state = true});
        ASSERT_EQ(r.status, 0) << r.err;
        nlohmann::json state = nlohmann::json::parse(r.state);
        EXPECT_EQ(state["gc"]["0x0d"], 90);
        EXPECT_EQ(state["gc"]["0x0e"], 165);
        EXPECT_EQ(state["gc"]["0x13"], 39);
        EXPECT_EQ(state["gc"]["0x19"], 195);
        EXPECT_EQ(state["gc"]["0x1a"], 19);
    }
}

// No memory for the test frame's screen copy (the sixth allocation, after the save-unders of
// the desktop, logo, key help, main menu and Multi Test): the frame says so and waits for a
// key, and the diagnostic returns without testing; its title keeps its blanks.
TEST(MaintestFaults, WithoutMemoryForTheFrameNothingIsTested) {
    RunResult r = RunZ7x({"--fault=heap:6", "--keys=End,Up,Enter,Enter,Space,Esc,Esc", "MORE"}, {},
                         RunFlags{.trace = true});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.screens.size(), 8u);
    EXPECT_EQ(r.screens[4].kind, "getch");
    EXPECT_TRUE(r.screens[4].contains("Allocation Failed ...")) << r.screens[4].dump();
    EXPECT_EQ(r.screens[5].text(20, 12, 31), "  Memory Test       :          ")
        << r.screens[5].dump();
    for (const std::string& line : r.trace) EXPECT_NE(line.rfind("int 10 ax=4f02", 0), 0u) << line;
}

}  // namespace
}  // namespace z7x::test::maintest
