// The diagnostics run in-process against the simulated board: what they find, what they report
// and what they leave behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/maintest/DiagnosticsFixture.h"

namespace z7x::maintest_test {
namespace {

constexpr uint32_t k512K = 512u << 10, k1M = 1u << 20, k2M = 2u << 20, k4M = 4u << 20;

struct NamedDiagnostic {
    const char* name;
    Diagnostic function;
};
const NamedDiagnostic kDiagnostics[] = {
    {"Memory", MemoryTest},    {"RAMDAC", RAMDACTest},   {"MISC", MISCRegisterTest},
    {"SEQ", SEQRegisterTest},  {"ATT", ATTRegisterTest}, {"CRTC", CRTCRegisterTest},
    {"3CE", R3CERegisterTest}, {"GE", RegGETest},
};

const BoardKind kBoards[] = {
    {ChipModel::Z7710, k512K}, {ChipModel::Z7710, k1M},   {ChipModel::Z7710, k2M},
    {ChipModel::Z7710, k4M},   {ChipModel::Z7730, k512K}, {ChipModel::Z7730, k1M},
    {ChipModel::Z7730, k2M},   {ChipModel::Z7730, k4M},
};

std::string Describe(const BoardKind& b) {
    return std::string(ChipName(b.chip)) + "/" + std::to_string(b.vram >> 10) + "K";
}

// ---- A healthy board passes everything -------------------------------------------------------

TEST(Diagnostics, EveryDiagnosticPassesOnEveryHealthyBoard) {
    for (const BoardKind& board : kBoards) {
        for (const NamedDiagnostic& d : kDiagnostics) {
            SCOPED_TRACE(Describe(board) + " " + d.name);
            DiagnosticRun run(board);
            run.Run(d.function);
            EXPECT_EQ(run.Title(), "Some Register Test : SUCC ");
            EXPECT_EQ(run.Report(), "");
            EXPECT_EQ(run.KeysTaken(), 0) << "no error window on a healthy board";
        }
    }
}

// ---- Each fault is found by the diagnostic that covers it --------------------------------------

struct Faults {
    std::vector<int> vram;
    std::vector<DacFault> dac;
    std::vector<RegFault> regs;
    BoardConfig Config() const {
        BoardConfig c;
        c.vram_fault_segments = vram;
        c.dac_faults = dac;
        c.reg_faults = regs;
        return c;
    }
};
RegFault Reg(RegBlock block, unsigned index, uint8_t bits) {
    return {block, index, bits, 0};
}
RegFault Ge(RegBlock block, unsigned index, uint16_t bits) {
    return {block, index, 0, bits};
}

struct FaultCase {
    const char* what;
    BoardKind board;
    Faults faults;
    Diagnostic diagnostic;
    const char* report;
};

const FaultCase kFaultCases[] = {
    {"vram:26 on 2 MB",
     {ChipModel::Z7730, k2M},
     {{26}, {}, {}},
     MemoryTest,
     " Memory R/W Error : Seg 1a , Offset 0 Memory R/W Error : Seg 1a , Offset 0\n"},
    {"vram:26 on 4 MB",
     {ChipModel::Z7710, k4M},
     {{26}, {}, {}},
     MemoryTest,
     " Memory R/W Error : Seg 1a , Offset 0 Memory R/W Error : Seg 1a , Offset 0\n"},
    {"vram:63 on 4 MB",
     {ChipModel::Z7730, k4M},
     {{63}, {}, {}},
     MemoryTest,
     " Memory R/W Error : Seg 3f , Offset 0 Memory R/W Error : Seg 3f , Offset 0\n"},
    {"vram:7 on 512 KB",
     {ChipModel::Z7710, k512K},
     {{7}, {}, {}},
     MemoryTest,
     " Memory R/W Error : Seg 7 , Offset 0 Memory R/W Error : Seg 7 , Offset 0\n"},
    {"vram:15 on 1 MB",
     {ChipModel::Z7730, k1M},
     {{15}, {}, {}},
     MemoryTest,
     " Memory R/W Error : Seg f , Offset 0 Memory R/W Error : Seg f , Offset 0\n"},
    {"dac:200",
     {ChipModel::Z7730, k2M},
     {{}, {{200, 1, 0x01}}, {}},
     RAMDACTest,
     " RAMDAC R/W Error : Entry c8 RAMDAC R/W Error : Entry c8\n"},
    {"dac:0",
     {ChipModel::Z7710, k1M},
     {{}, {{0, 1, 0x01}}, {}},
     RAMDACTest,
     " RAMDAC R/W Error : Entry 0 RAMDAC R/W Error : Entry 0\n"},
    {"dac:0x80:r:0x20",
     {ChipModel::Z7710, k2M},
     {{}, {{0x80, 0, 0x20}}, {}},
     RAMDACTest,
     " RAMDAC R/W Error : Entry 80 RAMDAC R/W Error : Entry 80\n"},
    {"dac:1:g:0x08",
     {ChipModel::Z7730, k512K},
     {{}, {{1, 1, 0x08}}, {}},
     RAMDACTest,
     " RAMDAC R/W Error : Entry 1 RAMDAC R/W Error : Entry 1\n"},
    {"dac:255:b:0x3f",
     {ChipModel::Z7730, k4M},
     {{}, {{255, 2, 0x3F}}, {}},
     RAMDACTest,
     " RAMDAC R/W Error : Entry ff RAMDAC R/W Error : Entry ff\n"},
    {"dac:3:b:1 and dac:4:r:0x10",
     {ChipModel::Z7710, k512K},
     {{}, {{3, 2, 0x01}, {4, 0, 0x10}}, {}},
     RAMDACTest,
     " RAMDAC R/W Error : Entry 3 RAMDAC R/W Error : Entry 4\n"
     " RAMDAC R/W Error : Entry 3 RAMDAC R/W Error : Entry 4\n"},
    // Not bit 0: restoring a wrong I/O address select moves the CRT controller away, and the
    // later diagnostics then fail too, as they would on a real board.
    {"misc bit 5",
     {ChipModel::Z7730, k2M},
     {{}, {}, {Reg(RegBlock::Misc, 0, 0x20)}},
     MISCRegisterTest,
     " MISC. Register R/W Error : W 45 , R 65"},
    {"misc bit 7",
     {ChipModel::Z7710, k2M},
     {{}, {}, {Reg(RegBlock::Misc, 0, 0x80)}},
     MISCRegisterTest,
     " MISC. Register R/W Error : W 45 , R c5"},
    {"seq 01h bit 2",
     {ChipModel::Z7730, k2M},
     {{}, {}, {Reg(RegBlock::Seq, 1, 0x04)}},
     SEQRegisterTest,
     " SEQ. Register R/W Error : W 15 , R 11"},
    {"seq 02h and 04h",
     {ChipModel::Z7710, k2M},
     {{}, {}, {Reg(RegBlock::Seq, 2, 0x01), Reg(RegBlock::Seq, 4, 0x02)}},
     SEQRegisterTest,
     " SEQ. Register R/W Error : W 5 , R 4 SEQ. Register R/W Error : W 4 , R 6\n"},
    {"attr 12h bit 0",
     {ChipModel::Z7730, k2M},
     {{}, {}, {Reg(RegBlock::Attr, 0x12, 0x01)}},
     ATTRegisterTest,
     " ATT. Register R/W Error : Index 12"},
    {"attr 0ah bit 5",
     {ChipModel::Z7710, k1M},
     {{}, {}, {Reg(RegBlock::Attr, 0x0A, 0x20)}},
     ATTRegisterTest,
     " ATT. Register R/W Error : Index a"},
    {"crtc 0ch bit 7",
     {ChipModel::Z7730, k2M},
     {{}, {}, {Reg(RegBlock::Crtc, 0x0C, 0x80)}},
     CRTCRegisterTest,
     " CRTC Register R/W Error : Index c CRTC Register R/W Error : Index c\n"},
    {"crtc 03h bit 0 (write-protected range)",
     {ChipModel::Z7710, k2M},
     {{}, {}, {Reg(RegBlock::Crtc, 0x03, 0x01)}},
     CRTCRegisterTest,
     " CRTC Register R/W Error : Index 3 CRTC Register R/W Error : Index 3\n"},
    {"crtc ffh extended enable",
     {ChipModel::Z7730, k2M},
     {{}, {}, {Reg(RegBlock::Crtc, 0xFF, 0x01)}},
     CRTCRegisterTest,
     " CRTC Register R/W Error : Index ff"},
    {"crtc 83h bit 5",
     {ChipModel::Z7710, k2M},
     {{}, {}, {Reg(RegBlock::Crtc, 0x83, 0x20)}},
     CRTCRegisterTest,
     " CRTC Register R/W Error : Index 83 CRTC Register R/W Error : Index 83\n"},
    {"gc 05h bit 3",
     {ChipModel::Z7730, k2M},
     {{}, {}, {Reg(RegBlock::Gc, 0x05, 0x08)}},
     R3CERegisterTest,
     " 3CE Register R/W Error : 5 3CE Register R/W Error : 5\n"},
    {"gc ffh protect register",
     {ChipModel::Z7730, k2M},
     {{}, {}, {Reg(RegBlock::Gc, 0xFF, 0x04)}},
     R3CERegisterTest,
     " 3CE Register R/W Error : ff"},
    {"gc 0bh bit 1",
     {ChipModel::Z7710, k2M},
     {{}, {}, {Reg(RegBlock::Gc, 0x0B, 0x02)}},
     R3CERegisterTest,
     " 3CE Register R/W Error : b 3CE Register R/W Error : b\n"},
    {"gc 1ah bit 4",
     {ChipModel::Z7730, k512K},
     {{}, {}, {Reg(RegBlock::Gc, 0x1A, 0x10)}},
     R3CERegisterTest,
     " 3CE Register R/W Error : 1a 3CE Register R/W Error : 1a\n"},
    {"ge c6h bit 8",
     {ChipModel::Z7730, k2M},
     {{}, {}, {Ge(RegBlock::GeC6, 0, 0x0100)}},
     RegGETest,
     " GE Register R/W Error : 23c6 GE Register R/W Error : 23c6\n"},
    {"ge c4h register 14",
     {ChipModel::Z7730, k2M},
     {{}, {}, {Ge(RegBlock::GeC4, 14, 0x0001)}},
     RegGETest,
     " GE Register R/W Error : 23c4 GE Register R/W Error : 23c4\n"},
    {"ge c4h register 2 on the Z7710",
     {ChipModel::Z7710, k1M},
     {{}, {}, {Ge(RegBlock::GeC4, 2, 0x0010)}},
     RegGETest,
     " GE Register R/W Error : 23c4 GE Register R/W Error : 23c4\n"},
    {"ge cch register 0 bit 2",
     {ChipModel::Z7730, k4M},
     {{}, {}, {Ge(RegBlock::GeCC, 0, 0x0004)}},
     RegGETest,
     " GE Register R/W Error : 23cc GE Register R/W Error : 23cc\n"},
};

TEST(Diagnostics, EachFaultIsReportedByTheDiagnosticThatCoversIt) {
    for (const FaultCase& c : kFaultCases) {
        SCOPED_TRACE(std::string(c.what) + " on " + Describe(c.board));
        DiagnosticRun run(c.board, c.faults.Config());
        run.Run(c.diagnostic);
        EXPECT_EQ(run.Report(), c.report);
        EXPECT_EQ(run.Title(), "Some Register Test : FAIL ");
        EXPECT_EQ(run.KeysTaken(), 1) << "the error window waits for one key";
    }
}

// A fault is reported by its own diagnostic only: every other one still passes.
TEST(Diagnostics, AFaultLeavesTheOtherDiagnosticsPassing) {
    for (const FaultCase& c : kFaultCases) {
        for (const NamedDiagnostic& d : kDiagnostics) {
            if (d.function == c.diagnostic) continue;
            SCOPED_TRACE(std::string(c.what) + ", " + d.name);
            DiagnosticRun run(c.board, c.faults.Config());
            run.Run(d.function);
            EXPECT_EQ(run.Title(), "Some Register Test : SUCC ");
        }
    }
}

// Bits that a mask leaves out are not testable, so a fault there is not a failure.
TEST(Diagnostics, FaultsOutsideTheTestableBitsPass) {
    const FaultCase cases[] = {
        {"misc bit 4",
         {ChipModel::Z7730, k2M},
         {{}, {}, {Reg(RegBlock::Misc, 0, 0x10)}},
         MISCRegisterTest,
         ""},
        {"gc 0ch, mask 00h",
         {ChipModel::Z7730, k2M},
         {{}, {}, {Reg(RegBlock::Gc, 0x0C, 0xFF)}},
         R3CERegisterTest,
         ""},
        {"gc 08h, not tested",
         {ChipModel::Z7710, k2M},
         {{}, {}, {Reg(RegBlock::Gc, 0x08, 0xFF)}},
         R3CERegisterTest,
         ""},
        {"attr 10h bit 4",
         {ChipModel::Z7730, k2M},
         {{}, {}, {Reg(RegBlock::Attr, 0x10, 0x10)}},
         ATTRegisterTest,
         ""},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        DiagnosticRun run(c.board, c.faults.Config());
        run.Run(c.diagnostic);
        EXPECT_EQ(run.Title(), "Some Register Test : SUCC ");
        EXPECT_EQ(run.KeysTaken(), 0);
    }
}

// ---- Full reports ------------------------------------------------------------------------

// The report of `entries` in order, as many as fit, two to a line.
std::string ExpectedReport(const std::vector<std::string>& entries, size_t limit, bool closing) {
    std::string out;
    for (size_t i = 0; i < entries.size() && i < limit; ++i) {
        out += entries[i];
        if (i % 2 == 1) out += "\n";
    }
    if (closing) out += " == Too Many Errors == ";
    return out;
}

std::string Hex(unsigned v) {
    char b[16];
    std::snprintf(b, sizeof b, "%x", v);
    return b;
}

TEST(Diagnostics, MemoryReportStopsAt36EntriesOn18Lines) {
    for (int segments : {18, 19, 32}) {
        SCOPED_TRACE(std::to_string(segments) + " broken segments");
        Faults f;
        std::vector<std::string> entries;
        for (int pass = 0; pass < 2; ++pass)
            for (int s = 0; s < segments; ++s)
                entries.push_back(" Memory R/W Error : Seg " + Hex(s) + " , Offset 0");
        for (int s = 0; s < segments; ++s) f.vram.push_back(s);
        DiagnosticRun run({ChipModel::Z7730, k2M}, f.Config());
        run.Run(MemoryTest);
        std::string report = run.Report();
        EXPECT_EQ(report, ExpectedReport(entries, 36, true));
        size_t lines = 0;
        for (char ch : report) lines += ch == '\n';
        EXPECT_EQ(lines, 18u);
    }
}

// The longest report there is: every segment of a 4 MB board broken, 36 entries with
// two-digit segment numbers and the closing line, all of it kept.
TEST(Diagnostics, TheLongestReportIsKeptWhole) {
    Faults f;
    for (int s = 0; s < 64; ++s) f.vram.push_back(s);
    std::vector<std::string> entries;
    for (int s = 0; s < 64; ++s)
        entries.push_back(" Memory R/W Error : Seg " + Hex(s) + " , Offset 0");
    DiagnosticRun run({ChipModel::Z7730, k4M}, f.Config());
    run.Run(MemoryTest);
    EXPECT_EQ(run.Report(), ExpectedReport(entries, 36, true));
    EXPECT_LT(run.Report().size(), static_cast<size_t>(ERROR_MESSAGE_SIZE));
}

TEST(Diagnostics, PaletteReportStopsAt36Entries) {
    Faults f;
    std::vector<std::string> entries;
    for (int e = 0; e < 40; ++e) f.dac.push_back({e, 1, 0x01});
    for (int pass = 0; pass < 2; ++pass)
        for (int e = 0; e < 40; ++e) entries.push_back(" RAMDAC R/W Error : Entry " + Hex(e));
    DiagnosticRun run({ChipModel::Z7710, k1M}, f.Config());
    run.Run(RAMDACTest);
    EXPECT_EQ(run.Report(), ExpectedReport(entries, 36, true));
}

TEST(Diagnostics, EngineReportStopsAt16Entries) {
    Faults f;
    for (unsigned n = 0; n < 8; ++n) f.regs.push_back(Ge(RegBlock::GeC4, n, 0x0001));
    std::vector<std::string> entries(16, " GE Register R/W Error : 23c4");
    DiagnosticRun run({ChipModel::Z7730, k2M}, f.Config());
    run.Run(RegGETest);
    EXPECT_EQ(run.Report(), ExpectedReport(entries, 16, true));
}

// The first pass alone reaching the limit ends the attribute report with the closing line.
TEST(Diagnostics, AttributeFirstPassAtTheLimitClosesTheReport) {
    Faults f;
    std::vector<std::string> entries;
    for (unsigned i = 0; i < 17; ++i) {
        f.regs.push_back(Reg(RegBlock::Attr, i, 0x01));
        entries.push_back(" ATT. Register R/W Error : Index " + Hex(i));
    }
    DiagnosticRun run({ChipModel::Z7730, k2M}, f.Config());
    run.Run(ATTRegisterTest);
    EXPECT_EQ(run.Report(), ExpectedReport(entries, 16, true));
}

// ---- The first-pass stop of the MISC, SEQ and ATT tests ---------------------------------------

int ReadsInTestPhase(const DiagnosticRun& run, const std::string& port) {
    int n = 0;
    for (const std::string& line : run.TestPhase()) n += line.rfind("in " + port + " ", 0) == 0;
    return n;
}

TEST(Diagnostics, AFirstPassSequencerFailureSkipsThe0xAAPass) {
    DiagnosticRun healthy({ChipModel::Z7730, k2M});
    healthy.Run(SEQRegisterTest);
    EXPECT_EQ(ReadsInTestPhase(healthy, "3c5"), 10);

    Faults f;
    f.regs = {Reg(RegBlock::Seq, 3, 0x01)};
    DiagnosticRun run({ChipModel::Z7730, k2M}, f.Config());
    run.Run(SEQRegisterTest);
    EXPECT_EQ(ReadsInTestPhase(run, "3c5"), 5) << "only the 0x55 pass";
    EXPECT_EQ(run.Report(), " SEQ. Register R/W Error : W 15 , R 14");
}

// A register that keeps bit 1 at 0 passes with 0x55 and fails with 0xAA: the report holds the
// second pass alone.
TEST(Diagnostics, AnAttributeFaultThatShowsOnlyWith0xAAIsReported) {
    DiagnosticRun run({ChipModel::Z7730, k2M}, {}, 0, {{RegBlock::Attr, 0x03, 0x02, 0x00}});
    run.Run(ATTRegisterTest);
    EXPECT_EQ(run.Report(), " ATT. Register R/W Error : Index 3");
    EXPECT_EQ(run.Title(), "Some Register Test : FAIL ");
    EXPECT_EQ(run.KeysTaken(), 1);
    EXPECT_EQ(ReadsInTestPhase(run, "3c1"), 42) << "both passes ran";
}

// A second pass failing on 16 or more registers reports its first 16, without the closing line.
TEST(Diagnostics, ASecondAttributePassAtTheLimitHasNoClosingLine) {
    std::vector<StuckBits> stuck;
    std::vector<std::string> entries;
    for (unsigned i = 0; i < 18; ++i) {
        stuck.push_back({RegBlock::Attr, i, 0x02, 0x00});
        entries.push_back(" ATT. Register R/W Error : Index " + Hex(i));
    }
    DiagnosticRun run({ChipModel::Z7730, k2M}, {}, 0, stuck);
    run.Run(ATTRegisterTest);
    EXPECT_EQ(run.Report(), ExpectedReport(entries, 16, false));
    EXPECT_EQ(run.KeysTaken(), 1);
}

// ---- The graphics engine at the base GC 22h gives on the Z7730 --------------------------------

TEST(Diagnostics, TheEngineIsTestedWhereGc22hPutsIt) {
    Faults f;
    f.regs = {Ge(RegBlock::GeC4, 5, 0x0001)};
    DiagnosticRun run({ChipModel::Z7730, k2M}, f.Config());
    run.board().set_reg(RegBlock::Gc, 0x22, 0x24);
    run.Run(RegGETest);
    EXPECT_EQ(run.Report(), " GE Register R/W Error : 23c4 GE Register R/W Error : 23c4\n");
    int at24 = 0, at23 = 0;
    for (const std::string& line : run.TestPhase()) {
        at24 += line.rfind("outw 24c", 0) == 0;
        at23 += line.rfind("outw 23c", 0) == 0;
    }
    EXPECT_EQ(at24, 2 + 30 + 24);
    EXPECT_EQ(at23, 0);
}

TEST(Diagnostics, TheZ7710EngineStaysAt2300h) {
    DiagnosticRun run({ChipModel::Z7710, k2M});
    run.board().set_reg(RegBlock::Gc, 0x22, 0x24);
    run.Run(RegGETest);
    EXPECT_EQ(run.Title(), "Some Register Test : SUCC ");
    EXPECT_EQ(run.CountInTrace("out 3ce 22"), 0) << "the Z7710 does not read GC 22h";
}

// ---- Verdict and report window -------------------------------------------------------------

TEST(Diagnostics, ArgumentOneShowsTheReportButKeepsTheTitle) {
    Faults f;
    f.regs = {Reg(RegBlock::Seq, 1, 0x04)};
    DiagnosticRun run({ChipModel::Z7730, k2M}, f.Config());
    run.Run(SEQRegisterTest, 1, "SEQ. Register Test  :      ");
    EXPECT_EQ(run.Title(), "SEQ. Register Test  :      ");
    EXPECT_EQ(run.KeysTaken(), 1);

    DiagnosticRun healthy({ChipModel::Z7730, k2M});
    healthy.Run(MemoryTest, 1, "Memory Test       :      ");
    EXPECT_EQ(healthy.Title(), "Memory Test       :      ");
    EXPECT_EQ(healthy.KeysTaken(), 0);
}

TEST(Diagnostics, TheVerdictReplacesTheSixCharactersAfterTheFirstColon) {
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {"Memory Test       :      ", "Memory Test       : SUCC "},
        {"Memory Test       : FAIL ", "Memory Test       : SUCC "},
        {"A:B:         ", "A: SUCC "},
        {"No colon here", "No colon here"},
        {"Short:  ", "Short: S"},  // only two characters of room: what fits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        DiagnosticRun run({ChipModel::Z7730, k2M});
        run.Run(MISCRegisterTest, 0, c.before);
        EXPECT_EQ(run.Title(), c.after);
    }
}

// The menu that holds the item shows its new title at once, colon or not.
TEST(Diagnostics, TheParentMenuRedrawsTheEntry) {
    for (const char* title : {"Memory Test       :      ", "Memory Test without colon"}) {
        SCOPED_TRACE(title);
        DiagnosticRun run({ChipModel::Z7730, k2M});
        run.Run(MemoryTest, 0, title);
        // The menu's one item is on row 17, columns 30 to 60.
        std::string row;
        for (int x = 30; x <= 60; ++x)
            row += static_cast<char>(run.machine().read8(0xB8000 + ((17 - 1) * 80 + (x - 1)) * 2));
        EXPECT_NE(row.find(run.Title()), std::string::npos) << row;
    }
}

TEST(Diagnostics, WithoutMemoryForTheScreenCopyNothingIsTested) {
    DiagnosticRun run({ChipModel::Z7730, k2M}, {}, 2);  // the menu on screen has the first
    run.Run(SEQRegisterTest, 0, "SEQ. Register Test  :      ");
    EXPECT_EQ(run.Title(), "SEQ. Register Test  :      ");
    EXPECT_EQ(run.KeysTaken(), 1) << "the frame's own message waits for a key";
    EXPECT_EQ(run.CountInTrace("cli"), 0);
    EXPECT_EQ(run.CountInTrace("out 3c4 01"), 0) << "no ScreenOff";
    EXPECT_EQ(run.Report(), "");
}

// ---- Order of the phases, as the trace shows it ---------------------------------------------

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

TEST(Diagnostics, InterruptsAreOffExactlyForTheTestPhase) {
    for (const NamedDiagnostic& d : kDiagnostics) {
        for (ChipModel chip : {ChipModel::Z7710, ChipModel::Z7730}) {
            SCOPED_TRACE(std::string(d.name) + " " + ChipName(chip));
            DiagnosticRun run({chip, k2M});
            run.Run(d.function);
            const auto& t = run.trace;
            EXPECT_EQ(run.CountInTrace("cli"), 1);
            EXPECT_EQ(run.CountInTrace("sti"), 1);
            int cli = run.IndexInTrace("cli"), sti = run.IndexInTrace("sti");
            ASSERT_GE(cli, 0);
            ASSERT_GT(sti, cli);
            // The test mode is set, then the screen blanked, before interrupts go off.
            int mode = -1;
            for (int i = 0; i < cli; ++i)
                if (StartsWith(t[i], "int 10 ax=4f02 bx=0101")) mode = i;
            ASSERT_GE(mode, 0);
            // ScreenOff just before interrupts go off (the memory test opens the extended
            // registers in between).
            int off = cli - (d.function == MemoryTest ? 5 : 3);
            ASSERT_GT(off, mode);
            EXPECT_EQ(t[off], "out 3c4 01");
            ASSERT_TRUE(StartsWith(t[off + 1], "in 3c5 "));
            unsigned before = std::stoul(t[off + 1].substr(7), nullptr, 16);
            EXPECT_EQ(t[off + 2], "out 3c5 " + Hex(0x100 | before | 0x20).substr(1));
            if (d.function == MemoryTest) {
                EXPECT_EQ(t[off + 3], "out 3ce ff");
                EXPECT_EQ(t[off + 4], "out 3cf 03");
            }
            // Nothing but port accesses while interrupts are off.
            for (int i = cli + 1; i < sti; ++i) EXPECT_FALSE(StartsWith(t[i], "int ")) << t[i];
            // The text mode comes back after interrupts are on again.
            int text = -1;
            for (int i = sti; i < static_cast<int>(t.size()); ++i)
                if (StartsWith(t[i], "int 10 ax=0003")) {
                    text = i;
                    break;
                }
            EXPECT_GT(text, sti);
        }
    }
}

// The `count` accesses right after STI: the saved registers going back.
std::vector<std::string> Restores(const DiagnosticRun& run, size_t count) {
    std::vector<std::string> out;
    for (int i = run.IndexInTrace("sti") + 1;
         i < static_cast<int>(run.trace.size()) && out.size() < count; ++i)
        out.push_back(run.trace[i]);
    return out;
}

TEST(Diagnostics, MiscRestoresTheValueItFound) {
    DiagnosticRun run({ChipModel::Z7730, k2M});
    run.Run(MISCRegisterTest);
    std::vector<std::string> phase = run.TestPhase();
    ASSERT_FALSE(phase.empty());
    ASSERT_TRUE(StartsWith(phase[0], "in 3cc "));
    std::vector<std::string> restores = Restores(run, 1);
    ASSERT_EQ(restores.size(), 1u);
    EXPECT_EQ(restores[0], "out 3c2 " + phase[0].substr(7));
}

TEST(Diagnostics, GraphicsControllerExtendedRegistersComeBack) {
    for (bool faulty : {false, true}) {
        SCOPED_TRACE(faulty ? "with faults" : "healthy");
        Faults f;
        if (faulty) f.regs = {Reg(RegBlock::Gc, 0x0D, 0x01), Reg(RegBlock::Gc, 0x13, 0x80)};
        DiagnosticRun run({ChipModel::Z7730, k2M}, f.Config());
        run.Run(R3CERegisterTest);
        // The save: 18 reads in index order, 09h to 1Ah.
        std::vector<std::string> phase = run.TestPhase();
        std::vector<std::string> saved;
        for (size_t i = 0; i + 36 <= phase.size() && saved.empty(); ++i) {
            bool match = true;
            for (unsigned k = 0; k < 18 && match; ++k)
                match = phase[i + 2 * k] == "out 3ce " + Hex(0x100 | (0x09 + k)).substr(1) &&
                        StartsWith(phase[i + 2 * k + 1], "in 3cf ");
            for (unsigned k = 0; k < 18 && match; ++k)
                saved.push_back(phase[i + 2 * k + 1].substr(7));
        }
        ASSERT_EQ(saved.size(), 18u);
        std::vector<std::string> restores = Restores(run, 36);
        ASSERT_EQ(restores.size(), 36u);
        for (unsigned i = 0; i < 18; ++i) {
            EXPECT_EQ(restores[2 * i], "out 3ce " + Hex(0x100 | (0x09 + i)).substr(1));
            EXPECT_EQ(restores[2 * i + 1], "out 3cf " + saved[i]);
        }
    }
}

TEST(Diagnostics, TheExtendedCrtcRegistersAreTestedEvenWhenTheEnableFails) {
    Faults f;
    f.regs = {Reg(RegBlock::Crtc, 0xFF, 0x01)};
    DiagnosticRun run({ChipModel::Z7730, k2M}, f.Config());
    run.Run(CRTCRegisterTest);
    EXPECT_EQ(run.CountInTrace("out 3d4 81"), 2);
    EXPECT_EQ(run.CountInTrace("out 3d4 83"), 2);
}

TEST(Diagnostics, EachCrtcPassClearsTheWriteProtectionFirst) {
    DiagnosticRun run({ChipModel::Z7710, k2M});
    run.board().set_reg(RegBlock::Crtc, 0x11, 0x8E);
    run.Run(CRTCRegisterTest);
    EXPECT_EQ(run.Title(), "Some Register Test : SUCC ");
    std::vector<std::string> phase = run.TestPhase();
    int unlocks = 0;
    for (size_t i = 0; i + 2 < phase.size(); ++i)
        if (phase[i] == "out 3d4 11" && StartsWith(phase[i + 1], "in 3d5 ") &&
            StartsWith(phase[i + 2], "out 3d5 ")) {
            unsigned read = std::stoul(phase[i + 1].substr(7), nullptr, 16);
            if (phase[i + 2] == "out 3d5 " + Hex(0x100 | (read & 0x7F)).substr(1)) ++unlocks;
        }
    EXPECT_EQ(unlocks, 2);
}

// ---- The register protocol of the test phase ------------------------------------------------

// A line of the trace as expected: a read given without its value ("in 3da") stands for that
// read of any value.
bool LineMatches(const std::string& line, const std::string& expected) {
    if (line == expected) return true;
    const bool read = StartsWith(expected, "in ") || StartsWith(expected, "inw ");
    return read && StartsWith(line, expected + " ") &&
           line.find(' ', expected.size() + 1) == std::string::npos;
}

std::string Hex2(unsigned v) {
    char text[8];
    std::snprintf(text, sizeof text, "%02x", v & 0xFF);
    return text;
}
std::string Hex4(unsigned v) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", v & 0xFFFF);
    return text;
}

