// The host command line.
#include "frontend/Options.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "frontend/Quote.h"

#include "machine/board/Board.h"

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
        if (parts.size() != 2 && parts.size() != 4)
            return "dac:ENTRY or dac:ENTRY:COMPONENT:BITS wants an entry, or an entry, r, g or b "
                   "and bits";
        auto entry = parse_number(parts[1], 255);
        if (!entry) return "dac:ENTRY wants a palette entry from 0 to 255";
        DacFault fault{static_cast<int>(*entry), 1, 0x01};  // alone: green bit 0
        if (parts.size() == 4) {
            const std::string component = lower(parts[2]);
            const size_t at = std::string_view("rgb").find(component);
            if (component.size() != 1 || at == std::string_view::npos)
                return "the component is r, g or b, not '" + parts[2] + "'";
            auto bits = parse_number(parts[3], 0x3F);
            if (!bits || *bits == 0)
                return "bits " + parts[3] + " out of range (1 to 0x3f: a component has six)";
            fault.component = static_cast<int>(at);
            fault.bits = static_cast<uint8_t>(*bits);
        }
        config.board.dac_faults.push_back(fault);
        return std::nullopt;
    }
    if (kind == "heap") {
        if (parts.size() != 2) return "heap:N wants one number";
        auto n = parse_number(parts[1], INT32_MAX);
        if (!n || *n == 0) return "heap:N wants an allocation number from 1 on";
        config.heap_fail_from = static_cast<int>(*n);
        return std::nullopt;
    }
    if (kind == "dos") {
        if (parts.size() != 2) return "dos:N wants one number";
        auto n = parse_number(parts[1], INT32_MAX);
        if (!n || *n == 0) return "dos:N wants a DOS file call number from 1 on";
        config.dos_fault_at = static_cast<int>(*n);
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
    return "unknown fault '" + parts[0] +
           "' (vram:SEG, dac:ENTRY[:r|g|b:BITS], reg:BLOCK:INDEX:BITS, heap:N, dos:N)";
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
    OptionGroup group;
    const char* value;  // what --help shows after "=" (nullptr: the option takes no value)
    const char* help;   // what --help says of it; a line feed begins another line
};

Why set_flag(bool HostOptions::*field, HostOptions& o) {
    o.*field = true;
    return std::nullopt;
}

