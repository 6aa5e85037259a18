#pragma once

#include <span>
#include <string>
#include <vector>

namespace ravelo::platform {

// The TrueType file of a user-interface font every installation of this
// system normally has. The file may still be missing: check before loading.
std::string ui_font_path();

// One font in a file; `index` picks it from a collection (.ttc).
struct FontFile {
  std::string path;
  int index = 0;

  bool operator==(const FontFile&) const = default;
};

// Fonts for characters the user-interface font lacks, best first. Linux asks
// fontconfig for fonts that hold them; Windows offers the system's fonts for
// East Asian scripts and symbols that exist, whichever characters are asked
// for. Empty when nothing fits or nothing is asked.
std::vector<FontFile> fallback_fonts(std::span<const char32_t> missing);

}  // namespace ravelo::platform
