// The simulated DOS: construction, the drive faults, and the older text-file calls and
// command interpreter that the platform boundary uses until the run-time library reads and
// writes files through INT 21h.
#include "machine/Dos.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "machine/DosNames.h"

namespace z7x {

namespace fs = std::filesystem;

class Dos::File {
  public:
    ~File() {
        if (fd >= 0) ::close(fd);
    }
    bool writing = false;
    std::string text;  // reading: the whole text, DOS semantics applied
    size_t pos = 0;
    int fd = -1;
    bool failed = false;  // a write failed: the file is not what the program wrote
};

namespace {

std::string upper(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

// DOS text on reading: the text ends at the first Ctrl-Z, and a CR before an LF is dropped.
std::string dos_text(const std::string& raw) {
    std::string t;
    t.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == 0x1A) break;
        if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
        t += c;
    }
    return t;
}

std::optional<std::string> read_fd(int fd) {
    std::string data;
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) return data;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        data.append(buffer, static_cast<size_t>(n));
    }
}

std::vector<std::string> split_words(std::string_view s) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        if (i > start) words.emplace_back(s.substr(start, i - start));
    }
    return words;
}

bool same_file(const DosDrive::Entry& a, const DosDrive::Entry& b) {
    return a.kind == DosDrive::Entry::File && b.kind == DosDrive::Entry::File &&
           a.st.st_dev == b.st.st_dev && a.st.st_ino == b.st.st_ino;
}

constexpr const char* kCopied0 = "        0 file(s) copied\r\n";
constexpr const char* kCopied1 = "        1 file(s) copied\r\n";

}  // namespace

Dos::Dos(Machine& machine, fs::path drive_c, std::optional<int> codepage)
    : machine_(machine), drive_(std::move(drive_c)), codepage_(codepage) {
    handles_.resize(kHandles);
    handles_[0] = std::make_unique<Handle>(Handle::Console);
    handles_[1] = std::make_unique<Handle>(Handle::Console);
    handles_[2] = std::make_unique<Handle>(Handle::Console);
    handles_[3] = std::make_unique<Handle>(Handle::Aux);
    handles_[4] = std::make_unique<Handle>(Handle::Printer);
}

Dos::~Dos() = default;

void Dos::power_on() {
    // The built-in program is not loaded by DOS: it gets a notional PSP (INT 20h at its start,
    // the top of memory at offset 2, an empty command tail) and a block of its own.
    place_program(kFirstProgramSegment, kBuiltInPspParagraphs);
    uint32_t psp = static_cast<uint32_t>(kFirstProgramSegment) << 4;
    for (uint32_t i = 0; i < 0x100; ++i) machine_.write8(psp + i, 0);
    machine_.write8(psp + 0x00, 0xCD);
    machine_.write8(psp + 0x01, 0x20);
    machine_.write8(psp + 0x02, static_cast<uint8_t>(kMemoryTop));
    machine_.write8(psp + 0x03, static_cast<uint8_t>(kMemoryTop >> 8));
    machine_.write8(psp + 0x81, '\r');
}

void Dos::set_faults(const DriveFaults& faults) {
    faults_ = faults;
    opens_ = 0;
    written_since_faults_ = 0;
}

// ---- The older text-file calls ----------------------------------------------------------

std::optional<fs::path> Dos::resolve(std::string_view name) const {
    DosDrive::Entry e = drive_.lookup(name);
    if (e.kind == DosDrive::Entry::Refused || names_root(name)) return std::nullopt;
    return e.real;
}

bool Dos::names_root(std::string_view name) {
    if (name.size() >= 2 && name[1] == ':' &&
        std::toupper(static_cast<unsigned char>(name[0])) == 'C')
        name.remove_prefix(2);
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return c == '\\' || c == '/' || c == '.'; }) &&
           name.find("..") == std::string_view::npos;
}

