// The host run: options, the simulated PC, the program, the recorders, the exit status.
#include "frontend/Runner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <exception>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "frontend/Boot.h"
#include "frontend/Interactive.h"
#include "frontend/KeyScript.h"
#include "frontend/Options.h"
#include "frontend/Pacing.h"
#include "frontend/Quote.h"
#include "frontend/Recorder.h"
#include "frontend/ScreenRecord.h"
#include "frontend/ShippedProfile.h"
#include "frontend/StateFile.h"
#include "frontend/Terminal.h"
#include "frontend/UserPc.h"
#include "machine/dos/Dos.h"
#include "machine/bios/Keyboard.h"
#include "machine/Machine.h"
#include "machine/dos/Executable.h"
#include "machine/cpu/Processor.h"
#include "machine/dos/ProgramLoader.h"
#include "platform/host/HostBinding.h"
#include "runtime/START.h"
#include "shell/MMODE.h"

namespace z7x {

namespace fs = std::filesystem;

namespace {

constexpr int kExitBadOption = 2;
constexpr int kExitKeysRanOut = 3;
constexpr int kExitOutputFailed = 4;
constexpr int kExitMachineStopped = 5;
constexpr int kExitInternalError = 1;
// Ctrl+C in the terminal, as for SIGINT.
constexpr int kExitInterrupted = 130;

void complain(const std::string& message) {
    std::cerr << "z7x: " << message << '\n';
}

// Input files are small; a larger one (or an endless device) is refused rather than read whole.
constexpr size_t kMaxInputBytes = 16u << 20;

// An input file's contents, at most `max` bytes; or why it cannot be had.
struct FileText {
    std::optional<std::string> text;
    std::string why;  // when there is no text: "no such file", "more than N bytes", ...
};

FileText read_file(const fs::path& file, size_t max = kMaxInputBytes) {
    std::error_code ec;
    const fs::file_status st = fs::status(file, ec);
    if (!fs::exists(st)) return {std::nullopt, "no such file"};
    if (fs::is_directory(st)) return {std::nullopt, "it is a folder, not a file"};
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        const int error = errno;
        return {std::nullopt, std::string("cannot be read") +
                                  (error ? std::string(" (") + std::strerror(error) + ")" : "")};
    }
    std::string text;
    char buf[65536];
    while (in) {
        in.read(buf, sizeof buf);
        text.append(buf, static_cast<size_t>(in.gcount()));
        if (text.size() > max) return {std::nullopt, "more than " + std::to_string(max) + " bytes"};
    }
    if (in.bad()) return {std::nullopt, "cannot be read"};
    return {std::move(text), ""};
}

// A regular file's contents, at most `max` bytes. Opened without waiting (a FIFO with no writer
// would block the open for ever) and refused unless it is a regular file, found on the open
// descriptor itself.
FileText read_regular_file(const fs::path& file, size_t max) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) return {std::nullopt, "no such file"};
        return {std::nullopt, std::string("cannot be read (") + std::strerror(error) + ")"};
    }
    struct stat st {};
    std::string why;
    if (::fstat(fd, &st) != 0)
        why = "cannot be read";
    else if (S_ISDIR(st.st_mode))
        why = "it is a folder, not a file";
    else if (!S_ISREG(st.st_mode))
        why = "not a regular file (a FIFO, a socket or a device)";
    std::string text;
    if (why.empty()) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                why = "cannot be read";
                break;
            }
            if (n == 0) break;
            text.append(buf, static_cast<size_t>(n));
            if (text.size() > max) {
                why = "more than " + std::to_string(max) + " bytes";
                break;
            }
        }
    }
    ::close(fd);
    if (!why.empty()) return {std::nullopt, why};
    return {std::move(text), ""};
}

