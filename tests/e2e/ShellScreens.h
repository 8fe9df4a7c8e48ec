// Helpers of the shell's end-to-end tests: reading menus, highlights and shadows off a screen
// record, and the protect-register writes off a trace.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/RunZ7x.h"

namespace z7x::test::shell {

// Colours of the menus.
constexpr uint8_t kMenuItem = 0x2E;         // items of the green menus
constexpr uint8_t kMenuHighlight = 0x7E;    // 0x2E | 0x78
constexpr uint8_t kDesktop = 0x1F;          // the desktop's 0x17 with the foreground forced
constexpr uint8_t kDesktopShadowed = 0x18;  // 0x1F & 0x78

inline std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// A menu box on the screen: its inner columns and its title row.
struct MenuBox {
    int left, top, right;
};

// The item texts (trimmed) of a menu with a title, from row top + 2 down to its bottom border.
inline std::vector<std::string> MenuItems(const Screen& s, MenuBox box) {
    std::vector<std::string> items;
    for (int row = box.top + 2; row <= s.height(); ++row) {
        if (s.at(box.left - 1, row) != U'║') break;
        items.push_back(Trim(s.text(box.left, row, box.right - box.left + 1)));
    }
    return items;
}

// The 0-based index of the highlighted item, -1 when none, -2 when several.
inline int HighlightedItem(const Screen& s, MenuBox box, uint8_t highlight = kMenuHighlight) {
    int found = -1;
    for (int row = box.top + 2; row <= s.height(); ++row) {
        if (s.at(box.left - 1, row) != U'║') break;
        if (s.attr(box.left + 1, row) == highlight) found = found == -1 ? row - box.top - 2 : -2;
    }
    return found;
}

constexpr MenuBox kMain{2, 10, 25};
constexpr MenuBox kRefreshRate{10, 13, 30};
constexpr MenuBox kModeTest{20, 10, 50};
constexpr MenuBox kModeList{10, 2, 70};  // TextTest, GraphicTest, GraphicTestMore
constexpr MenuBox kMultiTest{20, 10, 50};

inline const std::vector<std::string> kStandardMain = {
    "Refresh Rate", "Mode Test", "Auto Text Test", "Auto Graphic Test", "About Z7x"};
inline const std::vector<std::string> kMoreMain = {
    "Refresh Rate", "Mode Test",  "Auto Text Test", "Auto Graphic Test",
    "Information",  "Multi Test", "About Z7x"};

// Whole screen blank.
inline bool IsBlank(const Screen& s) {
    for (int row = 1; row <= s.height(); ++row)
        if (!Trim(s.text(row)).empty()) return false;
    return s.height() > 0;
}

// The values written to graphics-controller index FFh, in order, from a trace.
inline std::vector<int> ProtectWrites(const std::vector<std::string>& trace) {
    std::vector<int> values;
    int index = -1;
    for (const std::string& line : trace) {
        unsigned a = 0, b = 0;
        if (std::sscanf(line.c_str(), "out 3ce %x", &a) == 1) {
            index = static_cast<int>(a);
        } else if (std::sscanf(line.c_str(), "out 3cf %x", &a) == 1) {
            if (index == 0xFF) values.push_back(static_cast<int>(a));
        } else if (std::sscanf(line.c_str(), "outw 3ce %x", &b) == 1) {
            index = static_cast<int>(b & 0xFF);
            if (index == 0xFF) values.push_back(static_cast<int>(b >> 8));
        }
    }
    return values;
}

// The number of video mode sets (BIOS function 00h or VESA 4F02h) in a trace.
inline int ModeSets(const std::vector<std::string>& trace) {
    int n = 0;
    for (const std::string& line : trace)
        if (line.rfind("int 10 ax=00", 0) == 0 || line.rfind("int 10 ax=4f02", 0) == 0) ++n;
    return n;
}

// The first record of the run: the screen as it stands before the first key.
inline const Screen& First(const RunResult& r) {
    static const Screen kNone;
    return r.screens.empty() ? kNone : r.screens.front();
}

}  // namespace z7x::test::shell
