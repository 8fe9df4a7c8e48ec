// The shipped timing profile "z77xx.ini", made from the standard timings: one section per chip
// model and VESA mode of the catalogue (for the Z7710 per pixel-depth tag), one table per
// refresh code the menus offer. tools/mkprofile writes it; a test checks that the committed
// data/z77xx.ini is exactly this text.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "machine/bios/StandardTimings.h"

namespace z7x::profile {

// The VESA modes of the catalogue, in catalogue order.
inline constexpr int kCatalogueModes[] = {0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107,
                                          0x110, 0x111, 0x112, 0x113, 0x114, 0x115, 0x116,
                                          0x117, 0x118, 0x119, 0x11A, 0x120};

// How many refresh codes the menus offer for a horizontal resolution (the items "0" to n - 1):
// 640x480 60/72/75 Hz, 800x600 56/60/72/75 Hz, 1024x768 and 1280x1024 interlaced/60/72/75 Hz,
// 1600x1200 interlaced/60 Hz.
inline int offered_codes(int hres) {
    switch (hres) {
        case 640:
            return 3;
        case 1600:
            return 2;
        default:
            return 4;
    }
}

// The section name the program looks for after setting the mode: the Z7710's depth tag is
// "16" when the mode runs the 16-bit pixel path (graphics-controller 18h bit 6), else "08".
inline std::string section_name(ChipModel chip, const VesaMode& mode) {
    char name[32];
    if (chip == ChipModel::Z7710)
        std::snprintf(name, sizeof name, "Z7710_%03X_%s_CRTC", mode.number,
                      uses_16bit_path(mode.bpp) ? "16" : "08");
    else
        std::snprintf(name, sizeof name, "Z7730_%03X_CRTC", mode.number);
    return name;
}

inline std::string hex_table(const std::array<uint8_t, 36>& table) {
    std::string text;
    char digits[3];
    for (uint8_t byte : table) {
        std::snprintf(digits, sizeof digits, "%02X", byte);
        text += digits;
    }
    return text;
}

// A note line for a table. The reader skips lines without '=' and brackets, so notes keep to
// that.
inline std::string note(int code, const StandardTiming& timing) {
    std::string name = timing.name;
    for (char& c : name)
        if (c == '=' || c == '[' || c == ']') c = '-';
    char text[200];
    std::snprintf(text, sizeof text, "; %d: %s, %.3f MHz, %.2f kHz, %.2f Hz%s", code, name.c_str(),
                  timing.pixel_khz / 1000.0, timing.hfreq_khz(), timing.vfreq_hz(),
                  timing.interlaced ? " field rate, interlaced" : "");
    return text;
}

// The rate a refresh code names in the menus of a horizontal resolution; 0 for interlaced.
inline int menu_rate(int hres, int code) {
    static const int k640[] = {60, 72, 75}, k800[] = {56, 60, 72, 75}, kWide[] = {0, 60, 72, 75};
    if (hres == 640) return k640[code];
    if (hres == 800) return k800[code];
    return kWide[code];
}

// A monitor's own timings, read from a timing list in the columns of data/timings.csv:
// name,pixel_clock_khz,hactive,hfront,hsync,hback,htotal,vactive,vfront,vsync,vback,vtotal,
// hsync_polarity,vsync_polarity,interlaced[,source]. A row stands in for the standard timing of
// its width and of the menu rate its name ends with ("800x600@72"); an interlaced row
// (interlaced 1) for the width's interlaced setting.
struct MonitorTimings {
    std::vector<std::string> names;  // keeps the names alive for the StandardTiming records
    std::vector<StandardTiming> rows;

    MonitorTimings() = default;
    MonitorTimings(MonitorTimings&&) = default;  // moving keeps the names where they are
    MonitorTimings& operator=(MonitorTimings&&) = default;
    MonitorTimings(const MonitorTimings&) = delete;
    MonitorTimings& operator=(const MonitorTimings&) = delete;