// Whether `file` can be written, found before anything runs by creating and removing a file in
// its folder; the reason when it cannot.
std::optional<std::string> cannot_write(const fs::path& file) {
    std::error_code ec;
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (!fs::is_directory(folder, ec)) return "no such folder " + shown(folder.string());
    if (fs::is_directory(file, ec)) return "it is a folder";
    fs::path probe = file;
    probe += ".tmp";
    const bool existed = fs::exists(probe, ec);
    {
        std::ofstream out(probe, std::ios::binary | std::ios::app);
        if (!out) return "the folder cannot be written";
    }
    if (!existed) fs::remove(probe, ec);
    return std::nullopt;
}

// Writes through a temporary file and a rename, so that a state file is never left half written.
bool write_file_atomically(const fs::path& file, const std::string& text) {
    fs::path temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        out.close();
        if (out.fail()) {
            std::error_code ec;
            fs::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec) fs::remove(temp, ec);
    return !ec;
}

// Everything the run needs from outside, read and checked before anything runs.
struct Inputs {
    std::vector<uint16_t> keys;
    std::optional<nlohmann::json> state;
    std::optional<Executable> dos_program;  // --dos-program, read and checked
};

// The executable that --dos-program names, and the command tail that carries the DOS arguments.
bool read_dos_program(const HostOptions& o, Inputs& in) {
    const std::string option = "bad host option --dos-program=" + o.dos_program->string() + ": ";
    // Nothing larger than conventional memory can be a program that DOS loads.
    FileText bytes = read_regular_file(*o.dos_program, Machine::kConventionalBytes);
    if (!bytes.text) {
        complain(option + bytes.why);
        return false;
    }
    auto parsed = parse_executable(std::vector<uint8_t>(bytes.text->begin(), bytes.text->end()));
    if (auto* why = std::get_if<std::string>(&parsed)) {
        complain(option + "not a DOS executable: " + *why);
        return false;
    }
    in.dos_program = std::move(std::get<Executable>(parsed));
    auto tail = command_tail(o.dos_args);
    if (tail.index() == 1) {
        complain("bad DOS arguments for --dos-program: " + std::get<1>(tail));
        return false;
    }
    return true;
}

std::optional<Inputs> read_inputs(HostOptions& o) {
    Inputs in;
    if (o.rom_file) {
        const std::string option = "--rom=" + o.rom_file->string();
        // Read no more than a byte past the ROM size: enough to tell a longer file.
        FileText rom = read_file(*o.rom_file, Board::rom_size());
        if (!rom.text) {
            complain("bad host option " + shown(option) + ": " + rom.why +
                     "; a video BIOS ROM image has 32768 bytes (32 KB)");
            return std::nullopt;
        }
        if (rom.text->size() != Board::rom_size()) {
            complain("bad host option " + shown(option) + ": the file has " +
                     std::to_string(rom.text->size()) + " bytes; a video BIOS ROM image has " +
                     std::to_string(Board::rom_size()) + " (32 KB)");
            return std::nullopt;
        }
        o.machine.board.rom_image.assign(rom.text->begin(), rom.text->end());
    }
    if (o.scripted()) {
        std::string script;
        if (o.keys_file) {
            FileText text = read_file(*o.keys_file);
            if (!text.text) {
                complain("bad host option " + shown("--keys-file=" + o.keys_file->string()) + ": " +
                         text.why);
                return std::nullopt;
            }
            script = std::move(*text.text);
        } else {
            script = *o.keys;
        }
        auto parsed = parse_key_script(script);
        if (auto* error = std::get_if<KeyScriptError>(&parsed)) {
            complain(error->message);
            return std::nullopt;
        }
        in.keys = std::get<std::vector<uint16_t>>(parsed);
    }
    std::error_code ec;
    const fs::path drive = o.drive_c.value_or(fs::current_path(ec));
    if (!fs::is_directory(drive, ec)) {
        complain("bad host option " + shown("--drive-c=" + drive.string()) +
                 (fs::exists(drive, ec) ? ": is not a folder" : ": no such folder"));
        return std::nullopt;
    }
    o.machine.drive_c = drive;
    if (o.dos_program && !read_dos_program(o, in)) return std::nullopt;
    if (o.state_file && fs::exists(*o.state_file, ec)) {
        FileText text = read_file(*o.state_file);
        nlohmann::json state;
        std::optional<std::string> error = text.text ? parse_state(*text.text, state) : text.why;
        if (error) {
            complain("bad state file " + shown(o.state_file->string()) + ": " + *error);
            return std::nullopt;
        }
        in.state = std::move(state);
    }
    return in;
}

