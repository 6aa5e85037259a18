#pragma once

#include <imgui.h>

#include <array>
#include <string>
#include <unordered_set>
#include <vector>

#include "main/toolkit/glyph_needs.h"
#include "main/toolkit/text_styles.h"
#include "platform/fonts.h"

namespace ravelo {

// The glyph atlas of the current ImGui context, built from the characters
// the window actually shows. It starts with Latin-1 and punctuation, which
// keeps the first frame fast; texts note what else they need, and between
// two frames refresh() builds the atlas anew when something is waiting,
// adding fallback fonts for characters the user-interface font lacks.
// Holds the styles' fonts, which change with every build. Not movable: the
// styles point at its glyph needs.
class TextAtlas {
 public:
  explicit TextAtlas(float scale);
  TextAtlas(const TextAtlas&) = delete;
  TextAtlas& operator=(const TextAtlas&) = delete;

  const TextStyles& styles() const { return styles_; }
  // Texts since the last build need characters it does not hold.
  bool waiting() const { return needs_.waiting(); }
  // Between frames only. True when the atlas was built anew: a renderer
  // then uploads its texture again.
  bool refresh();
  int builds() const { return builds_; }
  const std::vector<platform::FontFile>& fallbacks() const { return fallbacks_; }

 private:
  void build();
  // Adds the four styles' fonts, each merged with the fallbacks, and builds.
  bool build_once(const std::vector<std::string>& fallback_data);
  // Wanted characters no font of the last build holds, never searched for.
  std::vector<char32_t> lacking() const;

  GlyphNeeds needs_;
  TextStyles styles_;
  std::string ui_font_;  // the file's bytes; empty: the built-in font
  std::vector<platform::FontFile> fallbacks_;
  std::unordered_set<char32_t> searched_;  // already given to the fallback search
  std::array<std::vector<ImWchar>, text_role_count> ranges_;  // read by every build
  int builds_ = 0;
};

}  // namespace ravelo
