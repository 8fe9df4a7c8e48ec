// The per-user PC: the simulated PC that z7x runs when no --drive-c and no --state say otherwise.
// Its drive C: and its board's state live in the user's data and state folders (XDG base
// directories), so that it remembers between runs as a real PC does, wherever z7x is started.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace z7x {

struct UserPc {
    std::filesystem::path home;        // $XDG_DATA_HOME/z7x: drive_c/ and z7x's own files
    std::filesystem::path drive_c;     // $XDG_DATA_HOME/z7x/drive_c
    std::filesystem::path state_file;  // $XDG_STATE_HOME/z7x/state.json
};

// Reads an environment variable: its value, or null when it is not set.
using Environment = std::function<const char*(const char*)>;

// Where the per-user PC is, from XDG_DATA_HOME, XDG_STATE_HOME and HOME: a variable that is
// empty counts as unset, one that holds a relative path is ignored (a line in `notes` says so).
// The message when it has no place (HOME unset or relative, and no XDG folder in its stead).
std::variant<UserPc, std::string> locate_user_pc(const Environment& env,
                                                 std::vector<std::string>& notes);

// The start-up file that a new drive C: gets.
inline constexpr const char* kFirstAutoexec = "@ECHO OFF\r\nPROMPT $P$G\r\nPATH C:\\DOS;C:\\\r\n";

// Makes what the PC lacks: its folders, and on first use drive C: with AUTOEXEC.BAT and the
// installed profile as Z77XX.INI (from `profile_folder`; none when nullopt, which `notes` says),
// made whole under another name and then renamed into place, so that a run killed half way
// leaves no half-made drive. A drive C: whose Z77XX.INI is an earlier shipped profile gets the
// current one. The message when a folder or file cannot be made.
std::optional<std::string> prepare_user_pc(
    const UserPc& pc, const std::optional<std::filesystem::path>& profile_folder,
    std::vector<std::string>& notes);

}  // namespace z7x
