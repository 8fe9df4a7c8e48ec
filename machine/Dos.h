// DOS on the simulated PC: drive C: is a host folder (also the current directory), text files
// with DOS text semantics, the code page query and the command interpreter's COPY and DEL.
//
// DOS names map into the folder without regard to letter case; a name that would leave the
// folder (.., another drive, a device name, wildcards, a link pointing out) is a missing file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/Machine.h"

namespace z7x {

// Faults of the drive, for tests that check what the program does when the disk lets it down.
struct DriveFaults {
    int fail_open_nth = 0;     // the N-th open since the faults were set (1-based) fails; 0 never
    bool fail_writes = false;  // every write to a file fails and writes nothing
    bool fail_close = false;   // closing a file opened for writing reports an error
    std::string read_only;     // DOS name of a file that cannot be deleted or renamed; "" none
    std::optional<uint64_t> disk_full_after;  // the drive takes this many bytes more, then is full
};

class Dos {
  public:
    class File;

    Dos(std::filesystem::path drive_c, std::optional<int> codepage);
    ~Dos();
    Dos(const Dos&) = delete;
    Dos& operator=(const Dos&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // The host path that a DOS name stands for, or nullopt when it names nothing on drive C:.
    // Components that do not exist yet keep their name in upper case (as DOS stores them).
    std::optional<std::filesystem::path> resolve(std::string_view dos_name) const;

    // Text files. `mode` is "r" or "w" (a "t" may follow). Null when the file cannot be opened.
    File* open(std::string_view dos_name, std::string_view mode);
    // fgets: at most size - 1 characters up to and including a line feed; false at the end.
    bool gets(File* file, char* buffer, int size);
    // The same, returning the number of characters read (zero bytes included); -1 at the end.
    int read_line(File* file, char* buffer, int size);
    bool puts(File* file, std::string_view text);  // false on an error (nothing or part written)
    bool close(File* file);                        // false on an error; the file is closed anyway
    bool is_open(const File* file) const;

    // Runs a command line as the command interpreter would; returns its exit code and leaves
    // what it would print in `output` (empty when redirected to NUL).
    int system(std::string_view command, std::string& output);

    void handle_int21(CpuRegs& regs);

    void set_faults(const DriveFaults& faults);
    const DriveFaults& faults() const { return faults_; }

  private:
    std::optional<std::filesystem::path> resolve_in_folder(std::string_view dos_name) const;
    static bool names_root(std::string_view dos_name);  // "C:\\", "\\", "." and the like
    bool take_open();  // counts an open; false when the faults say this one fails
    // Writes raw bytes to a file opened for writing, within the faults; false on an error.
    bool write_raw(File& file, std::string_view bytes);
    int copy(const std::vector<std::string>& args, std::string& out);
    int del(const std::vector<std::string>& args, std::string& out);
    int ren(const std::vector<std::string>& args, std::string& out);
    bool is_read_only(const std::filesystem::path& host) const;

    std::filesystem::path root_;
    std::optional<int> codepage_;
    DriveFaults faults_;
    int opens_ = 0;
    uint64_t written_since_faults_ = 0;
    std::vector<std::unique_ptr<File>> files_;
};

}  // namespace z7x
