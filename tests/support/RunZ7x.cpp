// End-to-end runs of the built z7x binary: a temporary drive C:, the process, its outputs.
#include "tests/support/RunZ7x.h"

#include "frontend/Cp437.h"

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#ifndef Z7X_BINARY
#error "Z7X_BINARY must name the z7x binary"
#endif

namespace fs = std::filesystem;

namespace z7x::test {

// ---- UTF-8 ---------------------------------------------------------------------------------

std::string to_utf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) append_utf8(out, c);
    return out;
}

std::u32string from_utf8(std::string_view text) {
    std::u32string out;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= text.size()) {
            out += U'\uFFFD';  // a stray byte stands for itself as a replacement character
            ++i;
            continue;
        }
        char32_t c = extra == 0 ? b : (b & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out += c;
        i += extra + 1;
    }
    return out;
}

std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// ---- Screen ----------------------------------------------------------------------------------

std::string Screen::text(int row) const {
    if (row < 1 || row > height()) return {};
    return to_utf8(rows[row - 1]);
}

std::string Screen::text(int col, int row, int len) const {
    if (row < 1 || row > height() || col < 1) return {};
    const std::u32string& r = rows[row - 1];
    if (static_cast<size_t>(col - 1) >= r.size()) return {};
    return to_utf8(std::u32string_view(r).substr(col - 1, len < 0 ? std::u32string::npos : len));
}

char32_t Screen::at(int col, int row) const {
    if (row < 1 || row > height() || col < 1) return 0;
    const std::u32string& r = rows[row - 1];
    return static_cast<size_t>(col - 1) < r.size() ? r[col - 1] : 0;
}

uint8_t Screen::attr(int col, int row) const {
    if (row < 1 || row > static_cast<int>(attrs.size()) || col < 1) return 0;
    const std::vector<uint8_t>& r = attrs[row - 1];
    return static_cast<size_t>(col - 1) < r.size() ? r[col - 1] : 0;
}

std::optional<std::pair<int, int>> Screen::find(std::string_view needle) const {
    std::u32string n = from_utf8(needle);
    for (int row = 0; row < height(); ++row) {
        size_t at = rows[row].find(n);
        if (at != std::u32string::npos)
            return std::pair<int, int>(static_cast<int>(at) + 1, row + 1);
    }
    return std::nullopt;
}

std::string Screen::dump() const {
    std::ostringstream s;
    s << "screen " << index << ' ' << kind << " mode=" << std::hex << mode << std::dec
      << "h cursor=" << cursor_col << ',' << cursor_row << " timing=" << timing
      << " caret=" << caret << '\n';
    if (graphics) {
        s << graphics_line << '\n';
        return s.str();
    }
    for (const auto& r : rows) s << to_utf8(r) << '\n';
    s << "--- attributes\n";
    static const char* hex = "0123456789abcdef";
    for (const auto& r : attrs) {
        for (uint8_t a : r) s << hex[a >> 4] << hex[a & 15];
        s << '\n';
    }
    return s.str();
}

double Screen::hfreq_khz() const {
    return std::strtod(timing.c_str(), nullptr);
}

double Screen::vfreq_hz() const {
    const size_t slash = timing.find('/');
    return slash == std::string::npos ? 0.0 : std::strtod(timing.c_str() + slash + 1, nullptr);
}

bool Screen::interlaced() const {
    const size_t slash = timing.find('/');
    return slash != std::string::npos && timing.find('i', slash) != std::string::npos;
}

bool Screen::caret_on() const {
    return caret.size() > 3 && caret.compare(caret.size() - 3, 3, " on") == 0;
}

bool Screen::same_picture(const Screen& o) const {
    return mode == o.mode && cursor_col == o.cursor_col && cursor_row == o.cursor_row &&
           caret == o.caret && graphics == o.graphics && graphics_line == o.graphics_line &&
           rows == o.rows && attrs == o.attrs;
}

