// MZ header fields (all little-endian words):
//   00h signature   02h bytes in last page   04h pages of 512 bytes   06h relocations
//   08h header paragraphs   0Ah min extra paragraphs   0Ch max extra paragraphs
//   0Eh SS   10h SP   12h checksum   14h IP   16h CS   18h relocation table offset
#include "machine/dos/Executable.h"

namespace z7x {

namespace {

// word_at does no bounds check, so parse_exe tests for these 1Ch bytes before it reads any field.
constexpr size_t kHeaderBytes = 0x1C;

uint16_t word_at(const std::vector<uint8_t>& f, size_t at) {
    return static_cast<uint16_t>(f[at] | (f[at + 1] << 8));
}

std::variant<Executable, std::string> parse_exe(const std::vector<uint8_t>& f) {
    if (f.size() < kHeaderBytes) return std::string("the MZ header is cut short");
    const uint16_t last_page = word_at(f, 0x02), pages = word_at(f, 0x04);
    const uint16_t relocations = word_at(f, 0x06), header_paragraphs = word_at(f, 0x08);
    const uint16_t table = word_at(f, 0x18);
    if (pages == 0 || last_page >= 512)
        return std::string("the MZ header gives an impossible file size");
    // A last_page of 0 means the last page is full; otherwise it counts only in part: 3 pages with
    // 100 bytes in the last give 1536 - 412 = 1124.
    const size_t file_bytes = static_cast<size_t>(pages) * 512 - (last_page ? 512 - last_page : 0);
    const size_t header_bytes = static_cast<size_t>(header_paragraphs) * 16;
    // Keeps header_bytes <= file_bytes, so the range copied into the image below cannot run
    // backwards.
    if (header_bytes < kHeaderBytes || header_bytes > file_bytes)
        return std::string("the MZ header's size does not fit the file");
    // Only a shorter file is refused: bytes past file_bytes are accepted and left out of the
    // image.
    if (file_bytes > f.size())
        return "the file is shorter (" + std::to_string(f.size()) +
               " bytes) than its MZ header says (" + std::to_string(file_bytes) + " bytes)";
    // Each entry takes 4 bytes. This bound lets the loop below read entries without checks of its
    // own; with no relocations the table offset is ignored.
    if (static_cast<size_t>(table) + 4u * relocations > header_bytes && relocations > 0)
        return std::string("the relocation table lies outside the MZ header");

    Executable exe;
    exe.exe = true;
    exe.image.assign(f.begin() + static_cast<std::ptrdiff_t>(header_bytes),
                     f.begin() + static_cast<std::ptrdiff_t>(file_bytes));
    exe.min_extra = word_at(f, 0x0A);
    exe.max_extra = word_at(f, 0x0C);
    exe.ss = word_at(f, 0x0E);
    exe.sp = word_at(f, 0x10);
    exe.ip = word_at(f, 0x14);
    exe.cs = word_at(f, 0x16);
    for (uint16_t i = 0; i < relocations; ++i) {
        const size_t at = table + 4u * i;
        Executable::Relocation r{word_at(f, at), word_at(f, at + 2)};
        // The patched word must lie inside the load module.
        const uint32_t linear = (static_cast<uint32_t>(r.segment) << 4) + r.offset;
        // The 32-bit sum cannot wrap. 0012h:0005h gives 125h, so the image needs at least 127h
        // bytes.
        if (linear + 2 > exe.image.size())
            return "relocation " + std::to_string(i + 1) + " lies outside the load module";
        exe.relocations.push_back(r);
    }
    // From here on max_extra is never below min_extra, whatever the header says.
    if (exe.max_extra < exe.min_extra) exe.max_extra = exe.min_extra;
    return exe;
}

}  // namespace

// The signature alone decides: a file that begins with MZ or ZM but fails in parse_exe gives that
// message and is not tried as a .COM.
std::variant<Executable, std::string> parse_executable(const std::vector<uint8_t>& file) {
    if (file.size() >= 2 &&
        ((file[0] == 'M' && file[1] == 'Z') || (file[0] == 'Z' && file[1] == 'M')))
        return parse_exe(file);
    if (file.empty()) return std::string("the file is empty");
    if (file.size() > kMaxComBytes)
        return "a .COM program holds at most " + std::to_string(kMaxComBytes) +
               " bytes; this has " + std::to_string(file.size());
    Executable com;
    com.image = file;
    return com;
}

}  // namespace z7x