Dos::File* Dos::open(std::string_view name, std::string_view mode) {
    if (!take_open()) return nullptr;
    bool writing;
    if (mode == "r" || mode == "rt")
        writing = false;
    else if (mode == "w" || mode == "wt")
        writing = true;
    else
        return nullptr;
    DosDrive::Entry entry = drive_.lookup(name);
    auto file = std::make_unique<File>();
    file->writing = writing;
    if (writing) {
        file->fd = drive_.create(entry, 0);
        if (file->fd < 0) return nullptr;
    } else {
        int fd = drive_.open(entry, true, false);
        if (fd < 0) return nullptr;
        auto raw = read_fd(fd);
        ::close(fd);
        if (!raw) return nullptr;
        file->text = dos_text(*raw);
    }
    files_.push_back(std::move(file));
    return files_.back().get();
}

bool Dos::is_open(const File* file) const {
    return file && std::any_of(files_.begin(), files_.end(),
                               [file](const auto& f) { return f.get() == file; });
}

bool Dos::gets(File* file, char* buffer, int size) {
    return read_line(file, buffer, size) >= 0;
}

int Dos::read_line(File* file, char* buffer, int size) {
    if (!is_open(file) || file->writing || !buffer || size <= 0) return -1;
    if (file->pos >= file->text.size()) return -1;
    size_t limit = static_cast<size_t>(size - 1);
    size_t n = 0;
    while (n < limit && file->pos < file->text.size()) {
        char c = file->text[file->pos++];
        buffer[n++] = c;
        if (c == '\n') break;
    }
    buffer[n] = '\0';
    return static_cast<int>(n);
}

bool Dos::write_raw(File& file, std::string_view bytes) {
    if (faults_.fail_writes) {
        file.failed = true;
        return false;
    }
    bool full = bytes.size() > room();
    if (full) bytes = bytes.substr(0, static_cast<size_t>(room()));
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(file.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    written_since_faults_ += done;
    if (done != bytes.size() || full) {
        file.failed = true;
        return false;
    }
    return true;
}

bool Dos::puts(File* file, std::string_view text) {
    if (!is_open(file) || !file->writing) return false;
    std::string bytes;
    bytes.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    return write_raw(*file, bytes);
}

bool Dos::close(File* file) {
    auto it = std::find_if(files_.begin(), files_.end(),
                           [file](const auto& f) { return f.get() == file; });
    if (it == files_.end()) return false;
    bool good = true;
    if ((*it)->writing) {
        int fd = (*it)->fd;
        (*it)->fd = -1;
        good = ::close(fd) == 0;
        if (faults_.fail_close) good = false;
        if ((*it)->failed) good = false;
    }
    files_.erase(it);
    return good;
}

int Dos::copy(const std::vector<std::string>& args, std::string& out) {
    std::vector<std::string> names;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i].starts_with("/")) {
            std::string sw = upper(args[i]);
            if (sw == "/Y" || sw == "/B" || sw == "/V" || sw == "/-Y") continue;
            out += "Invalid switch - " + args[i] + "\r\n";
            return 1;
        }
        names.push_back(args[i]);
    }
    if (names.empty()) {
        out += "Required parameter missing\r\n";
        return 1;
    }
    if (names.size() > 2) {
        out += "Too many parameters - " + names[2] + "\r\n";
        return 1;
    }
    DosDrive::Entry src = drive_.lookup(names[0]);
    if (src.kind != DosDrive::Entry::File) {
        out += "File not found - " + names[0] + "\r\n" + kCopied0;
        return 1;
    }
    std::string target = names.size() == 2 && !names_root(names[1]) ? names[1] : "\\";
    DosDrive::Entry dst = drive_.lookup(target);
    if (dst.kind == DosDrive::Entry::Folder)
        dst =
            drive_.lookup(target + "\\" + host_dos_name(src.name.filename().string()).value_or(""));
    if (dst.kind == DosDrive::Entry::Refused || dst.kind == DosDrive::Entry::Folder) {
        out += "Invalid path\r\n" + std::string(kCopied0);
        return 1;
    }
    if (same_file(src, dst)) {
        out += "File cannot be copied onto itself\r\n" + std::string(kCopied0);
        return 1;
    }
    if (!take_open()) {
        out += "File not found - " + names[0] + "\r\n" + kCopied0;
        return 1;
    }
    int in = drive_.open(src, true, false);
    std::optional<std::string> data = in >= 0 ? read_fd(in) : std::nullopt;
    if (in >= 0) ::close(in);
    if (!data) {
        out += "Read fault\r\n" + std::string(kCopied0);
        return 1;
    }
    File copy;
    copy.writing = true;
    if (take_open()) copy.fd = drive_.create(dst, 0);
    if (copy.fd < 0) {
        out += "File creation error\r\n" + std::string(kCopied0);
        return 1;
    }
    bool good = write_raw(copy, *data);
    int fd = copy.fd;
    copy.fd = -1;
    good = ::close(fd) == 0 && good;
    if (faults_.fail_close) good = false;
    if (!good) {
        // A partial copy is worse than none.
        ::unlink(dst.real.c_str());
        out += "Insufficient disk space\r\n" + std::string(kCopied0);
        return 1;
    }
    out += kCopied1;
    return 0;
}

