// The register state file, read and written with nlohmann-json.
#include "frontend/StateFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "frontend/Quote.h"
#include "machine/display/Display.h"

namespace z7x {

using nlohmann::json;

namespace {

// Turns the board's registers, DAC and clock into a JSON state and back. Saving goes from
// save_state, which builds the object, to state_text, which fixes the order of entries; loading
// goes from parse_state, which handles syntax, to load_state, which checks the contents. Loading
// gathers values in a StatePlan and hands it to the board only at the end. Both directions share
// the block tables, the entry list and the key builders, so a change to one of these changes what
// is written and what is accepted together.
struct VgaBlock {
    const char* key;
    RegBlock block;
};
constexpr VgaBlock kVgaBlocks[] = {{"seq", RegBlock::Seq},
                                   {"crtc", RegBlock::Crtc},
                                   {"gc", RegBlock::Gc},
                                   {"attr", RegBlock::Attr}};

// An engine block sits at a fixed offset from a movable base. An indexed one holds several
// registers behind one port, told apart by a number in the key.
struct GeBlock {
    RegBlock block;
    unsigned port_offset;  // from the engine's base
    bool indexed;
};
constexpr GeBlock kGeBlocks[] = {
    {RegBlock::GeC4, 0xC4, true}, {RegBlock::GeC6, 0xC6, false}, {RegBlock::GeCC, 0xCC, true}};

// The digit count is a minimum width, padded with zeros: 5 with two digits gives "0x05".
std::string hex_key(unsigned value, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%0*x", digits, value);
    return buf;
}

// With base 2100h, register 5 of the block at C4h is "0x21c4:05", while the block at C6h is plain
// "0x21c6", its number left out.
std::string ge_key(uint16_t base, const GeBlock& g, unsigned n) {
    std::string key = hex_key(base + g.port_offset, 4);
    if (g.indexed) {
        char buf[8];
        std::snprintf(buf, sizeof buf, ":%02x", n);
        key += buf;
    }
    return key;
}

// Keeps the timing figures short in the file: 31.4686 becomes 3146.86, rounds to 3147 and gives
// 31.47.
double two_decimals(double v) {
    return std::round(v * 100.0) / 100.0;
}

// An integer from 0 to `max`.
std::optional<unsigned> small_int(const json& v, unsigned max) {
    // A number written with a fraction, such as 1.0, is refused even when it is whole.
    if (!v.is_number_integer()) return std::nullopt;
    const auto n = v.get<int64_t>();
    // An unsigned number too large for int64_t comes out negative from the conversion, so the
    // first test refuses it as well.
    if (n < 0 || n > static_cast<int64_t>(max)) return std::nullopt;
    return static_cast<unsigned>(n);
}

// "0x13": the index as a number, for keys of exactly "0x" and two lower-case hex digits.
std::optional<unsigned> parse_index_key(const std::string& key) {
    // This is the form hex_key writes with two digits, so each index has one spelling: "0x1f"
    // gives 1 * 16 + 15 = 31, while "0x1F" and "0x5" are refused.
    if (key.size() != 4 || key[0] != '0' || key[1] != 'x') return std::nullopt;
    unsigned value = 0;
    for (size_t i = 2; i < 4; ++i) {
        const char c = key[i];
        if (c >= '0' && c <= '9')
            value = value * 16 + (c - '0');
        else if (c >= 'a' && c <= 'f')
            value = value * 16 + (c - 'a' + 10);
        else
            return std::nullopt;
    }
    return value;
}

// The entries of a state file, in the order state_text writes them.
constexpr const char* kEntries[] = {"chip",       "vram",  "mode", "misc",  "seq",
                                    "crtc",       "gc",    "attr", "dac",   "dac_mask",
                                    "dac_format", "synth", "ge",   "timing"};

bool has_index(const std::vector<unsigned>& indices, unsigned index) {
    for (unsigned i : indices)
        if (i == index) return true;
    return false;
}

}  // namespace

json save_state(const Board& board, unsigned mode) {
    static constexpr const char* kVram[] = {"512k", "1m", "2m", "4m"};
    // In KiB, so 1048576 bytes give 1024 and "1m". A size between two names takes the larger one,
    // and everything above 2048 is "4m".
    const uint32_t kb = board.vram_size() >> 10;
    const char* vram = kb <= 512    ? kVram[0]
                       : kb <= 1024 ? kVram[1]
                       : kb <= 2048 ? kVram[2]
                                    : kVram[3];

    json state = json::object();
    state["chip"] = board.chip() == ChipModel::Z7710 ? "z7710" : "z7730";
    state["vram"] = vram;
    state["mode"] = mode;
    state["misc"] = board.reg(RegBlock::Misc, 0);
    for (const VgaBlock& b : kVgaBlocks) {
        // Made an object explicitly because a default json value is null; a block without
        // registers must still be written as {}, which the loader requires.
        json regs = json::object();
        for (unsigned index : board.register_indices(b.block))
            regs[hex_key(index, 2)] = board.reg(b.block, index);
        state[b.key] = regs;
    }
    json dac = json::array();
    // The braces make a nested array, so each colour is one [r, g, b] element, not three separate
    // numbers.
    for (const auto& entry : board.dac()) dac.push_back({entry[0], entry[1], entry[2]});
    state["dac"] = dac;
    state["dac_mask"] = board.dac_pixel_mask();
    state["dac_format"] = board.dac_pixel_format();
    state["synth"] = {board.synth_n(), board.synth_mp()};
    json ge = json::object();
    // The keys contain the base in force now. On loading, read_engine must arrive at the same base
    // or it will not recognise them.
    const uint16_t base = board.ge_base();
    for (const GeBlock& g : kGeBlocks)
        for (unsigned n : board.register_indices(g.block))
            ge[ge_key(base, g, n)] = board.ge_reg(g.block, n);
    state["ge"] = ge;
    // Worked out from the registers for the reader's benefit; load_state accepts the entry but
    // sets nothing from it, as with "chip", "vram" and "mode".
    const Timing t = timing(board);
    state["timing"] = {{"hfreq_khz", two_decimals(t.hfreq_khz)},
                       {"vfreq_hz", two_decimals(t.vfreq_hz)},
                       {"interlaced", t.interlaced}};
    return state;
}

std::string state_text(const json& state) {
    std::string out = "{";
    bool first = true;
    // The json object keeps its keys sorted by name, so the order comes from this list. An entry
    // missing from the list would not be written, and check_entries would refuse it on loading.
    for (const char* key : kEntries) {
        // Needed before the lookup below: indexing a const json object with an absent key is
        // undefined.
        if (!state.contains(key)) continue;
        // The comma goes in front of every entry but the first, so a skipped entry leaves no stray
        // comma. The space lines the entry up under the one after the brace.
        if (!first) out += ",\n ";
        first = false;
        out += json(key).dump() + ": " + state[key].dump();
    }
    out += "}\n";
    return out;
}

// Returns nullopt on success, otherwise the message. A syntax error leaves `state` as it was;
// valid JSON that is not an object has already been stored in it.
std::optional<std::string> parse_state(const std::string& text, json& state) {
    try {
        state = json::parse(text);
    } catch (const json::parse_error& e) {
        // Where the parser stopped, as a line and column; then its reason without its prefix.
        const size_t at = std::min(e.byte == 0 ? 0 : e.byte - 1, text.size());
        // The search starts one before the stop, so a line feed that is itself the offending byte
        // counts as the end of its line.
        const size_t line_start = text.rfind('\n', at == 0 ? 0 : at - 1);
        const size_t line = 1 + std::count(text.begin(), text.begin() + at, '\n');
        const size_t column = at - (line_start == std::string::npos ? 0 : line_start + 1) + 1;
        std::string reason = e.what();
        // The library's text up to the first ": " holds its error id and its own position, which
        // would repeat the one given here.
        if (size_t colon = reason.find(": "); colon != std::string::npos)
            reason = reason.substr(colon + 2);
        return "not JSON: line " + std::to_string(line) + ", column " + std::to_string(column) +
               ": " + shown(reason, 120);
    } catch (const json::exception& e) {
        // parse_error for bad syntax; out_of_range for a number too large for any type.
        return std::string("not a JSON file: ") + e.what();
    }
    if (!state.is_object()) return "not a JSON object";
    return std::nullopt;
}

namespace {

// What a state file sets, gathered while it is checked and applied only when all of it is good.
struct StatePlan {
    // Wide enough for the 16-bit engine registers; values for the other blocks are checked against
    // FFh before they get here.
    struct Set {
        RegBlock block;
        unsigned index;
        uint16_t value;
    };
    // Applied in the order gathered: misc, the VGA blocks in table order, then the engine.
    std::vector<Set> sets;
    std::optional<unsigned> ge_base_byte;  // GC 22h as the file sets it (the Z7730's engine base)
    // Here and below, an empty optional means that the file lacks the entry and the board keeps
    // its value.
    std::optional<std::array<std::array<uint8_t, 3>, 256>> dac;
    std::optional<uint8_t> dac_mask, dac_format;
    std::optional<std::pair<uint8_t, uint8_t>> synth;
};

using Problem = std::optional<std::string>;

Problem check_entries(const json& state) {
    for (const auto& [key, value] : state.items()) {
        bool known = false;
        for (const char* k : kEntries) known = known || key == k;
        if (!known) return "unknown entry \"" + key + "\"";
        (void)value;
    }
    return std::nullopt;
}

// "misc" and the blocks "seq", "crtc", "gc", "attr": index keys and byte values.
Problem read_vga_registers(const json& state, const Board& board, StatePlan& plan) {
    if (state.contains("misc")) {
        auto v = small_int(state["misc"], 0xFF);
        if (!v) return "\"misc\" must be a number from 0 to 255";
        plan.sets.push_back({RegBlock::Misc, 0, static_cast<uint16_t>(*v)});
    }
    for (const VgaBlock& b : kVgaBlocks) {
        if (!state.contains(b.key)) continue;
        const json& regs = state[b.key];
        if (!regs.is_object()) return std::string("\"") + b.key + "\" must be an object";
        const std::vector<unsigned> indices = board.register_indices(b.block);
        // The keys come sorted, and two lower-case hex digits sort as their numbers do, so a
        // block's registers are queued by rising index whatever the file's order.
        for (const auto& [key, value] : regs.items()) {
            auto index = parse_index_key(key);
            if (!index || !has_index(indices, *index))
                return std::string("\"") + b.key + "\" names \"" + key +
                       "\", which is no register of the board";
            auto v = small_int(value, 0xFF);
            if (!v)
                return std::string("\"") + b.key + "\" \"" + key +
                       "\" must be a number from 0 to 255";
            plan.sets.push_back({b.block, *index, static_cast<uint16_t>(*v)});
            // Remembered apart from the queued write because read_engine needs the new base before
            // the board has it.
            if (b.block == RegBlock::Gc && *index == 0x22) plan.ge_base_byte = *v;
        }
    }
    return std::nullopt;
}

// "dac" (256 entries of three 6-bit components), "dac_mask", "dac_format" and "synth".
Problem read_dac_and_clock(const json& state, StatePlan& plan) {
    if (state.contains("dac")) {
        const json& entries = state["dac"];
        if (!entries.is_array() || entries.size() != 256) return "\"dac\" must list 256 entries";
        // A later bad entry may leave this table half filled; that does no harm, as load_state
        // then returns without applying the plan.
        plan.dac.emplace();
        for (size_t i = 0; i < 256; ++i) {
            const json& e = entries[i];
            if (!e.is_array() || e.size() != 3)
                return "\"dac\" entry " + std::to_string(i) + " must be [r, g, b]";
            for (size_t c = 0; c < 3; ++c) {
                // 63 is the largest 6-bit component.
                auto v = small_int(e[c], 63);
                if (!v)
                    return "\"dac\" entry " + std::to_string(i) +
                           " has a component outside 0 to 63";
                (*plan.dac)[i][c] = static_cast<uint8_t>(*v);
            }
        }
    }
    if (state.contains("dac_mask")) {
        auto v = small_int(state["dac_mask"], 0xFF);
        if (!v) return "\"dac_mask\" must be a number from 0 to 255";
        plan.dac_mask = static_cast<uint8_t>(*v);
    }
    if (state.contains("dac_format")) {
        auto v = small_int(state["dac_format"], 3);
        if (!v) return "\"dac_format\" must be a number from 0 to 3";
        plan.dac_format = static_cast<uint8_t>(*v);
    }
    if (state.contains("synth")) {
        const json& s = state["synth"];
        // The shape is tested before the elements are touched, so a wrong type or length ends in
        // the message below instead of an invalid access.
        auto n = s.is_array() && s.size() == 2 ? small_int(s[0], 0xFF) : std::nullopt;
        auto mp = s.is_array() && s.size() == 2 ? small_int(s[1], 0xFF) : std::nullopt;
        if (!n || !mp) return "\"synth\" must be [N, MP], two numbers from 0 to 255";
        plan.synth.emplace(static_cast<uint8_t>(*n), static_cast<uint8_t>(*mp));
    }
    return std::nullopt;
}

// "ge": the engine's registers, keyed by port at the base the file itself sets (on the Z7730,
// GC 22h) or else the board's.
Problem read_engine(const json& state, const Board& board, StatePlan& plan) {
    if (!state.contains("ge")) return std::nullopt;
    const json& regs = state["ge"];
    if (!regs.is_object()) return "\"ge\" must be an object";
    // The byte is the high half of the port: 21h gives base 2100h, and the C4h block is then
    // looked for at 21C4h. On the other chip the board's own base is used, whatever the file sets
    // in GC 22h.
    const uint16_t base = board.chip() == ChipModel::Z7730 && plan.ge_base_byte
                              ? static_cast<uint16_t>(*plan.ge_base_byte << 8)
                              : board.ge_base();
    for (const auto& [key, value] : regs.items()) {
        const GeBlock* found = nullptr;
        unsigned number = 0;
        // The key is not parsed; the key of each engine register is built and compared, so exactly
        // the spelling that save_state writes is accepted.
        for (const GeBlock& g : kGeBlocks)
            for (unsigned n : board.register_indices(g.block))
                if (key == ge_key(base, g, n)) found = &g, number = n;
        if (!found)
            return "\"ge\" names \"" + key + "\", which is no graphics engine register at base " +
                   hex_key(base, 4);
        auto v = small_int(value, 0xFFFF);
        if (!v) return "\"ge\" \"" + key + "\" must be a number from 0 to 65535";
        plan.sets.push_back({found->block, number, static_cast<uint16_t>(*v)});
    }
    return std::nullopt;
}

// Has no way to fail, so it must be given only a plan that passed all the checks.
void apply(const StatePlan& plan, Board& board) {
    for (const StatePlan::Set& s : plan.sets) {
        // Engine registers go through their own setter, which takes the full 16 bits; the byte
        // cast is for the VGA blocks and misc.
        if (s.block == RegBlock::GeC4 || s.block == RegBlock::GeC6 || s.block == RegBlock::GeCC)
            board.set_ge_reg(s.block, s.index, s.value);
        else
            board.set_reg(s.block, s.index, static_cast<uint8_t>(s.value));
    }
    if (plan.dac) board.dac() = *plan.dac;
    if (plan.dac_mask) board.set_dac_pixel_mask(*plan.dac_mask);
    if (plan.dac_format) board.set_dac_pixel_format(*plan.dac_format);
    if (plan.synth) board.set_synth(plan.synth->first, plan.synth->second);
}

}  // namespace

std::optional<std::string> load_state(const json& state, Board& board) {
    // The steps below look entries up by name, which needs an object.
    if (!state.is_object()) return "not a JSON object";
    // Everything is checked first and set afterwards, so a bad file changes nothing.
    StatePlan plan;
    if (Problem p = check_entries(state)) return p;
    if (Problem p = read_vga_registers(state, board, plan)) return p;
    if (Problem p = read_dac_and_clock(state, plan)) return p;
    // Has to come after read_vga_registers, which fills in the engine base that these keys are
    // matched against.
    if (Problem p = read_engine(state, board, plan)) return p;
    apply(plan, board);
    return std::nullopt;
}

}  // namespace z7x
