// z7x in a real terminal: driven in a tmux pane as a person would use it, and compared with
// the screen record of the same keys run headless.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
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
    // `env` is put before z7x on its command line (TERM, LANG, COLORTERM).
    Pane(int cols, int rows, const std::vector<std::string>& args,
         const std::string& env = "TERM=xterm-256color") {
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
             std::to_string(rows) + " " + shell_quote("env " + env + " " + script));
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
    // The pane's rows; with `escapes`, each with the escape sequences of its colours.
    std::vector<std::string> lines(bool escapes = false) const {
        std::vector<std::string> out;
        std::istringstream in(capture(escapes));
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

    const fs::path& dir() const { return dir_; }
    // The process id of z7x (the child of the pane's shell); 0 when there is none.
    int z7x_pid() const {
        std::string shell = tmux("display-message -p -t 0 '#{pane_pid}'");
        while (!shell.empty() && (shell.back() == '\n' || shell.back() == ' ')) shell.pop_back();
        std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
        int pid = 0;
        children >> pid;
        return pid;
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
    const std::vector<std::string> rows = pane.lines(true);
    ASSERT_GE(rows.size(), 13u);
    // Row 12 holds the current item: its bar is light grey (attribute 0x2E | 0x78 = 0x7E),
    // which an xterm-256color terminal shows as colour 248; the next item is not highlighted.
    EXPECT_NE(rows[11].find("48;5;248"), std::string::npos) << rows[11];
    EXPECT_EQ(rows[12].find("48;5;248"), std::string::npos) << rows[12];
}

// A larger terminal shows the page in its middle, with a status line naming the mode and the
// timing at the bottom.
TEST(Terminal, LargerTerminalCentresThePageAndShowsTheTiming) {
    REQUIRE_TMUX();
    RunResult headless = RunZ7x({"--keys=Esc,N"});
    ASSERT_FALSE(headless.screens.empty()) << headless.err;
    Pane pane(100, 30, {});
    ASSERT_TRUE(pane.wait_for("Refresh Rate"));
    pane.settle();
    auto lines = pane.lines();
    ASSERT_EQ(lines.size(), 30u);
    // 100 - 80 columns and 29 - 25 rows to spare: 10 columns and 2 rows on each side.
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(trim_right(lines[row + 1]),
                  std::string(10, ' ') + record_row(headless.screens[0], row))
            << "row " << row;
    EXPECT_EQ(trim_right(lines[29]), "03h text 80x25, 31.47 kHz / 70.09 Hz");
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

// The 80 x 24 terminal window, one row short of the page: each screen of the menus is the page
// with one row that holds nothing left out (the desktop between windows), or, where every row
// holds something, its first 24 rows with a mark at the end of the last one for the row below.
TEST(Terminal, EightyByTwentyFourShowsEveryMenuWindowAndMessage) {
    REQUIRE_TMUX();
    // Refresh Rate and its 640x480 menu; Mode Test's Graphic Mode Test (as high as the page);
    // About; the closing question, Y, and the start-up file editor's message at the end.
    const std::vector<std::string> keys = {"Enter", "Enter", "Esc", "Esc", "Down", "Enter",
                                           "Down",  "Enter", "Esc", "Esc", "Down", "Down",
                                           "Down",  "Enter", "Esc", "Esc", "Y"};
    enum Shown { Whole, Marked };
    // What each screen holds before its key, as the headless run records it.
    const Shown expected[] = {Whole, Whole, Whole, Whole, Whole, Whole, Whole, Whole, Marked,
                              Whole, Whole, Whole, Whole, Whole, Whole, Whole, Whole};
    std::string script = "--keys=";
    for (const std::string& k : keys) script += k + ",";
    script.pop_back();
    RunResult headless = RunZ7x({script});
    ASSERT_EQ(headless.status, 0) << headless.err;
    ASSERT_GE(headless.screens.size(), keys.size());

    Pane pane(80, 24, {});
    ASSERT_TRUE(pane.wait_for("Refresh Rate"));
    for (size_t i = 0; i < keys.size(); ++i) {
        std::vector<std::string> lines;
        std::istringstream in(pane.settle());
        for (std::string line; std::getline(in, line);) lines.push_back(trim_right(line));
        ASSERT_EQ(lines.size(), 24u) << "step " << i;
        const Screen& page = headless.screens[i];
        std::vector<std::string> rows;
        for (int row = 1; row <= 25; ++row) rows.push_back(record_row(page, row));
        if (expected[i] == Whole) {
            // The pane's rows are the page's, in order, but for one row of a single glyph.
            size_t left_out = 0;
            while (left_out < 24 && lines[left_out] == rows[left_out]) ++left_out;
            EXPECT_TRUE(std::equal(lines.begin() + static_cast<long>(left_out), lines.end(),
                                   rows.begin() + static_cast<long>(left_out) + 1))
                << "step " << i << "\n"
                << pane.capture();
            const std::u32string& gone = page.rows[left_out];
            EXPECT_EQ(gone.find_first_not_of(gone[0]), std::u32string::npos)
                << "step " << i << ": row " << left_out + 1 << " left out";
        } else {
            for (size_t row = 0; row < 23; ++row)
                EXPECT_EQ(lines[row], rows[row]) << "step " << i << " row " << row + 1;
            // The key-help line, its frame's last cell the mark.
            const std::string help = rows[23];
            EXPECT_EQ(lines[23], help.substr(0, help.size() - std::string("║").size()) + "▼")
                << "step " << i;
        }
        pane.keys(keys[i] == "Esc" ? "Escape" : keys[i]);
    }
    ASSERT_TRUE(pane.wait_for("EXIT=0"));
    EXPECT_EQ(trim_right(pane.lines()[0]), "Open autoexec.z10 error!");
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

// Terminals that cannot show the screens say so in one line and end with status 2; a terminal
// without colours shows them with reverse video for the highlight bar.
struct TermCase {
    const char* env;
    const char* shows;  // on the pane; for an unusable terminal, in its one-line message
    bool usable;
};

class TerminalTypes : public ::testing::TestWithParam<TermCase> {};

TEST_P(TerminalTypes, ShowTheScreensOrSayWhyNot) {
    REQUIRE_TMUX();
    const TermCase& c = GetParam();
    Pane pane(80, 25, {"/NA"}, c.env);
    ASSERT_TRUE(pane.wait_for(c.shows)) << pane.capture();
    if (!c.usable) {
        EXPECT_TRUE(pane.wait_for("EXIT=2")) << pane.capture();
        EXPECT_TRUE(pane.wait_for("ECHO=on"));
        return;
    }
    pane.settle();
    const std::vector<std::string> rows = pane.lines(true);
    ASSERT_GE(rows.size(), 13u);
    EXPECT_NE(rows[11].find("\033[7m"), std::string::npos) << rows[11];  // the highlight bar
    EXPECT_EQ(rows[11].find("48;"), std::string::npos) << rows[11];      // and no colour
    pane.keys("Escape");
    EXPECT_TRUE(pane.wait_for("EXIT=0"));
}

INSTANTIATE_TEST_SUITE_P(Terminal, TerminalTypes,
                         ::testing::Values(TermCase{"TERM=vt100", "Refresh Rate", true},
                                           TermCase{"TERM=dumb", "cannot move its cursor", false},
                                           TermCase{"TERM=no-such-terminal",
                                                    "TERM=no-such-terminal is unknown", false},
                                           TermCase{"TERM=", "TERM is not set", false},
                                           TermCase{"-u TERM", "TERM is not set", false}));

// Without UTF-8 the frames come from the terminal's line-drawing set and the shading is still
// there: no row of the main menu is blank.
TEST(Terminal, FramesShowWithoutUtf8) {
    REQUIRE_TMUX();
    Pane pane(80, 25, {"/NA"}, "TERM=xterm-256color LANG=C LC_ALL=C");
    ASSERT_TRUE(pane.wait_for("Refresh Rate"));
    auto lines = pane.lines();
    ASSERT_EQ(lines.size(), 25u);
    for (size_t row = 0; row < lines.size(); ++row)
        EXPECT_NE(trim_right(lines[row]), "") << "row " << row + 1;
    // Line-drawing characters, not question marks: tmux keeps them as the VT100 letters.
    EXPECT_EQ(lines[0].find('?'), std::string::npos) << lines[0];
    EXPECT_EQ(lines[4].find('?'), std::string::npos) << lines[4];
}

// The colours a terminal is sent: eight colours with bold for the bright ones, or the DAC's own
// colours when COLORTERM says the terminal takes them.
struct ColourCase {
    const char* env;
    int row;             // 1-based row of the main menu
    const char* wanted;  // in the row's escapes
    const char* unwanted;
};

class TerminalColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(TerminalColours, UseWhatTheTerminalHas) {
    REQUIRE_TMUX();
    const ColourCase& c = GetParam();
    Pane pane(80, 25, {"/NA"}, c.env);
    ASSERT_TRUE(pane.wait_for("Refresh Rate"));
    pane.settle();
    const std::vector<std::string> rows = pane.lines(true);
    ASSERT_GE(rows.size(), static_cast<size_t>(c.row));
    const std::string& row = rows[c.row - 1];
    EXPECT_NE(row.find(c.wanted), std::string::npos) << row;
    EXPECT_EQ(row.find(c.unwanted), std::string::npos) << row;
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, TerminalColours,
    ::testing::Values(
        // Row 1: bright white (bold white) frame on blue; no bright colour numbers (90-97).
        ColourCase{"TERM=screen", 1, "\033[1m\033[37m\033[44m", "\033[97m"},
        // Row 12: the highlight bar's light grey straight from the DAC.
        ColourCase{"TERM=xterm-256color COLORTERM=truecolor", 12, "48;2;170;170;170", "48;5;"}));

// Ctrl+C ends an automatic run at once, not at its next key wait.
TEST(Terminal, CtrlCEndsAnAutomaticRunAtOnce) {
    REQUIRE_TMUX();
    Pane pane(100, 40, {"CHARTEST", "DELAY", "5"});
    ASSERT_TRUE(pane.wait_for("M o d e   0 h"));  // 40 columns, two cells each
    pane.keys("C-c");
    EXPECT_TRUE(pane.wait_for("EXIT=130", 1000)) << pane.capture();
    EXPECT_TRUE(pane.wait_for("ECHO=on"));
}

// A timed pause on the real clock sleeps: z7x uses almost no processor time while it waits.
TEST(Terminal, TimedPauseSleeps) {
    REQUIRE_TMUX();
    Pane pane(100, 40, {"CHARTEST", "DELAY", "5"});
    ASSERT_TRUE(pane.wait_for("M o d e   0 h"));  // 40 columns, two cells each
    const int pid = pane.z7x_pid();
    ASSERT_GT(pid, 0);
    auto cpu_seconds = [pid] {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14) utime = std::stol(field);
            if (i == 15) stime = std::stol(field);
        }
        return static_cast<double>(utime + stime) / sysconf(_SC_CLK_TCK);
    };
    const double before = cpu_seconds();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double used = cpu_seconds() - before;
    EXPECT_LT(used, 0.1) << "processor time in 2 s of a 5-second pause";
    pane.keys("C-c");
    EXPECT_TRUE(pane.wait_for("EXIT=130"));
}

// The menus' wait for a key blocks: z7x does not wake up while nobody types (a wait that polled
// the keyboard would wake some ten times a second).
TEST(Terminal, MenuWaitDoesNotWakeUp) {
    REQUIRE_TMUX();
    Pane pane(80, 25, {});
    ASSERT_TRUE(pane.wait_for("About Z7x"));
    pane.settle();
    const int pid = pane.z7x_pid();
    ASSERT_GT(pid, 0);
    auto wake_ups = [pid] {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        long n = 0;
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) n = std::stol(line.substr(24));
        return n;
    };
    const long before = wake_ups();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_LE(wake_ups() - before, 1) << "times z7x woke in 2 s of a menu's wait for a key";
    pane.keys("C-c");
    EXPECT_TRUE(pane.wait_for("EXIT=130"));
}

