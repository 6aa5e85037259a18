#include "main/state/background_actions.h"

#include <utility>

#include "config/config_storage.h"
#include "main/state/encoder_jobs.h"
#include "main/state/finish_jobs.h"
#include "main/state/settings_request.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "recorder/encoding/video_encoder.h"

namespace ravelo {
namespace {

// What a start hands back: the session, or why there is none, and what
// saving the configuration said.
struct Started {
  Result<RecordingSession> session;
  Status saved;
};

Started start_in_background(const RecordingRequest& request, const ClientConfig& config,
                            const VideoPlan& video) {
  Started started{begin_recording(request, video, disk_limits()), {}};
  // The settings that were used are kept, as before, now off the frame.
  if (started.session) started.saved = save_config(config);
  return started;
}

// The status while recording: where to, and what differs from what was
// asked for (another preset, another encoder).
std::string recording_status(const AppState& state) {
  std::string status = "Aufnahme läuft: " + text::path_to_text(state.recording->output_path());
  if (!state.fallback_note.empty()) status += "\n" + state.fallback_note;
  if (!state.recording_plan.note.empty()) status += "\n" + state.recording_plan.note;
  return status;
}

void take_started(AppState& state, Started started) {
  state.starting = false;
  state.software_fallback = false;
  if (!started.session) {
    state.status = "Aufnahme konnte nicht gestartet werden: " + started.session.error().full_text();
    return;
  }
  state.recording.emplace(std::move(*started.session));
  state.recording_size = 0;
  state.status = recording_status(state);
  if (!started.saved) {
    state.status = "Aufnahme läuft, Konfiguration konnte nicht gespeichert werden: " +
                   started.saved.error().short_text();
  }
}

}  // namespace

void request_start(AppState& state) {
  if (state.recording || state.starting || state.finishing) return;
  if (state.listing_devices || state.startup_listing_pending) {
    state.start_waiting = true;
    return;
  }
  state.start_waiting = false;
  state.starting = true;
  // After a hardware encoder's failure its log stays to be looked at.
  if (!state.software_fallback) {
    state.status_details.clear();
    state.fallback_note.clear();
  }
  // Meters reading a device that has one reader only let go of it before
  // the start job opens it: their end is queued first.
  keep_meters_current(state, platform::mono_now());
  abandon_measurement(state);
  state.recording_plan = current_video_plan(state);
  state.recording_key.reset();
  if (state.recording_plan.encoder == encoder_x264) state.recording_key = calibration_key(state);
  state.runner->submit([&state, request = recording_request(state.config), config = state.config,
                        video = state.recording_plan]() -> BackgroundRunner::Result {
    Started started = start_in_background(request, config, video);
    return [&state, started = std::move(started)]() mutable {
      take_started(state, std::move(started));
    };
  });
}

void request_stop(AppState& state) {
  if (state.finishing || state.pausing || state.resuming) return;
  if (!state.recording && !state.pieces) return;
  state.status = "Wird gespeichert …";
  state.status_details.clear();
  BackgroundRunner* runner = state.runner.get();
  // Progress texts go through the runner, so only the frame writes the status.
  ProgressSink progress = [runner, &state](std::string text) {
    runner->post([&state, text = std::move(text)] {
      if (state.finishing) state.status = text;
    });
  };
  if (state.pieces) {
    finish_pieces_in_background(state, RecordingEnd::stopped, std::nullopt, std::move(progress));
    return;
  }
  finish_in_background(state, [progress = std::move(progress)](RecordingSession session) {
    return end_recording(std::move(session), progress);
  });
}

}  // namespace ravelo
