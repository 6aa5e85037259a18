#include <utility>

#include "main/state/background_actions.h"
#include "main/state/encoder_jobs.h"
#include "main/state/finish_jobs.h"
#include "platform/fs.h"
#include "recorder/encoding/video_encoder.h"
#include "recorder/ffmpeg/ffmpeg_probe.h"

namespace ravelo {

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
  // the next start probes the program again, by the name it was checked under.
  ffmpeg_probes().forget(state.recording->program());
  if (state.pieces) {
    finish_pieces_in_background(state, RecordingEnd::by_itself, std::nullopt, {});
    return;
  }
  finish_in_background(state, [](RecordingSession session) {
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
