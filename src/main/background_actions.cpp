/*
 * Starts, stops and watches recordings and lists audio devices without holding up the frame. The
 * slow work is submitted to state.runner as jobs that use copied or moved-in values and return a
 * closure; that closure applies the result to AppState. The flags starting, finishing and
 * listing_devices are set before a job is submitted and cleared when its result is applied, which
 * keeps a second job of that kind from being queued. A session sits in state.recording only from
 * the closure of a successful start until finish_in_background moves it out.
 */
#include "main/background_actions.h"

#include <algorithm>
#include <utility>

#include "config/config_storage.h"
#include "platform/fs.h"
#include "platform/text.h"
#include "recorder/audio_devices.h"
#include "recorder/ffmpeg_probe.h"

namespace ravelo {
namespace {

using AtExit = BackgroundRunner::AtExit;

// What a start hands back: the session, or why there is none, and what
// saving the configuration said.
struct Started {
  Result<RecordingSession> session;
  Status saved;
};

Started start_in_background(const ClientConfig& config) {
  Started started{begin_recording(config), {}};
  // The settings that were used are kept, as before, now off the frame.
  if (started.session) started.saved = save_config(config);
  return started;
}

void take_started(AppState& state, Started started) {
  // Cleared before the error check, so that a failed start does not block the next one.
  state.starting = false;
  if (!started.session) {
    state.status = "Aufnahme konnte nicht gestartet werden: " + started.session.error().full_text();
    return;
  }
  // The session has to be in the state first, because the status text below reads the output path
  // from it.
  state.recording.emplace(std::move(*started.session));
  state.recording_size = 0;
  state.status = "Aufnahme läuft: " + text::path_to_text(state.recording->output_path());
  // A failed save does not end the recording; its message only replaces the text with the path.
  if (!started.saved) {
    state.status = "Aufnahme läuft, Konfiguration konnte nicht gespeichert werden: " +
                   started.saved.error().short_text();
  }
}

void take_outcome(AppState& state, RecordingOutcome outcome) {
  state.finishing = false;
  state.status = std::move(outcome.status);
  state.status_details = std::move(outcome.log);
  // When nothing was saved, the file of the earlier recording stays on offer.
  if (outcome.saved_file) state.last_file = std::move(outcome.saved_file);
}

// Moves the session out of the state into a job; the state shows
// "finishing" until the outcome is back.
template <class Finish>
void finish_in_background(AppState& state, Finish finish) {
  // The caller must have checked that a recording exists, as it is dereferenced here unchecked.
  RecordingSession session = std::move(*state.recording);
  // An optional stays engaged after its value is moved out. Without the reset, the next
  // watch_background would take the emptied session for a running one and finish it again.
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

}  // namespace

void toggle_recording(AppState& state) {
  // A press between two states is ignored. This includes a start that waits for the device
  // listing: a second press does not cancel it.
  if (state.finishing || state.starting || state.start_waiting) return;
  if (state.recording) {
    request_stop(state);
  } else {
    request_start(state);
  }
}

void request_start(AppState& state) {
  if (state.recording || state.starting || state.finishing) return;
  // The listing may still change config.audio_input, which the start job copies, so the start is
  // only noted here. The closure in request_device_listing calls this function again once the
  // listing has been applied.
  if (state.listing_devices || state.startup_listing_pending) {
    state.start_waiting = true;
    return;
  }
  state.start_waiting = false;
  state.starting = true;
  state.status_details.clear();
  // The job gets its own copy of the configuration, so edits made in the window meanwhile do not
  // reach it.
  state.runner->submit([&state, config = state.config]() -> BackgroundRunner::Result {
    Started started = start_in_background(config);
    return [&state, started = std::move(started)]() mutable {
      take_started(state, std::move(started));
    };
  });
}

void request_stop(AppState& state) {
  if (!state.recording || state.finishing) return;
  state.status = "Wird gespeichert …";
  state.status_details.clear();
  BackgroundRunner* runner = state.runner.get();
  // Progress texts go through the runner, so only the frame writes the status.
  ProgressSink progress = [runner, &state](std::string text) {
    runner->post([&state, text = std::move(text)] {
      // A text delivered after take_outcome has cleared `finishing` is dropped, so it cannot
      // overwrite the final status.
      if (state.finishing) state.status = text;
    });
  };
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
    return [&state, use, listed = std::move(listed)] {
      // Must come before request_start below, which would otherwise see a listing still running
      // and go back to waiting.
      state.listing_devices = false;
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
  // With "A" and "B" listed and "C" configured, a redetect switches to "A", while the startup
  // listing keeps "C" unless device_from_listing is set. A configured "B" survives a redetect
  // because it is listed.
  if (state.device_from_listing || (use == ListingUse::redetect && !listed_now)) {
    state.config.audio_input = devices.front().name;
  }
  // Reached only after a listing with devices; a failed or empty one returns earlier and leaves
  // the flag for the next.
  state.device_from_listing = false;
}

void watch_background(AppState& state) {
  if (state.startup_listing_pending) {
    state.startup_listing_pending = false;
    request_device_listing(state, ListingUse::startup);
  }
  // The startup listing is handled above this return because it is due without a recording, too.
  if (!state.recording) return;
  if (auto length = platform::file_length(state.recording->output_path())) {
    state.recording_size = *length;
  }
  if (!state.recording->has_ended()) {
    // Acts once per recording: finish_in_background empties state.recording, so the next call
    // returns early.
    if (auto low = state.recording->low_disk_space()) {
      state.status = "Wird gespeichert …";
      finish_in_background(state, [free = *low](RecordingSession session) {
        return end_recording_for_low_disk(std::move(session), free);
      });
    }
    return;
  }
  // The reason it ended is read off the frame (the log may still be arriving);
  // the next start probes the program again.
  finish_in_background(state, [program = state.config.ffmpeg_path](RecordingSession session) {
    ffmpeg_probes().forget(program);
    return ended_recording(session).value_or(RecordingOutcome{"Aufnahme wurde von FFmpeg beendet.", {}});
  });
}

void finish_at_exit(AppState& state) {
  // The caller destroys the window next, so background results must no longer wake its loop.
  state.runner->set_wake({});
  request_stop(state);
}

}  // namespace ravelo
