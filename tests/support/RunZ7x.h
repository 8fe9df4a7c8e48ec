// End-to-end runs of the built z7x binary, for tests.
//
// How to use it:
//
//     #include "tests/support/RunZ7x.h"
//     using namespace z7x::test;
//
//     TEST(Refresh, SetsTheRate) {
//         Z7xRun run;                                    // fresh temporary drive C: folder
//         run.write_file("Z77XX.INI", "...");            // optional: files on drive C:
//         RunResult r = run.run({"--keys=Enter,Down,Enter,Esc,Esc,N"});
//         ASSERT_EQ(r.status, 0) << r.err;
//         ASSERT_FALSE(r.screens.empty());
//         const Screen& s = r.screens.back();            // the "end" record
//         EXPECT_EQ(s.kind, "end");
//         EXPECT_EQ(s.mode, 0x03);
//         EXPECT_EQ(s.text(1), "...");                   // row 1, UTF-8, 1-based
//         EXPECT_EQ(s.attr(1, 1), 0x1f);                 // column 1, row 1
//         EXPECT_TRUE(s.find("72 Hz"));                  // 1-based column/row of a text
//         EXPECT_EQ(run.read_file("AUTOEXEC.BAT"), "...");
//     }
//
// For a one-off run: `RunResult r = RunZ7x({"--keys=Esc", "MORE"});` (files optional).
//
// Pictures: `RunFlags{.png = true}` fills r.pngs with the paths of 0001.png, ... in order;
// `read_png(r.pngs[0])->pixel(x, y)` is 0xRRGGBB. `s.timing` is the string as written;
// `s.hfreq_khz()`, `s.vfreq_hz()` and `s.interlaced()` are its figures; `s.caret` the cursor
// field ("13-14/16 on"), `s.caret_on()` whether it shows. `a.same_picture(b)` compares two
// records' mode, cursor, caret, text and attributes (for "the screen is back as it was").
//
// `run()` adds `--drive-c=<tmp>/c` (not with RunFlags::user_pc) and
// `--screens=<tmp>/screens.txt` in front of the given arguments unless they already name those
// options; every run has HOME=<tmp>/home and no XDG folders (RunFlags::env sets others); with
// RunFlags it also adds `--trace`,
// `--png`, `--monitor-png` and `--state` into the temporary folder and reads them back. Your
// own arguments follow, so DOS arguments (the first word without `--`) work as usual. Standard
// input is /dev/null; a run that takes longer than the timeout is killed (status -1, `timed_out`).
//
// Set the environment variable Z7X_KEEP_RUNS=1 to keep the temporary folders for inspection
// (their paths are printed on standard error).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace z7x::test {

// One record of the screen record file (--screens).
struct Screen {
    int index = 0;              // N, from 1
    std::string kind;           // "key", "getch" or "end"
    unsigned mode = 0;          // video mode number (0x03, 0x101)
    int cursor_col = 0;         // 1-based
    int cursor_row = 0;         // 1-based
    std::string timing;         // as written, e.g. "31.47kHz/59.94Hz" (an "i" ends interlaced ones)
    std::string caret;          // as written after "caret=": "13-14/16 on"; "off" in graphics
    bool graphics = false;      // a graphics mode: no rows, see graphics_line
    std::string graphics_line;  // "(graphics 640x480, 8 bits)"
    std::vector<std::u32string> rows;         // the text page, one string per row
    std::vector<std::vector<uint8_t>> attrs;  // the attribute bytes, one vector per row

    int width() const { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
    int height() const { return static_cast<int>(rows.size()); }
    // Row `row` (1-based) as UTF-8; empty when out of range.
    std::string text(int row) const;
    // The characters from `col` (1-based) on row `row`, `len` of them (all to the end if -1).
    std::string text(int col, int row, int len) const;
    // The character at `col`, `row` (1-based); 0 when out of range.
    char32_t at(int col, int row) const;
    // The attribute byte at `col`, `row` (1-based); 0 when out of range.
    uint8_t attr(int col, int row) const;
    // Where `needle` (UTF-8) first appears, as 1-based {column, row}; nullopt when nowhere.
    std::optional<std::pair<int, int>> find(std::string_view needle) const;
    bool contains(std::string_view needle) const { return find(needle).has_value(); }
    // The text page and attributes as the record file has them, for failure messages.
    std::string dump() const;
    // The figures of `timing`: horizontal kHz, vertical Hz (the field rate when interlaced).
    double hfreq_khz() const;
    double vfreq_hz() const;
    bool interlaced() const;
    // Whether the text cursor shows (the caret field ends in "on").
    bool caret_on() const;
    // Same picture: mode, cursor, caret, rows and attributes (not index, kind or timing).
    bool same_picture(const Screen& other) const;
};

// Parses the contents of a screen record file. Malformed input gives the records up to it.
std::vector<Screen> parse_screens(std::string_view file_text);

// An RGB picture read from a PNG file (8 bits per channel).
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes per pixel, row by row
    // 0xRRGGBB of pixel (x, y), 0-based; 0 when out of range.
    uint32_t pixel(int x, int y) const;
};
// Reads a PNG file; nullopt when it cannot be read.
std::optional<Picture> read_png(const std::filesystem::path& file);

