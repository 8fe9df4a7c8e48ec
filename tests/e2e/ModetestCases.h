// The mode-test items as the menus offer them, the keys that reach them, and the colours a
// pattern is checked against. Shared by the mode-test and automatic-run end-to-end tests.
#pragma once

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

// The items of the More Graphic Mode Test menu for a chip and memory, in menu order.
// vram_mb 0 stands for 512 KB, which holds none of them.
inline std::vector<int> MoreModes(bool z7730, int vram_mb) {
    std::vector<int> modes;
    if (vram_mb < 1) return modes;
    for (int m : {0x101, 0x102, 0x103, 0x104, 0x105}) modes.push_back(m);
    if (!z7730) modes.push_back(0x106);
    if (vram_mb >= 2) modes.push_back(0x107);
    for (int m : {0x110, 0x111, 0x112, 0x113, 0x114}) modes.push_back(m);
    if (vram_mb >= 2)
        for (int m : {0x115, 0x116, 0x117}) modes.push_back(m);
    if (z7730 && vram_mb >= 4)
        for (int m : {0x118, 0x119, 0x11A}) modes.push_back(m);
    if (z7730 && vram_mb >= 2) modes.push_back(0x120);
    return modes;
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
