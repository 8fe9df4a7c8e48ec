// The character table of the Text Mode Test as the monitor shows it, in a mode of each ROM font
// height: every code page 437 character from 01h to FEh has a glyph of its own, 00h, 20h and
// FFh are blank.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "machine/board/FontData.h"
#include "tests/e2e/ModetestCases.h"
#include "tests/support/RunZ7x.h"

namespace z7x::test {
namespace {

struct GlyphCase {
    int mode;
    int cell_width;  // pixels of a character cell in the picture
    int height;      // the ROM font's rows
    const uint8_t* font;
};

// The rows of the 8 x `height` cell at (x, y), a pixel lit where it is not black.
std::vector<uint8_t> Cell(const Picture& pic, int x, int y, int height) {
    std::vector<uint8_t> rows(height);
    for (int r = 0; r < height; ++r)
        for (int b = 0; b < 8; ++b)
            if (pic.pixel(x + b, y + r) != 0) rows[r] |= static_cast<uint8_t>(0x80 >> b);
    return rows;
}

bool Blank(const std::vector<uint8_t>& rows) {
    for (uint8_t r : rows)
        if (r) return false;
    return true;
}

TEST(ModetestGlyphs, EveryCharacterOfTheTableHasAGlyphOfItsOwn) {
    const GlyphCase cases[] = {
        {0x03, 9, 16, kFont8x16},
        {0x10, 8, 14, kFont8x14},
        {0x13, 8, 8, kFont8x8},
    };
    for (const GlyphCase& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        std::vector<std::string> keys = KeysToItem(Menu::Text, IndexOf(StandardModes(), c.mode));
        const size_t start = keys.size();  // the key the table waits for
        for (const char* k : {"Esc", "Esc", "Esc", "Esc", "N"}) keys.push_back(k);
        RunFlags flags;
        flags.png = true;
        RunResult r = RunZ7x({JoinKeys(keys), "/NA"}, {}, flags);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_GT(r.pngs.size(), start);
        ASSERT_EQ(r.screens[start].mode, static_cast<unsigned>(c.mode));
        std::optional<Picture> pic = read_png(r.pngs[start]);
        ASSERT_TRUE(pic);

        // The table has 17 codes a line; 'A' (41h) stands on its fourth line, 15th cell.
        const std::vector<uint8_t> a(c.font + 'A' * c.height, c.font + ('A' + 1) * c.height);
        std::optional<std::pair<int, int>> origin;
        for (int y = 0; !origin && y + c.height <= pic->height; y += c.height)
            for (int x = 0; !origin && x + 8 <= pic->width; x += c.cell_width)
                if (Cell(*pic, x, y, c.height) == a)
                    origin = {x - 14 * c.cell_width, y - 3 * c.height};
        ASSERT_TRUE(origin) << "no 'A' in the picture";

        std::map<std::vector<uint8_t>, int> seen;
        for (int code = 0; code < 256; ++code) {
            const std::vector<uint8_t> cell = Cell(*pic, origin->first + code % 17 * c.cell_width,
                                                   origin->second + code / 17 * c.height, c.height);
            const bool blank_code = code == 0x00 || code == 0x20 || code == 0xFF;
            EXPECT_EQ(Blank(cell), blank_code) << "code " << std::hex << code;
            if (blank_code || Blank(cell)) continue;
            auto [it, fresh] = seen.emplace(cell, code);
            EXPECT_TRUE(fresh) << std::hex << "code " << code << " looks like " << it->second;
        }
    }
}

}  // namespace
}  // namespace z7x::test
