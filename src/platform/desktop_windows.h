#pragma once

#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/screen_rect.h"

// What the desktop shows: its extent and its top-level windows.
namespace ravelo::platform {

struct TopLevelWindow {
  std::string title;  // UTF-8
  // The window's inside on the desktop (Windows: the client area in
  // virtual-screen pixels; X11: the client window in root coordinates).
  ScreenRect rect;

  bool operator==(const TopLevelWindow&) const = default;
};

// The visible top-level windows that have a title, in the system's order.
// X11: the window manager's client list, or the root's mapped children
// when no window manager runs. Fails when the display cannot be reached.
Result<std::vector<TopLevelWindow>> list_top_level_windows();

// The whole desktop. Windows: the virtual screen (its origin is the
// primary monitor's top-left corner, so it may start at negative
// coordinates); X11: the root window of $DISPLAY.
Result<ScreenRect> desktop_bounds();

}  // namespace ravelo::platform
