#include "main/toolkit/text_atlas.h"

#include <algorithm>
#include <cstdint>

#include "main/toolkit/font_face.h"
#include "platform/fs.h"

namespace ravelo {
namespace {

constexpr std::uint64_t max_font_bytes = 64 * 1024 * 1024;

constexpr float role_points[text_role_count] = {body_points, heading_points, small_points,
                                                caption_points};

std::string read_font(const platform::FontFile& font) {
  // The toolkit also aborts on a font file it cannot open: look first.
  if (font.path.empty() || !platform::path_exists(font.path)) return {};
  const auto length = platform::file_length(font.path);
  if (!length || *length > max_font_bytes) return {};
  auto bytes = platform::read_file(font.path);
  if (!bytes || !holds_font_face(*bytes, font.index)) return {};
  return std::move(*bytes);
}

// The toolkit takes font data as writable memory; it only reads it.
void* font_memory(const std::string& data) { return const_cast<char*>(data.data()); }

}  // namespace

TextAtlas::TextAtlas(float scale) {
  styles_.scale = scale;
  styles_.glyphs = &needs_;
  ui_font_ = read_font(platform::FontFile{platform::ui_font_path(), 0});
  build();
}

bool TextAtlas::refresh() {
  if (!needs_.waiting()) return false;
  needs_.accept();
  build();
  return true;
}

bool TextAtlas::build_once(const std::vector<std::string>& fallback_data) {
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  atlas.Clear();
  std::array<ImFont*, text_role_count> fonts{};
  for (std::size_t role = 0; role < text_role_count; ++role) {
    const std::vector<char32_t> ranges = glyph_ranges(needs_.wanted(static_cast<TextRole>(role)));
    ranges_[role].assign(ranges.begin(), ranges.end());
    const float pixels = styles_.points(role_points[role]);
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;  // the bytes stay here, one copy for every size
    config.GlyphRanges = ranges_[role].data();
    if (ui_font_.empty()) {
      config.SizePixels = pixels;
      fonts[role] = atlas.AddFontDefault(&config);
    } else {
      fonts[role] = atlas.AddFontFromMemoryTTF(font_memory(ui_font_), static_cast<int>(ui_font_.size()),
                                               pixels, &config, ranges_[role].data());
    }
    // Merged: a glyph comes from the first font that has it. A style that
    // wants nothing beyond the base leaves them out: the start atlas never
    // takes them either, and each costs build time.
    const bool wants_more = !needs_.wanted(static_cast<TextRole>(role)).empty();
    for (std::size_t i = 0; wants_more && i < fallback_data.size(); ++i) {
      ImFontConfig merge;
      merge.MergeMode = true;
      merge.FontDataOwnedByAtlas = false;
      merge.FontNo = fallbacks_[i].index;
      atlas.AddFontFromMemoryTTF(font_memory(fallback_data[i]), static_cast<int>(fallback_data[i].size()),
                                 pixels, &merge, ranges_[role].data());
    }
  }
  // The countdown's digits, large: nothing else is drawn in it.
  static const ImWchar digit_range[] = {0x0030, 0x0039, 0};
  ImFontConfig digits;
  digits.FontDataOwnedByAtlas = false;
  digits.GlyphRanges = digit_range;
  const float digit_pixels = styles_.points(countdown_points);
  ImFont* countdown = nullptr;
  if (ui_font_.empty()) {
    digits.SizePixels = digit_pixels;
    countdown = atlas.AddFontDefault(&digits);
  } else {
    countdown = atlas.AddFontFromMemoryTTF(font_memory(ui_font_), static_cast<int>(ui_font_.size()),
                                           digit_pixels, &digits, digit_range);
  }
  if (!atlas.Build()) return false;
  styles_.body = fonts[static_cast<std::size_t>(TextRole::body)];
  styles_.heading = fonts[static_cast<std::size_t>(TextRole::heading)];
  styles_.small_text = fonts[static_cast<std::size_t>(TextRole::small_text)];
  styles_.caption = fonts[static_cast<std::size_t>(TextRole::caption)];
  styles_.countdown = countdown;
  styles_.system_font = !ui_font_.empty();
  ImGui::GetIO().FontDefault = styles_.body;
  return true;
}

std::vector<char32_t> TextAtlas::lacking() const {
  std::vector<char32_t> found;
  std::unordered_set<char32_t> seen;
  for (std::size_t role = 0; role < text_role_count; ++role) {
    const ImFont* font = ImGui::GetIO().Fonts->Fonts[static_cast<int>(role)];
    for (const char32_t c : needs_.wanted(static_cast<TextRole>(role))) {
      if (font->FindGlyphNoFallback(static_cast<ImWchar>(c)) != nullptr) continue;
      if (!searched_.contains(c) && seen.insert(c).second) found.push_back(c);
    }
  }
  return found;
}

void TextAtlas::build() {
  // Twice at most: once more when the search brings fonts for what the
  // first build lacked. Each character is searched for once per run.
  for (;;) {
    std::vector<std::string> data;
    for (std::size_t i = 0; i < fallbacks_.size();) {
      std::string bytes = read_font(fallbacks_[i]);
      if (bytes.empty()) {
        fallbacks_.erase(fallbacks_.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      data.push_back(std::move(bytes));
      ++i;
    }
    if (!build_once(data)) {
      // A font whose tables the rasteriser rejects: without the fallbacks,
      // then with the built-in font.
      fallbacks_.clear();
      if (!build_once({})) {
        ui_font_.clear();
        (void)build_once({});
      }
      break;
    }
    const std::vector<char32_t> missing = lacking();
    if (missing.empty()) break;
    searched_.insert(missing.begin(), missing.end());
    bool added = false;
    for (platform::FontFile& font : platform::fallback_fonts(missing)) {
      if (std::find(fallbacks_.begin(), fallbacks_.end(), font) != fallbacks_.end()) continue;
      fallbacks_.push_back(std::move(font));
      added = true;
    }
    if (!added) break;
  }
  // The glyphs are baked; the fonts' bytes are not needed until the next build.
  ImGui::GetIO().Fonts->ClearInputData();
  ++builds_;
}

}  // namespace ravelo
