#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/desktop_open.h"
#include "platform/global_hotkey.h"
#include "recorder/recent_recordings.h"
#include "recorder/recording_health.h"

namespace ravelo {

// A button's wish to show a recording, carried out after drawing.
struct OpenRequest {
  platform::OpenAction action;
  std::string file;
};

enum HotkeyId : int { toggle_hotkey_id = 1, pause_hotkey_id = 2 };

struct GlobalHotkeyState {
  std::unique_ptr<platform::GlobalHotkeys> receiver;  // none where the desktop offers none
  std::string unavailable;                            // why there is no receiver
  // The configuration texts bound last, so a change binds again.
  std::optional<std::string> bound_toggle;
  std::optional<std::string> bound_pause;
  std::vector<std::string> notes;  // taken or invalid combinations, shown in the window
};

// What the window adds around a recording: the hotkeys that work from any
// program, the countdown before a start, the health of the running
// recording, and the newest recordings of the output folder.
struct RecordingAids {
  GlobalHotkeyState hotkeys;
  std::optional<platform::MonoTime> countdown_ends;

  std::optional<RecordingHealth> health;
  std::string health_for;  // the output file the health belongs to
  platform::MonoTime health_started{};
  platform::MonoTime health_seen{};  // the last frame that saw it recording

  std::vector<RecentRecording> recent;
  std::optional<std::string> recent_folder;  // the folder listed
  platform::MonoTime recent_listed_at{};
  // Lengths of the recordings made in this run, by path (seconds recorded).
  std::map<std::string, double> recorded_lengths;

  std::optional<OpenRequest> open_request;
};

}  // namespace ravelo
