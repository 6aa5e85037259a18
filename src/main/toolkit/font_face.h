#pragma once

#include <string_view>

namespace ravelo {

// Whether `data` is a font file holding face `index` (0 for a single font,
// the position in a .ttc collection), as the toolkit's rasteriser reads the
// header. The toolkit aborts the program on data that fails this check, so
// font bytes from a file are checked before it sees them.
bool holds_font_face(std::string_view data, int index);

}  // namespace ravelo
