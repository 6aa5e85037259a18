#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/client_config.h"
#include "main/capture_summary.h"
#include "main/level_meters.h"
#include "platform/desktop_windows.h"
#include "recorder/session.h"

namespace ravelo {

struct AppState {
  std::optional<RecordingSession> recording;
  ClientConfig config;
  std::string status = "Bereit";
  std::vector<std::string> audio_devices;
  std::optional<std::string> last_file;
  // What can be recorded: the toolkit's monitors (set before each frame),
  // the open windows (read when the window list is opened or refreshed).
  std::vector<MonitorInfo> monitors;
  std::vector<platform::TopLevelWindow> windows;
  // "Aufziehen" was clicked: the window glue shows the region overlay.
  bool region_pick_requested = false;
  LevelMeters meters;
};

// Loads the configuration, lists the audio devices, status "Bereit".
AppState build_app_state();

inline void start_recording(AppState& s) { start_recording(s.recording, s.config, s.status); }
inline void stop_recording(AppState& s) { stop_recording(s.recording, s.status, s.last_file); }
inline void poll_recording(AppState& s) { poll_recording(s.recording, s.status); }

}  // namespace ravelo
