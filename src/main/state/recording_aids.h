#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/desktop_open.h"
#include "platform/global_hotkey.h"
#include "recorder/session/recent_recordings.h"
#include "recorder/session/recording_health.h"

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

  std::optional<RecordingHealth> health;  // while recording
  // The figures beside the time change with it, once a second, so the
  // frames between (a level bar's, the settling ones) show nothing new and
  // need no rendering.
  struct ShownFigures {
    std::optional<std::uint64_t> second;  // of the elapsed time they were taken at
    std::uint64_t size = 0;
    std::optional<HealthFigures> health;
    bool falling_behind = false;
  } shown;
  // The output file of the recording being made or finished: the health
  // belongs to it, and the recent list leaves it out until it is done.
  std::string current_file;

  std::vector<RecentRecording> recent;
  std::optional<std::string> recent_folder;  // the folder listed
  platform::MonoTime recent_listed_at{};
  // Lengths from the files' own index, by path, with the size they were
  // read at: a file that changed is read again.
  std::map<std::string, std::pair<std::uint64_t, std::optional<double>>> file_lengths;

  std::optional<OpenRequest> open_request;
};

}  // namespace ravelo
