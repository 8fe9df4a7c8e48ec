// The rows of a text page that a terminal with fewer rows shows, on small pages: each page row
// is written as its characters, and a capital letter has another colour than its small one.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "frontend/PageRows.h"

using namespace z7x;

namespace {

TextPage page_of(const std::vector<std::string>& rows) {
    TextPage page;
    page.rows = static_cast<int>(rows.size());
    page.cols = static_cast<int>(rows[0].size());
    for (const std::string& row : rows)
        for (char c : row) {
            page.chars.push_back(static_cast<uint8_t>(std::tolower(c)));
            page.attrs.push_back(std::isupper(static_cast<unsigned char>(c)) ? 0x70 : 0x1F);
        }
    return page;
}

struct RowsCase {
    const char* what;
    std::vector<std::string> page;
    int height, cursor_row;
    std::vector<int> shown;
    bool above, below;
};

const RowsCase kCases[] = {
    {"a page that fits is shown whole", {"ab", "cd", "ef"}, 3, 0, {0, 1, 2}, false, false},
    // Two rows of the desktop: the lower goes, the top keeps its place.
    {"a repeated row goes",
     {"ab", "..", "..", "cd", "..", "..", "ef"},
     6,
     0,
     {0, 1, 2, 3, 4, 6},
     false,
     false},
    {"of three alike one stays", {"ab", "..", "..", "..", "ef"}, 3, 0, {0, 1, 4}, false, false},
    // A window's blank lines: each cell repeats the one above or below.
    {"a row whose cells repeat their neighbours goes",
     {"xax", "xbx", "x x", "x x", "xcx"},
     4,
     0,
     {0, 1, 2, 4},
     false,
     false},
    // A shadow under the window in another colour: the plain desktop row below it goes.
    {"a row of one glyph in one colour goes",
     {"abc", "cab", "bca", ".Z.", "...", "abc"},
     5,
     0,
     {0, 1, 2, 3, 5},
     false,
     false},
    {"the same glyph in another colour is not uniform",
     {"ab", "cd", ".Z", "ef"},
     3,
     0,
     {0, 1, 2},
     false,
     true},
    {"nothing to leave out: the top rows and a sign below",
     {"ab", "cd", "ef", "gh"},
     3,
     0,
     {0, 1, 2},
     false,
     true},
    {"the cursor on the last row scrolls down to it",
     {"ab", "cd", "ef", "gh"},
     3,
     3,
     {1, 2, 3},
     true,
     false},
    {"the cursor in the middle", {"ab", "cd", "ef", "gh", "ij"}, 2, 2, {1, 2}, true, true},
    {"rows that hold nothing go before any is hidden",
     {"ab", "..", "..", "cd", "ef", "gh"},
     3,
     5,
     {3, 4, 5},
     true,
     false},
};

}  // namespace

TEST(PageRows, LeaveOutWhatHoldsNothingFirst) {
    for (const RowsCase& c : kCases) {
        const PageRows view = page_rows(page_of(c.page), c.height, c.cursor_row);
        EXPECT_EQ(view.rows, c.shown) << c.what;
        EXPECT_EQ(view.hidden_above, c.above) << c.what;
        EXPECT_EQ(view.hidden_below, c.below) << c.what;
    }
}
