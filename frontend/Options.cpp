// The host command line.
#include "frontend/Options.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "machine/Board.h"

namespace z7x {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A number in decimal or, with 0x, hexadecimal; no sign, no blanks, at most `max`.
std::optional<uint32_t> parse_number(std::string_view s, uint32_t max) {
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty() || s.size() > 10) return std::nullopt;
    uint64_t value = 0;
    for (char c : s) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
    }
    if (value > max) return std::nullopt;
    return static_cast<uint32_t>(value);
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = s.find(sep, start);
        parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

struct BlockName {
    const char* name;
    RegBlock block;
    unsigned max_index;  // highest INDEX the fault may name
    uint32_t max_bits;
};

// The register blocks a reg: fault may name. The VGA blocks' indices are checked against the
// board's own register list afterwards; the graphics engine's are register numbers.
constexpr BlockName kBlocks[] = {
    {"misc", RegBlock::Misc, 0, 0xFF},     {"seq", RegBlock::Seq, 0xFF, 0xFF},
    {"attr", RegBlock::Attr, 0xFF, 0xFF},  {"crtc", RegBlock::Crtc, 0xFF, 0xFF},
    {"gc", RegBlock::Gc, 0xFF, 0xFF},      {"ge-c6", RegBlock::GeC6, 0, 0xFFFF},
    {"ge-c4", RegBlock::GeC4, 14, 0xFFFF}, {"ge-cc", RegBlock::GeCC, 11, 0xFFFF},
};

const char* block_name(RegBlock block) {
    for (const BlockName& b : kBlocks)
        if (b.block == block) return b.name;
    return "?";
}

}  // namespace

std::optional<std::string> parse_fault(const std::string& fault, MachineConfig& config) {
    const std::vector<std::string> parts = split(fault, ':');
    const std::string kind = lower(parts[0]);
    if (kind == "vram") {
        if (parts.size() != 2) return "vram:SEG wants one number";
        auto seg = parse_number(parts[1], 63);
        if (!seg) return "vram:SEG wants a 64 KB segment from 0 to 63";
        config.board.vram_fault_segments.push_back(static_cast<int>(*seg));
        return std::nullopt;
    }
    if (kind == "dac") {
        if (parts.size() != 2) return "dac:ENTRY wants one number";
        auto entry = parse_number(parts[1], 255);
        if (!entry) return "dac:ENTRY wants a palette entry from 0 to 255";
        config.board.dac_fault_entries.push_back(static_cast<int>(*entry));
        return std::nullopt;
    }
    if (kind == "heap") {
        if (parts.size() != 2) return "heap:N wants one number";
        auto n = parse_number(parts[1], INT32_MAX);
        if (!n || *n == 0) return "heap:N wants an allocation number from 1 on";
        config.heap_fail_from = static_cast<int>(*n);
        return std::nullopt;
    }
    if (kind == "reg") {
        if (parts.size() != 4) return "reg:BLOCK:INDEX:BITS wants a block and two numbers";
        const std::string name = lower(parts[1]);
        const BlockName* block = nullptr;
        for (const BlockName& b : kBlocks)
            if (name == b.name) block = &b;
        if (!block)
            return "unknown register block '" + parts[1] +
                   "' (misc, seq, attr, crtc, gc, ge-c6, ge-c4 or ge-cc)";
        auto index = parse_number(parts[2], block->max_index);
        if (!index)
            return "register index " + parts[2] + " out of range for " + block->name + " (0 to " +
                   std::to_string(block->max_index) + ")";
        auto bits = parse_number(parts[3], block->max_bits);
        if (!bits || *bits == 0)
            return "bits " + parts[3] + " out of range for " + block->name + " (1 to " +
                   (block->max_bits == 0xFF ? "0xff" : "0xffff") + ")";
        config.board.reg_faults.push_back(
            {block->block, *index, static_cast<uint8_t>(*bits), static_cast<uint16_t>(*bits)});
        return std::nullopt;
    }
    return "unknown fault '" + parts[0] + "' (vram:SEG, dac:ENTRY, reg:BLOCK:INDEX:BITS, heap:N)";
}

