// The shipped timing profile: the installed copy, and the upgrade of an earlier one on drive C:.
#include "frontend/ShippedProfile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <system_error>

#include "frontend/Quote.h"
#include "frontend/Sha256.h"

#ifndef Z7X_PROFILE_FROM_BIN
#error "Z7X_PROFILE_FROM_BIN must give the installed profile's folder relative to the executable's"
#endif
#ifndef Z7X_BUILD_TREE
#error "Z7X_BUILD_TREE must name the build tree, Z7X_SOURCE_PROFILE its profile folder"
#endif

namespace z7x {

namespace fs = std::filesystem;

namespace {

// A profile is some 20 KB; a file much larger than that is no shipped profile.
constexpr std::uintmax_t kMaxProfileBytes = 1u << 20;

// Reads a whole file as raw bytes, so that a digest of them matches the file on disk. The size is
// tested before anything is loaded; a missing, oversized or unreadable file gives nullopt.
std::optional<std::string> read_small_file(const fs::path& file) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec || size > kMaxProfileBytes) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    // The input stream is tested, not the output one: copying an empty file sets the output's fail
    // bit, yet an empty file is a good read and returns an empty string.
    if (in.bad()) return std::nullopt;
    return s.str();
}

bool same_name(const std::string& a, std::string_view b) {
    // The lengths must be compared first, since std::equal takes its range from the first name
    // alone. The casts keep negative char values away from toupper, where they are undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// The one host file of the folder that DOS finds as Z77XX.INI; none when there is none, or
// when two answer to the name (DOS then refuses it).
std::optional<fs::path> dos_profile(const fs::path& drive) {
    std::optional<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(drive, ec)) {
        if (!same_name(entry.path().filename().string(), "Z77XX.INI")) continue;
        // On a case-sensitive host, Z77XX.INI and z77xx.ini can stand side by side.
        if (found) return std::nullopt;
        found = entry.path();
    }
    return found;
}

}  // namespace

std::optional<fs::path> installed_profile_folder(const fs::path& exe) {
    std::error_code ec;
    const fs::path bin = exe.parent_path();
    // The ".." parts are folded in the text alone, without looking at the disk.
    const fs::path installed = (bin / Z7X_PROFILE_FROM_BIN).lexically_normal();
    if (fs::is_regular_file(installed / kProfileFile, ec)) return installed;
    // Compares the folders themselves, not their spelling, so a path through a symbolic link still
    // matches; a build tree that no longer exists counts as no match.
    if (fs::equivalent(bin, Z7X_BUILD_TREE, ec)) {
        const fs::path source = Z7X_SOURCE_PROFILE;
        if (fs::is_regular_file(source / kProfileFile, ec)) return source;
    }
    return std::nullopt;
}

std::optional<fs::path> installed_profile_folder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    return installed_profile_folder(exe);
}

std::vector<std::string> earlier_checksums(std::string_view list) {
    std::vector<std::string> sums;
    std::istringstream lines{std::string(list)};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string sum, which;
        // Blank and one-word lines fail the extraction and are skipped like "#" lines; words after
        // the second are ignored.
        if (!(words >> sum >> which) || sum[0] == '#') continue;
        if (which == "earlier") sums.push_back(sum);
    }
    return sums;
}

// A result with neither a replacement nor an error means there was nothing to do. Errors are set
// only once the file is known to be an earlier profile, so a user's own or edited profile passes
// silently.
ProfileUpgrade upgrade_profile(const fs::path& drive, const fs::path& profile_folder,
                               const fs::path& temp) {
    ProfileUpgrade result;
    const std::optional<fs::path> target = dos_profile(drive);
    std::error_code ec;
    // symlink_status does not follow links, so a symbolic link is left alone; the rename below
    // would replace the link, not the file it points to.
    if (!target || !fs::is_regular_file(fs::symlink_status(*target, ec))) return result;
    const std::optional<std::string> bytes = read_small_file(*target);
    const std::optional<std::string> sums = read_small_file(profile_folder / kProfileSumsFile);
    if (!bytes || !sums) return result;
    const std::vector<std::string> earlier = earlier_checksums(*sums);
    if (std::find(earlier.begin(), earlier.end(), sha256_hex(*bytes)) == earlier.end())
        return result;

    const std::optional<std::string> current = read_small_file(profile_folder / kProfileFile);
    if (!current) {
        result.error = "the installed profile " + shown((profile_folder / kProfileFile).string()) +
                       " cannot be read";
        return result;
    }
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << *current;
        // Closed before the test because buffered bytes may fail only when they are flushed.
        out.close();
        if (out.fail()) {
            fs::remove(temp, ec);
            result.error = "cannot write " + shown(temp.string());
            return result;
        }
    }
    // Set before the rename, so the file has its old permission bits from the moment it takes the
    // name.
    fs::permissions(temp, fs::status(*target, ec).permissions(), ec);
    // A rename cannot cross file systems, so the temporary file must be on the same one as the
    // drive's folder; otherwise this fails and the old profile stays.
    fs::rename(temp, *target, ec);
    if (ec) {
        fs::remove(temp, ec);
        result.error = "cannot replace " + shown(target->string());
        return result;
    }
    result.replaced = true;
    return result;
}

}  // namespace z7x
