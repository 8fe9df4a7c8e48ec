/*
 * Turns names into the upper-case 8.3 form in which Drive::lookup compares them. Program paths are
 * split at slashes and their over-long parts cut, while a host name that does not fit is refused;
 * both go through the same character and device checks. No state is kept, and nullopt means
 * refused.
 */
#include "machine/dos/Names.h"

#include <cstring>

namespace z7x {

namespace {

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Characters that DOS accepts in a file name (besides the one dot).
bool name_char(unsigned char c) {
    // The range test comes first because strchr would also match a NUL; bytes from 80h up pass.
    return c > 0x20 && c != 0x7F && !std::strchr("\"*+,./:;<=>?[\\]|", c);
}

// Expects `base` in upper case and without its extension, so con.txt is refused just as CON is.
bool is_device(const std::string& base) {
    static const char* const devices[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
    for (const char* d : devices)
        if (base == d) return true;
    return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) &&
           base[3] >= '1' && base[3] <= '9';
}

// With `cut`, longfilename.text becomes LONGFILE.TEX; without it, the answer is nullopt. A second
// dot falls into `ext`, where name_char refuses it.
std::optional<std::string> component(std::string_view s, bool cut) {
    while (!s.empty() && (s.back() == '.' || s.back() == ' ')) s.remove_suffix(1);
    if (s.empty()) return std::nullopt;  // "", ".", "..", "..."
    size_t dot = s.find('.');
    std::string_view base = s.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
    if (base.empty()) return std::nullopt;
    for (std::string_view part : {base, ext})
        for (char c : part)
            if (!name_char(static_cast<unsigned char>(c))) return std::nullopt;
    if (!cut && (base.size() > 8 || ext.size() > 3)) return std::nullopt;
    std::string b(base.substr(0, 8)), e(ext.substr(0, 3));
    for (char& c : b) c = upper(c);
    for (char& c : e) c = upper(c);
    if (is_device(b)) return std::nullopt;
    return e.empty() ? b : b + "." + e;
}

}  // namespace

std::optional<std::string> dos_component(std::string_view c) {
    return component(c, true);
}

std::optional<std::string> host_dos_name(std::string_view host_name) {
    return component(host_name, false);
}

std::optional<std::vector<std::string>> dos_path(std::string_view s) {
    if (s.empty()) return std::nullopt;  // no name at all
    if (s.size() >= 2 && s[1] == ':') {
        if (upper(s[0]) != 'C') return std::nullopt;
        s.remove_prefix(2);
    }
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= s.size()) {
        size_t j = s.find_first_of("\\/", i);
        if (j == std::string_view::npos) j = s.size();
        std::string_view part = s.substr(i, j - i);
        if (!part.empty() && part != ".") {
            std::optional<std::string> name = dos_component(part);
            if (!name) return std::nullopt;
            parts.push_back(std::move(*name));
        }
        i = j + 1;
    }
    return parts;
}

}  // namespace z7x
