// The host command line: the options that set up the simulated PC and the recorders, and the
// program's own arguments that follow them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "machine/Machine.h"

namespace z7x {

struct HostOptions {
    // The simulated PC. `machine.board.rom_image` stays empty here: the runner reads `rom_file`.
    MachineConfig machine;
    std::optional<std::filesystem::path> rom_file;
    std::optional<std::filesystem::path> drive_c;  // default: see run_host (the per-user PC)
    std::string exe_path = "C:\\Z7X.EXE";
    std::optional<std::filesystem::path> state_file;
    // A DOS executable to run on the emulated processor instead of the built-in program.
    std::optional<std::filesystem::path> dos_program;

    // Running without a person.
    std::optional<std::string> keys;                 // --keys=SCRIPT
    std::optional<std::filesystem::path> keys_file;  // --keys-file=FILE
    std::optional<std::filesystem::path> screens;
    std::optional<std::filesystem::path> png_dir;
    std::optional<std::filesystem::path> monitor_png_dir;
    std::optional<std::filesystem::path> trace;
    std::optional<bool> virtual_clock;  // --clock; default: virtual with a key script
    // --limit=SECONDS of host time; 0: none. Unset: the runner's default for where keys come from.
    std::optional<uint32_t> limit_seconds;

    bool boot = false;  // --boot: the program lines of C:\AUTOEXEC.BAT run first
    bool help = false;
    bool version = false;
    std::vector<std::string> dos_args;  // the program's own argv[1] onwards, word for word
    // The first of them that looks like a mistyped host option (-chip=z7710, -h), unless a
    // lone -- gave it to the program on purpose: the run ends with a hint naming --help.
    std::optional<std::string> lookalike;

    bool scripted() const { return keys.has_value() || keys_file.has_value(); }
    // The run's limit in seconds of host time (0: none): --limit, else `kDefaultLimitSeconds`
    // unless a person types the keys (no key script, and standard input is the terminal).
    uint32_t limit(bool stdin_is_terminal) const {
        return limit_seconds.value_or(stdin_is_terminal && !scripted() ? 0 : kDefaultLimitSeconds);
    }
    static constexpr uint32_t kDefaultLimitSeconds = 600;
};

// A bad host option: the message names the option.
struct OptionError {
    std::string message;
};

// Parses the words after the host's argv[0].
std::variant<HostOptions, OptionError> parse_options(const std::vector<std::string>& args);

// The one-line hint for a program word that looks like a host option.
std::string lookalike_hint(const std::string& word);

// Parses one FAULT of --fault=FAULT into the configuration; an error message names what is wrong.
std::optional<std::string> parse_fault(const std::string& fault, MachineConfig& config);

// Where --help lists an option.
enum class OptionGroup { Pc, Headless, About };

// One row of the table of host options, as --help shows it.
struct OptionHelp {
    std::string name;   // "--chip"
    std::string value;  // what follows "=" in the help ("z7710|z7730"); empty: no value
    std::string help;   // its lines, separated by line feeds
    OptionGroup group;
};
std::vector<OptionHelp> option_table();

// What --help prints: made from the table of options.
std::string host_usage();

// What --version prints: "z7x VERSION" and a line feed.
std::string version_text();

}  // namespace z7x
