/*
 * Ends a recording in a background job and brings its outcome back into the state. Both starters
 * move the session or pieces out of the state and set finishing; the job does the ending, and its
 * closure calls take_outcome, which clears finishing again.
 */
#include "main/state/finish_jobs.h"

#include <utility>

#include "main/state/encoder_jobs.h"

namespace ravelo {

using AtExit = BackgroundRunner::AtExit;

// recording_key is set by request_start only for x264, so a hardware recording that fell behind
// forgets no measurement. Without a saved file last_file keeps the previous one.
void take_outcome(AppState& state, RecordingOutcome outcome) {
  state.finishing = false;
  // Measured again before the next recording at this size and rate.
  if (outcome.fell_behind && state.recording_key) forget_measurement(state, *state.recording_key);
  state.status = std::move(outcome.status);
  state.status_details = std::move(outcome.log);
  if (outcome.saved_file) state.last_file = std::move(outcome.saved_file);
}

void finish_in_background(AppState& state, std::function<RecordingOutcome(RecordingSession)> finish) {
  RecordingSession session = std::move(*state.recording);
  // Moving from an optional's value leaves it engaged, so the reset is needed: otherwise
  // watch_background would go on working with the emptied session.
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

void finish_pieces_in_background(AppState& state, RecordingEnd end, std::optional<std::uint64_t> free_bytes,
                                 ProgressSink progress) {
  RecordingPieces pieces = std::move(*state.pieces);
  state.pieces.reset();
  // Stays empty when the recording is paused with no piece running; the job then gets the finished
  // pieces alone.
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

}  // namespace ravelo
