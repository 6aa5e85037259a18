#include "recorder/capture/capture_area.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace ravelo {
namespace {

std::string_view trim_spaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::optional<int> parse_int(std::string_view text) {
  text = trim_spaces(text);
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::string size_text(const ScreenRect& r) {
  return std::to_string(r.width) + "x" + std::to_string(r.height);
}

Error outside_desktop() {
  return Error("Der gewählte Bereich liegt außerhalb des Bildschirms.");
}

}  // namespace

std::optional<ScreenRect> parse_screen_rect(std::string_view text) {
  int values[4];
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = i < 3 ? text.find(',') : text.size();
    if (comma == std::string_view::npos) return std::nullopt;
    const auto value = parse_int(text.substr(0, comma));
    if (!value) return std::nullopt;
    values[i] = *value;
    text.remove_prefix(std::min(comma + 1, text.size()));
  }
  if (values[2] <= 0 || values[3] <= 0) return std::nullopt;
  return ScreenRect{values[0], values[1], values[2], values[3]};
}

std::string format_screen_rect(const ScreenRect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
         std::to_string(r.height);
}

std::optional<ScreenRect> fit_to_desktop(const ScreenRect& rect, const ScreenRect& desktop) {
  // 64-bit sums: a stored rectangle may hold any int.
  const auto right = [](const ScreenRect& r) { return std::int64_t{r.x} + r.width; };
  const auto bottom = [](const ScreenRect& r) { return std::int64_t{r.y} + r.height; };
  const std::int64_t left = std::max(rect.x, desktop.x);
  const std::int64_t top = std::max(rect.y, desktop.y);
  const std::int64_t width = std::min(right(rect), right(desktop)) - left;
  const std::int64_t height = std::min(bottom(rect), bottom(desktop)) - top;
  if (width < 2 || height < 2) return std::nullopt;
  return ScreenRect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(width & ~1),
                    static_cast<int>(height & ~1)};
}

Result<std::vector<std::string>> area_input_arguments(const CaptureBackend& backend,
                                                      const CaptureArea& area,
                                                      const ScreenRect& desktop) {
  std::vector<std::string> args{"-draw_mouse", area.draw_mouse ? "1" : "0"};
  const bool gdigrab = backend.grab == ScreenGrab::gdigrab;
  if (area.kind == AreaKind::desktop) {
    args.insert(args.end(), {"-i", backend.video_input});
    return args;
  }
  if (area.kind == AreaKind::window && gdigrab) {
    // gdigrab takes the window by its title and grabs its inside; a size
    // cut to even numbers keeps an odd window encodable.
    const int width = area.rect.width & ~1, height = area.rect.height & ~1;
    if (width >= 2 && height >= 2) {
      args.insert(args.end(), {"-video_size", size_text({0, 0, width, height})});
    }
    args.insert(args.end(), {"-i", "title=" + area.window_title});
    return args;
  }
  // A monitor, a region, or (on X11) the place of a window on the screen.
  const auto fitted = fit_to_desktop(area.rect, desktop);
  if (!fitted) return fail(outside_desktop());
  if (gdigrab) {
    // Offsets count from the primary monitor's top-left corner, as the
    // rectangle's coordinates do; they are negative left of or above it.
    args.insert(args.end(), {"-offset_x", std::to_string(fitted->x), "-offset_y",
                             std::to_string(fitted->y), "-video_size", size_text(*fitted),
                             "-i", backend.video_input});
  } else {
    // x11grab counts from the root window's corner, which the rectangle
    // does too; the screen never starts left of it.
    args.insert(args.end(),
                {"-video_size", size_text(*fitted), "-i",
                 backend.video_input + "+" + std::to_string(fitted->x - desktop.x) + "," +
                     std::to_string(fitted->y - desktop.y)});
  }
  return args;
}

}  // namespace ravelo
