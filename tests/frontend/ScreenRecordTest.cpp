// The screen record's text: code page 437 glyphs, the header line, attributes, graphics modes.
#include "frontend/ScreenRecord.h"

#include <gtest/gtest.h>

#include "frontend/Cp437.h"
#include "tests/support/RunZ7x.h"

namespace z7x {
namespace {

TEST(Cp437, GlyphsOfTheWholeTable) {
    struct Case {
        uint8_t code;
        char32_t glyph;
    };
    const Case cases[] = {
        {0x00, U' '}, {0x01, U'☺'}, {0x02, U'☻'}, {0x03, U'♥'}, {0x07, U'•'},      {0x0F, U'☼'},
        {0x10, U'►'}, {0x18, U'↑'}, {0x1B, U'←'}, {0x1F, U'▼'}, {0x20, U' '},      {0x41, U'A'},
        {0x7E, U'~'}, {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x9B, U'¢'}, {0x9E, U'₧'},      {0xA8, U'¿'},
        {0xB0, U'░'}, {0xB1, U'▒'}, {0xB2, U'▓'}, {0xB3, U'│'}, {0xBA, U'║'},      {0xBB, U'╗'},
        {0xBC, U'╝'}, {0xC4, U'─'}, {0xC8, U'╚'}, {0xC9, U'╔'}, {0xCD, U'═'},      {0xDA, U'┌'},
        {0xDB, U'█'}, {0xDC, U'▄'}, {0xDF, U'▀'}, {0xE0, U'α'}, {0xE1, U'ß'},      {0xE6, U'µ'},
        {0xF0, U'≡'}, {0xF8, U'°'}, {0xFA, U'·'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cp437_to_unicode(c.code), c.glyph) << std::hex << int{c.code};
    // Every byte but the two blanks (00h and 20h) has a glyph of its own.
    std::u32string seen;
    for (int c = 0; c < 256; ++c) {
        const char32_t g = cp437_to_unicode(static_cast<uint8_t>(c));
        if (c == 0x00) continue;
        EXPECT_EQ(seen.find(g), std::u32string::npos) << "duplicate glyph at " << std::hex << c;
        seen += g;
    }
}

TEST(Cp437, Utf8Encoding) {
    std::string s;
    for (char32_t c : {U'A', U'é', U'╔', U'\U0001F600'}) append_utf8(s, c);
    EXPECT_EQ(s, "A\xC3\xA9\xE2\x95\x94\xF0\x9F\x98\x80");
}

ScreenState text_screen() {
    ScreenState s;
    s.mode = 0x03;
    s.cursor_col = 5;
    s.cursor_row = 2;
    s.timing = {31.4686, 59.9401, false};
    s.geometry = {false, 24, 32, 4, 3, 2};
    s.page.cols = 3;
    s.page.rows = 2;
    s.page.chars = {0xC9, 0xCD, 0xBB, 'A', 0x00, 0xB2};
    s.page.attrs = {0x1F, 0x1F, 0x1F, 0x07, 0x70, 0xF0};
    return s;
}

TEST(ScreenRecord, TextModeRecord) {
    EXPECT_EQ(format_screen_record(1, "key", text_screen()),
              "--- screen 1 key mode=03h cursor=5,2 timing=31.47kHz/59.94Hz caret=13-14/16 on\n"
              "╔═╗\n"
              "A ▓\n"
              "--- attributes\n"
              "1f1f1f\n"
              "0770f0\n");
}

TEST(ScreenRecord, HeaderForms) {
    ScreenState s = text_screen();
    s.mode = 0x101;
    s.timing = {35.5226, 43.4788, true};
    const std::string r = format_screen_record(12, "getch", s);
    EXPECT_EQ(
        r.substr(0, r.find('\n')),
        "--- screen 12 getch mode=101h cursor=5,2 timing=35.52kHz/43.48iHz caret=13-14/16 on");
    s.mode = 0x0D;
    const std::string e = format_screen_record(3, "end", s);
    EXPECT_EQ(e.substr(0, e.find('\n')),
              "--- screen 3 end mode=0Dh cursor=5,2 timing=35.52kHz/43.48iHz caret=13-14/16 on");
}

// The cursor as a VGA draws it from CRTC 0Ah, 0Bh and 09h.
TEST(ScreenRecord, CaretAsAVgaShowsIt) {
    struct Case {
        uint8_t start, end, max_scan;
        const char* field;
    };
    const Case cases[] = {
        {0x0D, 0x0E, 0x4F, "caret=13-14/16 on"},   // mode 03h's own
        {0x06, 0x07, 0x07, "caret=06-07/08 on"},   // an 8-line cell
        {0x00, 0x00, 0x0F, "caret=00-00/16 on"},   // one line at the top
        {0x0F, 0x0F, 0x0F, "caret=15-15/16 on"},   // the cell's last line
        {0x10, 0x10, 0x0F, "caret=16-16/16 off"},  // the first line past the cell
        {0x12, 0x12, 0x4F, "caret=18-18/16 off"},  // start and end past the cell
        {0x0E, 0x1F, 0x4F, "caret=14-31/16 on"},   // an end past the cell: to the bottom
        {0x01, 0x00, 0x4F, "caret=01-00/16 off"},  // the start after the end
        {0x2D, 0x0E, 0x4F, "caret=13-14/16 off"},  // bit 5: turned off
        {0xCD, 0xEE, 0x4F, "caret=13-14/16 on"},   // bits 5-7 of 0Bh and 6-7 of 0Ah: skew only
    };
    for (const Case& c : cases) {
        ScreenState s = text_screen();
        s.caret = {c.start, c.end, c.max_scan};
        EXPECT_EQ(format_caret(s), c.field)
            << std::hex << int{c.start} << " " << int{c.end} << " " << int{c.max_scan};
    }
    ScreenState graphics = text_screen();
    graphics.geometry.graphics = true;
    EXPECT_EQ(format_caret(graphics), "caret=off");
}

TEST(ScreenRecord, GraphicsModeIsOneLine) {
    ScreenState s;
    s.mode = 0x101;
    s.timing = {31.4686, 59.9401, false};
    s.geometry = {true, 640, 480, 8, 80, 30};
    EXPECT_EQ(format_screen_record(2, "key", s),
              "--- screen 2 key mode=101h cursor=1,1 timing=31.47kHz/59.94Hz caret=off\n"
              "(graphics 640x480, 8 bits)\n");
}

TEST(ScreenRecord, ShortPageShowsBlanks) {
    ScreenState s = text_screen();
    s.page.chars.resize(4);
    s.page.attrs.resize(4);
    EXPECT_EQ(format_screen_record(1, "key", s),
              "--- screen 1 key mode=03h cursor=5,2 timing=31.47kHz/59.94Hz caret=13-14/16 on\n"
              "╔═╗\n"
              "A  \n"
              "--- attributes\n"
              "1f1f1f\n"
              "070000\n");
}

// What the recorder writes, the tests' reader reads back field for field.
TEST(ScreenRecord, TheTestReaderReadsWhatTheRecorderWrites) {
    ScreenState graphics;
    graphics.mode = 0x11A;
    graphics.timing = {35.5226, 43.4788, true};
    graphics.geometry = {true, 1280, 1024, 16, 160, 64};
    const std::string file = format_screen_record(1, "key", text_screen()) +
                             format_screen_record(2, "getch", graphics) +
                             format_screen_record(3, "end", text_screen());
    const std::vector<test::Screen> screens = test::parse_screens(file);
    ASSERT_EQ(screens.size(), 3u);
    const test::Screen& t = screens[0];
    EXPECT_EQ(t.index, 1);
    EXPECT_EQ(t.kind, "key");
    EXPECT_EQ(t.mode, 0x03u);
    EXPECT_EQ(t.cursor_col, 5);
    EXPECT_EQ(t.cursor_row, 2);
    EXPECT_EQ(t.timing, "31.47kHz/59.94Hz");
    EXPECT_DOUBLE_EQ(t.hfreq_khz(), 31.47);
    EXPECT_DOUBLE_EQ(t.vfreq_hz(), 59.94);
    EXPECT_FALSE(t.interlaced());
    EXPECT_EQ(t.caret, "13-14/16 on");
    EXPECT_TRUE(t.caret_on());
    EXPECT_EQ(t.text(1), "╔═╗");
    EXPECT_EQ(t.text(2, 2, 2), " ▓");
    EXPECT_EQ(t.at(3, 2), U'▓');
    EXPECT_EQ(t.attr(3, 2), 0xF0);
    EXPECT_EQ(t.find("▓"), (std::pair<int, int>(3, 2)));
    EXPECT_FALSE(t.find("x"));
    const test::Screen& g = screens[1];
    EXPECT_EQ(g.kind, "getch");
    EXPECT_EQ(g.mode, 0x11Au);
    EXPECT_TRUE(g.graphics);
    EXPECT_EQ(g.graphics_line, "(graphics 1280x1024, 16 bits)");
    EXPECT_TRUE(g.rows.empty());
    EXPECT_EQ(g.caret, "off");
    EXPECT_FALSE(g.caret_on());
    EXPECT_TRUE(g.interlaced());
    EXPECT_DOUBLE_EQ(g.vfreq_hz(), 43.48);
    EXPECT_TRUE(screens[2].same_picture(t));
    EXPECT_FALSE(g.same_picture(t));
}

}  // namespace
}  // namespace z7x
