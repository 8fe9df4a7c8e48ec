// The start-up file editor over arbitrary C:\AUTOEXEC.BAT and C:\AUTOEXEC.Z10 contents, program
// paths, refresh settings and drive faults. Checks what the user relies on, not only that
// nothing crashes:
// - after an edit, AUTOEXEC.BAT holds the program's line and then every piece of the old file
//   that does not start the program, in order, byte for byte (DOS text semantics), and
//   AUTOEXEC.Z10 holds the old file unchanged;
// - after any failure, AUTOEXEC.BAT still holds its old contents.
// Each of the two files may also stand on the drive in a shape that DOS must guard: a host name
// in another letter case, two host files that answer to the name, a link out of the folder
// (existing or dangling), a hard link to a file outside, or a host file without write
// permission. Then, besides the above: nothing outside the folder changes, a name DOS cannot
// use keeps what it holds, and a read-only AUTOEXEC.BAT is never replaced.
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/FuzzPc.h"
#include "tests/support/DriveShapes.h"
#include "machine/dos/Dos.h"
#include "refresh/REFRESH.h"

namespace {

// DOS text reading: a CR before an LF is dropped, a Ctrl-Z ends the text.
std::string dos_read(const std::string& bytes) {
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\x1a') break;
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        text += bytes[i];
    }
    return text;
}