// Every host option: its name, whether it takes a value, what it sets, and its help.
const OptionRow kOptions[] = {
    {"--chip", Takes::Value, nullptr,
     [](HostOptions& o, const std::string& v) -> Why {
         auto chip = choose(v, kChips);
         if (!chip) return "the chip is z7710 or z7730";
         o.machine.board.chip = *chip;
         return std::nullopt;
     },
     OptionGroup::Pc, "z7710|z7730", "chip model on the board (default z7730)"},
    {"--vram", Takes::Value, nullptr,
     [](HostOptions& o, const std::string& v) -> Why {
         auto bytes = choose(v, kVramSizes);
         if (!bytes) return "the memory size is 512k, 1m, 2m or 4m";
         o.machine.board.vram_bytes = *bytes;
         return std::nullopt;
     },
     OptionGroup::Pc, "512k|1m|2m|4m", "video memory on the board (default 2m)"},
    {"--rom", Takes::Value, &HostOptions::rom_file, nullptr, OptionGroup::Pc, "FILE",
     "a 32 KB (32768-byte) video BIOS ROM image to map at C000h"},
    {"--no-rom", Takes::Nothing, nullptr,
     [](HostOptions& o, const std::string&) -> Why {
         o.machine.board.no_rom = true;
         return std::nullopt;
     },
     OptionGroup::Pc, nullptr, "no option ROM at C000h"},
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
     },
     OptionGroup::Pc, "N|none", "code page that DOS reports (default 437); none: the query fails"},
    {"--vbios-5001", Takes::Value, nullptr,
     [](HostOptions& o, const std::string& v) -> Why {
         auto bx = parse_number(v, 0xFFFF);
         if (!bx) return "BX is a number from 0 to 0xffff";
         o.machine.vbios_5001_bx = static_cast<uint16_t>(*bx);
         return std::nullopt;
     },
     OptionGroup::Pc, "BX", "video BIOS function 5001h answers AL=0 with this BX"},
    {"--vbios-4b80", Takes::Value, nullptr,
     [](HostOptions& o, const std::string& v) -> Why {
         auto al = parse_number(v, 0xFF);
         if (!al) return "AL is a number from 0 to 0xff";
         o.machine.vbios_4b80_al = static_cast<uint8_t>(*al);
         return std::nullopt;
     },
     OptionGroup::Pc, "AL", "function 4B80h is present; INT 7Ah function 08h returns this AL"},
    {"--drive-c", Takes::Value, &HostOptions::drive_c, nullptr, OptionGroup::Pc, "DIR",
     "host folder that is drive C: and the current directory\n"
     "(default: the per-user PC's; the current folder with --state)"},
    {"--exe-path", Takes::Value, nullptr,
     [](HostOptions& o, const std::string& v) -> Why {
         // The path goes into C:\AUTOEXEC.BAT lines: a control character would add lines.
         if (has_control(v)) return "the path has a control character";
         o.exe_path = v;
         return std::nullopt;
     },
     OptionGroup::Pc, "PATH", "the program's DOS path, argv[0] (default C:\\Z7X.EXE)"},
    {"--state", Takes::Value, &HostOptions::state_file, nullptr, OptionGroup::Pc, "FILE",
     "load the registers FILE names after power-on; write them all back\n"
     "(default: the per-user PC's when --drive-c is not given either)"},
    {"--boot", Takes::Nothing, nullptr,
     [](HostOptions& o, const std::string&) { return set_flag(&HostOptions::boot, o); },
     OptionGroup::Pc, nullptr,
     "first run the program lines of C:\\AUTOEXEC.BAT, as DOS does at boot"},
    {"--dos-program", Takes::Value, &HostOptions::dos_program, nullptr, OptionGroup::Pc, "FILE",
     "run FILE (a DOS .EXE or .COM) on the emulated 386 instead of the\n"
     "built-in program"},
    {"--fault", Takes::Value, nullptr,
     [](HostOptions& o, const std::string& v) -> Why { return parse_fault(v, o.machine); },
     OptionGroup::Pc, "FAULT",
     "a hardware fault, may be repeated:\n"
     "  vram:SEG            first word of 64 KB segment SEG (0-63) broken\n"
     "  dac:ENTRY           palette ENTRY (0-255) green bit 0 inverted\n"
     "  dac:ENTRY:r|g|b:BITS  BITS (of six) of its red, green or\n"
     "                      blue inverted\n"
     "  reg:BLOCK:INDEX:BITS  BITS of a register read back inverted;\n"
     "                      BLOCK misc, seq, attr, crtc, gc,\n"
     "                      ge-c6, ge-c4 or ge-cc\n"
     "  heap:N              the N-th heap allocation and later ones fail\n"
     "  dos:N               the N-th DOS file call fails (a drive error)\n"
     "numbers decimal or 0x hexadecimal"},
    {"--power-off", Takes::Value, nullptr,
     [](HostOptions& o, const std::string& v) -> Why {
         auto n = parse_number(v, INT32_MAX);
         if (!n || *n == 0) return "N is a DOS file call number from 1 on";
         o.machine.power_off_at = static_cast<int>(*n);
         return std::nullopt;
     },
     OptionGroup::Pc, "N",
     "the PC loses power at the N-th DOS file call (INT 21h 3Ch-43h,\n"
     "56h; a write puts half its bytes on the drive first): exit 5"},
    // An empty key script is a script without keys.
    {"--keys", Takes::ValueOrEmpty, nullptr,
     [](HostOptions& o, const std::string& v) -> Why {
         o.keys = v;
         return std::nullopt;
     },
     OptionGroup::Headless, "SCRIPT",
     "keys from SCRIPT (blank or comma separated: Esc Enter Home End Up\n"
     "Down Left Right PgUp PgDn Tab Backspace Space F1-F10 Ctrl+Enter\n"
     "KP1-KP9, a single character, or \"text\"); the terminal is not touched"},
    {"--keys-file", Takes::Value, &HostOptions::keys_file, nullptr, OptionGroup::Headless, "FILE",
     "the same, the script read from FILE"},
    {"--screens", Takes::Value, &HostOptions::screens, nullptr, OptionGroup::Headless, "FILE",
     "a screen record at every key the program takes and at the end"},
    {"--png", Takes::Value, &HostOptions::png_dir, nullptr, OptionGroup::Headless, "DIR",
     "PNG pictures of the display (0001.png, ...) at every key taken\nand every timed pause"},
    {"--monitor-png", Takes::Value, &HostOptions::monitor_png_dir, nullptr, OptionGroup::Headless,
     "DIR", "the same pictures as the monitor shows them (border, sync positions)"},
    {"--trace", Takes::Value, &HostOptions::trace, nullptr, OptionGroup::Headless, "FILE",
     "every port access and BIOS or DOS interrupt, in order"},
    {"--clock", Takes::Value, nullptr,
     [](HostOptions& o, const std::string& v) -> Why {
         auto virtual_clock = choose(v, kClocks);
         if (!virtual_clock) return "the clock is virtual or real";
         o.virtual_clock = *virtual_clock;
         return std::nullopt;
     },
     OptionGroup::Headless, "virtual|real",
     "virtual: delays finish at once but count correctly (default with\n"
     "--keys); real: the host's time (default otherwise)"},
    {"--limit", Takes::Value, nullptr,
     [](HostOptions& o, const std::string& v) -> Why {
         auto seconds = parse_number(v, UINT32_MAX);
         if (!seconds) return "the limit is a whole number of seconds (0: none)";
         o.limit_seconds = *seconds;
         return std::nullopt;
     },
     OptionGroup::Headless, "SECONDS",
     "stop the run after SECONDS of host time (exit status 5); 0: never\n"
     "(default 600 when the keys come from --keys, --keys-file or\n"
     "standard input; none at the terminal)"},
    {"--help", Takes::Nothing, nullptr,
     [](HostOptions& o, const std::string&) { return set_flag(&HostOptions::help, o); },
     OptionGroup::About, nullptr, "this text"},
    {"--version", Takes::Nothing, nullptr,
     [](HostOptions& o, const std::string&) { return set_flag(&HostOptions::version, o); },
     OptionGroup::About, nullptr, "the version of z7x"},
};