struct RunFlags {
    bool screens = true;       // --screens=<tmp>/screens.txt
    bool trace = false;        // --trace=<tmp>/trace.txt
    bool png = false;          // --png=<tmp>/png
    bool monitor_png = false;  // --monitor-png=<tmp>/monitor
    bool state = false;        // --state=<tmp>/state.json (see Z7xRun::write_state)
    // No --drive-c of its own: the run is the per-user PC's, below <tmp>/home (Z7xRun::home).
    bool user_pc = false;
    // Environment variables for the run, after HOME=<tmp>/home without XDG_DATA_HOME and
    // XDG_STATE_HOME, which every run has so that none reaches the real home folder; an empty
    // value unsets the variable.
    std::vector<std::pair<std::string, std::string>> env = {};
    int timeout_seconds = 120;
};

struct RunResult {
    int status = -1;  // the exit status; -1 when killed by a signal or timed out
    bool timed_out = false;
    std::string out, err;                     // standard output and standard error
    std::vector<Screen> screens;              // the screen record (empty without RunFlags::screens)
    std::vector<std::string> trace;           // trace lines (RunFlags::trace)
    std::vector<std::filesystem::path> pngs;  // RunFlags::png, in order
    std::vector<std::filesystem::path> monitor_pngs;  // RunFlags::monitor_png, in order
    std::string state;  // the state file after the run (RunFlags::state)
    // RunZ7x() keeps its temporary folder here while the result lives, so that the picture
    // paths stay valid; a Z7xRun's own runs leave it empty.
    std::shared_ptr<const class Z7xRun> folder;

    // The last record (the "end" one of a normal run); an empty Screen when there is none.
    const Screen& last() const;
};

class Z7xRun {
  public:
    Z7xRun();   // makes a fresh temporary folder with an empty drive C: in it
    ~Z7xRun();  // removes it (unless Z7X_KEEP_RUNS is set)
    Z7xRun(const Z7xRun&) = delete;
    Z7xRun& operator=(const Z7xRun&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path drive_c() const { return dir_ / "c"; }
    std::filesystem::path state_file() const { return dir_ / "state.json"; }
    // The HOME of every run, and the per-user PC's drive C: and state below it.
    std::filesystem::path home() const { return dir_ / "home"; }
    std::filesystem::path user_drive_c() const { return home() / ".local/share/z7x/drive_c"; }
    std::filesystem::path user_state_file() const { return home() / ".local/state/z7x/state.json"; }

    // Files on drive C: (name relative to the drive's folder; bytes written as given).
    void write_file(const std::string& name, std::string_view content) const;
    std::string read_file(const std::string& name) const;  // empty when missing
    bool has_file(const std::string& name) const;
    // The state file that --state loads on the next run with RunFlags::state.
    void write_state(std::string_view json) const;

    // With the environment variable Z7X_DOS_PROGRAM naming a DOS executable (the test suite's
    // second pass sets it to the freshly built Z7X.EXE), a run is made twice from the same
    // drive C: and state file: with the built-in program, then with --dos-program=that file.
    // Any difference in exit status, output, screen record, trace (but for the executable's
    // start-up calls), pictures, state file or drive C: is a test failure; the result is the
    // executable's (its trace without the start-up calls). Runs with --dos-program or a heap fault
    // are made once.
    RunResult run(const std::vector<std::string>& args, const RunFlags& flags = {}) const;

  private:
    RunResult run_once(const std::vector<std::string>& args, const RunFlags& flags,
                       const std::string& dos_program) const;
    std::filesystem::path dir_;
};

// The DOS executable that every run is checked against (Z7X_DOS_PROGRAM), or null.
const char* dual_run_program();

// One run in a fresh folder, with these files on drive C:.
RunResult RunZ7x(const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& files = {}, const RunFlags& flags = {});

// Helpers for tests: the UTF-8 form of a code point string and back.
std::string to_utf8(std::u32string_view text);
std::u32string from_utf8(std::string_view text);
// The whole contents of a host file; empty when it cannot be read.
std::string slurp(const std::filesystem::path& file);

}  // namespace z7x::test