const char* host_usage() {
    return R"(Usage: z7x [HOST-OPTION ...] [--] [DOS-ARGUMENT ...]

Runs Z7x on a simulated PC. Host options come first; a lone -- or the first word that does not
begin with -- ends them, and the rest is the program's own command line (z7x /? shows its help).

The simulated PC:
  --chip=z7710|z7730       chip model on the board (default z7730)
  --vram=512k|1m|2m|4m     video memory on the board (default 2m)
  --rom=FILE               a 32 KB (32768-byte) video BIOS ROM image to map at C000h
  --no-rom                 no option ROM at C000h
  --codepage=N|none        code page that DOS reports (default 437); none: the query fails
  --vbios-5001=BX          video BIOS function 5001h answers AL=0 with this BX
  --vbios-4b80=AL          function 4B80h is present; INT 7Ah function 08h returns this AL
  --drive-c=DIR            host folder that is drive C: and the current directory (default .)
  --exe-path=PATH          the program's DOS path, argv[0] (default C:\Z7X.EXE)
  --state=FILE             load the registers FILE names after power-on; write them all back
  --fault=FAULT            a hardware fault, may be repeated:
                             vram:SEG            first word of 64 KB segment SEG (0-63) broken
                             dac:ENTRY           palette ENTRY (0-255) green bit 0 inverted
                             reg:BLOCK:INDEX:BITS  BITS of a register read back inverted;
                                                 BLOCK misc, seq, attr, crtc, gc, ge-c6,
                                                 ge-c4, ge-cc
                             heap:N              the N-th heap allocation and later ones fail
                           numbers decimal or 0x hexadecimal

Running without a person:
  --keys=SCRIPT            keys from SCRIPT (blank or comma separated: Esc Enter Home End Up
                           Down Left Right PgUp PgDn Tab Backspace Space F1-F10 Ctrl+Enter
                           KP1-KP9, a single character, or "text"); the terminal is not touched
  --keys-file=FILE         the same, the script read from FILE
  --screens=FILE           a screen record at every key the program takes and at the end
  --png=DIR                PNG pictures of the display (0001.png, ...) at every key taken
                           and every timed pause
  --monitor-png=DIR        the same pictures as the monitor shows them (border, sync positions)
  --trace=FILE             every port access and BIOS or DOS interrupt, in order
  --clock=virtual|real     virtual: delays finish at once but count correctly (default with
                           --keys); real: the host's time (default otherwise)
  --help                   this text

Exit status: 0 the program ended, 2 a bad host option, 3 the key script ran out,
4 an output file could not be written.
)";
}

namespace {

// A value from a short list of words, without regard to case.
template <typename T>
struct Word {
    const char* word;
    T value;
};

template <typename T, size_t N>
std::optional<T> choose(const std::string& value, const Word<T> (&words)[N]) {
    const std::string v = lower(value);
    for (const Word<T>& w : words)
        if (v == w.word) return w.value;
    return std::nullopt;
}

constexpr Word<ChipModel> kChips[] = {{"z7710", ChipModel::Z7710}, {"z7730", ChipModel::Z7730}};
constexpr Word<uint32_t> kVramSizes[] = {
    {"512k", 512u << 10}, {"1m", 1u << 20}, {"2m", 2u << 20}, {"4m", 4u << 20}};
constexpr Word<bool> kClocks[] = {{"virtual", true}, {"real", false}};

// What an option does with its value: nothing, or why the value is bad (without the option).
using Why = std::optional<std::string>;
using Apply = Why (*)(HostOptions&, const std::string& value);
using PathField = std::optional<std::filesystem::path> HostOptions::*;

enum class Takes { Nothing, Value, ValueOrEmpty };

// An option sets a path field, or runs `apply`.
struct OptionRow {
    const char* name;
    Takes takes;
    PathField path;
    Apply apply;
};

// Every host option: its name, whether it takes a value, and what it sets.
const OptionRow kOptions[] = {
    {"--rom", Takes::Value, &HostOptions::rom_file, nullptr},
    {"--drive-c", Takes::Value, &HostOptions::drive_c, nullptr},
    {"--state", Takes::Value, &HostOptions::state_file, nullptr},
    {"--keys-file", Takes::Value, &HostOptions::keys_file, nullptr},
    {"--screens", Takes::Value, &HostOptions::screens, nullptr},
    {"--png", Takes::Value, &HostOptions::png_dir, nullptr},
    {"--monitor-png", Takes::Value, &HostOptions::monitor_png_dir, nullptr},
    {"--trace", Takes::Value, &HostOptions::trace, nullptr},
    {"--help", Takes::Nothing, nullptr,
     [](HostOptions& o, const std::string&) -> Why {
         o.help = true;
         return std::nullopt;
     }},
    {"--no-rom", Takes::Nothing, nullptr,
     [](HostOptions& o, const std::string&) -> Why {
         o.machine.board.no_rom = true;
         return std::nullopt;
     }},
    {"--chip", Takes::Value, nullptr,
     [](HostOptions& o, const std::string& v) -> Why {
         auto chip = choose(v, kChips);
         if (!chip) return "the chip is z7710 or z7730";
         o.machine.board.chip = *chip;
         return std::nullopt;
     }},
    {"--vram", Takes::Value, nullptr,
     [](HostOptions& o, const std::string& v) -> Why {
         auto bytes = choose(v, kVramSizes);
         if (!bytes) return "the memory size is 512k, 1m, 2m or 4m";
         o.machine.board.vram_bytes = *bytes;
         return std::nullopt;
     }},
    {"--codepage", Takes::Value, nullptr,
     [](HostOptions& o, const std::string& v) -> Why {
         if (lower(v) == "none") {
             o.machine.codepage = std::nullopt;
             return std::nullopt;
         }
         auto cp = parse_number(v, 65535);
         if (!cp || *cp == 0) return "the code page is a number from 1 to 65535 or none";
         o.machine.codepage = static_cast<int>(*cp);
         return std::nullopt;
     }},
    {"--vbios-5001", Takes::Value, nullptr,
     [](HostOptions& o, const std::string& v) -> Why {
         auto bx = parse_number(v, 0xFFFF);
         if (!bx) return "BX is a number from 0 to 0xffff";
         o.machine.vbios_5001_bx = static_cast<uint16_t>(*bx);
         return std::nullopt;
     }},
    {"--vbios-4b80", Takes::Value, nullptr,
     [](HostOptions& o, const std::string& v) -> Why {
         auto al = parse_number(v, 0xFF);
         if (!al) return "AL is a number from 0 to 0xff";
         o.machine.vbios_4b80_al = static_cast<uint8_t>(*al);
         return std::nullopt;
     }},
    {"--exe-path", Takes::Value, nullptr,
     [](HostOptions& o, const std::string& v) -> Why {
         o.exe_path = v;
         return std::nullopt;
     }},
    {"--fault", Takes::Value, nullptr,
     [](HostOptions& o, const std::string& v) -> Why { return parse_fault(v, o.machine); }},
    // An empty key script is a script without keys.
    {"--keys", Takes::ValueOrEmpty, nullptr,
     [](HostOptions& o, const std::string& v) -> Why {
         o.keys = v;
         return std::nullopt;
     }},
    {"--clock", Takes::Value, nullptr,
     [](HostOptions& o, const std::string& v) -> Why {
         auto virtual_clock = choose(v, kClocks);
         if (!virtual_clock) return "the clock is virtual or real";
         o.virtual_clock = *virtual_clock;
         return std::nullopt;
     }},
};

OptionError bad(const std::string& word, const std::string& why) {
    return OptionError{"bad host option " + word + ": " + why};
}

}  // namespace

