#include "machine/Dos.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace z7x {

namespace fs = std::filesystem;

class Dos::File {
  public:
    fs::path host;
    bool writing = false;
    std::string text;  // reading: the whole text, DOS semantics applied
    size_t pos = 0;
    std::FILE* out = nullptr;
    bool failed = false;  // a write failed: the file is not what the program wrote
};

namespace {

std::string upper(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

bool is_device_name(std::string_view component) {
    std::string base = upper(component.substr(0, component.find('.')));
    static const char* const devices[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
    for (const char* d : devices)
        if (base == d) return true;
    if (base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) &&
        base[3] >= '0' && base[3] <= '9')
        return true;
    return false;
}

bool is_valid_component(std::string_view c) {
    if (c.empty() || c.size() > 255 || c == "..") return false;
    for (unsigned char ch : c)
        if (ch < 0x20 || std::strchr("<>|\"*?:", ch)) return false;
    return !is_device_name(c);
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

std::optional<std::string> read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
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

constexpr const char* kCopied0 = "        0 file(s) copied\r\n";
constexpr const char* kCopied1 = "        1 file(s) copied\r\n";

}  // namespace

Dos::Dos(fs::path drive_c, std::optional<int> codepage)
    : root_(std::move(drive_c)), codepage_(codepage) {}

Dos::~Dos() {
    for (auto& f : files_)
        if (f->out) std::fclose(f->out);
}

std::optional<fs::path> Dos::resolve(std::string_view name) const {
    try {
        return resolve_in_folder(name);
    } catch (const fs::filesystem_error&) {
        return std::nullopt;  // a folder that cannot be read holds nothing
    }
}

bool Dos::names_root(std::string_view name) {
    if (name.size() >= 2 && name[1] == ':' &&
        std::toupper(static_cast<unsigned char>(name[0])) == 'C')
        name.remove_prefix(2);
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return c == '\\' || c == '/' || c == '.'; }) &&
           name.find("..") == std::string_view::npos;
}

std::optional<fs::path> Dos::resolve_in_folder(std::string_view name) const {
    std::string_view s = name;
    if (s.size() >= 2 && s[1] == ':') {
        if (std::toupper(static_cast<unsigned char>(s[0])) != 'C') return std::nullopt;
        s.remove_prefix(2);
    }
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i <= s.size()) {
        size_t j = s.find_first_of("\\/", i);
        if (j == std::string_view::npos) j = s.size();
        std::string_view part = s.substr(i, j - i);
        if (!part.empty() && part != ".") {
            if (!is_valid_component(part)) return std::nullopt;
            parts.push_back(part);
        }
        i = j + 1;
    }
    if (parts.empty()) return std::nullopt;

    std::error_code ec;
    fs::path cur = root_;
    for (std::string_view part : parts) {
        std::string want = upper(part);
        std::optional<fs::path> found;
        if (fs::is_directory(cur, ec)) {
            for (const auto& entry : fs::directory_iterator(cur, ec)) {
                if (upper(entry.path().filename().string()) == want) {
                    found = entry.path();
                    break;
                }
            }
        }
        cur = found ? *found : cur / want;
    }
    // A link inside the folder must not lead out of it.
    fs::path base = fs::weakly_canonical(root_, ec);
    if (ec) return std::nullopt;
    fs::path real = fs::weakly_canonical(cur, ec);
    if (ec) return std::nullopt;
    auto [b, r] = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
    if (b != base.end() || r == real.end()) return std::nullopt;
    return cur;
}

bool Dos::take_open() {
    ++opens_;
    return faults_.fail_open_nth == 0 || opens_ != faults_.fail_open_nth;
}

