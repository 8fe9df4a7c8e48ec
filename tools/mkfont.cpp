// mkfont: converts the Terminus code page 437 bitmap fonts into the board's ROM font arrays.
//
//   mkfont [FONT14 FONT16 [OUTPUT]]
//
// FONT14 and FONT16 are the 8x14 and 8x16 PCF fonts (default: Debian's xfonts-terminus-dos,
// ter-u14n_ibm437.pcf.gz and ter-u16n_ibm437.pcf.gz); their character codes are the code page
// 437 codes. They lack two of the code page's characters, 07h and 0Eh; those come from the
// Unicode font of the same height beside them (the name with _unicode for _ibm437: Debian's
// xfonts-terminus), at the character's Unicode code point (kFromUnicode below). OUTPUT is the
// C++ file to write (default: machine/board/FontData.cpp). The 8x8 font is the 8x16 font at half
// height (kHalfRows below). Codes 00h, 20h and FFh are blank, as on a PC; every other code has a
// glyph of its own in each height, or mkfont stops and names the codes. Run it again only when
// the fonts change; the generated file is committed.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <map>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kGlyphs = 256;
constexpr int kWidth = 8;

// The rows of the 8x16 font that make each row of the 8x8 font, or-ed together, as bit masks.
// Every other row alone would lose most one-pixel horizontal strokes (crossbars, the tops and
// bottoms of round letters, box-drawing lines). Terminus draws capitals on rows 2-11, the
// lower-case body on rows 5-11 and descenders on rows 12-14, so the body rows are kept alone
// where a stroke usually lies (5, 8, 11) and paired between them; rows 0 and 15 are dropped.
constexpr uint16_t kHalfRows[8] = {
    1u << 1 | 1u << 2, 1u << 3 | 1u << 4,  1u << 5,  1u << 6 | 1u << 7,
    1u << 8,           1u << 9 | 1u << 10, 1u << 11, 1u << 12 | 1u << 13 | 1u << 14,
};

// The code page 437 characters that the code page fonts lack, and their Unicode code points.
struct FromUnicode {
    int code;
    FT_ULong unicode;
};
constexpr FromUnicode kFromUnicode[] = {{0x07, 0x2022}, {0x0E, 0x266B}};  // bullet, two notes

// The codes that are blank on a PC: NUL, the space and the no-break space.
bool blank_code(int code) {
    return code == 0x00 || code == 0x20 || code == 0xFF;
}

// Renders the glyph of character `charcode` of `face` into the cell at `cell` (`height` rows);
// false when the font has no such glyph.
bool render(FT_Face face, FT_ULong charcode, int height, uint8_t* cell) {
    const FT_UInt index = FT_Get_Char_Index(face, charcode);
    if (index == 0) return false;
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) return false;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return false;
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    const int top = ascender - face->glyph->bitmap_top;
    const int left = face->glyph->bitmap_left;
    for (unsigned r = 0; r < bitmap.rows; ++r) {
        const int row = top + static_cast<int>(r);
        if (row < 0 || row >= height) continue;
        for (unsigned x = 0; x < bitmap.width; ++x) {
            const int column = left + static_cast<int>(x);
            if (column < 0 || column >= kWidth) continue;
            if (bitmap.buffer[r * bitmap.pitch + x / 8] & (0x80 >> (x % 8)))
                cell[row] |= static_cast<uint8_t>(0x80 >> column);
        }
    }
    return true;
}

// Opens the 8 x `height` bitmap font at `path`, its first size selected; null on failure (with a
// message).
FT_Face open_font(FT_Library library, const std::string& path, int height) {
    FT_Face face;
    if (FT_New_Face(library, path.c_str(), 0, &face)) {
        std::cerr << "mkfont: cannot open font " << path << "\n";
        return nullptr;
    }
    if (face->num_fixed_sizes < 1 || face->available_sizes[0].width != kWidth ||
        face->available_sizes[0].height != height || face->num_charmaps < 1) {
        std::cerr << "mkfont: " << path << " is not an 8x" << height << " bitmap font\n";
        FT_Done_Face(face);
        return nullptr;
    }
    // The PCF's own encoding: the code page 437 code, or the Unicode code point.
    FT_Set_Charmap(face, face->charmaps[0]);
    FT_Select_Size(face, 0);
    return face;
}

