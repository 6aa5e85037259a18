#pragma once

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

  float points(float logical) const { return logical * scale; }
};

// Adds the styles to the font atlas of the current ImGui context and makes
// the body style the default. Uses the system's UI font when its file can
// be read, the built-in font otherwise.
TextStyles load_text_styles(float scale);

}  // namespace ravelo
