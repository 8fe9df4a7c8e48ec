// mkfont: converts the Terminus code page 437 bitmap fonts into the board's ROM font arrays.
//
//   mkfont [FONT14 FONT16 [OUTPUT]]
//
// FONT14 and FONT16 are the 8x14 and 8x16 PCF fonts (default: Debian's xfonts-terminus-dos,
// ter-u14n_ibm437.pcf.gz and ter-u16n_ibm437.pcf.gz); their character codes are the code page
// 437 codes. OUTPUT is the C++ file to write (default: machine/board/FontData.cpp). The 8x8 font is
// the 8x16 font at half height (kHalfRows below). Code 00h is blank, as on a PC. Run it again
// only when the fonts change; the generated file is committed.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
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

// Renders every code of `path` into cells of `height` rows; empty on failure (with a message).
std::vector<uint8_t> load_font(FT_Library library, const std::string& path, int height) {
    FT_Face face;
    if (FT_New_Face(library, path.c_str(), 0, &face)) {
        std::cerr << "mkfont: cannot open font " << path << "\n";
        return {};
    }
    std::vector<uint8_t> cells;
    if (face->num_fixed_sizes < 1 || face->available_sizes[0].width != kWidth ||
        face->available_sizes[0].height != height || face->num_charmaps < 1) {
        std::cerr << "mkfont: " << path << " is not an 8x" << height << " bitmap font\n";
        FT_Done_Face(face);
        return cells;
    }
    // The PCF's own code page 437 encoding: character code = glyph position in the code page.
    FT_Set_Charmap(face, face->charmaps[0]);
    FT_Select_Size(face, 0);
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    cells.assign(kGlyphs * height, 0);
    for (int code = 0; code < kGlyphs; ++code) {
        const FT_UInt index = FT_Get_Char_Index(face, code);
        if (code == 0 || index == 0) continue;  // blank, or not in the font
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) continue;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) continue;
        const int top = ascender - face->glyph->bitmap_top;
        const int left = face->glyph->bitmap_left;
        for (unsigned r = 0; r < bitmap.rows; ++r) {
            const int row = top + static_cast<int>(r);
            if (row < 0 || row >= height) continue;
            for (unsigned x = 0; x < bitmap.width; ++x) {
                const int column = left + static_cast<int>(x);
                if (column < 0 || column >= kWidth) continue;
                if (bitmap.buffer[r * bitmap.pitch + x / 8] & (0x80 >> (x % 8)))
                    cells[code * height + row] |= static_cast<uint8_t>(0x80 >> column);
            }
        }
    }
    FT_Done_Face(face);
    return cells;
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

    std::vector<uint8_t> cells8(kGlyphs * 8);
    for (int code = 0; code < kGlyphs; ++code)
        for (int row = 0; row < 8; ++row)
            for (int source = 0; source < 16; ++source)
                if (kHalfRows[row] & (1u << source))
                    cells8[code * 8 + row] |= cells16[code * 16 + source];

    std::ofstream out(output);
    out << "// Generated by tools/mkfont; do not edit, run mkfont again.\n"
           "//\n"
           "// Converted from ter-u14n_ibm437 and ter-u16n_ibm437 of Terminus Font,\n"
           "// Copyright (c) 2010-2014 Dimitar Toshkov Zhekov, with Reserved Font Name\n"
           "// \"Terminus Font\", licensed under the SIL Open Font License 1.1 "
           "(machine/board/FontData-OFL.txt).\n"
           "// Code page 437; one byte a row, bit 7 the leftmost pixel. Each row of the 8x8 font "
           "is one\n"
           "// to three rows of the 8x16 font or-ed together.\n"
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
