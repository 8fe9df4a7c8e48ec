// The mode-test items as the menus offer them, the keys that reach them, and the colours a
// pattern is checked against. Shared by the mode-test and automatic-run end-to-end tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/RunZ7x.h"

namespace z7x::test {

enum class Menu { Text, Graphic, More };

// The standard modes, in the order of the Text Mode Test and Graphic Mode Test menus.
inline const std::vector<int>& StandardModes() {
    static const std::vector<int> modes = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x0D,
                                           0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x50, 0x51, 0x52};
    return modes;
}

// The items of the More Graphic Mode Test menu for each chip and memory, in menu order.
struct MoreMenu {
    const char* chip;  // as --chip takes it
    const char* vram;  // as --vram takes it
    std::vector<int> modes;
};
inline const std::vector<MoreMenu>& MoreMenus() {
    // clang-format off
    static const std::vector<MoreMenu> menus = {
        // 512 KB holds 101h to 104h; 105h, 106h (1280 x 1024 x 4 bits) and 110h (a word a
        // pixel) take more.
        {"z7710", "512k", {0x101, 0x102, 0x103, 0x104}},
        {"z7710", "1m",   {0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x110, 0x111, 0x112, 0x113, 0x114}},
        {"z7710", "2m",   {0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107, 0x110, 0x111, 0x112, 0x113,
                           0x114, 0x115, 0x116, 0x117}},
        {"z7710", "4m",   {0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107, 0x110, 0x111, 0x112, 0x113,
                           0x114, 0x115, 0x116, 0x117}},
        {"z7730", "512k", {0x101, 0x102, 0x103, 0x104}},
        {"z7730", "1m",   {0x101, 0x102, 0x103, 0x104, 0x105, 0x110, 0x111, 0x112, 0x113, 0x114}},
        {"z7730", "2m",   {0x101, 0x102, 0x103, 0x104, 0x105, 0x107, 0x110, 0x111, 0x112, 0x113, 0x114,
                           0x115, 0x116, 0x117, 0x120}},
        {"z7730", "4m",   {0x101, 0x102, 0x103, 0x104, 0x105, 0x107, 0x110, 0x111, 0x112, 0x113, 0x114,
                           0x115, 0x116, 0x117, 0x118, 0x119, 0x11A, 0x120}},
    };
    // clang-format on
    return menus;
}
// vram_mb 0 stands for 512 KB.
inline std::vector<int> MoreModes(bool z7730, int vram_mb) {
    const std::string chip = z7730 ? "z7730" : "z7710";
    const std::string vram = vram_mb == 0 ? "512k" : std::to_string(vram_mb) + "m";
    for (const MoreMenu& m : MoreMenus())
        if (chip == m.chip && vram == m.vram) return m.modes;
    ADD_FAILURE() << "no menu for " << chip << " " << vram;
    return {};
}

inline int IndexOf(const std::vector<int>& modes, int mode) {
    for (size_t i = 0; i < modes.size(); i++)
        if (modes[i] == mode) return static_cast<int>(i);
    return -1;
}

// Keys from the main menu of a /NA run to the Enter that starts the item: Mode Test, the
// submenu, the item.
inline std::vector<std::string> KeysToItem(Menu menu, int index) {
    std::vector<std::string> keys = {"Down", "Enter"};
    for (int i = 0; i < static_cast<int>(menu); i++) keys.push_back("Down");
    keys.push_back("Enter");
    for (int i = 0; i < index; i++) keys.push_back("Down");
    keys.push_back("Enter");
    return keys;
}

inline std::string JoinKeys(const std::vector<std::string>& keys) {
    std::string s = "--keys=";
    for (size_t i = 0; i < keys.size(); i++) s += (i ? "," : "") + keys[i];
    return s;
}

// The 16 colours of the standard EGA/VGA palette.
inline constexpr uint32_t kEga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                      0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                      0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

inline bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16}) {
        int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        if (std::abs(ca - cb) > tolerance) return false;
    }
    return true;
}

// The same text page and attributes; the cursor position is not part of the menu screen.
inline bool SameMenuScreen(const Screen& a, const Screen& b) {
    return a.mode == b.mode && a.graphics == b.graphics && a.rows == b.rows && a.attrs == b.attrs;
}

}  // namespace z7x::test