std::variant<HostOptions, OptionError> parse_options(const std::vector<std::string>& args) {
    HostOptions o;
    std::vector<std::string> reg_fault_words;  // the --fault word of each register fault
    size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "--") {
            ++i;
            break;
        }
        if (word.rfind("--", 0) != 0) break;
        const size_t eq = word.find('=');
        const std::string name = word.substr(0, eq);
        const bool has_value = eq != std::string::npos;
        const std::string value = has_value ? word.substr(eq + 1) : std::string();

        const OptionRow* row = nullptr;
        for (const OptionRow& s : kOptions)
            if (name == s.name) row = &s;
        if (!row) return OptionError{"unknown host option " + word + " (z7x --help lists them)"};
        if (row->takes == Takes::Nothing && has_value) return bad(word, "takes no value");
        if (row->takes != Takes::Nothing && !has_value)
            return bad(word, "wants a value (" + name + "=...)");
        if (row->takes == Takes::Value && value.empty()) return bad(word, "wants a value");
        const size_t faults = o.machine.board.reg_faults.size();
        if (row->path)
            o.*(row->path) = value;
        else if (auto why = row->apply(o, value))
            return bad(word, *why);
        if (o.machine.board.reg_faults.size() > faults) reg_fault_words.push_back(word);
    }
    o.dos_args.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());

    if (o.rom_file && o.machine.board.no_rom)
        return OptionError{"bad host options --rom and --no-rom: give one of them"};
    if (o.keys && o.keys_file)
        return OptionError{"bad host options --keys and --keys-file: give one of them"};

    // Register faults name registers the board has.
    if (!o.machine.board.reg_faults.empty()) {
        BoardConfig plain;
        plain.chip = o.machine.board.chip;
        plain.vram_bytes = 512u << 10;
        const Board board(plain);
        for (size_t k = 0; k < o.machine.board.reg_faults.size(); ++k) {
            const RegFault& f = o.machine.board.reg_faults[k];
            const auto indices = board.register_indices(f.block);
            if (std::find(indices.begin(), indices.end(), f.index) == indices.end()) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "%02x", f.index);
                return bad(reg_fault_words[k], std::string("the board has no ") +
                                                   block_name(f.block) + " register 0x" + hex);
            }
        }
    }
    o.machine.virtual_clock = o.virtual_clock.value_or(o.scripted());
    return o;
}

}  // namespace z7x
