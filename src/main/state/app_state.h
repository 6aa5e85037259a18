#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/client_config.h"
#include "main/state/recording_aids.h"
#include "main/state/redraw.h"
#include "main/state/save_debounce.h"
#include "main/state/capture_summary.h"
#include "main/state/level_meters.h"
#include "platform/desktop_windows.h"
#include "recorder/session/background_runner.h"
#include "recorder/encoding/calibration_cache.h"
#include "recorder/sound/device_listing.h"
#include "recorder/pieces/paused_recording.h"
#include "recorder/session/session.h"
#include "recorder/encoding/video_plan.h"

namespace ravelo {

// What is known of the recording FFmpeg's encoders, and what was measured.
struct EncoderKnowledge {
  std::string surveyed_program;  // the program (trimmed) the survey is of
  bool surveyed = false;         // its result is in
  bool surveying = false;
  std::string identity;          // the program's version line; empty: it did not run
  EncoderSurveyResult survey;
  CalibrationCache cache;        // read with the first survey
  bool cache_read = false;
  bool cache_unwritable_told = false;  // the status said that the cache cannot be saved
  bool measuring = false;
  // Set by a start: the running measurement stops before its next preset
  // and keeps nothing (it would have measured the recording too).
  std::shared_ptr<std::atomic<bool>> measurement_abandoned;
  // The screen a recording captures (0: unknown, nothing is measured).
  std::uint32_t screen_width = 0;
  std::uint32_t screen_height = 0;
};

struct AppState {
  std::optional<RecordingSession> recording;  // the running FFmpeg (of the current piece)
  // From the first pause to the end: the pieces so far. Paused while there
  // is no running piece.
  std::optional<RecordingPieces> pieces;
  ClientConfig config;
  std::string status = "Bereit";
  // FFmpeg's whole log behind a failure in the status (empty: nothing more to show).
  std::string status_details;
  std::vector<AudioDevice> audio_devices;
  std::optional<std::string> last_file;
  // What can be recorded: the toolkit's monitors (set before each frame),
  // the open windows (read when the window list is opened or refreshed).
  std::vector<MonitorInfo> monitors;
  std::vector<platform::TopLevelWindow> windows;
  // "Aufziehen" was clicked: the window glue shows the region overlay.
  bool region_pick_requested = false;
  LevelMeters meters;
  SaveDebounce settings_saves;  // from the settings as loaded; idle when default-made
  RecordingAids aids;

  // What the background is doing, for the drawing and the shortcut.
  bool listing_devices = false;  // a device listing runs; the list shows that it searches
  bool start_waiting = false;    // a start asked for during the listing runs after it
  bool starting = false;         // FFmpeg is being started
  bool finishing = false;        // a recording is being stopped and its file finished
  bool pausing = false;          // the running piece is being ended
  double pausing_seconds = 0;    // meanwhile: its count at the asked pause
  bool resuming = false;         // the next piece's FFmpeg is being started
  // The first listing is still to be asked for (by the first frame).
  bool startup_listing_pending = false;
  // The configuration named no audio device: the first listed one is taken.
  bool device_from_listing = false;
  // The program text whose last device listing answered; the level meters
  // run only for it (a program that hangs or is missing would do so there too).
  std::optional<std::string> answered_program;
  std::uint64_t recording_size = 0;  // the output file's length at the last frame
  RedrawState redraw;
  EncoderKnowledge encoders;
  VideoPlan recording_plan;                      // what the running (or last) start used
  std::optional<CalibrationKey> recording_key;  // its measurement, for x264
  // The next start records with x264: the hardware encoder failed at its start.
  bool software_fallback = false;
  std::string fallback_note;  // why, for the status of that start

  // The preset measurements take seconds each, so they run apart from the
  // starts and stops (and go before the state, as the runner).
  std::unique_ptr<BackgroundRunner> measurer = std::make_unique<BackgroundRunner>();

  // Last, so that it goes first: its worker may still finish a recording,
  // and its undelivered results point into this state.
  std::unique_ptr<BackgroundRunner> runner = std::make_unique<BackgroundRunner>();
};

// A recording exists, running or paused.
inline bool recording_active(const AppState& s) { return s.recording || s.pieces || s.pausing || s.resuming; }
// Paused: no piece runs, and none is being started or ended.
inline bool is_paused(const AppState& s) { return s.pieces && !s.recording && !s.pausing && !s.resuming; }

// Loads the configuration, status "Bereit" (or what could not be read of
// the configuration); no FFmpeg runs here. The first frame asks for the
// device listing.
AppState build_app_state();

}  // namespace ravelo
