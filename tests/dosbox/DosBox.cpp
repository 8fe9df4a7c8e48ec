// Runs batch files in DOSBox: drive C: is the test's folder, drive D: holds the batch file,
// KEYS.EXE and the exit statuses, so that drive C: has only what the test put there and what
// the programs wrote.
#include "tests/dosbox/DosBox.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <variant>

#include "frontend/KeyScript.h"

namespace fs = std::filesystem;

namespace z7x::test {

namespace {

// Empty PATH entries are skipped. The error_code form of exists makes a directory that cannot be
// read count as not having the program, where the other form would throw.
bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::error_code ec;
        if (!dir.empty() && fs::exists(fs::path(dir) / program, ec)) return true;
    }
    return false;
}

// Binary, so the CR LF pairs of the batch file reach DOS unchanged.
void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// A shell word in single quotes.
std::string Quoted(const fs::path& p) {
    // A quote inside the path closes the word, adds an escaped quote and opens it again: it's
    // becomes 'it'\''s'.
    std::string out = "'";
    for (char c : p.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The autoexec section mounts the drives, then runs the batch file. It needs "call": a batch file
// started without it does not return, and the exit line that ends DOSBox would not be reached.
std::string Conf(const fs::path& drive_c, const fs::path& drive_d, const fs::path& captures,
                 const fs::path& floppy_image) {
    std::ostringstream conf;
    conf << "[sdl]\nfullscreen=false\noutput=surface\nautolock=false\n"
         << "[dosbox]\nmachine=svga_s3\nmemsize=16\ncaptures=" << captures.string() << "\n"
         << "[render]\nframeskip=0\naspect=false\nscaler=none\n"
         << "[cpu]\ncore=normal\ncputype=386\ncycles=max\n"
         << "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
         << "[sblaster]\nsbtype=none\n[gus]\ngus=false\n[midi]\nmpu401=none\nmididevice=none\n"
         << "[autoexec]\nmount c \"" << drive_c.string() << "\"\nmount d \"" << drive_d.string()
         << "\"\n";
    // The floppy has to be mounted before run.bat is called, since its first command may already
    // use A:.
    if (!floppy_image.empty()) conf << "imgmount a \"" << floppy_image.string() << "\" -t floppy\n";
    conf << "c:\ncall d:\\run.bat\nexit\n";
    return conf.str();
}

}  // namespace

// Appends, so that each use in one run adds its screen after the earlier ones; RunDosBox cuts the
// file apart again.
const char* const kKeepScreen = "D:\\SCREEN.EXE >>D:\\SCREENS.TXT";

// KEYS.EXE is required whichever program is asked for. The first obstacle found is the one
// returned.
std::string DosBoxUnavailable(const std::string& program) {
    if (!OnPath("dosbox")) return "dosbox is not installed (scripts/deps.sh test installs it)";
    for (const std::string& needed : {std::string("KEYS.EXE"), program})
        if (!fs::exists(DosProgram(needed)))
            return "the build did not make " + needed +
                   " (a compiler that makes no real-mode code, or a program that does not link)";
    return "";
}

fs::path DosProgram(const std::string& name) {
    return fs::path(Z7X_DOS_DIR) / name;
}

void CopyDosProgram(const Z7xRun& folder, const std::string& name) {
    fs::copy_file(DosProgram(name), folder.drive_c() / name, fs::copy_options::overwrite_existing);
}

// A script that does not parse becomes a REM line instead of an exception. It stays visible in the
// result's log, which includes the whole batch file.
std::string KeysCommand(std::string_view key_script) {
    auto keys = parse_key_script(key_script);
    if (auto* error = std::get_if<KeyScriptError>(&keys)) return "REM bad keys: " + error->message;
    std::string command = "D:\\KEYS.EXE";
    for (uint16_t word : std::get<std::vector<uint16_t>>(keys)) {
        // Each key takes a blank, four hex digits and the zero, six of the eight bytes: 011Bh
        // becomes " 011B".
        char hex[8];
        std::snprintf(hex, sizeof hex, " %04X", word);
        command += hex;
    }
    return command;
}

// Prepares the work folder, writes the batch file and the configuration, waits for the shell to
// finish, and only then collects what the run left on drive D:. The work folder lies beside the
// files of drive C:, not among them.
DosBoxResult RunDosBox(const Z7xRun& folder, const std::vector<std::string>& commands,
                       const DosBoxOptions& options) {
    DosBoxResult result;
    const fs::path work = folder.dir() / "dosbox";
    const fs::path drive_d = work / "d";
    const fs::path captures = work / "capture";
    fs::create_directories(drive_d);
    fs::create_directories(captures);
    // A second session on the same folder (the next boot) starts with no results of the first.
    for (const char* result_file : {"STATUS.TXT", "SCREENS.TXT", "DONE.TXT"})
        fs::remove(drive_d / result_file);
    for (const char* program : {"KEYS.EXE", "SCREEN.EXE"})
        if (fs::exists(DosProgram(program)))
            fs::copy_file(DosProgram(program), drive_d / program,
                          fs::copy_options::overwrite_existing);

    // After each command: one line in D:\STATUS.TXT saying whether its exit status was 0.
    std::string batch = "@ECHO OFF\r\n";
    // For command 0 the lines are the command, IF ERRORLEVEL 1 GOTO F0, ECHO 0, GOTO N0, :F0, ECHO
    // not 0 and :N0. ERRORLEVEL 1 is true for 1 and above, so one test covers every failure. The
    // index keeps the labels apart. A command that is itself a batch file needs CALL, or the lines
    // after it are never run.
    for (size_t i = 0; i < commands.size(); i++) {
        const std::string n = std::to_string(i);
        batch += commands[i] + "\r\n";
        batch += "IF ERRORLEVEL 1 GOTO F" + n + "\r\n";
        batch += "ECHO 0 >>D:\\STATUS.TXT\r\nGOTO N" + n + "\r\n";
        batch += ":F" + n + "\r\nECHO not 0 >>D:\\STATUS.TXT\r\n:N" + n + "\r\n";
    }
    // Written last, so its presence shows that no command hung or ended the batch early.
    batch += "ECHO done >D:\\DONE.TXT\r\n";
    WriteText(drive_d / "RUN.BAT", batch);
    WriteText(work / "dosbox.conf",
              Conf(folder.drive_c(), drive_d, captures, options.floppy_image));

    const std::string timeout = std::to_string(options.timeout_seconds);
    std::string script;
    if (!options.screenshot_after_seconds) {
        // The dummy drivers let DOSBox run without a display or sound. timeout ends it after the
        // given seconds, kills it 5 seconds later if it is still there, and then returns a nonzero
        // status. Only the folder needs quoting, because after the cd the other names are
        // relative.
        script = "cd " + Quoted(work) +
                 " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k 5 " + timeout +
                 " dosbox -conf dosbox.conf >dosbox.log 2>&1";
    } else {
        // A virtual X display of its own, DOSBox on it, its screenshot key, then both ended.
        // A display that cannot be opened (seen now and then when many start at once) or a
        // DOSBox that does not come up is tried again, three times in all.
        const std::string wait = std::to_string(*options.screenshot_after_seconds);
        // With -displayfd the X server picks a free display number itself and writes it to
        // display.txt, so parallel runs do not collide. The script waits about 10 seconds at most
        // for that number, then polls until the display answers. After each key press it waits for
        // the capture folder to hold that many files before going on. An attempt that left a PNG
        // ends the loop.
        script = "cd " + Quoted(work) +
                 " && for attempt in 1 2 3; do "
                 "rm -f display.txt; "
                 "Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>display.txt "
                 "2>>xvfb.log & xvfb=$!; "
                 "for i in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done; "
                 "export DISPLAY=:$(cat display.txt) SDL_AUDIODRIVER=dummy; "
                 "for i in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; "
                 "sleep 0.1; done; "
                 "echo \"attempt $attempt on display $DISPLAY\"; "
                 "timeout -k 5 " +
                 timeout +
                 " dosbox -conf dosbox.conf >dosbox.log 2>&1 & "
                 "dosbox=$!; sleep " +
                 wait +
                 "; "
                 "w=$(timeout 10 xdotool search --sync --limit 1 --class dosbox 2>>xdotool.log); "
                 "if [ -n \"$w\" ]; then "
                 "xdotool windowfocus --sync \"$w\" 2>>xdotool.log; sleep 0.5; "
                 "for shot in $(seq " +
                 std::to_string(options.screenshots) +
                 "); do "
                 "[ $shot -gt 1 ] && sleep 3; xdotool key ctrl+F5 2>>xdotool.log; "
                 "for i in $(seq 100); do [ $(ls capture | wc -l) -ge $shot ] && break; "
                 "sleep 0.1; done; done; sleep 0.5; fi; "
                 "kill $dosbox 2>/dev/null; wait $dosbox; kill $xvfb; wait $xvfb; "
                 "ls capture/*.png >/dev/null 2>&1 && break; cat dosbox.log; done "
                 ">>harness.log 2>&1";
    }
    // Blocks until the shell and the programs it waits for have ended, so the files read below are
    // complete.
    const int status = std::system(script.c_str());

    std::ifstream statuses(drive_d / "STATUS.TXT");
    // ECHO writes the blank before >> into the file as well, so a line arrives as "0", blank, CR
    // and is trimmed to "0".
    for (std::string line; std::getline(statuses, line);) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
        result.statuses.push_back(line);
    }
    result.finished = status == 0 && fs::exists(drive_d / "DONE.TXT");
    // Here only the CR is removed: trailing blanks are part of the screen's text.
    std::ifstream screens(drive_d / "SCREENS.TXT", std::ios::binary);
    std::string screen;
    int rows = 0;
    for (std::string line; std::getline(screens, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        screen += line + "\n";
        // 25 lines make one screen. A remainder of fewer lines is dropped.
        if (++rows == 25) {
            result.text_screens.push_back(screen);
            screen.clear();
            rows = 0;
        }
    }
    if (options.screenshot_after_seconds) {
        std::vector<fs::path> pictures;  // DOSBox numbers them: z7x_000.png, z7x_001.png, ...
        for (const auto& entry : fs::directory_iterator(captures))
            if (entry.path().extension() == ".png") pictures.push_back(entry.path());
        // A directory is listed in no particular order. The numbers are padded with zeros, so
        // sorting by name gives the order in which the pictures were taken.
        std::sort(pictures.begin(), pictures.end());
        // A picture that cannot be read is left out, so there may be fewer screenshots than were
        // asked for.
        for (const fs::path& p : pictures)
            if (auto picture = read_png(p)) result.screenshots.push_back(std::move(*picture));
    }
    result.log =
        "batch file:\n" + batch + "\ndosbox output:\n" + slurp(work / "dosbox.log") +
        slurp(work / "harness.log") + slurp(work / "xdotool.log") +
        (status != 0 ? "\n(the run ended with status " + std::to_string(status) + ")\n" : "");
    return result;
}

}  // namespace z7x::test
