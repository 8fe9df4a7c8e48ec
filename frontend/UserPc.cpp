// The per-user PC: where it lives, and making what it lacks.
#include "frontend/UserPc.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "frontend/Quote.h"
#include "frontend/ShippedProfile.h"

namespace z7x {

namespace fs = std::filesystem;

namespace {

// A base folder from its variable, or from HOME and the default below it. An empty variable is
// unset; a relative one is ignored, as the XDG base directory rules say.
std::optional<fs::path> base_folder(const Environment& env, const char* name,
                                    const char* below_home, std::vector<std::string>& notes) {
    const char* value = env(name);
    if (value && *value) {
        const fs::path path(value);
        if (path.is_absolute()) return path;
        notes.push_back(std::string(name) + "=" + shown(value) +
                        " is not an absolute path: ignored");
    }
    const char* home = env("HOME");
    if (!home || !*home || !fs::path(home).is_absolute()) return std::nullopt;
    return fs::path(home) / below_home;
}

// Makes `folder` and the folders above it that are missing, each new one for the user alone
// (0700, as the XDG base directory rules ask); the message when one cannot be made.
std::optional<std::string> make_folders(const fs::path& folder) {
    fs::path at;
    for (const fs::path& part : folder) {
        at /= part;
        std::error_code ec;
        if (fs::is_directory(at, ec)) continue;
        if (::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST)
            return "cannot make the folder " + shown(at.string()) + ": " + std::strerror(errno);
        if (!fs::is_directory(at, ec)) return shown(at.string()) + " is not a folder";
    }
    return std::nullopt;
}

bool write_bytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    return !out.fail();
}

// Drive C: as a new PC has it, made in `fresh` and renamed to `drive`.
std::optional<std::string> make_drive(const fs::path& drive, const fs::path& fresh,
                                      const std::optional<fs::path>& profile_folder,
                                      std::vector<std::string>& notes) {
    std::error_code ec;
    fs::remove_all(fresh, ec);  // what a run killed while making it left
    if (!fs::create_directory(fresh, ec))
        return "cannot make the folder " + shown(fresh.string()) + ": " + ec.message();
    bool ok = write_bytes(fresh / "AUTOEXEC.BAT", kFirstAutoexec);
    if (ok && profile_folder) {
        std::ifstream in(*profile_folder / kProfileFile, std::ios::binary);
        std::string profile((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ok = in.good() || in.eof() ? write_bytes(fresh / "Z77XX.INI", profile) : false;
    }
    if (!profile_folder)
        notes.push_back("no installed timing profile found: drive C: has no Z77XX.INI");
    if (ok) {
        fs::rename(fresh, drive, ec);
        // Another z7x that made the drive at the same moment: its drive stands.
        if (!ec || fs::is_directory(drive)) {
            fs::remove_all(fresh, ec);
            return std::nullopt;
        }
    }
    fs::remove_all(fresh, ec);
    return "cannot make drive C: in " + shown(drive.string());
}

}  // namespace

std::variant<UserPc, std::string> locate_user_pc(const Environment& env,
                                                 std::vector<std::string>& notes) {
    const auto data = base_folder(env, "XDG_DATA_HOME", ".local/share", notes);
    const auto state = base_folder(env, "XDG_STATE_HOME", ".local/state", notes);
    if (!data || !state)
        return std::string(
            "no per-user PC: HOME is not set to an absolute path (give "
            "--drive-c=DIR, or set HOME or the XDG folders)");
    UserPc pc;
    pc.home = *data / "z7x";
    pc.drive_c = pc.home / "drive_c";
    pc.state_file = *state / "z7x" / "state.json";
    return pc;
}

std::optional<std::string> prepare_user_pc(const UserPc& pc,
                                           const std::optional<fs::path>& profile_folder,
                                           std::vector<std::string>& notes) {
    if (auto why = make_folders(pc.home)) return why;
    if (auto why = make_folders(pc.state_file.parent_path())) return why;
    std::error_code ec;
    const fs::file_status drive = fs::status(pc.drive_c, ec);
    if (!fs::exists(drive)) {
        fs::path fresh = pc.drive_c;
        fresh += ".new";
        if (auto why = make_drive(pc.drive_c, fresh, profile_folder, notes)) return why;
    } else if (!fs::is_directory(drive)) {
        return "drive C: of the per-user PC, " + shown(pc.drive_c.string()) + ", is not a folder";
    } else if (profile_folder) {
        const ProfileUpgrade up =
            upgrade_profile(pc.drive_c, *profile_folder, pc.home / "Z77XX.INI.new");
        if (up.replaced)
            notes.push_back(
                "C:\\Z77XX.INI was an earlier shipped timing profile: now the current one");
        if (up.error)
            notes.push_back("C:\\Z77XX.INI, an earlier shipped profile, stays: " + *up.error);
    }
    return std::nullopt;
}

}  // namespace z7x
