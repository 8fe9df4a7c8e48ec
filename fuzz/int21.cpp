// The INT 21h service over arbitrary register sets and memory, on a small drive C: whose
// folder has a neighbour that begins with its name ("dos" beside "dos2"), linked into it every
// way there is: a hard link, a symbolic link to a file and to a folder, a dangling link, a
// relative link up and out. Whatever the calls, nothing outside the drive's folder changes:
// no byte, no permission bit, no name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "machine/Machine.h"
#include "machine/dos/Dos.h"

namespace fs = std::filesystem;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// What a host file outside the drive is: its bytes (or link target) and its permission bits.
struct Seen {
    std::string bytes;
    mode_t mode = 0;
    bool operator==(const Seen&) const = default;
};

// Everything below `dir` but the drive's own folder `skip`.
std::map<std::string, Seen> look(const fs::path& dir, const fs::path& skip) {
    std::map<std::string, Seen> seen;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
         ++it) {
        const fs::directory_entry& e = *it;
        if (e.path() == skip) {
            it.disable_recursion_pending();
            continue;
        }
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        Seen s;
        s.mode = st.st_mode;
        if (S_ISREG(st.st_mode)) {
            std::ifstream in(e.path(), std::ios::binary);
            s.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } else if (S_ISLNK(st.st_mode)) {
            s.bytes = fs::read_symlink(e.path()).string();
        }
        seen[e.path().string()] = s;
    }
    return seen;
}

void put(const fs::path& p, const std::string& bytes, mode_t mode) {
    std::ofstream(p, std::ios::binary) << bytes;
    ::chmod(p.c_str(), mode);
}

struct Places {
    fs::path top, drive, beside;
};

// The neighbour and the parent hold the files that the drive's links reach.
const Places& places() {
    static const Places p = [] {
        char tmpl[] = "/tmp/z7x-fuzz-int21-XXXXXX";
        check(::mkdtemp(tmpl) != nullptr);
        Places made{tmpl, fs::path(tmpl) / "dos", fs::path(tmpl) / "dos2"};
        static const fs::path top = made.top;
        std::atexit([] {
            std::error_code ec;
            fs::permissions(top / "dos", fs::perms::owner_all, fs::perm_options::add, ec);
            fs::remove_all(top, ec);
        });
        fs::create_directory(made.beside);
        put(made.beside / "HARD.TXT", "hard-linked bytes\r\n", 0644);
        put(made.beside / "READONLY.TXT", "read-only bytes\r\n", 0444);
        put(made.beside / "TARGET.TXT", "a link's target\r\n", 0644);
        put(made.top / "UP.TXT", "above the drive\r\n", 0600);
        return made;
    }();
    return p;
}

