/*
 * Finds installed fonts for missing characters through fontconfig. fallback_fonts gets the fonts
 * sorted by match and walks them greedily, taking a font only if it holds a character that no
 * earlier pick covers. The walk ends when nothing remains, the fonts run out or the limit is
 * reached.
 */
#include <fontconfig/fontconfig.h>

#include <string_view>

#include "platform/fonts.h"

namespace ravelo::platform {
namespace {

constexpr std::size_t max_fallbacks = 4;

// Outline formats the toolkit's rasteriser reads.
bool readable_format(FcPattern* font) {
  // The string belongs to the pattern and must not be freed.
  FcChar8* format = nullptr;
  if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch) return false;
  const std::string_view name(reinterpret_cast<const char*>(format));
  return name == "TrueType" || name == "CFF";
}

}  // namespace

// DejaVu Sans (Debian's fonts-dejavu-core) covers Latin, Greek, Cyrillic,
// many symbols and the general punctuation block.
std::string ui_font_path() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

std::vector<FontFile> fallback_fonts(std::span<const char32_t> missing) {
  std::vector<FontFile> fonts;
  if (missing.empty()) return fonts;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return fonts;
  FcCharSet* remaining = FcCharSetCreate();
  for (const char32_t c : missing) FcCharSetAddChar(remaining, c);

  // A sans-serif face that holds the characters; fontconfig sorts the
  // installed fonts by how well they match.
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcPatternAddCharSet(pattern, FC_CHARSET, remaining);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Both substitutions must precede the sort: they apply the configuration's rules and fill in the
  // defaults that matching relies on.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcFontSet* sorted = FcFontSort(config, pattern, FcFalse, nullptr, &result);
  for (int i = 0; sorted != nullptr && i < sorted->nfont && fonts.size() < max_fallbacks; ++i) {
    FcPattern* font = sorted->fonts[i];
    FcCharSet* holds = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &holds) != FcResultMatch ||
        FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !readable_format(font)) {
      continue;
    }
    if (FcCharSetIntersectCount(remaining, holds) == 0) continue;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    // The path is copied, since the pointer is only borrowed from the font's pattern.
    fonts.push_back(FontFile{reinterpret_cast<const char*>(file), index});
    // With a, b and c missing, a font holding a and b leaves c; a later font holding only b is
    // then skipped.
    FcCharSet* rest = FcCharSetSubtract(remaining, holds);
    FcCharSetDestroy(remaining);
    remaining = rest;
    if (FcCharSetCount(remaining) == 0) break;
  }
  if (sorted != nullptr) FcFontSetDestroy(sorted);
  FcPatternDestroy(pattern);
  FcCharSetDestroy(remaining);
  FcConfigDestroy(config);
  return fonts;
}

}  // namespace ravelo::platform
