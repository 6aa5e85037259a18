#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/global_hotkey.h"
#include "platform/text.h"

namespace ravelo::platform {
namespace {

std::string upper(std::string_view text) {
  std::string out(text);
  // toupper is undefined for negative values, so bytes go through unsigned char.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

bool valid_key(const std::string& key) {
  if (key.size() == 1) return std::isupper(static_cast<unsigned char>(key[0])) || std::isdigit(static_cast<unsigned char>(key[0]));
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return false;
  int n = 0;
  auto [end, error] = std::from_chars(key.data() + 1, key.data() + key.size(), n);
  // The number must fill the rest of the key: "F12" passes, while "F1X", "F13" and "F01" fail.
  return error == std::errc() && end == key.data() + key.size() && n >= 1 && n <= 12 &&
         key[1] != '0';
}

// The modifier order is fixed, so "shift+ctrl+a" comes back as "Ctrl+Shift+A".
std::string join(const HotkeyChord& chord, std::string_view ctrl, std::string_view shift,
                 std::string_view super) {
  std::string out;
  auto add = [&out](std::string_view part) {
    out += part;
    out += '+';
  };
  if (chord.ctrl) add(ctrl);
  if (chord.alt) add("Alt");
  if (chord.shift) add(shift);
  if (chord.super) add(super);
  return out + chord.key;
}

}  // namespace

std::optional<HotkeyChord> parse_hotkey(std::string_view text) {
  HotkeyChord chord;
  bool have_key = false;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t plus = text.find('+', begin);
    const std::string part =
        upper(text::trim_whitespace(text.substr(begin, plus == std::string_view::npos ? plus : plus - begin)));
    if (have_key) return std::nullopt;  // the key comes last
    bool* modifier = part == "CTRL" || part == "STRG"       ? &chord.ctrl
                     : part == "ALT"                        ? &chord.alt
                     : part == "SHIFT" || part == "UMSCHALT" ? &chord.shift
                     : part == "SUPER" || part == "WIN"     ? &chord.super
                                                            : nullptr;
    if (modifier) {
      // A repeated modifier is refused, even in its other spelling, as in "Ctrl+Strg+A".
      if (*modifier) return std::nullopt;
      *modifier = true;
    } else {
      // Empty parts, as in "Ctrl++A", also fail here.
      if (!valid_key(part)) return std::nullopt;
      chord.key = part;
      have_key = true;
    }
    if (plus == std::string_view::npos) break;
    begin = plus + 1;
  }
  // Refuses "Ctrl+Alt", which has no key, and "Shift+A", since Shift alone is not enough.
  if (!have_key || !(chord.ctrl || chord.alt || chord.super)) return std::nullopt;
  return chord;
}

std::string hotkey_text(const HotkeyChord& chord) { return join(chord, "Ctrl", "Shift", "Super"); }

std::string hotkey_label(const HotkeyChord& chord) { return join(chord, "Strg", "Umschalt", "Win"); }

bool same_hotkey(std::string_view a, std::string_view b) {
  const auto first = parse_hotkey(a);
  return first && first == parse_hotkey(b);
}

}  // namespace ravelo::platform
