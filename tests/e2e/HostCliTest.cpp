// The host command line of the z7x binary: help, bad options, the key script running out and
// output files that cannot be written, each with its exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "tests/support/RunZ7x.h"

namespace z7x::test {
namespace {

// Gets the program to its end from the main menu: Esc leaves the menu, N declines the start-up
// file question.
const std::string kQuit = "--keys=Esc,N";

int lines_in(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(HostCli, VersionIsTheProjectVersion) {
    RunResult r = RunZ7x({"--version"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("z7x ", 0), 0u) << r.out;
    EXPECT_EQ(lines_in(r.out), 1) << r.out;
    EXPECT_TRUE(r.screens.empty());
}

TEST(HostCli, HelpListsTheHostOptionsAndRunsNothing) {
    Z7xRun run;
    RunResult r = run.run({"--help"});
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* option : {"--chip=", "--vram=", "--keys=", "--screens=", "--png=",
                               "--monitor-png=", "--trace=", "--state=", "--fault=", "--clock="})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    EXPECT_TRUE(r.screens.empty()) << "the program did not run";
    EXPECT_TRUE(r.err.empty()) << r.err;
}

TEST(HostCli, BadHostOptionsExitTwoAndRunNothing) {
    Z7xRun run;
    run.write_file("short.rom", std::string(1000, '\xFF'));
    run.write_file("bad.json", "{\"gc\": {\"0x13\": 999}}");
    run.write_file("broken.json", "{\"gc\": ");
    const std::string c = run.drive_c().string() + "/";
    // A FIFO without a writer would block an ordinary open for ever.
    const std::string fifo = (run.dir() / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> args;
        std::string named;  // standard error names this
    };
    const Case cases[] = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"--vram=3m"}, "--vram=3m"},
        {{"--chip=z7720", "MORE"}, "--chip=z7720"},
        {{"--fault=dac:256"}, "--fault=dac:256"},
        {{"--keys=Enter,Escape"}, "Escape"},
        {{"--keys-file=" + c + "missing.txt"}, "--keys-file="},
        {{"--rom=" + c + "missing.rom"}, "--rom="},
        {{"--rom=" + c + "short.rom"}, "1000 bytes"},
        {{"--drive-c=" + c + "nowhere", kQuit}, "--drive-c="},
        {{"--state=" + c + "bad.json", kQuit}, "bad.json"},
        {{"--state=" + c + "broken.json", kQuit}, "broken.json"},
        // Endless inputs are refused, not read whole.
        {{"--state=/dev/zero", kQuit}, "/dev/zero"},
        {{"--rom=/dev/zero"}, "--rom=/dev/zero"},
        {{"--keys-file=/dev/zero"}, "--keys-file=/dev/zero"},
        // A DOS program is a regular file: a FIFO or a device is refused without being read.
        {{"--dos-program=" + fifo, kQuit}, "not a regular file"},
        {{"--dos-program=/dev/zero", kQuit}, "not a regular file"},
        {{"--dos-program=/dev/null", kQuit}, "not a regular file"},
        {{"--dos-program=" + c, kQuit}, "is a folder"},
        // Each says why, in words.
        {{"--drive-c=" + c + "short.rom", kQuit}, "is not a folder"},
        {{"--rom=" + c + "missing.rom"}, "no such file"},
        {{"--rom=" + c}, "is a folder"},
        {{"--rom=/dev/zero"}, "more than 32768 bytes"},
        {{"--state=" + c + "broken.json", kQuit}, "line 1, column 8"},
        // Outside bytes are shown escaped, never sent to the terminal as they are.
        {{"--keys=Enter,\x1b[31mred"}, "'\\x1b[31mred'"},
        {{"--exe-path=C:\\Z7X.EXE\nECHO", kQuit}, "control character"},
    };
    for (const Case& k : cases) {
        RunResult r = run.run(k.args);
        EXPECT_EQ(r.status, 2) << k.args[0] << "\n" << r.err;
        EXPECT_NE(r.err.find(k.named), std::string::npos) << r.err;
        EXPECT_EQ(lines_in(r.err), 1) << r.err;
        EXPECT_TRUE(r.screens.empty()) << k.args[0] << ": nothing may run";
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
    }
    EXPECT_EQ(run.read_file("bad.json"), "{\"gc\": {\"0x13\": 999}}") << "a bad state file is kept";
}

TEST(HostCli, ProgramEndsWithStatusZeroAndAnEndRecord) {
    RunResult r = RunZ7x({kQuit});
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(r.screens.empty());
    EXPECT_EQ(r.last().kind, "end");
    EXPECT_EQ(r.screens.front().kind, "key");
    for (size_t i = 0; i < r.screens.size(); ++i) EXPECT_EQ(r.screens[i].index, int(i) + 1);
}