namespace {

// "--- screen N kind mode=MMh cursor=C,R timing=T caret=SS-EE/HH on|off" ("caret=off" alone in
// a graphics mode)
bool parse_header(const std::string& line, Screen& s) {
    std::istringstream in(line);
    std::string dashes, word, kind, mode, cursor, timing, caret, shown;
    if (!(in >> dashes >> word >> s.index >> kind >> mode >> cursor >> timing >> caret))
        return false;
    if (caret.rfind("caret=", 0) != 0) return false;
    s.caret = caret.substr(6);
    if (s.caret != "off") {
        if (!(in >> shown) || (shown != "on" && shown != "off")) return false;
        s.caret += " " + shown;
    }
    if (dashes != "---" || word != "screen") return false;
    s.kind = kind;
    if (mode.rfind("mode=", 0) != 0 || mode.back() != 'h') return false;
    s.mode =
        static_cast<unsigned>(std::strtoul(mode.substr(5, mode.size() - 6).c_str(), nullptr, 16));
    if (cursor.rfind("cursor=", 0) != 0) return false;
    if (std::sscanf(cursor.c_str() + 7, "%d,%d", &s.cursor_col, &s.cursor_row) != 2) return false;
    if (timing.rfind("timing=", 0) != 0) return false;
    s.timing = timing.substr(7);
    return true;
}

std::vector<uint8_t> parse_attr_row(const std::string& line) {
    std::vector<uint8_t> row;
    for (size_t i = 0; i + 1 < line.size(); i += 2)
        row.push_back(static_cast<uint8_t>(std::strtoul(line.substr(i, 2).c_str(), nullptr, 16)));
    return row;
}

}  // namespace

