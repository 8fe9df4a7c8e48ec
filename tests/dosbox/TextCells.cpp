// Cell colours of a text-mode picture.
#include "tests/dosbox/TextCells.h"

#include <array>
#include <cstdio>
#include <sstream>

namespace z7x::test {

namespace {

// The default palette of the 16 text colours as 8-bit RGB.
constexpr std::array<uint32_t, 16> kTextColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

int ColourIndex(uint32_t rgb) {
    for (size_t i = 0; i < kTextColours.size(); i++)
        if (kTextColours[i] == rgb) return static_cast<int>(i);
    return -1;
}

// How much of its cell a glyph inks, in any font drawn after the PC's own: letters and signs
// little, the shade and block characters their share, box-drawing lines about half.
enum class Ink { None, Little, Half, Most, All };

Ink InkOf(char32_t c) {
    // Box-drawing lines, double ones above all, come near half the cell in some fonts.
    if (c >= U'\u2500' && c <= U'\u257F') return Ink::Half;
    switch (c) {
        case U' ':
        case U'\u00A0':  // FFh
            return Ink::None;
        case U'\u2588':  // DBh full block
            return Ink::All;
        case U'\u2593':  // B2h dark shade
            return Ink::Most;
        case U'\u2592':  // B1h medium shade
        case U'\u2580':  // DFh upper half block
        case U'\u2584':  // DCh lower half block
        case U'\u258C':  // DDh left half block
        case U'\u2590':  // DEh right half block
            return Ink::Half;
        default:
            return Ink::Little;
    }
}

std::string Hex(int v) {
    char s[8];
    std::snprintf(s, sizeof s, "%X", v);
    return s;
}

}  // namespace

std::string CompareCellColours(const Picture& picture, const Screen& screen) {
    constexpr int kColumns = 80, kRows = 25;
    if (screen.width() != kColumns || screen.height() != kRows)
        return "the screen record is not an 80 x 25 text page";
    if (picture.width % kColumns != 0 || picture.height % kRows != 0)
        return "the picture (" + std::to_string(picture.width) + " x " +
               std::to_string(picture.height) + ") is not made of 80 x 25 cells";
    const int cell_w = picture.width / kColumns, cell_h = picture.height / kRows;

    std::ostringstream differences;
    int count = 0;
    for (int row = 1; row <= kRows; row++) {
        for (int col = 1; col <= kColumns; col++) {
            std::array<int, 16> pixels{};
            bool foreign = false;
            for (int y = 0; y < cell_h; y++) {
                for (int x = 0; x < cell_w; x++) {
                    int i =
                        ColourIndex(picture.pixel((col - 1) * cell_w + x, (row - 1) * cell_h + y));
                    if (i < 0)
                        foreign = true;
                    else
                        pixels[i]++;
                }
            }
            const uint8_t attr = screen.attr(col, row);
            const int fg = attr & 0x0F, bg = attr >> 4;
            const Ink ink = fg == bg ? Ink::All : InkOf(screen.at(col, row));
            std::array<bool, 16> expected{};
            if (ink != Ink::All) expected[bg] = true;
            if (ink != Ink::None) expected[fg] = true;

            std::string wrong;
            if (foreign) wrong = "a colour outside the 16 text colours";
            for (int i = 0; i < 16 && wrong.empty(); i++)
                if ((pixels[i] > 0) != expected[i])
                    wrong = (pixels[i] > 0 ? "shows colour " : "lacks colour ") + Hex(i);
            if (wrong.empty() && ink == Ink::Little && pixels[fg] > pixels[bg])
                wrong = "colour " + Hex(fg) + " covers more than the background " + Hex(bg);
            if (wrong.empty() && ink == Ink::Most && pixels[bg] > pixels[fg])
                wrong = "colour " + Hex(bg) + " covers more than the foreground " + Hex(fg);
            if (wrong.empty()) continue;
            if (++count <= 20)
                differences << "column " << col << ", row " << row << " (attribute " << Hex(attr)
                            << "): " << wrong << "\n";
        }
    }
    if (count > 20) differences << "... " << count << " cells differ in all\n";
    return differences.str();
}

}  // namespace z7x::test
