// The program lines of the start-up file. See Boot.h.
#include "frontend/Boot.h"

#include <unistd.h>

#include <cctype>

#include "machine/dos/Drive.h"

namespace z7x {

namespace {

// Start-up files are small; a longer one is read no further than this.
constexpr size_t kMaxAutoexecBytes = 1 << 20;

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A command line's words, split at blanks and tabs as the program's start-up code splits them.
std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.emplace_back(line.substr(start, i - start));
    }
    return out;
}

// The command word names the program: the same path, with or without its .EXE.
bool names_program(const std::string& command, std::string_view exe_path) {
    const std::string want = upper(exe_path), got = upper(command);
    if (got == want) return true;
    const std::string_view ext = ".EXE";
    return want.size() > ext.size() &&
           want.compare(want.size() - ext.size(), ext.size(), ext) == 0 &&
           got == want.substr(0, want.size() - ext.size());
}

}  // namespace

std::vector<std::vector<std::string>> boot_commands(std::string_view autoexec,
                                                    std::string_view exe_path) {
    if (size_t end = autoexec.find('\x1A'); end != std::string_view::npos)
        autoexec = autoexec.substr(0, end);
    std::vector<std::vector<std::string>> runs;
    size_t start = 0;
    while (start < autoexec.size()) {
        size_t end = autoexec.find('\n', start);
        if (end == std::string_view::npos) end = autoexec.size();
        std::string_view line = autoexec.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        if (w[0][0] == '@') w[0].erase(0, 1);  // @ keeps the line from being echoed
        size_t command = 0;
        const std::string first = upper(w[0]);
        if (first == "LH" || first == "LOADHIGH" || first == "CALL") {
            command = 1;
            // LOADHIGH's own switches (/L:1, /S) come before the program.
            while (first != "CALL" && command < w.size() && w[command][0] == '/') ++command;
        }
        if (command >= w.size() || !names_program(w[command], exe_path)) continue;
        runs.emplace_back(w.begin() + static_cast<std::ptrdiff_t>(command) + 1, w.end());
    }
    return runs;
}

std::vector<std::vector<std::string>> boot_commands(const Drive& drive, std::string_view exe_path) {
    const Drive::Entry entry = drive.lookup("C:\\AUTOEXEC.BAT");
    const int fd = drive.open(entry, true, false);
    if (fd < 0) return {};
    std::string text;
    char buf[4096];
    ssize_t n = 0;
    while (text.size() < kMaxAutoexecBytes && (n = ::read(fd, buf, sizeof buf)) > 0)
        text.append(buf, static_cast<size_t>(n));
    ::close(fd);
    return boot_commands(text, exe_path);
}

}  // namespace z7x