std::vector<Screen> parse_screens(std::string_view file_text) {
    std::vector<std::string> lines;
    {
        std::string cur;
        for (char c : file_text) {
            if (c == '\n') {
                lines.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        if (!cur.empty()) lines.push_back(cur);
    }
    std::vector<Screen> screens;
    size_t i = 0;
    while (i < lines.size()) {
        Screen s;
        if (!parse_header(lines[i], s)) break;
        ++i;
        bool in_attrs = false;
        while (i < lines.size() && lines[i].rfind("--- screen ", 0) != 0) {
            const std::string& l = lines[i++];
            if (l == "--- attributes") {
                in_attrs = true;
            } else if (in_attrs) {
                s.attrs.push_back(parse_attr_row(l));
            } else if (s.rows.empty() && l.rfind("(graphics ", 0) == 0) {
                s.graphics = true;
                s.graphics_line = l;
            } else {
                s.rows.push_back(from_utf8(l));
            }
        }
        screens.push_back(std::move(s));
    }
    return screens;
}

// ---- PNG -------------------------------------------------------------------------------------

uint32_t Picture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    size_t at = (static_cast<size_t>(y) * width + x) * 3;
    return (uint32_t{rgb[at]} << 16) | (uint32_t{rgb[at + 1]} << 8) | rgb[at + 2];
}

std::optional<Picture> read_png(const fs::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    Picture p;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    p.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return p;
}

// ---- Runs ------------------------------------------------------------------------------------

const Screen& RunResult::last() const {
    static const Screen none;
    return screens.empty() ? none : screens.back();
}

Z7xRun::Z7xRun() {
    std::string tmpl = (fs::temp_directory_path() / "z7x-run-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
    dir_ = tmpl;
    fs::create_directories(drive_c());
}

Z7xRun::~Z7xRun() {
    if (std::getenv("Z7X_KEEP_RUNS")) {
        std::cerr << "z7x run kept in " << dir_ << '\n';
        return;
    }
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

void Z7xRun::write_file(const std::string& name, std::string_view content) const {
    fs::path p = drive_c() / name;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string Z7xRun::read_file(const std::string& name) const {
    return slurp(drive_c() / name);
}

bool Z7xRun::has_file(const std::string& name) const {
    return fs::exists(drive_c() / name);
}

void Z7xRun::write_state(std::string_view json) const {
    std::ofstream out(state_file(), std::ios::binary);
    out.write(json.data(), static_cast<std::streamsize>(json.size()));
}

namespace {

// Whether the host options (the words before a lone "--" or the first word without "--") name
// an option starting with `prefix`.
bool names_option(const std::vector<std::string>& args, std::string_view prefix) {
    for (const std::string& a : args) {
        if (a == "--" || a.rfind("--", 0) != 0) return false;
        if (a.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

std::vector<fs::path> pngs_in(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".png") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

}  // namespace

RunResult Z7xRun::run_once(const std::vector<std::string>& args, const RunFlags& flags,
                           const std::string& dos_program) const {
    std::vector<std::string> argv{Z7X_BINARY};
    if (!dos_program.empty()) argv.push_back("--dos-program=" + dos_program);
    if (!flags.user_pc && !names_option(args, "--drive-c="))
        argv.push_back("--drive-c=" + drive_c().string());
    const fs::path screens = dir_ / "screens.txt", trace = dir_ / "trace.txt";
    const fs::path png = dir_ / "png", monitor = dir_ / "monitor";
    std::error_code ec;
    fs::remove(screens, ec);
    fs::remove(trace, ec);
    fs::remove_all(png, ec);
    fs::remove_all(monitor, ec);
    if (flags.screens && !names_option(args, "--screens="))
        argv.push_back("--screens=" + screens.string());
    if (flags.trace) argv.push_back("--trace=" + trace.string());
    if (flags.png) {
        fs::create_directories(png);
        argv.push_back("--png=" + png.string());
    }
    if (flags.monitor_png) {
        fs::create_directories(monitor);
        argv.push_back("--monitor-png=" + monitor.string());
    }
    if (flags.state) argv.push_back("--state=" + state_file().string());
    argv.insert(argv.end(), args.begin(), args.end());

    // No run reaches the real home folder: the per-user PC of a run is below <tmp>/home.
    std::map<std::string, std::string> settings = {
        {"HOME", home().string()}, {"XDG_DATA_HOME", ""}, {"XDG_STATE_HOME", ""}};
    for (const auto& [name, value] : flags.env) settings[name] = value;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!settings.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
    }
    for (const auto& [name, value] : settings)
        if (!value.empty()) env.push_back(name + "=" + value);
    std::vector<char*> cenv;
    for (std::string& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);

    const fs::path out_file = dir_ / "stdout.txt", err_file = dir_ / "stderr.txt";
    RunResult r;
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || chdir(dir_.c_str()) != 0) _exit(127);

        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> cargv;
        for (std::string& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        execve(cargv[0], cargv.data(), cenv.data());
        _exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(flags.timeout_seconds);
    int wstatus = 0;
    for (;;) {
        pid_t done = waitpid(pid, &wstatus, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &wstatus, 0);
            r.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!r.timed_out && WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
    r.out = slurp(out_file);
    r.err = slurp(err_file);
    if (flags.screens) r.screens = parse_screens(slurp(screens));
    if (flags.trace) r.trace = lines_of(slurp(trace));
    if (flags.png) r.pngs = pngs_in(png);
    if (flags.monitor_png) r.monitor_pngs = pngs_in(monitor);
    if (flags.state) r.state = slurp(state_file());
    return r;
}

namespace {

// The files of a folder, by name relative to it, with their bytes (a link as its target).
std::map<std::string, std::string> folder_files(const fs::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path rel = fs::relative(it->path(), folder, ec);
        if (it->is_symlink(ec))
            files[rel.string()] = "-> " + fs::read_symlink(it->path(), ec).string();
        else if (it->is_regular_file(ec))
            files[rel.string()] = slurp(it->path());
        else
            files[rel.string()] = "(not a file)";
    }
    return files;
}

// Where two texts first differ, line by line, for a failure message.
std::string first_difference(const std::string& a, const std::string& b) {
    std::istringstream sa(a), sb(b);
    std::string la, lb;
    for (int n = 1;; ++n) {
        const bool more_a = static_cast<bool>(std::getline(sa, la));
        const bool more_b = static_cast<bool>(std::getline(sb, lb));
        if (!more_a && !more_b) return "the same";
        if (la != lb || more_a != more_b)
            return "line " + std::to_string(n) + ": built-in [" + (more_a ? la : "(end)") +
                   "] Z7X.EXE [" + (more_b ? lb : "(end)") + "]";
    }
}

// The trace of Z7X.EXE without what the built-in program does not do: the start-up code of each
// run of the executable, before the program's main, sets its stack with interrupts off and gives
// DOS back the memory it does not use (docs/emulated-processor.md).
std::string joined(const std::vector<std::string>& lines, bool drop_startup) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (drop_startup && i + 2 < lines.size() && lines[i] == "cli" && lines[i + 1] == "sti" &&
            lines[i + 2].rfind("int 21 ax=4a00 ", 0) == 0) {
            i += 2;
            continue;
        }
        text += lines[i] + "\n";
    }
    return text;
}

}  // namespace

const char* dual_run_program() {
    const char* exe = std::getenv("Z7X_DOS_PROGRAM");
    return exe && *exe ? exe : nullptr;
}

RunResult Z7xRun::run(const std::vector<std::string>& args, const RunFlags& flags) const {
    const char* exe = dual_run_program();
    // Runs that choose their own program, or that a DOS executable cannot make (a heap fault
    // never reaches inside one), are made once, as they are.
    if (!exe || names_option(args, "--dos-program=") || names_option(args, "--fault=heap") ||
        names_option(args, "--fault=HEAP"))
        return run_once(args, flags, "");
    // The per-user PC keeps its drive and state where the comparison below does not look:
    // in this pass such a run is made with Z7X.EXE alone.
    if (flags.user_pc) return run_once(args, flags, exe);

    // The same run twice from the same drive C: and state file: the built-in program, then
    // Z7X.EXE; everything they leave must be the same.
    std::error_code ec;
    const fs::path before = dir_ / "c.before", state_before = dir_ / "state.before";
    fs::remove_all(before, ec);
    fs::copy(drive_c(), before, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) return run_once(args, flags, exe);  // a drive that cannot be copied: Z7X.EXE alone
    const bool had_state = fs::exists(state_file());
    if (had_state) fs::copy_file(state_file(), state_before, fs::copy_options::overwrite_existing);

    RunFlags both = flags;
    both.trace = true;
    const RunResult built_in = run_once(args, both, "");
    const std::string built_in_screens = slurp(dir_ / "screens.txt");
    std::vector<std::string> built_in_pngs;
    for (const fs::path& p : built_in.pngs) built_in_pngs.push_back(slurp(p));
    const auto built_in_drive = folder_files(drive_c());

    fs::remove_all(drive_c(), ec);
    fs::rename(before, drive_c(), ec);
    fs::remove(state_file(), ec);
    if (had_state) fs::rename(state_before, state_file(), ec);

    RunResult r = run_once(args, both, exe);
    const auto same = [&](const std::string& what, const std::string& a, const std::string& b) {
        if (a != b)
            ADD_FAILURE() << "Z7X.EXE and the built-in program differ in " << what << ", "
                          << first_difference(a, b);
    };
    same("the exit status", std::to_string(built_in.status), std::to_string(r.status));
    same("standard output", built_in.out, r.out);
    same("standard error", built_in.err, r.err);
    same("the screen record", built_in_screens, slurp(dir_ / "screens.txt"));
    same("the trace", joined(built_in.trace, false), joined(r.trace, true));
    same("the state file", built_in.state, r.state);
    same("the number of pictures", std::to_string(built_in_pngs.size()),
         std::to_string(r.pngs.size()));
    for (size_t i = 0; i < r.pngs.size() && i < built_in_pngs.size(); ++i)
        if (slurp(r.pngs[i]) != built_in_pngs[i])
            ADD_FAILURE() << "Z7X.EXE and the built-in program differ in picture "
                          << r.pngs[i].filename();
    const auto drive = folder_files(drive_c());
    for (const auto& [name, bytes] : built_in_drive) {
        auto it = drive.find(name);
        same("drive C: file " + name, bytes, it == drive.end() ? "(missing)" : it->second);
    }
    for (const auto& [name, bytes] : drive)
        if (!built_in_drive.count(name)) same("drive C: file " + name, "(missing)", bytes);
    // The tests see the program's own trace, the same in both runs.
    r.trace = flags.trace ? built_in.trace : std::vector<std::string>{};
    return r;
}

RunResult RunZ7x(const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& files, const RunFlags& flags) {
    auto run = std::make_shared<const Z7xRun>();
    for (const auto& [name, content] : files) run->write_file(name, content);
    RunResult r = run->run(args, flags);
    r.folder = run;
    return r;
}

}  // namespace z7x::test
