#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace ravelo {

// The four text styles, each a font of its own in the glyph atlas.
enum class TextRole { body, heading, small_text, caption };
inline constexpr std::size_t text_role_count = 4;

// The characters the window's texts need, per style. Every text drawn is
// noted; a character the atlas was not built for is kept as waiting until
// the atlas takes it in. Noting is cheap for text the atlas already has, as
// it runs for every text of every frame.
class GlyphNeeds {
 public:
  // Every style's atlas holds these from the start: Latin-1, general
  // punctuation ("…", "–", "“") and the replacement character.
  static bool in_base(char32_t c);
  // At most this many characters per style beyond the base, so that a flood
  // of different characters cannot grow the atlas without end.
  static constexpr std::size_t max_wanted = 6000;

  void note(TextRole role, std::string_view utf8);
  bool waiting() const { return waiting_count_ > 0; }
  // Takes the waiting characters into the wanted ones.
  void accept();
  // Wanted beyond the base, in the order they were first seen.
  const std::vector<char32_t>& wanted(TextRole role) const {
    return wanted_[static_cast<std::size_t>(role)];
  }

 private:
  struct PerRole {
    std::unordered_set<char32_t> known;  // wanted or waiting
    std::vector<char32_t> waiting;
  };
  std::array<PerRole, text_role_count> roles_;
  std::array<std::vector<char32_t>, text_role_count> wanted_;
  std::size_t waiting_count_ = 0;
};

// Glyph ranges for the toolkit: pairs of first and last character, closed
// by a 0. The base, then the wanted characters (sorted, neighbours joined).
std::vector<char32_t> glyph_ranges(std::vector<char32_t> wanted);

}  // namespace ravelo
