#include "machine/dos/Drive.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "machine/dos/Names.h"

namespace z7x {

namespace fs = std::filesystem;

namespace {

bool inside(const fs::path& base, const fs::path& real) {
    auto [b, r] = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
    return b == base.end();
}

// The DOS error for a failed host call.
uint16_t error_of(int host_errno) {
    switch (host_errno) {
        case ENOENT:
            return doserr::kFileNotFound;
        case ENOTDIR:
            return doserr::kPathNotFound;
        case EMFILE:
        case ENFILE:
            return doserr::kTooManyOpenFiles;
        case EXDEV:
            return doserr::kNotSameDevice;
        default:
            return doserr::kAccessDenied;
    }
}

// Opens without following a link and without waiting on a FIFO; only a regular file is kept.
int open_regular(const fs::path& path, int flags, mode_t mode = 0) {
    int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) return -error_of(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -doserr::kFileNotFound;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool copy_all(int from, int to) {
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(to, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
    }
}

}  // namespace

Drive::Entry Drive::lookup(std::string_view dos_name) const {
    Entry e;
    auto refuse = [&e](uint16_t error) -> Entry& {
        e.kind = Entry::Refused;
        e.error = error;
        return e;
    };
    auto parts = dos_path(dos_name);
    if (!parts) return refuse(doserr::kFileNotFound);
    std::error_code ec;
    fs::path base = fs::canonical(root_, ec);
    if (ec) return refuse(doserr::kPathNotFound);
    fs::path cur = base;
    if (parts->empty()) {
        e.kind = Entry::Folder;
        e.name = e.real = base;
        ::stat(base.c_str(), &e.st);
        return e;
    }
    for (size_t i = 0; i < parts->size(); ++i) {
        const bool last = i + 1 == parts->size();
        const uint16_t missing = last ? doserr::kFileNotFound : doserr::kPathNotFound;
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(cur, ec)) {
            auto name = host_dos_name(entry.path().filename().string());
            if (name && *name == (*parts)[i]) found.push_back(entry.path());
        }
        if (ec) return refuse(doserr::kPathNotFound);
        // Two host files answer to this name: DOS cannot tell which one is meant.
        if (found.size() > 1) return refuse(doserr::kAccessDenied);
        if (found.empty()) {
            if (!last) return refuse(doserr::kPathNotFound);
            e.kind = Entry::Absent;
            e.name = e.real = cur / (*parts)[i];
            return e;
        }
        fs::path name = found.front(), real = name;
        if (last) e.name = name;  // the name is taken, even by something DOS may not use
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0) return refuse(missing);
        if (S_ISLNK(st.st_mode)) {
            // A link counts only when it leads to something that exists inside the folder.
            real = fs::canonical(name, ec);
            if (ec || !inside(base, real)) return refuse(missing);
            if (::stat(real.c_str(), &st) != 0) return refuse(missing);
        }
        if (!last) {
            if (!S_ISDIR(st.st_mode)) return refuse(doserr::kPathNotFound);
            cur = real;
            continue;
        }
        e.real = real;
        e.st = st;
        if (S_ISREG(st.st_mode))
            e.kind = Entry::File;
        else if (S_ISDIR(st.st_mode))
            e.kind = Entry::Folder;
        else
            return refuse(doserr::kFileNotFound);  // a FIFO or a device is no DOS file
    }
    return e;
}

uint16_t Drive::detach(const Entry& entry, bool copy) {
    std::string pattern =
        (entry.real.parent_path() / ("." + entry.real.filename().string() + ".XXXXXX")).string();
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return doserr::kAccessDenied;
    bool ok = true;
    if (copy) {
        int from = open_regular(entry.real, O_RDONLY);
        ok = from >= 0 && copy_all(from, fd);
        if (from >= 0) ::close(from);
    }
    ok = ok && ::fchmod(fd, entry.st.st_mode & 07777) == 0;
    if (ok && ::fchown(fd, entry.st.st_uid, entry.st.st_gid) != 0) {
        // Not the owner's to give away: the copy stays ours, with the same permission bits.
    }
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temp.data(), entry.real.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.data());
        return doserr::kAccessDenied;
    }
    return 0;
}