// The attribute test: per register, read 3DAh, index and value to 3C0h, read 3DAh again, the
// index again, read 3C1h; both values pass on a healthy board.
std::vector<std::string> AttributeProtocol(DiagnosticRun&) {
    static const uint8_t mask[21] = {0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
                                     0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
                                     0x3F, 0x3F, 0xEF, 0xFF, 0x3F, 0x0F, 0x0F};
    std::vector<std::string> p;
    for (unsigned value : {0x55u, 0xAAu}) {
        for (unsigned index = 0; index <= 0x14; ++index) {
            p.push_back("in 3da");
            p.push_back("out 3c0 " + Hex2(index));
            p.push_back("out 3c0 " + Hex2(value & mask[index]));
            p.push_back("in 3da");
            p.push_back("out 3c0 " + Hex2(index));
            p.push_back("in 3c1");
        }
    }
    return p;
}

// The RAMDAC test: for each triple, every entry's index written before its three components,
// then every entry's read index before its three reads.
std::vector<std::string> PaletteProtocol(DiagnosticRun&) {
    std::vector<std::string> p;
    for (const uint8_t* rgb : {(const uint8_t*)"\x15\x2A\x15", (const uint8_t*)"\x2A\x15\x2A"}) {
        for (unsigned entry = 0; entry < 256; ++entry) {
            p.push_back("out 3c8 " + Hex2(entry));
            for (int k = 0; k < 3; ++k) p.push_back("out 3c9 " + Hex2(rgb[k]));
        }
        for (unsigned entry = 0; entry < 256; ++entry) {
            p.push_back("out 3c7 " + Hex2(entry));
            for (int k = 0; k < 3; ++k) p.push_back("in 3c9");
        }
    }
    return p;
}

