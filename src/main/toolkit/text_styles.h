#pragma once

#include "main/toolkit/glyph_needs.h"

struct ImFont;

namespace ravelo {

// Text sizes in logical points.
inline constexpr float heading_points = 20.0f;
inline constexpr float body_points = 15.0f;
inline constexpr float small_points = 13.0f;
inline constexpr float caption_points = 22.0f;  // the start/stop button
inline constexpr float countdown_points = 96.0f;  // digits only

// The fonts of the window's named text styles.
struct TextStyles {
  float scale = 1.0f;  // pixels per logical point (the monitor's content scale)
  ImFont* heading = nullptr;
  ImFont* body = nullptr;
  ImFont* small_text = nullptr;
  ImFont* caption = nullptr;
  ImFont* countdown = nullptr;
  bool system_font = false;  // false: the toolkit's built-in font stands in
  // Where the texts drawn note their characters, if anywhere.
  GlyphNeeds* glyphs = nullptr;

  float points(float logical) const { return logical * scale; }
  // The style a font belongs to; body for any other font.
  TextRole role_of(const ImFont* font) const {
    return font == heading      ? TextRole::heading
           : font == small_text ? TextRole::small_text
           : font == caption    ? TextRole::caption
                                : TextRole::body;
  }
};

}  // namespace ravelo