// The Unicode font beside a code page 437 font.
std::string unicode_font(const std::string& path) {
    std::string unicode = path;
    const size_t at = unicode.rfind("_ibm437");
    if (at != std::string::npos) unicode.replace(at, 7, "_unicode");
    return unicode;
}

// Renders every code of the code page font at `path` into cells of `height` rows, the codes it
// lacks from the Unicode font beside it; empty on failure (with a message).
std::vector<uint8_t> load_font(FT_Library library, const std::string& path, int height) {
    std::vector<uint8_t> cells;
    FT_Face face = open_font(library, path, height);
    if (!face) return cells;
    FT_Face unicode = open_font(library, unicode_font(path), height);
    if (!unicode) {
        FT_Done_Face(face);
        return cells;
    }
    cells.assign(kGlyphs * height, 0);
    for (int code = 0; code < kGlyphs; ++code) {
        if (code == 0) continue;  // blank on a PC
        if (render(face, static_cast<FT_ULong>(code), height, &cells[code * height])) continue;
        for (const FromUnicode& u : kFromUnicode)
            if (u.code == code) render(unicode, u.unicode, height, &cells[code * height]);
    }
    FT_Done_Face(unicode);
    FT_Done_Face(face);
    return cells;
}

// Row `row` of the 8x8 glyph from the 8x16 glyph `glyph`: its rows of kHalfRows or-ed. With
// `keep_gaps`, a pixel stays blank where one of those rows is blank and ink lies both above and
// below them: a one-row gap inside a stroke (the dot of '!') is not filled in.
uint8_t half_row(const uint8_t* glyph, int row, bool keep_gaps) {
    const uint16_t rows = kHalfRows[row];
    int first = 16, last = -1;
    uint8_t ink = 0, full = 0xFF;
    for (int source = 0; source < 16; ++source) {
        if (!(rows & (1u << source))) continue;
        first = std::min(first, source), last = std::max(last, source);
        ink |= glyph[source];
        full &= glyph[source];
    }
    if (!keep_gaps) return ink;
    uint8_t above = 0, below = 0;
    for (int source = 0; source < first; ++source) above |= glyph[source];
    for (int source = last + 1; source < 16; ++source) below |= glyph[source];
    return static_cast<uint8_t>(ink & ~(~full & above & below));
}

// The 8x8 font from the 8x16 one. Most glyphs are or-ed row pairs; the few that would then look
// like another glyph ('!', '|' and inverted '!') keep their one-row gaps.
std::vector<uint8_t> half_font(const std::vector<uint8_t>& cells16) {
    std::vector<uint8_t> cells8(kGlyphs * 8);
    auto make = [&](int code, bool keep_gaps) {
        for (int row = 0; row < 8; ++row)
            cells8[code * 8 + row] = half_row(&cells16[code * 16], row, keep_gaps);
    };
    std::map<std::vector<uint8_t>, std::vector<int>> alike;
    for (int code = 0; code < kGlyphs; ++code) {
        make(code, false);
        if (!blank_code(code))
            alike[std::vector<uint8_t>(&cells8[code * 8], &cells8[code * 8 + 8])].push_back(code);
    }
    for (const auto& [glyph, codes] : alike)
        if (codes.size() > 1)
            for (int code : codes) make(code, true);
    return cells8;
}

