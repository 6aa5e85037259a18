#include <windows.h>

#include <array>

#include "platform/fonts.h"
#include "platform/fs.h"
#include "platform/text.h"

namespace ravelo::platform {
namespace {

std::string fonts_dir() {
  wchar_t buffer[MAX_PATH + 1];
  const UINT length = GetWindowsDirectoryW(buffer, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return {};
  const std::string windows_dir =
      text::utf16_to_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(buffer), length));
  return join_path(windows_dir, "Fonts");
}

}  // namespace

// Segoe UI ships with every Windows since Vista.
std::string ui_font_path() {
  const std::string dir = fonts_dir();
  return dir.empty() ? std::string() : join_path(dir, "segoeui.ttf");
}

std::vector<FontFile> fallback_fonts(std::span<const char32_t> missing) {
  std::vector<FontFile> fonts;
  const std::string dir = fonts_dir();
  if (missing.empty() || dir.empty()) return fonts;
  // Han characters look different per language: the user's own comes
  // first. Microsoft YaHei (Chinese), Yu Gothic or Meiryo (Japanese), Malgun
  // Gothic (Korean), then Segoe UI Symbol for signs and arrows.
  constexpr std::array<const char*, 2> chinese{"msyh.ttc", "msyh.ttf"};
  constexpr std::array<const char*, 2> japanese{"YuGothR.ttc", "meiryo.ttc"};
  constexpr std::array<const char*, 1> korean{"malgun.ttf"};
  std::vector<const char*> order;
  const auto append = [&order](const auto& names) { order.insert(order.end(), names.begin(), names.end()); };
  switch (PRIMARYLANGID(GetUserDefaultUILanguage())) {
    case LANG_JAPANESE: append(japanese); append(chinese); append(korean); break;
    case LANG_KOREAN: append(korean); append(chinese); append(japanese); break;
    default: append(chinese); append(japanese); append(korean); break;
  }
  order.push_back("seguisym.ttf");
  bool have_chinese = false;
  for (const char* name : order) {
    const std::string path = join_path(dir, name);
    if (!path_exists(path)) continue;
    // One YaHei file is enough (newer systems have the .ttc, older the .ttf).
    const bool is_chinese = std::string_view(name).starts_with("msyh");
    if (is_chinese && have_chinese) continue;
    have_chinese = have_chinese || is_chinese;
    fonts.push_back(FontFile{path, 0});
  }
  return fonts;
}

}  // namespace ravelo::platform