TEST(HostCli, KeyScriptRunningOutExitsThree) {
    for (const char* keys : {"--keys=", "--keys=Esc"}) {
        RunResult r = RunZ7x({keys});
        EXPECT_EQ(r.status, 3) << keys << "\n" << r.err;
        EXPECT_NE(r.err.find("key script ran out"), std::string::npos) << r.err;
        ASSERT_FALSE(r.screens.empty()) << keys;
        EXPECT_EQ(r.last().kind, "end") << "the end record is written all the same";
    }
}

TEST(HostCli, UnwritableOutputsExitFour) {
    Z7xRun run;
    run.write_file("plain-file", "x");
    const std::string c = run.drive_c().string() + "/";
    const std::string nowhere = run.dir().string() + "/no/such/folder/";
    for (const std::string& option :
         {"--screens=" + nowhere + "s.txt", "--trace=" + nowhere + "t.txt",
          "--png=" + c + "plain-file", "--monitor-png=" + c + "plain-file",
          "--state=" + nowhere + "state.json",
          // Opened, but every write fails.
          std::string("--screens=/dev/full"), std::string("--trace=/dev/full")}) {
        RunResult r = run.run({option, kQuit});
        EXPECT_EQ(r.status, 4) << option << "\n" << r.err;
        EXPECT_FALSE(r.err.empty()) << option;
        if (option.rfind("--state=", 0) == 0) {
            EXPECT_TRUE(r.screens.empty()) << "found before anything runs: " << r.err;
        }
    }
}

TEST(HostCli, ExePathIsTheProgramsOwnPath) {
    // The start-up file line starts with the program's DOS path (argv[0]).
    for (const auto& [args, path] :
         {std::pair<std::vector<std::string>, std::string>{{"--keys=Esc,Y"}, "C:\\Z7X.EXE"},
          {{"--exe-path=C:\\TOOLS\\Z7.EXE", "--keys=Esc,Y"}, "C:\\TOOLS\\Z7.EXE"}}) {
        Z7xRun run;
        run.write_file("AUTOEXEC.BAT", "PATH C:\\DOS\r\n");
        RunResult r = run.run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string bat = run.read_file("AUTOEXEC.BAT");
        EXPECT_EQ(bat.substr(0, path.size() + 1), path + " ") << bat;
    }
}

// --boot: the rate the refresh menu wrote into C:\AUTOEXEC.BAT is in force when the menus open,
// as on a PC switched off and on; without --boot the board starts at its power-on rates.
TEST(HostCli, BootBringsBackTheRateChosenEarlier) {
    Z7xRun run;
    run.write_file("AUTOEXEC.BAT", "PATH C:\\DOS\r\n");
    // Refresh Rate, 640x480, 72 Hz; out, and Y to keep it in the start-up file.
    RunResult chose = run.run({"--keys=Enter,Enter,Down,Enter,Esc,Esc,Esc,Y"});
    ASSERT_EQ(chose.status, 0) << chose.err;
    ASSERT_EQ(run.read_file("AUTOEXEC.BAT").rfind("C:\\Z7X.EXE 1,", 0), 0u)
        << run.read_file("AUTOEXEC.BAT");
    const std::string look = "--keys=Enter,Enter,Esc,Esc,Esc,N";  // the rate listing, then out
    for (const auto& [boot, marked] : {std::pair<bool, const char*>{false, "*60Hz"},
                                       std::pair<bool, const char*>{true, "*72Hz"}}) {
        std::vector<std::string> args = {look};
        if (boot) args.insert(args.begin(), "--boot");
        RunResult r = run.run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_GE(r.screens.size(), 3u);
        EXPECT_TRUE(r.screens[2].contains(marked)) << r.screens[2].dump();
    }
}

TEST(HostCli, ProgramArgumentsFollowTheHostOptions) {
    // "/?" reaches the program the same way after a lone "--" and without it.
    const std::string keys = "--keys=Esc,Esc,N";
    RunResult plain = RunZ7x({keys, "/?"});
    RunResult dashed = RunZ7x({keys, "--", "/?"});
    ASSERT_FALSE(plain.screens.empty()) << plain.err;
    ASSERT_EQ(plain.screens.size(), dashed.screens.size());
    for (size_t i = 0; i < plain.screens.size(); ++i)
        EXPECT_TRUE(plain.screens[i].same_picture(dashed.screens[i])) << dashed.screens[i].dump();
    EXPECT_EQ(plain.status, dashed.status);
    // After "--" a host option's spelling is the program's: no host help.
    RunResult help = RunZ7x({keys, "--", "--help"});
    EXPECT_EQ(help.out.find("HOST-OPTION"), std::string::npos) << help.out;
    EXPECT_FALSE(help.screens.empty()) << "the program ran";
}

