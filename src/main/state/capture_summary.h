#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "config/client_config.h"
#include "platform/screen_rect.h"

namespace ravelo {

// A monitor as the toolkit reports it, in physical pixels on the desktop.
struct MonitorInfo {
  ScreenRect rect;
  bool operator==(const MonitorInfo&) const = default;
};

// The smallest rectangle around all monitors; nothing without monitors.
std::optional<ScreenRect> monitors_bounds(std::span<const MonitorInfo> monitors);

// "Bildschirm 2 — 2560×1440" for the monitor at `index` (from 0).
std::string monitor_label(std::size_t index, const ScreenRect& rect);
// The label of the stored monitor rectangle: its place in `monitors`, or
// "Bildschirm (nicht angeschlossen) — W×H" when no monitor has it now.
std::string stored_monitor_label(std::string_view stored, std::span<const MonitorInfo> monitors);

// One sentence or two for the hint under the settings: what a start would
// record (area, pointer, sound). `device` is the chosen device as its list
// shows it.
std::string capture_summary(const ClientConfig& config, std::span<const MonitorInfo> monitors,
                            std::string_view device);

}  // namespace ravelo