// The graphics engine test: the protect register open (7 to GC FFh) and GC 15h cleared, the
// engine's base (2300h, or GC 22h on the Z7730), then its three register groups word by word.
std::vector<std::string> EngineProtocol(DiagnosticRun& run) {
    static const uint16_t c4[15] = {0xF7FF, 0xF7FF, 0xF7FF, 0xF7FF, 0xFFFF, 0xF7FF, 0xF0FF, 0xF0FF,
                                    0xF0FF, 0xF0FF, 0xF0FF, 0xF0FF, 0xF7FF, 0xF7FF, 0xF0FF};
    static const uint16_t cc[12] = {0xF007, 0xF7FF, 0xF7FF, 0xF03F, 0xF03F, 0xF0FF,
                                    0xF0FF, 0xF0FF, 0xF0FF, 0xF0FF, 0xF0FF, 0xF7FF};
    std::vector<std::string> p = {"out 3ce ff", "out 3cf 07", "out 3ce 15", "out 3cf 00"};
    unsigned base = 0x2300;
    if (iWhatChip == 1) {
        p.push_back("out 3ce 22");
        p.push_back("in 3cf");
        base = static_cast<unsigned>(run.board().reg(RegBlock::Gc, 0x22)) << 8;
    }
    const std::string port_c6 = Hex4(base | 0xC6), port_c4 = Hex4(base | 0xC4),
                      port_cc = Hex4(base | 0xCC);
    for (int i = 0; i < 2; ++i) {
        p.push_back("outw " + port_c6 + " 5555");
        p.push_back("inw " + port_c6);
    }
    for (unsigned value : {0x0555u, 0x0AAAu}) {
        for (unsigned n = 0; n < 15; ++n) {
            p.push_back("outw " + port_c4 + " " + Hex4(((n << 12) | value) & c4[n]));
            p.push_back("inw " + port_c4);
        }
    }
    for (unsigned value : {0x0555u, 0x0AAAu}) {
        for (unsigned n = 0; n < 12; ++n) {
            p.push_back("outw " + port_cc + " " + Hex4(((n << 12) | value) & cc[n]));
            p.push_back("inw " + port_cc);
        }
    }
    return p;
}

