#pragma once

#include <optional>

#include "platform/screen_rect.h"

namespace ravelo {

// Covers `desktop` with a translucent window on top of all others and lets
// the user drag a rectangle; Esc (or closing it) cancels. Blocks until then.
// Needs GLFW to be running; the caller's OpenGL context is current again
// afterwards.
std::optional<ScreenRect> pick_region(const ScreenRect& desktop);

}  // namespace ravelo