// What is wrong with a font: a blank code with ink, another code blank or with the glyph of an
// earlier one. Empty when every code is as it should be.
std::string faults(const std::vector<uint8_t>& cells, int height) {
    std::string out;
    std::map<std::vector<uint8_t>, int> seen;
    for (int code = 0; code < kGlyphs; ++code) {
        const std::vector<uint8_t> glyph(&cells[code * height], &cells[code * height + height]);
        const bool blank = std::all_of(glyph.begin(), glyph.end(), [](uint8_t b) { return !b; });
        char text[48];
        text[0] = 0;
        if (blank_code(code) != blank)
            std::snprintf(text, sizeof text, " %02Xh is %s", code, blank ? "blank" : "not blank");
        else if (!blank && seen.count(glyph))
            std::snprintf(text, sizeof text, " %02Xh looks like %02Xh", code, seen[glyph]);
        else if (!blank)
            seen[glyph] = code;
        out += text;
    }
    return out;
}

void write_array(std::ostream& out, const char* name, const std::vector<uint8_t>& cells,
                 int height) {
    out << "const uint8_t " << name << "[256 * " << height << "] = {\n";
    for (int code = 0; code < kGlyphs; ++code) {
        out << "    ";
        for (int row = 0; row < height; ++row) {
            char text[8];
            std::snprintf(text, sizeof text, "0x%02X,", cells[code * height + row]);
            out << text << (row + 1 < height ? " " : "");
        }
        char comment[16];
        std::snprintf(comment, sizeof comment, "  // %02Xh\n", code);
        out << comment;
    }
    out << "};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = "/usr/share/fonts/X11/misc/";
    const std::string font14 = argc > 2 ? argv[1] : dir + "ter-u14n_ibm437.pcf.gz";
    const std::string font16 = argc > 2 ? argv[2] : dir + "ter-u16n_ibm437.pcf.gz";
    const std::string output = argc > 3 ? argv[3] : "machine/board/FontData.cpp";
    if (argc == 2 || argc > 4) {
        std::cerr << "usage: mkfont [FONT14 FONT16 [OUTPUT]]\n";
        return 2;
    }

    FT_Library library;
    if (FT_Init_FreeType(&library)) {
        std::cerr << "mkfont: cannot start FreeType\n";
        return 1;
    }
    const std::vector<uint8_t> cells14 = load_font(library, font14, 14);
    const std::vector<uint8_t> cells16 = load_font(library, font16, 16);
    FT_Done_FreeType(library);
    if (cells14.empty() || cells16.empty()) return 1;

    const std::vector<uint8_t> cells8 = half_font(cells16);
    bool sound = true;
    for (const auto& [cells, height] : {std::pair{&cells8, 8}, {&cells14, 14}, {&cells16, 16}}) {
        const std::string wrong = faults(*cells, height);
        if (!wrong.empty()) std::cerr << "mkfont: in the 8x" << height << " font" << wrong << "\n";
        sound &= wrong.empty();
    }
    if (!sound) return 1;

    std::ofstream out(output);
    out << "// Generated by tools/mkfont; do not edit, run mkfont again.\n"
           "//\n"
           "// Converted from ter-u14n_ibm437 and ter-u16n_ibm437 of Terminus Font (07h and 0Eh\n"
           "// from ter-u14n_unicode and ter-u16n_unicode),\n"
           "// Copyright (c) 2010-2014 Dimitar Toshkov Zhekov, with Reserved Font Name\n"
           "// \"Terminus Font\", licensed under the SIL Open Font License 1.1 "
           "(machine/board/FontData-OFL.txt).\n"
           "// Code page 437; one byte a row, bit 7 the leftmost pixel. Each row of the 8x8 font "
           "is one\n"
           "// to three rows of the 8x16 font or-ed together (keeping one-row gaps in '!', '|' "
           "and\n"
           "// the inverted '!', which would look alike).\n"
           "#include \"machine/board/FontData.h\"\n\n"
           "namespace z7x {\n\n"
           "// One glyph a line.\n"
           "// clang-format off\n";
    write_array(out, "kFont8x8", cells8, 8);
    write_array(out, "kFont8x14", cells14, 14);
    write_array(out, "kFont8x16", cells16, 16);
    out << "// clang-format on\n\n}  // namespace z7x\n";
    out.close();
    if (!out) {
        std::cerr << "mkfont: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}
