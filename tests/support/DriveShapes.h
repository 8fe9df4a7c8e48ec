// The shapes in which a file can stand in the drive C: folder that DOS must guard against
// (letter case, two host files for one name, links, hard links, FIFOs, no write permission),
// for the drive tests, the editor's tests and the editor's fuzz target.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace z7x::test {

enum class DriveShape {
    Plain,        // NAME
    MixedCase,    // name, in lower case
    Twins,        // NAME and name, two host files for one DOS name
    LinkOut,      // NAME a symbolic link to a file outside the folder
    Dangling,     // NAME a symbolic link to nothing, outside the folder
    HardLinkOut,  // NAME a second hard link of a file outside the folder
    Fifo,         // NAME a FIFO (the bytes are not placed)
    ReadOnly,     // NAME without write permission
    Private,      // NAME readable and writable by its owner only
    kCount
};

// DOS cannot use the name at all: it must stay as it is, whatever the program does.
inline bool unusable(DriveShape s) {
    return s == DriveShape::Twins || s == DriveShape::LinkOut || s == DriveShape::Dangling ||
           s == DriveShape::Fifo;
}

inline std::string host_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
inline void put_host(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// Puts `name` (upper case) in `drive` holding `bytes`, in the given shape; a file outside the
// folder goes to `outside` under the same name.
inline void place_file(const std::filesystem::path& drive, const std::filesystem::path& outside,
                       const std::string& name, const std::string& bytes, DriveShape shape) {
    namespace fs = std::filesystem;
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    switch (shape) {
        case DriveShape::Plain:
        case DriveShape::kCount:
            put_host(drive / name, bytes);
            break;
        case DriveShape::MixedCase:
            put_host(drive / lower, bytes);
            break;
        case DriveShape::Twins:
            put_host(drive / name, bytes);
            put_host(drive / lower, "twin of " + bytes);
            break;
        case DriveShape::LinkOut:
            put_host(outside / name, bytes);
            fs::create_symlink(outside / name, drive / name);
            break;
        case DriveShape::Dangling:
            fs::create_symlink(outside / ("GONE-" + name), drive / name);
            break;
        case DriveShape::HardLinkOut:
            put_host(outside / name, bytes);
            fs::create_hard_link(outside / name, drive / name);
            break;
        case DriveShape::Fifo:
            ::mkfifo((drive / name).c_str(), 0644);
            break;
        case DriveShape::ReadOnly:
            put_host(drive / name, bytes);
            ::chmod((drive / name).c_str(), 0444);
            break;
        case DriveShape::Private:
            put_host(drive / name, bytes);
            ::chmod((drive / name).c_str(), 0600);
            break;
    }
}

// Every host entry of a folder with what it holds (a link: its target; a file: its bytes and
// permission bits), sorted, to see that none changed. With `name`, only the entries that answer
// to that upper-case DOS name.
inline std::vector<std::string> snapshot(const std::filesystem::path& folder,
                                         const std::string& name = "") {
    namespace fs = std::filesystem;
    std::vector<std::string> entries;
    for (const auto& e : fs::directory_iterator(folder)) {
        std::string file = e.path().filename().string(), upper = file;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        while (!upper.empty() && (upper.back() == '.' || upper.back() == ' ')) upper.pop_back();
        if (!name.empty() && upper != name) continue;
        std::string line = file + "=";
        if (fs::is_symlink(e.symlink_status()))
            line += "->" + fs::read_symlink(e.path()).string();
        else if (fs::is_regular_file(e.symlink_status()))
            line += host_bytes(e.path()) + " mode " +
                    std::to_string(static_cast<unsigned>(e.status().permissions()));
        else
            line += "(not a file)";
        entries.push_back(line);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The permission bits of the one host file an upper-case DOS name finds (0 when none).
inline unsigned dos_visible_mode(const std::filesystem::path& drive, const std::string& name) {
    for (const auto& e : std::filesystem::directory_iterator(drive)) {
        std::string upper = e.path().filename().string();
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper == name) return static_cast<unsigned>(e.status().permissions());
    }
    return 0;
}

// The bytes of the regular host file that an upper-case DOS name finds, if there is one.
inline std::optional<std::string> dos_visible(const std::filesystem::path& drive,
                                              const std::string& name) {
    std::vector<std::string> hits = snapshot(drive, name);
    if (hits.size() != 1) return std::nullopt;
    for (const auto& e : std::filesystem::directory_iterator(drive)) {
        std::string upper = e.path().filename().string();
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper == name && std::filesystem::is_regular_file(e.symlink_status()))
            return host_bytes(e.path());
    }
    return std::nullopt;
}

}  // namespace z7x::test