int Dos::del(const std::vector<std::string>& args, std::string& out) {
    if (args.size() < 2) {
        out += "Required parameter missing\r\n";
        return 1;
    }
    if (args.size() > 2) {
        out += "Too many parameters - " + args[2] + "\r\n";
        return 1;
    }
    DosDrive::Entry target = drive_.lookup(args[1]);
    if (target.kind != DosDrive::Entry::File) {
        out += "File not found\r\n";
        return 1;
    }
    if (fault_read_only(target) || drive_.remove(target) != 0) {
        out += "Access denied\r\n";
        return 1;
    }
    return 0;
}

// REN SOURCE NEWNAME: renames a file of the drive's root folder; the new name is a plain file
// name and must not exist yet (as COMMAND.COM's REN).
int Dos::ren(const std::vector<std::string>& args, std::string& out) {
    if (args.size() < 3) {
        out += "Required parameter missing\r\n";
        return 1;
    }
    if (args.size() > 3) {
        out += "Too many parameters - " + args[3] + "\r\n";
        return 1;
    }
    DosDrive::Entry source = drive_.lookup(args[1]);
    if (source.kind != DosDrive::Entry::File) {
        out += "File not found\r\n";
        return 1;
    }
    const std::string& name = args[2];
    std::error_code ec;
    bool in_root = source.name.parent_path() == fs::canonical(drive_.root(), ec);
    if (!in_root || name.empty() || name.find_first_of("\\/:") != std::string::npos) {
        out += "Invalid parameter\r\n";
        return 1;
    }
    DosDrive::Entry target = drive_.lookup(name);
    if (target.kind == DosDrive::Entry::Refused && target.name.empty()) {
        out += "Invalid parameter\r\n";
        return 1;
    }
    if (target.kind != DosDrive::Entry::Absent) {
        out += "Duplicate file name or file not found\r\n";
        return 1;
    }
    if (fault_read_only(source) || drive_.rename(source, target) != 0) {
        out += "Access denied\r\n";
        return 1;
    }
    return 0;
}

int Dos::system(std::string_view command, std::string& output) {
    output.clear();
    // Redirection of the output: ">NAME" anywhere on the line, NUL discarding it.
    std::vector<std::string> words;
    std::optional<std::string> redirect;
    std::vector<std::string> raw = split_words(command);
    for (size_t i = 0; i < raw.size(); ++i) {
        const std::string& w = raw[i];
        size_t gt = w.find('>');
        if (gt == std::string::npos) {
            words.push_back(w);
            continue;
        }
        if (gt > 0) words.push_back(w.substr(0, gt));
        std::string target = w.substr(gt + 1);
        if (target.empty() && i + 1 < raw.size()) target = raw[++i];
        if (target.empty()) {
            output = "Syntax error\r\n";
            return 1;
        }
        redirect = target;
    }
    if (words.empty()) return 0;
    std::string verb = upper(words[0]);
    std::string out;
    int code;
    if (verb == "COPY")
        code = copy(words, out);
    else if (verb == "DEL" || verb == "ERASE")
        code = del(words, out);
    else if (verb == "REN" || verb == "RENAME")
        code = ren(words, out);
    else {
        out = "Bad command or file name\r\n";
        code = 1;
    }
    if (!redirect) {
        output = out;
    } else if (upper(*redirect) != "NUL") {
        File* f = open(*redirect, "w");
        if (!f) {
            output = "File creation error\r\n";
            return 1;
        }
        bool good = write_raw(*f, out);
        good = close(f) && good;
        if (!good) code = code ? code : 1;
    }
    return code;
}

}  // namespace z7x
