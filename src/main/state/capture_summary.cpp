/*
 * Turns the capture settings into a German hint sentence and gives monitors their labels.
 * capture_summary joins an area phrase, a pointer phrase and a sound phrase; for a monitor the
 * area phrase comes from stored_monitor_label, which parses the stored rectangle and looks it up
 * in the given list. The functions work on their arguments alone, so they share no state and need
 * no order of calls.
 */
#include "main/state/capture_summary.h"

#include <algorithm>

#include "recorder/capture/capture_area.h"
#include "recorder/capture/capture_choice.h"

namespace ravelo {
namespace {

std::string size_text(const ScreenRect& r) {
  return std::to_string(r.width) + "×" + std::to_string(r.height);
}

std::string area_text(const ClientConfig& config, std::span<const MonitorInfo> monitors) {
  switch (area_kind(config.capture_area)) {
    case AreaKind::desktop:
      return "der gesamte Desktop";
    case AreaKind::monitor:
      return stored_monitor_label(config.capture_monitor, monitors);
    case AreaKind::window:
      return config.capture_window.empty() ? std::string("ein Fenster (noch keins gewählt)")
                                           : "das Fenster „" + config.capture_window + "“";
    case AreaKind::region: {
      const auto rect = parse_screen_rect(config.capture_region);
      if (!rect) return "eine Region (ungültig: bitte X,Y,Breite,Höhe eingeben)";
      // Clearing the lowest bit rounds odd sizes down to even ones: a stored 1281×721 is shown as
      // 1280×720, while x and y stay as entered.
      const ScreenRect even{rect->x, rect->y, rect->width & ~1, rect->height & ~1};
      return "die Region " + size_text(even) + " bei " + std::to_string(rect->x) + "," +
             std::to_string(rect->y);
    }
  }
  return {};
}

std::string sound_text(const ClientConfig& config, const std::string& device) {
  switch (sound_mode(config.sound)) {
    case SoundMode::none:
      return "kein Ton";
    case SoundMode::device:
      return "Ton von „" + device + "“";
    case SoundMode::system_and_device:
      return config.separate_tracks ? "Systemton und „" + device + "“ in zwei Spuren"
                                    : "Systemton und „" + device + "“ in einer Spur";
  }
  return {};
}

}  // namespace

// Widens the first monitor's edges over the others. Coordinates may be negative: 1920×1080 at 0,0
// with 1280×1024 at -1280,0 gives left -1280, right 1920, bottom 1080, hence 3200×1080 at -1280,0.
std::optional<ScreenRect> monitors_bounds(std::span<const MonitorInfo> monitors) {
  if (monitors.empty()) return std::nullopt;
  int left = monitors[0].rect.x, top = monitors[0].rect.y;
  int right = left + monitors[0].rect.width, bottom = top + monitors[0].rect.height;
  for (const MonitorInfo& m : monitors) {
    left = std::min(left, m.rect.x);
    top = std::min(top, m.rect.y);
    right = std::max(right, m.rect.x + m.rect.width);
    bottom = std::max(bottom, m.rect.y + m.rect.height);
  }
  return ScreenRect{left, top, right - left, bottom - top};
}

std::string monitor_label(std::size_t index, const ScreenRect& rect) {
  return "Bildschirm " + std::to_string(index + 1) + " — " + size_text(rect);
}

std::string stored_monitor_label(std::string_view stored, std::span<const MonitorInfo> monitors) {
  const auto rect = parse_screen_rect(stored);
  if (!rect) return "Bildschirm (keiner gewählt)";
  // Position and size must both match, so a monitor that was moved or changed its resolution
  // counts as not connected. Of two with the same rectangle the first gives the number.
  const auto found = std::ranges::find(monitors, *rect, &MonitorInfo::rect);
  if (found == monitors.end()) return "Bildschirm (nicht angeschlossen) — " + size_text(*rect);
  return monitor_label(static_cast<std::size_t>(found - monitors.begin()), *rect);
}

std::string capture_summary(const ClientConfig& config, std::span<const MonitorInfo> monitors,
                            std::string_view device) {
  return "Aufgenommen wird " + area_text(config, monitors) +
         (config.draw_mouse ? " mit Mauszeiger" : " ohne Mauszeiger") + ", dazu " +
         sound_text(config, std::string(device)) + ".";
}

}  // namespace ravelo