// Drive C: as each input finds it.
void make_drive(const Places& p) {
    std::error_code ec;
    fs::permissions(p.drive, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(p.drive, ec);
    fs::create_directory(p.drive);
    fs::create_directory(p.drive / "SUB");
    put(p.drive / "PLAIN.TXT", "plain bytes\r\n", 0644);
    put(p.drive / "SUB" / "INNER.TXT", "inner bytes\r\n", 0644);
    put(p.drive / "LOCKED.TXT", "locked\r\n", 0444);
    fs::create_hard_link(p.beside / "HARD.TXT", p.drive / "HARD.TXT");
    fs::create_hard_link(p.beside / "READONLY.TXT", p.drive / "RO.TXT");
    fs::create_symlink(p.beside / "TARGET.TXT", p.drive / "LINK.TXT");
    fs::create_symlink("../dos2/TARGET.TXT", p.drive / "UP.TXT");
    fs::create_symlink("../dos2", p.drive / "BESIDE");
    fs::create_symlink(p.beside / "GONE.TXT", p.drive / "GONE.TXT");
    fs::create_symlink("PLAIN.TXT", p.drive / "SAME.TXT");
    ::mkfifo((p.drive / "FIFO.TXT").c_str(), 0644);
}

// DOS names the calls are likely to meet, placed in memory where DS:DX and ES:DI look.
const char* const kNames[] = {
    "HARD.TXT",
    "RO.TXT",
    "LINK.TXT",
    "UP.TXT",
    "BESIDE\\TARGET.TXT",
    "GONE.TXT",
    "SAME.TXT",
    "FIFO.TXT",
    "PLAIN.TXT",
    "SUB\\INNER.TXT",
    "..\\DOS2\\HARD.TXT",
    "C:\\..\\DOS2\\HARD.TXT",
    "\\..\\UP.TXT",
    "NEW.TXT",
    "SUB",
    "LOCKED.TXT",
    "D:\\HARD.TXT",
    "hard.txt.",
};
constexpr size_t kNameCount = sizeof kNames / sizeof kNames[0];

// The functions worth calling (files, names, attributes, memory, time), picked by a byte.
const uint8_t kFunctions[] = {0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43,
                              0x56, 0x57, 0x48, 0x49, 0x4A, 0x2C, 0x30, 0x62};
constexpr uint16_t kData = 0x2000;  // the segment of the names and buffers

// Enter, for ever: a console read of handle 0 gets its line at once.
class EnterKeys : public z7x::KeySource {
  public:
    std::optional<uint16_t> next_key(bool) override { return uint16_t{0x1C0D}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace z7x;
    const Places& p = places();
    static const std::map<std::string, Seen> before = [&] {
        make_drive(p);
        return look(p.top, p.drive);
    }();
    make_drive(p);
    {
        MachineConfig config;
        config.board.vram_bytes = 512u << 10;
        config.drive_c = p.drive;
        Machine machine(config);
        // Two names at kData:0000 and kData:0080, then the rest of the input as memory.
        auto name_at = [&](uint32_t at, uint8_t pick) {
            const std::string n = kNames[pick % kNameCount];
            for (size_t i = 0; i <= n.size(); ++i)
                machine.write8(at + static_cast<uint32_t>(i), i < n.size() ? n[i] : 0);
        };
        EnterKeys keys;
        machine.set_key_source(&keys);
        const uint32_t base = real_address(kData, 0);
        // The first byte says how many calls there are; each takes 12 bytes: the function,
        // AL, BX, CX, DX, the picks of the names at DS:0000 and ES:0080 (or DS:DX and ES:DI
        // where the input puts them), and which segments DS and ES take. What follows lands on
        // DOS's memory blocks, from the first one on.
        const size_t calls = size ? std::min<size_t>(data[0] % 17, (size - 1) / 12) : 0;
        const uint8_t* rest = data + 1 + 12 * calls;
        const size_t rest_size = size ? size - 1 - 12 * calls : 0;
        for (size_t i = 0; i < rest_size && i < 0x400; ++i)
            machine.write8(
                real_address(Dos::kFirstProgramSegment - 1, 0) + static_cast<uint32_t>(i), rest[i]);
        for (size_t k = 0; k < calls; ++k) {
            const uint8_t* c = data + 1 + 12 * k;
            name_at(base, c[8]);
            name_at(base + 0x80, c[9]);
            CpuRegs regs;
            regs.ax = make_word(kFunctions[c[0] % sizeof kFunctions], c[1]);
            regs.bx = make_word(c[3], c[2]);
            regs.cx = make_word(c[5], c[4]);
            regs.dx = (c[10] & 1) ? make_word(c[7], c[6]) : 0x0000;
            regs.di = (c[10] & 2) ? make_word(c[7], c[6]) : 0x0080;
            regs.ds = (c[11] & 1) ? static_cast<uint16_t>(c[11] << 8) : kData;
            regs.es = (c[11] & 2) ? static_cast<uint16_t>(c[11] << 4) : kData;
            try {
                machine.interrupt(0x21, regs);
            } catch (const ProgramExit&) {
            } catch (const MachineStopped&) {
            }
        }
    }
    check(look(p.top, p.drive) == before);
    return 0;
}
