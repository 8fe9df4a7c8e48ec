// Drive C: of the simulated DOS: a host folder seen through DOS names, with the rules that keep
// the user's files safe. DOS sees one file per name: a name two host files answer to (letter
// case) is refused, a link may not lead out of the folder, anything but a regular file or a
// folder is no file, a host file without write permission is read-only, and a file with more
// than one hard link is never written in place nor has its permission bits changed (it is
// copied first, so the other names keep their content and their mode). Files are opened as host
// descriptors and read as the program reads them.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace z7x {

// DOS error codes (AX with the carry flag set).
namespace doserr {
inline constexpr uint16_t kInvalidFunction = 0x01;
inline constexpr uint16_t kFileNotFound = 0x02;
inline constexpr uint16_t kPathNotFound = 0x03;
inline constexpr uint16_t kTooManyOpenFiles = 0x04;
inline constexpr uint16_t kAccessDenied = 0x05;
inline constexpr uint16_t kInvalidHandle = 0x06;
inline constexpr uint16_t kArenaTrashed = 0x07;
inline constexpr uint16_t kNoMemory = 0x08;
inline constexpr uint16_t kInvalidBlock = 0x09;
inline constexpr uint16_t kInvalidAccess = 0x0C;
inline constexpr uint16_t kNotSameDevice = 0x11;
inline constexpr uint16_t kWriteFault = 0x1D;
inline constexpr uint16_t kReadFault = 0x1E;
inline constexpr uint16_t kGeneralFailure = 0x1F;
}  // namespace doserr

// DOS file attributes (INT 21h AX=4300h/4301h).
namespace dosattr {
inline constexpr uint16_t kReadOnly = 0x01;
inline constexpr uint16_t kVolume = 0x08;
inline constexpr uint16_t kDirectory = 0x10;
inline constexpr uint16_t kArchive = 0x20;
}  // namespace dosattr

class Drive {
  public:
    explicit Drive(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path& root() const { return root_; }

    // What a DOS name stands for on the drive.
    struct Entry {
        enum Kind { Absent, File, Folder, Refused } kind = Absent;
        uint16_t error = 0;          // when not 0, the name is refused with this DOS error
        std::filesystem::path name;  // the name in the folder (a link itself, for delete/rename)
        std::filesystem::path real;  // what it stands for (a link's target); Absent: to create
        struct stat st {};           // File and Folder: the real file's status
        bool read_only() const { return kind == File && (st.st_mode & S_IWUSR) == 0; }
    };
    Entry lookup(std::string_view dos_name) const;

    // Each returns a host descriptor (>= 0) or minus the DOS error.
    int open(const Entry& entry, bool read, bool write) const;
    // Creates or truncates; an existing file keeps its permission bits.
    int create(const Entry& entry, uint16_t attributes) const;

    // Each returns 0 or the DOS error.
    uint16_t remove(const Entry& entry) const;
    uint16_t rename(const Entry& from, const Entry& to) const;
    uint16_t attributes(const Entry& entry, uint16_t& attributes) const;
    uint16_t set_attributes(const Entry& entry, uint16_t attributes) const;

  private:
    // Replaces a file that has other hard links by a private copy of it (`copy` false: an
    // empty one), with the same permission bits. 0 or the DOS error.
    static uint16_t detach(const Entry& entry, bool copy);

    std::filesystem::path root_;
};

}  // namespace z7x
