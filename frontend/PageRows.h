// Which rows of a text page a terminal with fewer rows than the page shows.
//
// The rows that hold nothing go first: a row each of whose cells repeats the cell above or below
// it (the desktop between two windows, a blank line in a blank area), then a row of one glyph in
// one colour across the page. Those are left out from the bottom up, so that the top of the page
// keeps its place. When that is not enough, the view shows consecutive rows from the top, or
// scrolled as far as the cursor's row, and says on which side rows are hidden.
#pragma once

#include <vector>

#include "machine/display/Display.h"

namespace z7x {

struct PageRows {
    std::vector<int> rows;                            // page rows shown, 0-based, top to bottom
    bool hidden_above = false, hidden_below = false;  // rows with something in them left out
};

// The rows of `page` to show on `height` terminal rows, keeping `cursor_row` (0-based) in sight.
PageRows page_rows(const TextPage& page, int height, int cursor_row);

}  // namespace z7x