TEST(HostCli, ScreenRecordOfTheMainMenu) {
    RunResult r = RunZ7x({kQuit});
    ASSERT_GE(r.screens.size(), 2u) << r.err;
    const Screen& menu = r.screens.front();
    EXPECT_EQ(menu.mode, 0x03u);
    EXPECT_EQ(menu.width(), 80);
    EXPECT_EQ(menu.height(), 25);
    ASSERT_EQ(menu.attrs.size(), 25u);
    for (const auto& row : menu.attrs) EXPECT_EQ(row.size(), 80u);
    EXPECT_FALSE(menu.graphics);
    EXPECT_EQ(menu.timing, "31.47kHz/70.09Hz") << "mode 03h: 400 lines at 70 Hz";
    EXPECT_EQ(menu.at(1, 1), U'╔') << menu.dump();
    EXPECT_TRUE(menu.contains("Refresh Rate")) << menu.dump();
}

TEST(HostCli, PicturesAtEveryKeyOnBothViews) {
    RunResult r = RunZ7x({kQuit}, {}, RunFlags{.png = true, .monitor_png = true});
    ASSERT_EQ(r.status, 0) << r.err;
    // One picture per key taken; the end has a screen record but no picture.
    ASSERT_EQ(r.pngs.size(), r.screens.size() - 1);
    ASSERT_EQ(r.monitor_pngs.size(), r.pngs.size());
    EXPECT_EQ(r.pngs[0].filename(), "0001.png");
    EXPECT_EQ(r.monitor_pngs[0].filename(), "0001.png");
    auto own = read_png(r.pngs[0]);
    auto monitor = read_png(r.monitor_pngs[0]);
    ASSERT_TRUE(own) << r.pngs[0];
    ASSERT_TRUE(monitor) << r.monitor_pngs[0];
    EXPECT_EQ(own->width, 720) << "mode 03h: 80 columns of 9 dots";
    EXPECT_EQ(own->height, 400);
    EXPECT_GT(monitor->width, own->width) << "the monitor view includes the border";
    EXPECT_GT(monitor->height, own->height);
}

}  // namespace
}  // namespace z7x::test

namespace z7x::test {
namespace {

TEST(HostCli, PicturesAtTimedPausesWithoutScreenRecords) {
    // The automatic test run waits out a pause after every mode and takes no key.
    RunResult r = RunZ7x({"--keys=", "AUTOTEST"}, {}, RunFlags{.png = true});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.screens.size(), 1u);
    EXPECT_EQ(r.last().kind, "end");
    ASSERT_GT(r.pngs.size(), 1u) << "one picture per timed pause";
    for (size_t i = 0; i < r.pngs.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%04zu.png", i + 1);
        EXPECT_EQ(r.pngs[i].filename(), name);
    }
    // The pictures show the modes' own sizes: not all the same.
    auto first = read_png(r.pngs.front());
    auto last = read_png(r.pngs.back());
    ASSERT_TRUE(first && last);
    EXPECT_NE(first->width * first->height, last->width * last->height);
}

}  // namespace
}  // namespace z7x::test

namespace z7x::test {
namespace {

TEST(HostCli, EndRecordShowsTheModeLeftInPlace) {
    struct Case {
        const char* mode;  // the MODE keyword's argument
        unsigned number;
        const char* graphics;  // the graphics line, or null for a text mode
        int cols, rows;
    };
    const Case cases[] = {
        {"101", 0x101, "(graphics 640x480, 8 bits)", 0, 0},
        {"13", 0x13, "(graphics 320x200, 8 bits)", 0, 0},
        {"1", 0x01, nullptr, 40, 25},
        {"3", 0x03, nullptr, 80, 25},
    };
    for (const Case& c : cases) {
        RunResult r = RunZ7x({"--keys=", "MODE", c.mode});
        ASSERT_EQ(r.status, 0) << c.mode << "\n" << r.err;
        ASSERT_EQ(r.screens.size(), 1u) << c.mode;
        const Screen& s = r.last();
        EXPECT_EQ(s.kind, "end");
        EXPECT_EQ(s.mode, c.number) << c.mode;
        if (c.graphics) {
            EXPECT_TRUE(s.graphics) << c.mode;
            EXPECT_EQ(s.graphics_line, c.graphics);
            EXPECT_TRUE(s.attrs.empty());
        } else {
            EXPECT_FALSE(s.graphics) << c.mode;
            EXPECT_EQ(s.width(), c.cols) << c.mode;
            EXPECT_EQ(s.height(), c.rows) << c.mode;
            EXPECT_EQ(s.attrs.size(), static_cast<size_t>(c.rows));
        }
    }
}

}  // namespace
}  // namespace z7x::test