    const StandardTiming* find(int hres, int code) const {
        const int rate = menu_rate(hres, code);
        for (const StandardTiming& t : rows) {
            if (t.hactive != hres || t.interlaced != (rate == 0)) continue;
            if (rate == 0) return &t;
            const char* at = std::strrchr(t.name, '@');
            if (at && std::atoi(at + 1) == rate) return &t;
        }
        return nullptr;
    }
};

// Parses a timing list; nullopt and a message in `error` for a malformed row.
inline std::optional<MonitorTimings> parse_timings(const std::string& text, std::string& error) {
    MonitorTimings out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    std::vector<std::vector<std::string>> parsed;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.starts_with("name,")) continue;
        std::vector<std::string> cells;
        std::string cell;
        bool quoted = false;
        for (char c : line) {
            if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                cells.push_back(std::exchange(cell, {}));
            else
                cell += c;
        }
        cells.push_back(cell);
        auto bad = [&](const char* why) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        if (cells.size() < 15) return bad("expected at least 15 columns");
        std::vector<long> v;
        for (int i = 1; i <= 11; ++i) {
            char* end = nullptr;
            long value = std::strtol(cells[i].c_str(), &end, 10);
            if (cells[i].empty() || *end != 0 || value <= 0 || value > 1000000)
                return bad("a number column is not a positive number");
            v.push_back(value);
        }
        if (v[1] + v[2] + v[3] + v[4] != v[5] || v[6] + v[7] + v[8] + v[9] != v[10])
            return bad("the active, porch and sync values do not add up to the totals");
        for (int i : {12, 13})
            if (cells[i] != "+" && cells[i] != "-") return bad("a polarity is not + or -");
        if (cells[14] != "0" && cells[14] != "1") return bad("interlaced is not 0 or 1");
        parsed.push_back(std::move(cells));
    }
    out.names.reserve(parsed.size());
    for (const auto& cells : parsed) {
        out.names.push_back(cells[0]);
        auto num = [&](int i) {
            return static_cast<int>(std::strtol(cells[i].c_str(), nullptr, 10));
        };
        StandardTiming t{};
        t.pixel_khz = num(1);
        t.hactive = num(2), t.hfront = num(3), t.hsync = num(4), t.hback = num(5),
        t.htotal = num(6);
        t.vactive = num(7), t.vfront = num(8), t.vsync = num(9), t.vback = num(10),
        t.vtotal = num(11);
        t.hsync_positive = cells[12] == "+";
        t.vsync_positive = cells[13] == "+";
        t.interlaced = cells[14] == "1";
        t.source = "monitor timing list";
        out.rows.push_back(t);
    }
    for (size_t i = 0; i < out.rows.size(); ++i) out.rows[i].name = out.names[i].c_str();
    return out;
}

inline std::string make_profile(const MonitorTimings* monitor = nullptr) {
    std::string text;
    text += "; z77xx.ini: CRTC timing tables of the Z7710 and Z7730, one section per chip\n";
    text += "; model and VESA mode, item Number and one table per refresh code.\n";
    text += "; Generated by tools/mkprofile from the standard timings; see docs/profile.md.\n";
    for (ChipModel chip : {ChipModel::Z7710, ChipModel::Z7730}) {
        for (int number : kCatalogueModes) {
            const VesaMode* mode = find_vesa_mode(number);
            if (!mode) continue;
            char header[64];
            std::snprintf(header, sizeof header, "%dx%d, %d bits per pixel", mode->width,
                          mode->height, mode->bpp);
            text += "\n; " + std::string(header) + "\n";
            text += "[" + section_name(chip, *mode) + "]\n";
            int codes = offered_codes(mode->width);
            text += "Number=" + std::to_string(codes) + "\n";
            for (int code = 0; code < codes; ++code) {
                const StandardTiming* own = monitor ? monitor->find(mode->width, code) : nullptr;
                const StandardTiming& timing = own ? *own : standard_timing(mode->width, code);
                text += note(code, timing) + "\n";
                text +=
                    std::to_string(code) + "=" + hex_table(crtc_table(chip, number, timing)) + "\n";
            }
        }
    }
    return text;
}

}  // namespace z7x::profile
