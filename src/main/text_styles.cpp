#include "main/text_styles.h"

#include <imgui.h>

#include <cstring>
#include <string>

#include "platform/fonts.h"
#include "platform/fs.h"

namespace ravelo {
namespace {

// Latin-1, Latin Extended-A, Cyrillic (with its supplement), general
// punctuation, and the replacement character that lossy decoding produces.
// Body text shows what users and FFmpeg wrote (paths, device names, error
// output), so it gets all of these ...
const ImWchar body_ranges[] = {
    0x0020, 0x00FF, 0x0100, 0x017F, 0x0400, 0x052F, 0x2000, 0x206F, 0xFFFD, 0xFFFD, 0,
};
// ... while headings, the hint and the button caption are the program's own
// texts: Latin-1 and the ellipsis of the busy captions keep their glyph
// atlas, built at start, small.
const ImWchar own_text_ranges[] = {0x0020, 0x00FF, 0x2026, 0x2026, 0};

ImFont* add_ttf(const std::string& data, float pixels, const ImWchar* glyph_ranges) {
  // The atlas frees what it owns, so each font gets its own copy.
  void* copy = IM_ALLOC(data.size());
  std::memcpy(copy, data.data(), data.size());
  ImFontConfig config;
  config.FontDataOwnedByAtlas = true;
  return ImGui::GetIO().Fonts->AddFontFromMemoryTTF(copy, static_cast<int>(data.size()), pixels,
                                                    &config, glyph_ranges);
}

ImFont* add_built_in(float pixels) {
  ImFontConfig config;
  config.SizePixels = pixels;
  return ImGui::GetIO().Fonts->AddFontDefault(&config);
}

std::string read_font(const std::string& path) {
  // The toolkit aborts on a font file it cannot open: look first.
  if (path.empty() || !platform::path_exists(path)) return {};
  auto bytes = platform::read_file(path);
  return bytes ? *bytes : std::string();
}

}  // namespace

TextStyles load_text_styles(float scale) {
  TextStyles styles;
  styles.scale = scale;
  const std::string data = read_font(platform::ui_font_path());
  styles.system_font = !data.empty();
  auto add = [&](float logical, const ImWchar* ranges) {
    const float pixels = styles.points(logical);
    return styles.system_font ? add_ttf(data, pixels, ranges) : add_built_in(pixels);
  };
  // The first font added is the atlas default; body goes first for that.
  styles.body = add(body_points, body_ranges);
  styles.heading = add(heading_points, own_text_ranges);
  styles.small_text = add(small_points, own_text_ranges);
  styles.caption = add(caption_points, own_text_ranges);
  ImGui::GetIO().FontDefault = styles.body;
  return styles;
}

}  // namespace ravelo
