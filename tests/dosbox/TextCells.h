// What a picture of a text-mode screen shows cell by cell, compared with a screen record: a
// second PC's display (DOSBox's, with its own font) against what the simulated PC's program
// put into the text page.
#pragma once

#include <string>

#include "tests/support/RunZ7x.h"

namespace z7x::test {

// Compares the colours of every cell of `picture` (80 x 25 cells of equal size, the default
// 16-colour palette) with the attributes of `screen`: each cell must show its background
// colour, and its foreground colour where the glyph has ink, and no other colour; where the
// glyph's ink clearly covers less (or more) than half the cell, the colour that covers more
// must be the background (or the foreground). Empty when all cells agree, else the first
// differences, one a line.
std::string CompareCellColours(const Picture& picture, const Screen& screen);

}  // namespace z7x::test
