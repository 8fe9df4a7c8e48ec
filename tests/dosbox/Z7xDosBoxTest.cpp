// Z7X.EXE, the file a user installs, in DOSBox: a PC that none of us wrote (its own 386, VGA,
// VESA BIOS and DOS), whose adapter is an S3 and not a Z77xx. Z7X.EXE takes it for a Z7710
// with 4 MB (docs/dos-executable.md says why), so the simulated PC of each comparison runs
// with --chip=z7710 --vram=4m.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/dosbox/DosBox.h"
#include "tests/dosbox/TextCells.h"

using namespace z7x::test;

namespace {

const std::vector<std::string> kAsDosBoxSees = {"--chip=z7710", "--vram=4m"};

std::vector<std::string> Args(std::vector<std::string> extra) {
    std::vector<std::string> args = kAsDosBoxSees;
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

#define SKIP_WITHOUT_DOSBOX()                                                                  \
    do {                                                                                       \
        if (std::string why = DosBoxUnavailable("Z7X.EXE"); !why.empty()) GTEST_SKIP() << why; \
    } while (0)

// The keys a run of the built-in program takes: one per key or console read it waits on.
int KeysTaken(const RunResult& run) {
    int keys = 0;
    for (const Screen& s : run.screens) keys += s.kind != "end";
    return keys;
}

DosBoxOptions Options(int timeout_seconds) {
    DosBoxOptions options;
    options.timeout_seconds = timeout_seconds;
    return options;
}

std::string Spaces(int n) {
    std::string keys;
    for (int i = 0; i < n; i++) keys += "Space ";
    return keys;
}

}  // namespace

// Each run returns to DOS with status 0; those that wait get one key per wait, as many as
// the simulated PC's run of the same command takes.
TEST(Z7xInDosBox, CommandLineRunsReturnToDosWithStatusZero) {
    SKIP_WITHOUT_DOSBOX();
    const std::string log = "101,103,12,\n";
    struct Case {
        const char* what;
        std::vector<std::string> words;
        bool keys;
    };
    const Case cases[] = {
        {"rates from the command line", {"1,2,3,1,0"}, false},
        {"a key for the bar test", {"BARTEST", "12"}, true},
        {"a key for each mode of z10.log", {"LOG"}, true},
        {"every graphics mode the menu offers, no delay", {"AUTOTEST", "DELAY", "-1"}, false},
        {"a mode set and left for the prompt", {"MODE", "101"}, false},
    };
    Z7xRun folder;
    CopyDosProgram(folder, "Z7X.EXE");
    folder.write_file("Z10.LOG", log);
    std::vector<std::string> commands;
    for (const Case& c : cases) {
        std::string line = "Z7X";
        for (const std::string& w : c.words) line += " " + w;
        if (c.keys) {
            std::vector<std::string> args = Args({"--keys=" + Spaces(20)});
            args.insert(args.end(), c.words.begin(), c.words.end());
            RunResult host = RunZ7x(args, {{"Z10.LOG", log}});
            ASSERT_EQ(host.status, 0) << c.what << "\n" << host.err;
            commands.push_back(KeysCommand(Spaces(KeysTaken(host))));
        }
        commands.push_back(line);
    }
    DosBoxResult r = RunDosBox(folder, commands, Options(600));
    EXPECT_TRUE(r.finished) << r.log;
    EXPECT_EQ(r.statuses, std::vector<std::string>(commands.size(), "0")) << r.log;
}

// The main menu as DOSBox displays it has, cell for cell, the colours of the simulated PC's
// screen record of the same run.
TEST(Z7xInDosBox, MainMenuShowsTheColoursOfTheSimulatedScreen) {
    SKIP_WITHOUT_DOSBOX();
    RunResult host = RunZ7x(Args({"--keys=Esc,N"}));
    ASSERT_EQ(host.status, 0) << host.err;
    ASSERT_FALSE(host.screens.empty());
    const Screen& menu = host.screens.front();  // just before the first key: the main menu
    ASSERT_TRUE(menu.contains("Refresh Rate")) << menu.dump();

    Z7xRun folder;
    CopyDosProgram(folder, "Z7X.EXE");
    // The menu stands still while the program waits for a key: the last of three pictures
    // shows it drawn whole even on a busy machine.
    DosBoxOptions options = Options(60);
    options.screenshot_after_seconds = 3;
    options.screenshots = 3;
    DosBoxResult r = RunDosBox(folder, {"Z7X"}, options);
    ASSERT_FALSE(r.screenshots.empty()) << r.log;
    EXPECT_EQ(CompareCellColours(r.screenshots.back(), menu), "") << menu.dump();
}

// The start-up file editor: Esc, then Y at the closing question, leaves AUTOEXEC.BAT and its
// backup byte for byte as the simulated PC leaves them for the same file.
TEST(Z7xInDosBox, StartupFileEditLeavesTheSameFiles) {
    SKIP_WITHOUT_DOSBOX();
    const std::string autoexec =
        "@ECHO OFF\r\nPATH C:\\DOS;C:\\\r\nREM the z7x.exe line goes\r\nC:\\Z7X.EXE 0,1,2,1,1\r\n"
        "SET TEMP=C:\\TEMP\r\n";
    // The line starts with the rates the adapter holds. DOSBox's VGA decodes only four bits of
    // the graphics-controller index: the refresh fields read as its data-rotate register (0
    // after the mode set, codes 0,0,0,0) and its bit mask (FFh, 1600x1200 code 3). The
    // simulated board is given the same fields.
    Z7xRun host;
    host.write_file("AUTOEXEC.BAT", autoexec);
    host.write_state(R"({"gc": {"0x13": 0, "0x28": 3}})");
    RunFlags with_state;
    with_state.state = true;
    RunResult h = host.run(Args({"--keys=Esc,Y"}), with_state);
    ASSERT_EQ(h.status, 0) << h.err;

    Z7xRun folder;
    folder.write_file("AUTOEXEC.BAT", autoexec);
    CopyDosProgram(folder, "Z7X.EXE");
    DosBoxResult r = RunDosBox(folder, {KeysCommand("Esc Y"), "Z7X"});
    ASSERT_TRUE(r.finished) << r.log;
    EXPECT_EQ(r.statuses, (std::vector<std::string>{"0", "0"})) << r.log;
    EXPECT_EQ(folder.read_file("AUTOEXEC.BAT"), host.read_file("AUTOEXEC.BAT"));
    EXPECT_EQ(folder.read_file("AUTOEXEC.Z10"), host.read_file("AUTOEXEC.Z10"));
    EXPECT_EQ(host.read_file("AUTOEXEC.BAT").rfind("C:\\Z7X.EXE 0,0,0,0,3\r\n", 0), 0u);
    EXPECT_NE(host.read_file("AUTOEXEC.Z10"), "");
}

// The line the editor writes, C:\Z7X.EXE with the five rate codes, runs Z7X.EXE at the next
// boot and sets the rates without waiting for a key.
TEST(Z7xInDosBox, TheEditorsLineRunsAtBootWithoutAKey) {
    SKIP_WITHOUT_DOSBOX();
    // The simulated PC sets 1,2,3,1,0 and writes the line into AUTOEXEC.BAT.
    Z7xRun folder;
    folder.write_file("AUTOEXEC.BAT", "@ECHO OFF\r\nREM the PC's own start-up lines\r\n");
    RunResult set = folder.run(Args({"1,2,3,1,0"}), {.state = true});
    ASSERT_EQ(set.status, 0) << set.err;
    RunResult edit = folder.run(Args({"--keys=Esc,Y"}), {.state = true});
    ASSERT_EQ(edit.status, 0) << edit.err;
    const std::string written = folder.read_file("AUTOEXEC.BAT");
    ASSERT_EQ(written.rfind("C:\\Z7X.EXE 1,2,3,1,0\r\n", 0), 0u) << written;

    // DOSBox boots from it: no key is waiting, so a run that waited would never end.
    CopyDosProgram(folder, "Z7X.EXE");
    DosBoxResult r = RunDosBox(folder, {"CALL C:\\AUTOEXEC.BAT"}, Options(60));
    ASSERT_TRUE(r.finished) << r.log;
    EXPECT_EQ(r.statuses, std::vector<std::string>{"0"}) << r.log;
}