// The program's argument vector: its DOS path, then its own arguments word for word.
class ProgramArgs {
  public:
    ProgramArgs(const std::string& exe, const std::vector<std::string>& args) : words_{exe} {
        words_.insert(words_.end(), args.begin(), args.end());
        for (std::string& w : words_)
            pointers_.push_back(reinterpret_cast<unsigned char*>(w.data()));
        pointers_.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(words_.size()); }
    unsigned char** argv() { return pointers_.data(); }

  private:
    std::vector<std::string> words_;
    std::vector<unsigned char*> pointers_;
};

// Keeps the machine bound to the platform boundary for as long as the program runs.
struct Binding {
    explicit Binding(Machine& machine) { bind_machine(&machine); }
    ~Binding() { bind_machine(nullptr); }
};

// Runs a DOS executable once on the emulated processor, loaded as DOS loads it.
int run_dos_program(Machine& machine, const Executable& program, const std::string& exe,
                    const std::vector<std::string>& args) {
    auto tail = command_tail(args);
    if (tail.index() == 1)
        throw MachineStopped{"the PC stopped: DOS cannot start the program: " + std::get<1>(tail)};
    Processor processor(machine);
    auto loaded = load_program(machine, program, exe, std::get<0>(tail));
    if (auto* why = std::get_if<std::string>(&loaded))
        throw MachineStopped{"the PC stopped: DOS cannot start the program: " + *why};
    try {
        processor.run(std::get<ProgramStart>(loaded));
    } catch (const ProgramExit& e) {
        return e.status;
    }
    return 0;
}

// Runs the program once with these arguments, as DOS loads and starts it: its own state as
// loaded, its run-time library fresh (RunProgram). Returns its exit status; whatever ends the whole
// run (the keys running out, the PC stopping, a fault) passes through.
int run_program(Machine& machine, const std::string& exe, const std::vector<std::string>& args,
                const Executable* dos_program) {
    if (dos_program) return run_dos_program(machine, *dos_program, exe, args);
    ResetProgram();
    Binding binding(machine);
    ProgramArgs program(exe, args);
    try {
        RunProgram(Z7xMain, program.argc(), program.argv());
    } catch (const ProgramExit& e) {
        return e.status;
    }
}

// Points the options at the per-user PC, made ready, and boots it; the message when it cannot be.
std::optional<std::string> use_user_pc(HostOptions& o) {
    std::vector<std::string> notes;
    auto located = locate_user_pc([](const char* name) { return std::getenv(name); }, notes);
    std::optional<std::string> why;
    if (auto* error = std::get_if<std::string>(&located)) {
        why = *error;
    } else {
        const UserPc& pc = std::get<UserPc>(located);
        why = prepare_user_pc(pc, installed_profile_folder(), notes);
        o.drive_c = pc.drive_c;
        o.state_file = pc.state_file;
        o.boot = true;
    }
    for (const std::string& note : notes) complain(note);
    return why;
}

}  // namespace

