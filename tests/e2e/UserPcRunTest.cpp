// The per-user PC through the binary: without --drive-c and --state, z7x runs the user's own PC
// below HOME (or the XDG folders), which boots and keeps its board between runs; either option
// alone implies nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/RunZ7x.h"

namespace fs = std::filesystem;
using namespace z7x::test;

namespace {

std::string shipped_profile() {
    return slurp(std::string(Z7X_SOURCE_DIR) + "/data/z77xx.ini");
}

size_t lines(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

void spit(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

TEST(UserPc, FirstRunMakesThePcAndTheNextBootsItAndKeepsTheBoard) {
    Z7xRun run;
    RunResult first = run.run({"--keys=Esc,N"}, {.user_pc = true});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(slurp(run.user_drive_c() / "AUTOEXEC.BAT"),
              "@ECHO OFF\r\nPROMPT $P$G\r\nPATH C:\\DOS;C:\\\r\n");
    EXPECT_EQ(slurp(run.user_drive_c() / "Z77XX.INI"), shipped_profile());
    EXPECT_NE(slurp(run.user_state_file()).find("\"crtc\""), std::string::npos);
    EXPECT_TRUE(fs::is_empty(run.drive_c())) << "the current folder is not drive C:";

    // The next run boots: the program line of its start-up file runs first (MORE: with the
    // Multi Test item), then the program's own run (without it).
    spit(run.user_drive_c() / "AUTOEXEC.BAT", "C:\\Z7X.EXE MORE\r\n");
    RunResult second = run.run({"--keys=Esc,N,Esc,N"}, {.user_pc = true});
    ASSERT_EQ(second.status, 0) << second.err;
    ASSERT_GE(second.screens.size(), 3u);
    EXPECT_TRUE(second.screens[0].contains("Multi Test")) << second.screens[0].dump();
    EXPECT_FALSE(second.screens[2].contains("Multi Test")) << second.screens[2].dump();
}

TEST(UserPc, EitherOptionAloneImpliesNothing) {
    struct Case {
        std::vector<std::string> args;
        bool state_in_tmp;  // --state: written there; drive C: is the current folder
    };
    const Case cases[] = {
        {{"--keys=Esc,N"}, false},  // with RunZ7x's --drive-c
        {{"--state=state.json", "--drive-c=.", "--keys=Esc,N"}, true},
    };
    for (const Case& c : cases) {
        Z7xRun run;
        // A start-up file that would show in the records, were the PC booted.
        run.write_file("AUTOEXEC.BAT", "C:\\Z7X.EXE MORE\r\n");
        RunResult r = run.run(c.args, {});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_FALSE(r.last().contains("Multi Test"));
        EXPECT_EQ(r.screens.size(), 3u) << "no boot run: Esc, N and the end";
        EXPECT_FALSE(fs::exists(run.home())) << c.args[0];
    }
    // --state alone: drive C: is the current folder, nothing boots.
    Z7xRun run;
    spit(run.dir() / "AUTOEXEC.BAT", "C:\\Z7X.EXE MORE\r\n");
    RunResult r = run.run({"--state=state.json", "--keys=Esc,Y"}, {.user_pc = true});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(r.screens[0].contains("Multi Test")) << "no boot run";
    EXPECT_TRUE(fs::exists(run.dir() / "state.json"));
    EXPECT_TRUE(fs::exists(run.dir() / "AUTOEXEC.Z10")) << "the editor kept the old file here";
    EXPECT_FALSE(fs::exists(run.home()));
}

TEST(UserPc, AnEarlierShippedProfileOnItsDriveIsUpgradedAndAnEditedOneKept) {
    std::string first = shipped_profile();
    for (size_t at; (at = first.find("7F00008098E3FF0315")) != std::string::npos;)
        first.replace(at, 18, "7F80008098E3FF0215");
    const std::pair<std::string, std::string> cases[] = {
        {first, shipped_profile()},
        {first + "; my own\n", first + "; my own\n"},
    };
    for (const auto& [before, after] : cases) {
        Z7xRun run;
        spit(run.user_drive_c() / "Z77XX.INI", before);
        RunResult r = run.run({"--keys=Esc,N"}, {.user_pc = true});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(slurp(run.user_drive_c() / "Z77XX.INI"), after) << r.err;
        EXPECT_EQ(lines(r.err), before == after ? 0u : 1u) << r.err;
        // A drive that is there is the user's: nothing else is added to it.
        EXPECT_FALSE(fs::exists(run.user_drive_c() / "AUTOEXEC.BAT"));
    }
}

TEST(UserPc, WithoutAPlaceForItOneLineAndStatusFour) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> env;
        const char* said;
    };
    const Case cases[] = {
        {{{"HOME", ""}}, "HOME"},
        {{{"HOME", "relative"}}, "HOME"},
        // A file where the folders should be.
        {{{"XDG_DATA_HOME", "/dev/null/data"}}, "/dev/null"},
        {{{"XDG_STATE_HOME", "/dev/null/state"}}, "/dev/null"},
    };
    for (const Case& c : cases) {
        Z7xRun run;
        RunResult r = run.run({"--keys=Esc,N"}, {.user_pc = true, .env = c.env});
        EXPECT_EQ(r.status, 4) << c.env[0].first << "=" << c.env[0].second;
        EXPECT_EQ(lines(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_TRUE(r.screens.empty()) << "nothing ran";
    }
}

TEST(UserPc, ARelativeXdgFolderIsIgnoredAndSaidSo) {
    Z7xRun run;
    RunResult r = run.run({"--keys=Esc,N"}, {.user_pc = true, .env = {{"XDG_DATA_HOME", "data"}}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find("XDG_DATA_HOME"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(run.user_drive_c() / "AUTOEXEC.BAT"));
    EXPECT_FALSE(fs::exists(run.dir() / "data"));
}

}  // namespace
