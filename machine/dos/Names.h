// DOS file names: 8.3 components, upper case, a trailing dot or blank ignored. Both the names
// a program hands to DOS and the names of the host files in the drive folder go through here,
// so that "TEXT.TXT." and "text.txt" are one file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace z7x {

// The name a program gives for one path component, as DOS stores it: upper case, base name
// cut to 8 characters and extension to 3 (as DOS cuts longer names), trailing dots and blanks
// dropped. nullopt when it is no file name: empty, "." or "..", a second dot, a wildcard or
// another character DOS refuses, or a device name (CON, NUL, PRN, AUX, COMn, LPTn, CLOCK$).
std::optional<std::string> dos_component(std::string_view component);

// The DOS name a host file of the drive folder answers to: the same rules, but a name that
// only fits 8.3 once cut is no DOS name at all (DOS cannot reach "longname.text").
std::optional<std::string> host_dos_name(std::string_view host_name);

// A DOS path on drive C: as its components (each as dos_component gives it), the drive letter
// and a leading backslash or slash accepted, "." components skipped. nullopt for another drive,
// a ".." or any component that is no file name, or an empty path. An empty vector names the
// root folder ("C:\\", "\\", ".").
std::optional<std::vector<std::string>> dos_path(std::string_view path);

}  // namespace z7x
