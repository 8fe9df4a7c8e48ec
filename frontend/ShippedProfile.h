// The timing profile that z7x ships: where the installed copy is, and whether a drive C:'s
// Z77XX.INI is an earlier shipped one, left unchanged, that the current profile replaces.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace z7x {

// The file names in the profile's folder: the profile, and the checksums of every shipped one.
inline constexpr const char* kProfileFile = "z77xx.ini";
inline constexpr const char* kProfileSumsFile = "z77xx-shipped.sha256";

// The folder of the installed profile, found from where the executable `exe` is: PREFIX/share/z7x
// for PREFIX/bin/z7x; for the z7x of a build tree, the source's data/. nullopt when neither holds
// the profile.
std::optional<std::filesystem::path> installed_profile_folder(const std::filesystem::path& exe);
// The same for the running executable.
std::optional<std::filesystem::path> installed_profile_folder();

// The checksums that a checksum list marks "earlier" (the shipped profiles before the current).
std::vector<std::string> earlier_checksums(std::string_view list);

// What bringing a drive C:'s profile up to date did.
struct ProfileUpgrade {
    bool replaced = false;
    std::optional<std::string> error;  // why an earlier profile could not be replaced
};

// When `drive`'s Z77XX.INI (any letter case, a regular file) holds exactly the bytes of an earlier
// shipped profile, replaces it with the profile of `profile_folder`: written to `temp` first and
// renamed over it, so that it is the old or the new file at every moment, keeping its name and
// permission bits. Any other Z77XX.INI, or none, is left as it is.
ProfileUpgrade upgrade_profile(const std::filesystem::path& drive,
                               const std::filesystem::path& profile_folder,
                               const std::filesystem::path& temp);

}  // namespace z7x