// In a CENTER run the arrow keys move the picture in the terminal as they move it on the monitor.
TEST(Terminal, CentringMovesThePicture) {
    REQUIRE_TMUX();
    Pane pane(100, 30, {"CENTER"});
    ASSERT_TRUE(pane.wait_for("Refresh Rate"));
    // Mode Test, Text Mode Test, mode 03h.
    for (const char* k : {"Down", "Enter", "Enter", "Down", "Down", "Down", "Enter"}) {
        pane.keys(k);
        pane.settle();
    }
    // Column and row of the test's title on the pane; -1, -1 when it is not there.
    auto title_at = [&pane] {
        const auto lines = pane.lines();
        for (size_t row = 0; row < lines.size(); ++row)
            if (size_t at = lines[row].find("Mode 03h"); at != std::string::npos)
                return std::pair<int, int>(static_cast<int>(at), static_cast<int>(row));
        return std::pair<int, int>(-1, -1);
    };
    ASSERT_TRUE(pane.wait_for("Mode 03h"));
    const auto [x, y] = title_at();
    ASSERT_GE(x, 0);
    for (int i = 0; i < 3; ++i) pane.keys("Right");
    pane.settle();
    EXPECT_EQ(title_at(), std::make_pair(x + 3, y));
    // Sixteen scan lines make one text row.
    for (int i = 0; i < 16; ++i) pane.keys("Down");
    pane.settle();
    EXPECT_EQ(title_at(), std::make_pair(x + 3, y + 1));
    EXPECT_NE(pane.capture().find("03h text 80x25"), std::string::npos);
}