int run_host(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    auto parsed = parse_options(args);
    if (auto* error = std::get_if<OptionError>(&parsed)) {
        complain(error->message);
        return kExitBadOption;
    }
    HostOptions& o = std::get<HostOptions>(parsed);
    if (o.help) {
        std::cout << host_usage();
        return 0;
    }
    if (o.version) {
        std::cout << version_text();
        return 0;
    }
    // Without a drive C: and a state of its own choosing, the run is the user's own PC's.
    if (!o.drive_c && !o.state_file) {
        if (auto why = use_user_pc(o)) {
            complain(*why);
            return kExitOutputFailed;
        }
    }
    std::optional<Inputs> inputs = read_inputs(o);
    if (!inputs) return kExitBadOption;
    if (o.state_file) {
        if (auto why = cannot_write(*o.state_file)) {
            complain("cannot write the state file " + shown(o.state_file->string()) + ": " + *why);
            return kExitOutputFailed;
        }
    }

    Machine machine(o.machine);
    if (inputs->state) {
        if (auto error = load_state(*inputs->state, machine.board())) {
            complain("bad state file " + o.state_file->string() + ": " + *error);
            return kExitBadOption;
        }
    }

    // A DOS executable that DOS could not load is refused before anything runs.
    if (inputs->dos_program) {
        auto loaded = load_program(machine, *inputs->dos_program, o.exe_path, "");
        if (auto* why = std::get_if<std::string>(&loaded)) {
            complain("bad host option --dos-program=" + o.dos_program->string() + ": " + *why);
            return kExitBadOption;
        }
    }

    Recorder recorder(machine);
    if (!recorder.open({o.screens, o.png_dir, o.monitor_png_dir, o.trace})) {
        for (const std::string& e : recorder.errors()) complain(e);
        return kExitOutputFailed;
    }

    QueueKeySource script;
    PacingObserver pacing(machine);  // a key script on the real clock waits as a person would
    std::unique_ptr<InteractiveFrontEnd> person;
    if (o.scripted()) {
        for (uint16_t key : inputs->keys) script.push(key);
        machine.set_key_source(&script);
        recorder.set_next(&pacing);
    } else {
        try {
            person = make_interactive_front_end(machine);
        } catch (const TerminalUnusable& e) {
            complain(e.message);
            return kExitBadOption;
        }
        machine.set_key_source(&person->keys());
        recorder.set_next(person->observer());
    }
    machine.set_observer(&recorder);
    machine.set_trace(recorder.trace_sink());
    // No run goes on for ever unasked; a person at the terminal ends one as they like.
    machine.set_time_limit(o.limit(isatty(STDIN_FILENO) != 0));

    int status = 0;
    bool keys_ran_out = false;
    std::optional<std::string> internal_error, stopped;
    const Executable* program = inputs->dos_program ? &*inputs->dos_program : nullptr;
    try {
        // At boot DOS runs the start-up file's program lines first, on the same board.
        if (o.boot)
            for (const auto& args : boot_commands(machine.dos().drive(), o.exe_path)) {
                status = run_program(machine, o.exe_path, args, program);
                if (status == kExitInterrupted) break;
            }
        if (status != kExitInterrupted)
            status = run_program(machine, o.exe_path, o.dos_args, program);
    } catch (const KeyScriptExhausted&) {
        keys_ran_out = true;
        status = kExitKeysRanOut;
    } catch (const MachineStopped& e) {
        stopped = e.message;
        status = kExitMachineStopped;
    } catch (const std::exception& e) {
        // A fault of the simulated PC itself: said below, once the terminal is back.
        internal_error = e.what();
        status = kExitInternalError;
    }
    machine.set_trace({});
    machine.set_observer(nullptr);
    recorder.finish();
    if (person)
        person->finish(!keys_ran_out && !internal_error && !stopped && status != kExitInterrupted);
    if (internal_error) complain("internal error: " + *internal_error);
    if (stopped) complain(*stopped);
    if (keys_ran_out)
        complain(o.scripted() ? "the key script ran out: the program waits for a key"
                              : "no more keys on standard input: the program waits for a key");

    bool outputs_ok = recorder.errors().empty();
    for (const std::string& e : recorder.errors()) complain(e);
    if (o.state_file) {
        const std::string text = state_text(save_state(machine.board(), bios_video(machine).mode));
        if (!write_file_atomically(*o.state_file, text)) {
            complain("cannot write the state file " + shown(o.state_file->string()));
            outputs_ok = false;
        }
    }
    if (o.lookalike) complain(lookalike_hint(*o.lookalike));
    return outputs_ok ? status : kExitOutputFailed;
}

}  // namespace z7x