// Everything between CLI and STI, line for line, on both chips.
TEST(Diagnostics, TheTestPhaseIsTheRegisterProtocolLineForLine) {
    struct Case {
        const char* name;
        Diagnostic function;
        std::vector<std::string> (*protocol)(DiagnosticRun&);
    };
    const Case cases[] = {
        {"ATT", ATTRegisterTest, AttributeProtocol},
        {"RAMDAC", RAMDACTest, PaletteProtocol},
        {"GE", RegGETest, EngineProtocol},
    };
    for (const Case& c : cases) {
        for (ChipModel chip : {ChipModel::Z7710, ChipModel::Z7730}) {
            SCOPED_TRACE(std::string(c.name) + " " + ChipName(chip));
            DiagnosticRun run({chip, k2M});
            run.Run(c.function);
            EXPECT_EQ(run.Title(), "Some Register Test : SUCC ");
            const std::vector<std::string> phase = run.TestPhase();
            const std::vector<std::string> expected = c.protocol(run);
            for (size_t i = 0; i < std::min(phase.size(), expected.size()); ++i) {
                if (!LineMatches(phase[i], expected[i])) {
                    ADD_FAILURE() << "line " << i << " of the test phase is \"" << phase[i]
                                  << "\", expected \"" << expected[i] << "\"";
                    break;
                }
            }
            EXPECT_EQ(phase.size(), expected.size());
        }
    }
}

}  // namespace
}  // namespace z7x::maintest_test
