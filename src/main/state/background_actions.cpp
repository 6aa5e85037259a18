#include "main/state/background_actions.h"

#include <algorithm>
#include <utility>

#include "config/config_storage.h"
#include "main/state/encoder_jobs.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/text.h"
#include "recorder/sound/audio_devices.h"
#include "recorder/ffmpeg/ffmpeg_probe.h"
#include "recorder/encoding/video_encoder.h"
#include "recorder/pieces/recording_time.h"

namespace ravelo {
namespace {

using AtExit = BackgroundRunner::AtExit;

// What a start hands back: the session, or why there is none, and what
// saving the configuration said.
struct Started {
  Result<RecordingSession> session;
  Status saved;
};

Started start_in_background(const ClientConfig& config, const VideoPlan& video) {
  Started started{begin_recording(config, video, disk_limits()), {}};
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

void take_outcome(AppState& state, RecordingOutcome outcome) {
  state.finishing = false;
  // Measured again before the next recording at this size and rate.
  if (outcome.fell_behind && state.recording_key) forget_measurement(state, *state.recording_key);
  state.status = std::move(outcome.status);
  state.status_details = std::move(outcome.log);
  if (outcome.saved_file) state.last_file = std::move(outcome.saved_file);
}

// Moves the session out of the state into a job; the state shows
// "finishing" until the outcome is back.
template <class Finish>
void finish_in_background(AppState& state, Finish finish) {
  RecordingSession session = std::move(*state.recording);
  state.recording.reset();
  state.finishing = true;
  state.runner->submit(
      [&state, session = std::move(session), finish = std::move(finish)]() mutable
      -> BackgroundRunner::Result {
        RecordingOutcome outcome = finish(std::move(session));
        return [&state, outcome = std::move(outcome)]() mutable {
          take_outcome(state, std::move(outcome));
        };
      },
      AtExit::run);
}

// The end of a paused recording: the running piece, if any, and the pieces
// leave the state for a job that joins them.
void finish_pieces_in_background(AppState& state, RecordingEnd end, std::optional<std::uint64_t> free_bytes,
                                 ProgressSink progress) {
  RecordingPieces pieces = std::move(*state.pieces);
  state.pieces.reset();
  std::optional<RecordingSession> running = std::move(state.recording);
  state.recording.reset();
  state.finishing = true;
  state.runner->submit(
      [&state, pieces = std::move(pieces), running = std::move(running), end, free_bytes,
       progress = std::move(progress)]() mutable -> BackgroundRunner::Result {
        RecordingOutcome outcome =
            end_paused_recording(std::move(pieces), std::move(running), end, free_bytes, progress);
        return [&state, outcome = std::move(outcome)]() mutable {
          take_outcome(state, std::move(outcome));
        };
      },
      AtExit::run);
}

void request_pause(AppState& state) {
  if (!state.recording || state.finishing || state.pausing || state.resuming) return;
  if (!state.pieces) state.pieces = pieces_of(*state.recording);
  // The window shows it until the piece's own count is in (FFmpeg runs on
  // a little after the asked pause).
  state.pausing_seconds = elapsed_recording_seconds(
      {}, counting_since(state.recording->started_at(), state.recording->log().first_progress_at()),
      platform::mono_now());
  RecordingSession session = std::move(*state.recording);
  state.recording.reset();
  state.pausing = true;
  state.status_details.clear();
  // Run at exit too: the piece's FFmpeg is ended the normal way and its
  // file stays playable beside the others.
  state.runner->submit(
      [&state, session = std::move(session),
       recording_path = state.pieces->first.output_path]() mutable -> BackgroundRunner::Result {
        std::optional<FinishedPiece> piece = end_piece(session, recording_path);
        return [&state, piece = std::move(piece)]() mutable {
          state.pausing = false;
          if (piece && state.pieces) state.pieces->finished.push_back(std::move(*piece));
          state.status = "Pausiert: " + text::path_to_text(state.pieces->first.output_path);
        };
      },
      AtExit::run);
}

void request_resume(AppState& state) {
  if (!is_paused(state) || state.finishing) return;
  CaptureCommand command = next_piece_command(*state.pieces);
  ++state.pieces->started;
  state.resuming = true;
  state.status_details.clear();
  state.runner->submit([&state, command = std::move(command), dir = state.pieces->output_dir,
                        limits = state.pieces->limits]() -> BackgroundRunner::Result {
    auto session = begin_piece(command, dir, limits);
    return [&state, session = std::move(session)]() mutable {
      state.resuming = false;
      if (!session) {
        state.status = "Aufnahme konnte nicht fortgesetzt werden: " + session.error().full_text();
        return;
      }
      state.recording.emplace(std::move(*session));
      state.status = "Aufnahme läuft: " + text::path_to_text(state.pieces->first.output_path);
    };
  });
}

}  // namespace

void toggle_pause(AppState& state) {
  if (state.recording) {
    request_pause(state);
  } else {
    request_resume(state);
  }
}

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
  state.runner->submit([&state, config = state.config,
                        video = state.recording_plan]() -> BackgroundRunner::Result {
    Started started = start_in_background(config, video);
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

void request_device_listing(AppState& state, ListingUse use) {
  if (state.listing_devices) return;
  state.listing_devices = true;
  state.runner->submit([&state, use, program = state.config.ffmpeg_path]() -> BackgroundRunner::Result {
    auto listed = query_audio_devices(program);
    // A program that lists is probed now, so the first start need not wait.
    if (listed) (void)ffmpeg_probes().check(program);
    return [&state, use, program, listed = std::move(listed)] {
      state.listing_devices = false;
      state.answered_program = listed ? std::optional<std::string>(program) : std::nullopt;
      take_listing(state, listed, use);
      if (state.start_waiting) request_start(state);
    };
  });
}

void take_listing(AppState& state, const Result<std::vector<AudioDevice>>& listed, ListingUse use) {
  if (!listed) {
    state.status = "Audiogeräte konnten nicht erkannt werden: " + listed.error().full_text();
    return;
  }
  const std::vector<AudioDevice>& devices = *listed;
  if (devices.empty()) {
    if (use == ListingUse::redetect) state.status = "Keine Audiogeräte gefunden.";
    return;
  }
  state.audio_devices = devices;
  const bool listed_now =
      std::ranges::find(devices, state.config.audio_input, &AudioDevice::name) != devices.end();
  if (state.device_from_listing) {
    state.config.audio_input = devices.front().name;
    // Not the user's choice: the file keeps naming none until a start.
    state.settings_saves.filled_in(&ClientConfig::audio_input, state.config.audio_input);
  } else if (use == ListingUse::redetect && !listed_now) {
    state.config.audio_input = devices.front().name;
  }
  state.device_from_listing = false;
}

namespace {

// A hardware encoder that ends FFmpeg before its first frame (no device, a
// driver that refuses): this recording is made again with x264 at once.
void retry_with_software(AppState& state) {
  const std::string failed = encoder_label(state.recording_plan.encoder);
  RecordingSession session = std::move(*state.recording);
  state.recording.reset();
  state.starting = true;
  state.runner->submit([&state, failed, session = std::move(session)]() mutable
                       -> BackgroundRunner::Result {
    // Removes the empty file; what FFmpeg said goes to the details.
    RecordingOutcome outcome =
        ended_recording(session).value_or(RecordingOutcome{"", {}, session.log().text()});
    return [&state, failed, log = std::move(outcome.log)]() mutable {
      state.starting = false;
      state.software_fallback = true;
      state.fallback_note = "Der Hardware-Encoder „" + failed +
                            "“ ließ sich nicht starten; diese Aufnahme läuft mit Software (x264).";
      state.status_details = std::move(log);
      request_start(state);
    };
  });
}

bool hardware_failed_at_start(const AppState& state) {
  return state.recording_plan.encoder != encoder_x264 && !state.recording->log().first_progress_at();
}

}  // namespace

void watch_background(AppState& state) {
  if (state.startup_listing_pending) {
    state.startup_listing_pending = false;
    request_device_listing(state, ListingUse::startup);
  }
  watch_encoders(state);
  if (!state.recording) return;
  if (auto length = platform::file_length(state.recording->output_path())) {
    state.recording_size = *length;
    // The pieces before this one count too.
    if (state.pieces) {
      for (const FinishedPiece& piece : state.pieces->finished) {
        state.recording_size += platform::file_length(piece.path).value_or(0);
      }
    }
  }
  if (!state.recording->has_ended()) {
    if (auto low = state.recording->low_disk_space()) {
      state.status = "Wird gespeichert …";
      if (state.pieces) {
        finish_pieces_in_background(state, RecordingEnd::low_disk, *low, {});
        return;
      }
      finish_in_background(state, [free = *low](RecordingSession session) {
        return end_recording_for_low_disk(std::move(session), free);
      });
    }
    return;
  }
  // A resumed piece keeps the first one's command: no second try there.
  if (!state.pieces && hardware_failed_at_start(state)) {
    retry_with_software(state);
    return;
  }
  // The reason it ended is read off the frame (the log may still be arriving);
  // the next start probes the program again.
  if (state.pieces) {
    ffmpeg_probes().forget(state.config.ffmpeg_path);
    finish_pieces_in_background(state, RecordingEnd::by_itself, std::nullopt, {});
    return;
  }
  finish_in_background(state, [program = state.config.ffmpeg_path](RecordingSession session) {
    ffmpeg_probes().forget(program);
    return ended_recording(session).value_or(RecordingOutcome{"Aufnahme wurde von FFmpeg beendet.", {}});
  });
}

void finish_at_exit(AppState& state) {
  state.runner->set_wake({});
  // Nobody waits for it now; its FFmpeg would hold up the exit for seconds.
  abandon_measurement(state);
  request_stop(state);
}

}  // namespace ravelo
