#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/screen_rect.h"
#include "recorder/ffmpeg/capture_backend.h"

// Which part of the screen a recording takes, and the video input options
// that say so to FFmpeg. Pure functions.
namespace ravelo {

enum class AreaKind { desktop, monitor, window, region };

struct CaptureArea {
  AreaKind kind = AreaKind::desktop;
  ScreenRect rect;           // monitor, region, and the window's place on the desktop
  std::string window_title;  // window (gdigrab finds it by its title)
  bool draw_mouse = true;

  bool operator==(const CaptureArea&) const = default;
};

// "X,Y,W,H" (decimal, optional spaces, X and Y may be negative); nothing
// when the text is not of that form or W or H is not positive.
std::optional<ScreenRect> parse_screen_rect(std::string_view text);
std::string format_screen_rect(const ScreenRect& rect);

// `rect` cut to `desktop`, then made one pixel narrower or lower where its
// width or height is odd (the encoder needs even sizes). Nothing when less
// than 2 x 2 pixels are left.
std::optional<ScreenRect> fit_to_desktop(const ScreenRect& rect, const ScreenRect& desktop);

// The options of the video input from "-draw_mouse" up to and including
// "-i" and its value. `desktop` is the whole desktop in the same
// coordinates as the area's rectangle: on Windows the virtual screen, whose
// origin is the primary monitor's top-left corner (monitors left of or above
// it have negative positions, and so have gdigrab's offsets); on X11 the
// root window. Fails for an area that lies outside the desktop.
Result<std::vector<std::string>> area_input_arguments(const CaptureBackend& backend,
                                                      const CaptureArea& area,
                                                      const ScreenRect& desktop);

}  // namespace ravelo