void Dos::set_faults(const DriveFaults& faults) {
    faults_ = faults;
    opens_ = 0;
    written_since_faults_ = 0;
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
    auto host = resolve(name);
    if (!host) return nullptr;
    std::error_code ec;
    if (fs::is_directory(*host, ec)) return nullptr;
    auto file = std::make_unique<File>();
    file->host = *host;
    file->writing = writing;
    if (writing) {
        file->out = std::fopen(host->c_str(), "wb");
        if (!file->out) return nullptr;
    } else {
        if (!fs::is_regular_file(*host, ec)) return nullptr;
        auto raw = read_bytes(*host);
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
    bool full = false;
    if (faults_.disk_full_after) {
        uint64_t room = *faults_.disk_full_after > written_since_faults_
                            ? *faults_.disk_full_after - written_since_faults_
                            : 0;
        if (bytes.size() > room) {
            bytes = bytes.substr(0, room);
            full = true;
        }
    }
    size_t done = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), file.out);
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
    bool ok = true;
    if ((*it)->writing) {
        ok = std::fflush((*it)->out) == 0;
        ok = std::fclose((*it)->out) == 0 && ok;
        (*it)->out = nullptr;
        if (faults_.fail_close) ok = false;
        // A file that lost a write is not what the program wrote: its close says so too.
        if ((*it)->failed) ok = false;
    }
    files_.erase(it);
    return ok;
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
    std::error_code ec;
    auto src = resolve(names[0]);
    if (!src || !fs::is_regular_file(*src, ec)) {
        out += "File not found - " + names[0] + "\r\n" + kCopied0;
        return 1;
    }
    std::optional<fs::path> dst =
        names.size() == 2 && !names_root(names[1]) ? resolve(names[1]) : std::optional(root_);
    if (!dst) {
        out += "Invalid path\r\n" + std::string(kCopied0);
        return 1;
    }
    if (fs::is_directory(*dst, ec)) *dst /= src->filename();
    if (fs::exists(*dst, ec) && fs::equivalent(*src, *dst, ec)) {
        out += "File cannot be copied onto itself\r\n" + std::string(kCopied0);
        return 1;
    }
    if (!take_open()) {
        out += "File not found - " + names[0] + "\r\n" + kCopied0;
        return 1;
    }
    auto data = read_bytes(*src);
    if (!data) {
        out += "Read fault\r\n" + std::string(kCopied0);
        return 1;
    }
    File target;
    target.host = *dst;
    target.writing = true;
    if (take_open()) target.out = std::fopen(dst->c_str(), "wb");
    if (!target.out) {
        out += "File creation error\r\n" + std::string(kCopied0);
        return 1;
    }
    bool ok = write_raw(target, *data);
    ok = std::fflush(target.out) == 0 && ok;
    ok = std::fclose(target.out) == 0 && ok;
    if (faults_.fail_close) ok = false;
    if (!ok) {
        // A partial copy is worse than none.
        fs::remove(*dst, ec);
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
    std::error_code ec;
    auto target = resolve(args[1]);
    if (!target || !fs::is_regular_file(*target, ec)) {
        out += "File not found\r\n";
        return 1;
    }
    if (is_read_only(*target) || !fs::remove(*target, ec) || ec) {
        out += "Access denied\r\n";
        return 1;
    }
    return 0;
}

bool Dos::is_read_only(const fs::path& host) const {
    if (faults_.read_only.empty()) return false;
    std::optional<fs::path> ro = resolve(faults_.read_only);
    std::error_code ec;
    return ro && fs::exists(*ro, ec) && fs::equivalent(*ro, host, ec);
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
    std::error_code ec;
    auto source = resolve(args[1]);
    if (!source || !fs::is_regular_file(*source, ec)) {
        out += "File not found\r\n";
        return 1;
    }
    const std::string& name = args[2];
    if (name.empty() || name.find_first_of("\\/:") != std::string::npos || name == "." ||
        name == "..") {
        out += "Invalid parameter\r\n";
        return 1;
    }
    auto target = resolve(source->parent_path() == root_ ? name : std::string());
    if (!target || target->parent_path() != source->parent_path()) {
        out += "Invalid parameter\r\n";
        return 1;
    }
    if (fs::exists(*target, ec)) {
        out += "Duplicate file name or file not found\r\n";
        return 1;
    }
    bool refused = is_read_only(*source);
    if (!refused) fs::rename(*source, *target, ec);
    if (refused || ec) {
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
        bool ok = write_raw(*f, out);
        ok = close(f) && ok;
        if (!ok) code = code ? code : 1;
    }
    return code;
}

void Dos::handle_int21(CpuRegs& regs) {
    if (regs.ax == 0x6601) {
        if (codepage_) {
            regs.bx = static_cast<uint16_t>(*codepage_);
            regs.dx = static_cast<uint16_t>(*codepage_);
            regs.carry = false;
        } else {
            regs.ax = 0x0002;
            regs.carry = true;
        }
        return;
    }
    if ((regs.ax >> 8) == 0x30) {  // DOS version: 6.22
        regs.ax = 0x1606;
        regs.bx = 0;
        regs.cx = 0;
        regs.carry = false;
        return;
    }
    regs.ax = 0x0001;  // invalid function
    regs.carry = true;
}

}  // namespace z7x
