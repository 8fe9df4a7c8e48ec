// The rows of a text page on a shorter terminal. See PageRows.h.
#include "frontend/PageRows.h"

#include <algorithm>
#include <cstddef>

namespace z7x {
namespace {

size_t cell(const TextPage& page, int row, int col) {
    return static_cast<size_t>(row) * page.cols + col;
}

bool same(const TextPage& page, size_t a, size_t b) {
    return page.chars[a] == page.chars[b] && page.attrs[a] == page.attrs[b];
}

bool same_cell(const TextPage& page, int row_a, int row_b, int col) {
    return same(page, cell(page, row_a, col), cell(page, row_b, col));
}

// Leaving out kept[k] loses nothing: each of its cells stays in sight above or below.
bool repeats_neighbours(const TextPage& page, const std::vector<int>& kept, size_t k) {
    for (int col = 0; col < page.cols; ++col) {
        const bool above = k > 0 && same_cell(page, kept[k], kept[k - 1], col);
        const bool below = k + 1 < kept.size() && same_cell(page, kept[k], kept[k + 1], col);
        if (!above && !below) return false;
    }
    return true;
}

// One glyph in one colour across the whole row: a blank line, a row of the desktop's pattern.
bool uniform(const TextPage& page, int row) {
    for (int col = 1; col < page.cols; ++col)
        if (!same(page, cell(page, row, col), cell(page, row, 0))) return false;
    return true;
}

}  // namespace

PageRows page_rows(const TextPage& page, int height, int cursor_row) {
    PageRows view;
    for (int row = 0; row < page.rows; ++row) view.rows.push_back(row);
    height = std::max(height, 1);
    // The rows that hold nothing, from the bottom up: repeats first, then uniform rows.
    while (static_cast<int>(view.rows.size()) > height) {
        std::vector<int>& kept = view.rows;
        size_t drop = kept.size();
        for (size_t k = kept.size(); k-- > 0 && drop == kept.size();)
            if (repeats_neighbours(page, kept, k)) drop = k;
        for (size_t k = kept.size(); k-- > 0 && drop == kept.size();)
            if (uniform(page, kept[k])) drop = k;
        if (drop == kept.size()) break;
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(drop));
    }
    const int kept = static_cast<int>(view.rows.size());
    if (kept <= height) return view;
    // Still too many: as many rows as fit, from the top or down to the cursor's row.
    const auto at = std::lower_bound(view.rows.begin(), view.rows.end(), cursor_row);
    const int cursor_at = static_cast<int>(at - view.rows.begin());
    const int first = std::clamp(cursor_at - height + 1, 0, kept - height);
    view.hidden_above = first > 0;
    view.hidden_below = first + height < kept;
    view.rows = std::vector<int>(view.rows.begin() + first, view.rows.begin() + first + height);
    return view;
}

}  // namespace z7x
