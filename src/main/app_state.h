#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/client_config.h"
#include "main/save_debounce.h"
#include "recorder/device_listing.h"
#include "main/redraw.h"
#include "recorder/background_runner.h"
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

  // What the background is doing, for the drawing and the shortcut.
  bool listing_devices = false;  // a device listing runs; the list shows that it searches
  bool start_waiting = false;    // a start asked for during the listing runs after it
  bool starting = false;         // FFmpeg is being started
  bool finishing = false;        // a recording is being stopped and its file finished
  // The first listing is still to be asked for (by the first frame).
  bool startup_listing_pending = false;
  // The configuration named no audio device: the first listed one is taken.
  bool device_from_listing = false;
  std::uint64_t recording_size = 0;  // the output file's length at the last frame
  RedrawState redraw;

  // Last, so that it goes first: its worker may still finish a recording,
  // and its undelivered results point into this state.
  std::unique_ptr<BackgroundRunner> runner = std::make_unique<BackgroundRunner>();
};

// Loads the configuration, status "Bereit" (or what could not be read of
// the configuration); no FFmpeg runs here. The first frame asks for the
// device listing.
AppState build_app_state();

}  // namespace ravelo