int Drive::open(const Entry& entry, bool read, bool write) const {
    switch (entry.kind) {
        case Entry::Refused:
            return -entry.error;
        case Entry::Absent:
            return -doserr::kFileNotFound;
        case Entry::Folder:
            return -doserr::kAccessDenied;
        case Entry::File:
            break;
    }
    if (write && entry.read_only()) return -doserr::kAccessDenied;
    if (write && entry.st.st_nlink > 1)
        if (uint16_t error = detach(entry, true)) return -error;
    return open_regular(entry.real, read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
}

int Drive::create(const Entry& entry, uint16_t attributes) const {
    if (attributes & (dosattr::kVolume | dosattr::kDirectory)) return -doserr::kAccessDenied;
    int fd = -doserr::kAccessDenied;
    switch (entry.kind) {
        case Entry::Refused:
            // Something DOS may not touch holds the name (a link, a FIFO): not replaced.
            return -(entry.name.empty() ? entry.error : doserr::kAccessDenied);
        case Entry::Folder:
            return -doserr::kAccessDenied;
        case Entry::Absent:
            fd = open_regular(entry.real, O_RDWR | O_CREAT | O_EXCL, 0666);
            break;
        case Entry::File:
            if (entry.read_only()) return -doserr::kAccessDenied;
            if (entry.st.st_nlink > 1)
                if (uint16_t error = detach(entry, false)) return -error;
            fd = open_regular(entry.real, O_RDWR | O_TRUNC);
            break;
    }
    if (fd >= 0 && (attributes & dosattr::kReadOnly)) {
        struct stat st {};
        if (::fstat(fd, &st) == 0) ::fchmod(fd, st.st_mode & 07555);
    }
    return fd;
}

uint16_t Drive::remove(const Entry& entry) const {
    switch (entry.kind) {
        case Entry::Refused:
            return entry.error;
        case Entry::Absent:
            return doserr::kFileNotFound;
        case Entry::Folder:
            return doserr::kAccessDenied;
        case Entry::File:
            break;
    }
    if (entry.read_only()) return doserr::kAccessDenied;
    return ::unlink(entry.name.c_str()) == 0 ? 0 : error_of(errno);
}

uint16_t Drive::rename(const Entry& from, const Entry& to) const {
    if (from.kind == Entry::Refused) return from.error;
    if (from.kind == Entry::Absent) return doserr::kFileNotFound;
    // A read-only file keeps its name too, as DOS's FCB rename has it.
    if (from.kind == Entry::Folder || from.read_only()) return doserr::kAccessDenied;
    if (to.kind == Entry::Refused)
        return to.name.empty() ? doserr::kPathNotFound : doserr::kAccessDenied;
    if (to.kind != Entry::Absent) return doserr::kAccessDenied;  // DOS never renames over a file
    if (::renameat2(AT_FDCWD, from.name.c_str(), AT_FDCWD, to.real.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS) return error_of(errno);
    // A file system without the no-replace rename: a new link, then the old name goes.
    if (::link(from.name.c_str(), to.real.c_str()) != 0) return error_of(errno);
    ::unlink(from.name.c_str());
    return 0;
}

uint16_t Drive::attributes(const Entry& entry, uint16_t& attributes) const {
    switch (entry.kind) {
        case Entry::Refused:
            return entry.error;
        case Entry::Absent:
            return doserr::kFileNotFound;
        case Entry::Folder:
            attributes = dosattr::kDirectory;
            return 0;
        case Entry::File:
            attributes = dosattr::kArchive | (entry.read_only() ? dosattr::kReadOnly : 0);
            return 0;
    }
    return doserr::kFileNotFound;
}

uint16_t Drive::set_attributes(const Entry& entry, uint16_t attributes) const {
    if (attributes & (dosattr::kVolume | dosattr::kDirectory)) return doserr::kAccessDenied;
    switch (entry.kind) {
        case Entry::Refused:
            return entry.error;
        case Entry::Absent:
            return doserr::kFileNotFound;
        case Entry::Folder:
            return 0;  // a folder keeps no attributes here
        case Entry::File:
            break;
    }
    // The read-only bit is the host's write permission; hidden, system and archive are not kept.
    const mode_t was = entry.st.st_mode & 07777;
    const mode_t mode = (attributes & dosattr::kReadOnly) ? was & ~mode_t{0222} : was | S_IWUSR;
    if (mode == was) return 0;
    // The permission bits belong to the file, not to the name: a file that has other names
    // (hard links, perhaps outside the folder) gets a copy of its own first, as a write does.
    if (entry.st.st_nlink > 1)
        if (uint16_t error = detach(entry, true)) return error;
    return ::chmod(entry.real.c_str(), mode) == 0 ? 0 : error_of(errno);
}

}  // namespace z7x
