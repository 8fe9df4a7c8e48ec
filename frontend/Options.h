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
    std::optional<std::filesystem::path> drive_c;  // default: the current folder
    std::string exe_path = "C:\\Z7X.EXE";
    std::optional<std::filesystem::path> state_file;

    // Running without a person.
    std::optional<std::string> keys;                 // --keys=SCRIPT
    std::optional<std::filesystem::path> keys_file;  // --keys-file=FILE
    std::optional<std::filesystem::path> screens;
    std::optional<std::filesystem::path> png_dir;
    std::optional<std::filesystem::path> monitor_png_dir;
    std::optional<std::filesystem::path> trace;
    std::optional<bool> virtual_clock;  // --clock; default: virtual with a key script

    bool help = false;
    std::vector<std::string> dos_args;  // the program's own argv[1] onwards, word for word

    bool scripted() const { return keys.has_value() || keys_file.has_value(); }
};

// A bad host option: the message names the option.
struct OptionError {
    std::string message;
};

// Parses the words after the host's argv[0].
std::variant<HostOptions, OptionError> parse_options(const std::vector<std::string>& args);

// Parses one FAULT of --fault=FAULT into the configuration; an error message names what is wrong.
std::optional<std::string> parse_fault(const std::string& fault, MachineConfig& config);

// What --help prints.
const char* host_usage();

}  // namespace z7x