// DOS text writing: a line feed becomes CR LF.
std::string dos_write(const std::string& text) {
    std::string bytes;
    for (char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    return bytes;
}

// The first n characters of a and b are equal, ignoring ASCII letter case (both hold n).
bool same_ignoring_case(const std::string& a, const std::string& b, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The file the editor must write: its line, then the old text's pieces of at most 79
// characters that neither begin with the program's path nor name the executable.
std::string expected_file(const std::string& old_bytes, const std::string& path,
                          const std::string& codes) {
    std::string old = dos_read(old_bytes);
    std::string text = path + " " + codes + "\n";
    size_t pos = 0;
    while (pos < old.size()) {
        size_t len = 0;
        while (pos + len < old.size() && len < 79) {
            ++len;
            if (old[pos + len - 1] == '\n') break;
        }
        std::string piece = old.substr(pos, len);
        pos += len;
        bool starts = !path.empty() && piece.size() >= path.size() &&
                      same_ignoring_case(piece, path, path.size());
        if (starts || piece.find("Z7X.EXE") != std::string::npos ||
            piece.find("z7x.exe") != std::string::npos)
            continue;
        text += piece;
    }
    return dos_write(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    bool have_bat = in.ConsumeBool(), have_backup = in.ConsumeBool();
    uint8_t gc13 = in.ConsumeIntegral<uint8_t>(), gc28 = in.ConsumeIntegral<uint8_t>();
    z7x::DriveFaults faults;
    if (in.ConsumeBool()) {
        faults.fail_open_nth = in.ConsumeIntegralInRange<int>(0, 8);
        faults.fail_writes = in.ConsumeBool();
        faults.fail_close = in.ConsumeBool();
        if (in.ConsumeBool()) faults.disk_full_after = in.ConsumeIntegralInRange<uint64_t>(0, 600);
        if (in.ConsumeBool())
            faults.read_only = in.ConsumeBool() ? "c:\\autoexec.bat" : "c:\\autoexec.tmp";
    }
    using z7x::test::DriveShape;
    auto draw_shape = [&in] {
        return in.ConsumeBool() ? static_cast<DriveShape>(in.ConsumeIntegralInRange<int>(
                                      0, static_cast<int>(DriveShape::kCount) - 1))
                                : DriveShape::Plain;
    };
    DriveShape bat_shape = draw_shape(), backup_shape = draw_shape();
    std::string path = in.ConsumeRandomLengthString(90);
    path = path.substr(0, path.find('\0'));
    std::string backup = in.ConsumeRandomLengthString(400);
    std::string bat = in.ConsumeRemainingBytesAsString();

    z7x::test::SimPc& pc = z7x::fuzz::fuzz_pc();
    namespace fs = std::filesystem;
    using z7x::test::snapshot;
    const fs::path drive = pc.drive_c(), outside = drive.parent_path() / "outside";
    std::error_code ec;
    for (const fs::path& folder : {drive, outside}) {
        fs::remove_all(folder, ec);
        fs::create_directories(folder);
    }
    if (!have_bat) bat_shape = DriveShape::Plain;
    if (!have_backup) backup_shape = DriveShape::Plain;
    if (have_bat) z7x::test::place_file(drive, outside, "AUTOEXEC.BAT", bat, bat_shape);
    if (have_backup) z7x::test::place_file(drive, outside, "AUTOEXEC.Z10", backup, backup_shape);
    const std::vector<std::string> outside_before = snapshot(outside);
    const std::vector<std::string> bat_before = snapshot(drive, "AUTOEXEC.BAT");
    const std::vector<std::string> backup_before = snapshot(drive, "AUTOEXEC.Z10");
    pc.board().set_reg(z7x::RegBlock::Gc, 0x13, gc13);
    pc.board().set_reg(z7x::RegBlock::Gc, 0x28, gc28);
    char codes[16];
    std::snprintf(codes, sizeof codes, "%d,%d,%d,%d,%d", (gc13 >> 4) & 3, (gc13 >> 2) & 3, gc13 & 3,
                  (gc13 >> 6) & 3, gc28 & 3);

    pc.machine().set_drive_faults(faults);
    z7x::fuzz::run_program([&] { ModifyBat(reinterpret_cast<unsigned char*>(path.data())); });
    pc.machine().set_drive_faults(z7x::DriveFaults{});

    if (std::getenv("Z7X_FUZZ_DEBUG"))
        std::fprintf(stderr, "shapes bat %d backup %d\n", static_cast<int>(bat_shape),
                     static_cast<int>(backup_shape));
    // Nothing outside the folder ever changes.
    if (snapshot(outside) != outside_before) __builtin_trap();
    // A start-up file DOS may not use (two names, a link out, a FIFO) or may not replace
    // (read-only) stays as it was; so does a backup DOS may not use.
    bool bat_guarded = z7x::test::unusable(bat_shape) || bat_shape == DriveShape::ReadOnly;
    if (bat_guarded && snapshot(drive, "AUTOEXEC.BAT") != bat_before) __builtin_trap();
    bool backup_guarded = z7x::test::unusable(backup_shape);
    if (backup_guarded && snapshot(drive, "AUTOEXEC.Z10") != backup_before) __builtin_trap();
    if (bat_guarded || backup_guarded) return 0;

    std::optional<std::string> bat_file = z7x::test::dos_visible(drive, "AUTOEXEC.BAT");
    bool bat_now = bat_file.has_value();
    std::string after = bat_file.value_or("");
    bool unchanged = have_bat ? (bat_now && after == bat) : !bat_now;
    if (unchanged) return 0;  // nothing done, or a failure that kept the old contents
    // Otherwise the edit went through: from the old file, or from an old backup when there was
    // no start-up file.
    if (!have_bat && !have_backup) __builtin_trap();
    const std::string& source = have_bat ? bat : backup;
    if (std::getenv("Z7X_FUZZ_DEBUG"))
        std::fprintf(stderr, "ro [%s] bat %d backup %d open %d writes %d close %d full %lld\n",
                     faults.read_only.c_str(), have_bat, have_backup, faults.fail_open_nth,
                     faults.fail_writes, faults.fail_close,
                     faults.disk_full_after ? (long long)*faults.disk_full_after : -1LL),
            std::fprintf(stderr, "path [%s]\nsource [%s]\nafter [%s] %zu\nexpected [%s] %zu\n",
                         path.c_str(), source.c_str(), after.c_str(), after.size(),
                         expected_file(source, path, codes).c_str(),
                         expected_file(source, path, codes).size());
    if (!bat_now || after != expected_file(source, path, codes)) __builtin_trap();
    if (std::getenv("Z7X_FUZZ_DEBUG"))
        std::fprintf(stderr, "z10 [%s]\n",
                     z7x::test::dos_visible(drive, "AUTOEXEC.Z10").value_or("(none)").c_str());
    if (z7x::test::dos_visible(drive, "AUTOEXEC.Z10") != source) __builtin_trap();
    // A replaced start-up file keeps the permission bits of the one it replaces.
    if (have_bat && bat_shape == DriveShape::Private &&
        z7x::test::dos_visible_mode(drive, "AUTOEXEC.BAT") != 0600)
        __builtin_trap();
    return 0;
}