// A program word that a user most likely meant as a host option: one dash before a host
// option's name (-chip=z7710, -help), or -h. The program's own words never begin with a dash
// (its switches are /?, /NA, /H, ...).
bool looks_like_option(const std::string& word) {
    if (word.size() < 2 || word[0] != '-' || word[1] == '-') return false;
    if (word == "-h") return true;
    const std::string name = "-" + word.substr(0, word.find('='));
    for (const OptionRow& row : kOptions)
        if (name == row.name) return true;
    return false;
}

OptionError bad(const std::string& word, const std::string& why) {
    return OptionError{"bad host option " + shown(word) + ": " + why};
}

}  // namespace

std::string lookalike_hint(const std::string& word) {
    return shown(word) + " went to the program as its own word; host options begin with -- " +
           "(z7x --help lists them)";
}

std::variant<HostOptions, OptionError> parse_options(const std::vector<std::string>& args) {
    HostOptions o;
    std::vector<std::string> reg_fault_words;  // the --fault word of each register fault
    bool on_purpose = false;                   // a lone -- handed the rest to the program
    size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "--") {
            ++i;
            on_purpose = true;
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
        if (!row)
            return OptionError{"unknown host option " + shown(word) + " (z7x --help lists them)"};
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
    if (!on_purpose)
        for (const std::string& word : o.dos_args)
            if (!o.lookalike && looks_like_option(word)) o.lookalike = word;

    if (o.rom_file && o.machine.board.no_rom)
        return OptionError{"bad host options --rom and --no-rom: give one of them"};
    if (o.keys && o.keys_file)
        return OptionError{"bad host options --keys and --keys-file: give one of them"};
    if (o.dos_program && o.machine.heap_fail_from > 0)
        return OptionError{
            "bad host options --dos-program and --fault=heap:N: a heap fault cannot reach inside "
            "a DOS executable"};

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

namespace z7x {

std::vector<OptionHelp> option_table() {
    std::vector<OptionHelp> rows;
    for (const OptionRow& r : kOptions)
        rows.push_back({r.name, r.value ? r.value : "", r.help, r.group});
    return rows;
}

std::string host_usage() {
    // Help text begins in this column; a longer option puts it on the next line.
    constexpr size_t kHelpColumn = 27;
    struct Group {
        OptionGroup group;
        const char* title;
    };
    constexpr Group kGroups[] = {{OptionGroup::Pc, "The simulated PC:"},
                                 {OptionGroup::Headless, "Running without a person:"},
                                 {OptionGroup::About, "About z7x:"}};
    std::string out =
        "Usage: z7x [HOST-OPTION ...] [--] [DOS-ARGUMENT ...]\n\n"
        "Runs Z7x on a simulated PC. Host options come first; a lone -- or the first word that\n"
        "does not begin with -- ends them, and the rest is the program's own command line\n"
        "(z7x /? shows its help).\n\n"
        "Without --drive-c and --state, z7x runs your own PC, which boots first: drive C: is\n"
        "$XDG_DATA_HOME/z7x/drive_c (~/.local/share/z7x/drive_c), the board's state\n"
        "$XDG_STATE_HOME/z7x/state.json (~/.local/state/z7x/state.json).\n";
    for (const Group& g : kGroups) {
        out += std::string("\n") + g.title + "\n";
        for (const OptionRow& r : kOptions) {
            if (r.group != g.group) continue;
            std::string line =
                std::string("  ") + r.name + (r.value ? std::string("=") + r.value : "");
            if (line.size() + 1 > kHelpColumn) {
                out += line + "\n";
                line.clear();
            }
            size_t start = 0;
            for (;;) {
                const size_t end = std::string_view(r.help).find('\n', start);
                line.resize(kHelpColumn, ' ');
                line += std::string_view(r.help).substr(
                    start, end == std::string_view::npos ? std::string_view::npos : end - start);
                out += line + "\n";
                line.clear();
                if (end == std::string_view::npos) break;
                start = end + 1;
            }
        }
    }
    out +=
        "\nExit status: 0 the program ended, 2 a bad host option, 3 the key script ran out,\n"
        "4 an output file could not be written, 5 the simulated PC stopped or the run reached\n"
        "its --limit.\n";
    return out;
}

std::string version_text() {
    return "z7x " Z7X_VERSION "\n";
}

}  // namespace z7x