// What the program prints as it ends stays on the terminal, as at the DOS prompt.
TEST(Terminal, ConsoleLinesStayAfterTheEnd) {
    REQUIRE_TMUX();
    Pane pane(80, 25, {});
    ASSERT_TRUE(pane.wait_for("Refresh Rate"));
    pane.keys("Escape");
    pane.settle();
    pane.keys("Y");  // no C:\AUTOEXEC.BAT to change: the editor says so
    ASSERT_TRUE(pane.wait_for("EXIT=0"));
    auto lines = pane.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(trim_right(lines[0]), "Open autoexec.z10 error!");
    EXPECT_EQ(trim_right(lines[1]), "EXIT=0");
}

// A PC that keeps its settings: a rate chosen and kept in C:\AUTOEXEC.BAT in one run is in force
// in the next run with --boot, as after switching the PC off and on.
TEST(Terminal, BootBringsBackARateChosenEarlier) {
    REQUIRE_TMUX();
    const fs::path drive = fs::temp_directory_path() / ("z7x-boot-" + std::to_string(getpid()));
    fs::create_directories(drive);
    std::ofstream(drive / "AUTOEXEC.BAT") << "PATH C:\\DOS\r\n";
    const std::string on_drive = "--drive-c=" + drive.string();
    {
        Pane pane(80, 25, {on_drive});
        ASSERT_TRUE(pane.wait_for("Refresh Rate"));
        // Refresh Rate, 640x480, 72 Hz; back out and keep it (Y).
        for (const char* k : {"Enter", "Enter", "Down", "Enter", "Escape", "Escape", "Escape"}) {
            pane.keys(k);
            pane.settle();
        }
        pane.keys("Y");
        ASSERT_TRUE(pane.wait_for("EXIT=0"));
    }
    Pane pane(80, 25, {on_drive, "--boot"});
    ASSERT_TRUE(pane.wait_for("Refresh Rate"));
    for (const char* k : {"Enter", "Enter"}) {
        pane.keys(k);
        pane.settle();
    }
    EXPECT_TRUE(pane.wait_for("*72Hz")) << pane.capture();
    std::error_code ec;
    fs::remove_all(drive, ec);
}
