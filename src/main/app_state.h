#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/client_config.h"
#include "main/save_debounce.h"
#include "recorder/device_listing.h"
#include "recorder/session.h"

namespace ravelo {

struct AppState {
  std::optional<RecordingSession> recording;
  ClientConfig config;
  std::string status = "Bereit";
  // FFmpeg's whole log behind a failure in the status (empty: nothing more to show).
  std::string status_details;
  std::vector<AudioDevice> audio_devices;
  std::optional<std::string> last_file;
  SaveDebounce settings_saves;  // from the settings as loaded; idle when default-made
};

// Loads the configuration, lists the audio devices, status "Bereit" (or
// what could not be read of the configuration).
AppState build_app_state();

inline void start_recording(AppState& s) {
  s.status_details.clear();
  start_recording(s.recording, s.config, s.status);
}
inline void stop_recording(AppState& s) {
  s.status_details.clear();
  stop_recording(s.recording, s.status, s.last_file);
}
inline void poll_recording(AppState& s) { poll_recording(s.recording, s.status, s.last_file, s.status_details); }

}  // namespace ravelo
