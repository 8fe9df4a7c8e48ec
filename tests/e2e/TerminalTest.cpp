// z7x in a real terminal: driven in a tmux pane as a person would use it, and compared with
// the screen record of the same keys run headless.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/RunZ7x.h"

namespace fs = std::filesystem;
using namespace z7x::test;

namespace {

std::string shell_quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string run_command(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

bool have_tmux() {
    return system("command -v tmux >/dev/null 2>&1") == 0;
}

// One tmux server of its own, with one pane running z7x.
class Pane {
  public:
    Pane(int cols, int rows, const std::vector<std::string>& args) {
        socket_ = "z7x-test-" + std::to_string(getpid()) + "-" + std::to_string(counter_++);
        dir_ = fs::temp_directory_path() / socket_;
        fs::create_directories(dir_ / "c");
        std::string z7x =
            std::string(Z7X_BINARY) + " --drive-c=" + shell_quote((dir_ / "c").string());
        for (const auto& a : args) z7x += " " + shell_quote(a);
        // After z7x ends, print its status and whether the terminal echoes again.
        std::string script =
            z7x + "; echo EXIT=$?; stty -a | grep -q ' echo ' && echo ECHO=on; sleep 60";
        tmux("-f /dev/null new-session -d -x " + std::to_string(cols) + " -y " +
             std::to_string(rows) + " " + shell_quote("TERM=xterm-256color " + script));
        tmux("set-option -g status off");
    }
    ~Pane() {
        tmux("kill-server");
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::string tmux(const std::string& command) const {
        return run_command("tmux -L " + socket_ + " " + command + " 2>/dev/null");
    }
    void keys(const std::string& names) const { tmux("send-keys " + names); }
    std::string capture(bool escapes = false) const {
        return tmux(std::string("capture-pane -p") + (escapes ? " -e" : "") + " -t 0");
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::istringstream in(capture());
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    // Waits until the pane shows `text`.
    bool wait_for(const std::string& text, int ms = 10000) const {
        for (int waited = 0; waited < ms; waited += 50) {
            if (capture().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Waits until the pane stops changing.
    std::string settle() const {
        std::string last = capture();
        for (int i = 0; i < 100; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::string now = capture();
            if (now == last) return now;
            last = now;
        }
        return last;
    }
    void resize(int cols, int rows) const {
        tmux("resize-window -t 0 -x " + std::to_string(cols) + " -y " + std::to_string(rows));
    }

  private:
    static inline int counter_ = 0;
    std::string socket_;
    fs::path dir_;
};

std::string trim_right(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The screen record text row with trailing blanks dropped, as tmux prints it.
std::string record_row(const Screen& s, int row) {
    return trim_right(s.text(row));
}

#define REQUIRE_TMUX() \
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed"

}  // namespace

// The menus walked with arrow keys, Enter and Esc look in the terminal exactly as the screen
// record says, frame for frame: characters on every row of the page, and the highlight bar.
TEST(Terminal, MenuWalkMatchesTheScreenRecord) {
    REQUIRE_TMUX();
    RunResult headless = RunZ7x({"--keys=Down,Up,Enter,Down,Esc,Esc,N"});
    ASSERT_GE(headless.screens.size(), 6u) << headless.err;

    Pane pane(80, 25, {});
    ASSERT_TRUE(pane.wait_for("Refresh Rate"));
    const char* steps[] = {"Down", "Up", "Enter", "Down", "Escape"};
    for (size_t i = 0; i < 6; ++i) {
        std::vector<std::string> lines;
        std::string shown = pane.settle();
        std::istringstream in(shown);
        for (std::string line; std::getline(in, line);) lines.push_back(trim_right(line));
        const Screen& expected = headless.screens[i];
        for (int row = 1; row <= 25; ++row) {
            std::string got = row - 1 < static_cast<int>(lines.size()) ? lines[row - 1] : "";
            EXPECT_EQ(got, record_row(expected, row)) << "step " << i << " row " << row;
        }
        if (i < 5) pane.keys(steps[i]);
    }
}

TEST(Terminal, HighlightBarIsDrawnInTheHighlightColours) {
    REQUIRE_TMUX();
    Pane pane(80, 25, {});
    ASSERT_TRUE(pane.wait_for("Refresh Rate"));
    pane.settle();
    std::vector<std::string> rows;
    std::istringstream in(pane.capture(true));
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    ASSERT_GE(rows.size(), 13u);
    // Row 12 holds the current item: its bar is light grey (attribute 0x2E | 0x78 = 0x7E),
    // which an xterm-256color terminal shows as colour 248; the next item is not highlighted.
    EXPECT_NE(rows[11].find("48;5;248"), std::string::npos) << rows[11];
    EXPECT_EQ(rows[12].find("48;5;248"), std::string::npos) << rows[12];
}

TEST(Terminal, LargerTerminalShowsThePageInTheTopLeftCorner) {
    REQUIRE_TMUX();
    RunResult headless = RunZ7x({"--keys=Esc,N"});
    ASSERT_FALSE(headless.screens.empty()) << headless.err;
    Pane pane(100, 30, {});
    ASSERT_TRUE(pane.wait_for("Refresh Rate"));
    pane.settle();
    auto lines = pane.lines();
    ASSERT_GE(lines.size(), 25u);
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(trim_right(lines[row - 1]), record_row(headless.screens[0], row))
            << "row " << row;
    for (size_t row = 25; row < lines.size(); ++row) EXPECT_EQ(trim_right(lines[row]), "");
}

TEST(Terminal, SmallTerminalAsksForALargerOneUntilResized) {
    REQUIRE_TMUX();
    Pane pane(60, 20, {});
    ASSERT_TRUE(pane.wait_for("Please make it larger"));
    EXPECT_EQ(pane.capture().find("Refresh Rate"), std::string::npos);
    pane.resize(80, 25);
    EXPECT_TRUE(pane.wait_for("Refresh Rate"));
    pane.resize(60, 20);
    EXPECT_TRUE(pane.wait_for("Please make it larger"));
}

TEST(Terminal, CtrlCEndsTheRunAndRestoresTheTerminal) {
    REQUIRE_TMUX();
    Pane pane(80, 25, {});
    ASSERT_TRUE(pane.wait_for("Refresh Rate"));
    pane.keys("C-c");
    ASSERT_TRUE(pane.wait_for("EXIT=130"));
    EXPECT_TRUE(pane.wait_for("ECHO=on"));
}

TEST(Terminal, NormalEndRestoresTheTerminal) {
    REQUIRE_TMUX();
    Pane pane(80, 25, {"/NA"});
    ASSERT_TRUE(pane.wait_for("Refresh Rate"));
    pane.keys("Escape");
    ASSERT_TRUE(pane.wait_for("EXIT=0"));
    EXPECT_TRUE(pane.wait_for("ECHO=on"));
}
